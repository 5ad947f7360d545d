// What the INI creator meets in the simulated game: the game's data files
// beside the executable (the text file "text\american.gxt" and the vehicle
// definition file "data\vehicles.ide"), written by the simulated game's own
// generator; the zones, the entry/exit stack with its interior name keys and
// the game's text lookup; and the vehicle fields a capture reads back
// (colours, fitted upgrades, paintjob, bomb), set directly by the scenarios.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/scene.h"

namespace sim {

// ---- The text file ------------------------------------------------------------------------
// Key hash of the text file: CRC-32 (reflected 0xEDB88320, start ~0, no final
// inversion) of the key folded to upper case.
uint32_t TextKeyHash(const std::string& key);

struct TextEntry {
  std::string key;
  std::string text;
};
// A text file: 4 bytes, "TABL", the directory size, the directory (the
// tables named in `tables`, MAIN among them), then MAIN's "TKEY" block with
// its entries (sorted by hash unless told otherwise) and its "TDAT" block.
struct TextFileImage {
  std::vector<uint8_t> bytes;
  uint32_t mainOffsetField;  // where MAIN's directory entry keeps its table offset
  uint32_t keyTable;         // offset of "TKEY"
  uint32_t dataBlock;        // offset of "TDAT"
};
TextFileImage BuildTextFile(std::vector<TextEntry> entries,
                            const std::vector<std::string>& tables = {"MAIN", "INTRO", "MISC"}, bool sorted = true);

// The English texts of the simulated game: vehicle names, zone and interior names.
std::vector<TextEntry> EnglishTexts();
// The vehicle definition file of the simulated game.
std::string VehicleDefinitions();
// The text key of a vehicle model's record (8 bytes at 0x32), as a string.
std::string VehicleTextKey(int32_t model);

// <program folder>\<relative>, e.g. "text\\american.gxt".
std::string GameFilePath(const std::string& relative);
// Writes the default text file and vehicle definition file beside the
// executable (every test that presses the creator starts with them).
void InstallGameFiles();
void WriteGameFile(const std::string& relative, const std::vector<uint8_t>& bytes);
void WriteGameFile(const std::string& relative, const std::string& text);
void RemoveGameFile(const std::string& relative);
constexpr const char* kTextFile = "text\\american.gxt";
constexpr const char* kVehicleFile = "data\\vehicles.ide";

// ---- Zones, interiors, the game's own texts --------------------------------------------------
// Zones: rectangles with 8-character text keys; the smallest one holding the
// point answers the zone lookup (none: null). The default zones are the
// simulated game's own; AddZone adds one, ClearZones leaves none.
void AddZone(const char* key, float minX, float minY, float maxX, float maxY);
void ClearZones();
// The entry/exit stack position (0x96A7C4) as the game would hold it. The
// stack has four entries; EnterInterior fills the first.
void SetAreaStackPosition(int32_t position);
// The game's own text lookup (0x6A0050) answers in the game's current
// language: by default the English texts; SetGameText changes one key's
// answer, ClearGameTexts makes every key unknown (the lookup then answers an
// empty text).
void SetGameText(const std::string& key, const std::string& text);
void ClearGameTexts();

// ---- Vehicles as the capture reads them -------------------------------------------------------
void SetColours(Entity* vehicle, int8_t a, int8_t b, int8_t c, int8_t d);
// The 15 upgrade slots (0x43A): the ids given, then -1.
void SetUpgradeSlots(Entity* vehicle, const std::vector<int16_t>& ids);
// The current paintjob: SetRemapIndex in sim/scene.h.
void SetBombByte(Entity* vehicle, uint8_t value);
void SetHeading(Entity* entity, float radians);
// Position straight into the matrix (NaN allowed).
void SetMatrixPosition(Entity* entity, const Vec3& position);
// Takes the entity's matrix away (the placement holds its place) or gives it back.
void DetachMatrix(Entity* entity);
void ReattachMatrix(Entity* entity);
// Temporary vehicles the game made for scripts (0x431F80) so far, and the
// vehicles and pedestrians the game deleted to make room for them: those made
// by traffic or parked, empty and not the player's, whose bounding spheres
// meet the new vehicle's at its position.
uint32_t TemporaryVehiclesCreated();
uint32_t ClearedForScriptVehicles();
// Whether the game's add-upgrade routine (0x6E3290), given one side of a side
// skirt, lists the other side (its partner in the linked-upgrade list) in the
// vehicle's slots too. Not known of the PC game; off unless set, reset by Start.
void SetSideSkirtPartnerListed(bool listed);

// ---- File writes ---------------------------------------------------------------------------------
// Writes into files whose path ends with `suffix` (compared without regard to
// case) accept `acceptedBytes` in all, then fail with ERROR_DISK_FULL. Taken
// by modules loaded afterwards; cleared by Start.
void FailWritesInto(const std::string& suffix, uint32_t acceptedBytes);

}  // namespace sim
