// The simulated game's model data: the vehicles of the 1.0 US game (ids
// 400..611) with their names and categories, the upgrade components
// 1000..1193 with their kinds, the components each vehicle lists as fitting,
// the side-skirt pairs, the wheel sets and the paintjob counts, and a few
// deliberately broken records (ids 612..617). The team's own data, written
// from general knowledge of the game.
#pragma once

#include <stdint.h>

#include <vector>

#include "sim/internal.h"

namespace sim {
namespace vehicle_models {

struct Vehicle {
  int16_t id;
  const char* name;  // as the game's name lookup accepts it (any letter case)
  ModelKind kind;
};
extern const Vehicle kVehicles[];
extern const uint32_t kVehicleCount;

// Component kinds as kept in byte 0x13 of a component record: the kind in
// bits 2..6, a flag in bit 0 (set on front bumpers, clear on lamps).
extern const uint8_t kKindHood, kKindHoodVentLeft, kKindHoodVentRight, kKindSpoiler, kKindSideSkirt, kKindOtherSideSkirt,
    kKindFrontBumper, kKindLamps, kKindRearBumper, kKindRoof, kKindNitro, kKindHydraulics, kKindWheel,
    kKindStereo, kKindExhaust, kKindBullbar, kKindGrill;

struct ComponentGroup {
  uint8_t kindByte;
  const int16_t* ids;
  uint32_t count;
};
extern const ComponentGroup kComponentGroups[];
extern const uint32_t kComponentGroupCount;

// The game's linked upgrade list: (the part of kind 8, its partner of kind 9).
struct SideSkirtPair {
  int16_t first, second;
};
extern const SideSkirtPair kSideSkirtPairs[];
extern const uint32_t kSideSkirtPairCount;

struct WheelSet {
  const int16_t* ids;
  uint32_t count;
};
extern const WheelSet kWheelSets[4];

// The components a vehicle lists as fitting (the 18 entries at 0x2D6).
struct UpgradeList {
  int16_t vehicle;
  const int16_t* ids;
  uint32_t count;
};
extern const UpgradeList kUpgradeLists[];
extern const uint32_t kUpgradeListCount;

struct Paintjobs {
  int16_t vehicle;
  int32_t count;
};
extern const Paintjobs kPaintjobs[];
extern const uint32_t kPaintjobCount;

// The broken records.
constexpr int32_t kNullEntry = 612;       // no record at all
constexpr int32_t kNoMethodTable = 613;   // "novtable": the record's method table is null
constexpr int32_t kNoTypeOperation = 614; // "notypeop": the type operation (0x10) is null
constexpr int32_t kSmallProp = 615;       // "tinyprop": a 0x20-byte simple record right before
                                          // an unreadable page; the category tests call it a car
constexpr int32_t kNoCategory = 616;      // "nocateg": a vehicle record no category test claims
constexpr int32_t kBadParts = 617;        // "badparts": a car whose upgrade list holds empty and
                                          // broken entries beside two spoilers, a hood, lamps, a
                                          // front bumper and one side-skirt pair

// ---- Used by the rest of the simulated game -----------------------------------------------------
// Builds the model table of `modelCount` records (called by every Start).
void BuildTable(int32_t modelCount);
ModelKind KindOfModel(int32_t model);
void* RecordByName(const char* name, int32_t* outId);
uint32_t TableAddress();
int32_t TableCount();
// Writes the linked upgrade list and its count into game memory.
void WriteLinkedUpgradeList();
// The game routines on this data.
int16_t FindOtherUpgrade(const void* list, int32_t upgrade);
int32_t NumberOfRemaps(const void* record);
// The kind byte (0x13) of a component record, -1 for any other id.
int32_t ComponentKindByte(int32_t id);
// The vehicle's record lists the component among its 18 fitting ones.
bool VehicleListsUpgrade(int32_t vehicle, int32_t id);
int32_t PaintjobCount(int32_t vehicle);
// The texture dictionary of paint job p (1..4) of a vehicle, -1 when it has none.
int32_t PaintjobTxd(int32_t vehicle, int32_t paintjob);
// The texture dictionary the record lists for paint job p (1..4), -1 for
// none (0xFFFF) or no vehicle record, and a change of it.
int32_t RecordRemapTxd(int32_t vehicle, int32_t paintjob);
void SetRecordRemapTxd(int32_t vehicle, int32_t paintjob, uint16_t txd);
int32_t WheelUpgradesInSet(int32_t set);
int32_t WheelUpgradeOfSet(int32_t set, int32_t index);

// ---- For the tests ------------------------------------------------------------------------------------
// Replaces wheel set `set` (0..3) until the next Start: the count routine
// answers `reportedCount`, the wheel routine answers ids[index] (-1 past the end).
void SetWheelSet(int32_t set, const std::vector<int32_t>& ids, int32_t reportedCount);

}  // namespace vehicle_models
}  // namespace sim
