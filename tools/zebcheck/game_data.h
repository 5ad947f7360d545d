// The player's own game data that the car file check needs, read from the
// game's files as the game reads them: every model of the definition files
// that data\default.dat and data\gta.dat list (vehicles, peds, the tuning
// parts of veh_mods.ide, map objects, what mods add), the upgrades each model
// takes (data\carmods.dat), the paint jobs in the archives' directories
// (models\gta3.img and the archives gta.dat lists), the names of the text
// file (text\american.gxt) and the map zones (data\info.zon, data\map.zon).
// Every loader takes the file's bytes and says what it could not use; a
// missing or broken file leaves its part empty and the check goes on with
// what is there.
#pragma once

#include <stdint.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zebcheck {

struct Vehicle {
  int32_t id;
  std::string name;     // the model name the game's name lookup accepts
  std::string textKey;  // key of its display name in the text file
  int32_t modelClass;   // the module's class numbers (0 unusable .. 10 train)
};

// One upgrade part as the game keeps its kind: the kind in bits 2..6, the
// flag in bit 0 (front bumper set, lamps clear).
struct Component {
  std::string name;
  uint8_t kindByte;
  bool known;  // the name told a kind
};

struct Zone {
  std::string name;  // text file name if found, else the zone's own name
  float minX, minY, maxX, maxY;
  bool fromText;     // the name came from the text file
  bool level;        // a level zone of data\map.zon: the game's own division, no place name
  std::string key;   // the zone's text key
};

// The game's table of linked upgrades (the two sides of a part) holds this
// many pairs; with more, zeb.asi finds no side skirt at all.
constexpr int32_t kLinkTableCapacity = 30;
// A vehicle model record holds at most this many paint jobs.
constexpr int32_t kPaintjobCapacity = 4;

struct GameData {
  std::map<int32_t, Vehicle> vehicles;
  std::map<int32_t, std::string> modelNames;              // every model of the definition files
  std::set<int32_t> simpleModels;                         // objects (the kind the tuning parts are)
  std::map<std::string, int32_t> idByName;                // lower-case model name -> lowest id
  std::map<int32_t, std::vector<Component>> upgrades;     // in the file's order
  std::map<std::string, std::string> otherSide;           // linked part -> its partner, both ways (lower case)
  int32_t linkPairs = 0;                                  // pairs in the link section
  std::vector<std::string> wheels;                        // distinct, in group order
  std::map<int32_t, int32_t> paintjobs;                   // vehicle id -> paint jobs found in the archives
  bool archivesRead = false;                              // false: Paintjob cannot be checked
  bool objectsRead = false;                               // false: the parts' own definitions are unknown
  std::vector<Zone> zones;
  std::vector<std::string> problems;                      // one line per unusable file or line
  std::string gxt;                                        // the text file's bytes (may be empty)

  // The game's decisions over this data.
  int32_t ModelClass(int32_t id) const;
  bool ModelByName(const std::string& word, int32_t* id) const;
  // The highest valid number of a variant kind (the module's VariantKind
  // values) for a model of class 1, and whether a number names a part.
  int32_t CountVariants(int32_t model, int32_t kind) const;
  bool VariantRegistered(int32_t model, int32_t kind, int32_t number) const;
  // The side skirts a model would have if the link table were not over full.
  int32_t SideSkirtsIgnoringLinkLimit(int32_t model) const;
  bool LinkTableOverFull() const { return linkPairs > kLinkTableCapacity; }
  // The model's name for a person: its English display name, else its model
  // name, else "model N".
  std::string DisplayName(int32_t model) const;
};

// The class a vehicle type word of the definition file stands for.
int32_t ClassOfType(const std::string& type);
// The kind byte of an upgrade part from its name; false for a name of no kind.
bool KindOfComponent(const std::string& name, uint8_t* kindByte);

// Each loader adds what it can read to data; lines it cannot use go to
// data->problems with the file's name.
// A model definition file (fileName as the game names it, for the problems):
// every model of its sections; a later definition of an id replaces an
// earlier one. FinishModels then gives each name the lowest id that carries
// it, as the game's name lookup walks the ids upward.
void LoadDefinitions(const std::string& fileName, const std::string& text, GameData* data);
void FinishModels(GameData* data);
// The IDE and IMG lines of data\default.dat or data\gta.dat, paths as written.
void ListLevelFiles(const std::string& text, std::vector<std::string>* ides, std::vector<std::string>* imgs);
void LoadCarMods(const std::string& text, GameData* data);
// One archive's directory (its first bytes: "VER2", the entry count, 32-byte
// entries of offset, sizes and a 24-byte name); the paint jobs are the
// texture dictionaries named after a vehicle model and one digit, at most
// four a model, each name counted at its first archive. False when the bytes
// are not such a directory.
bool LoadArchiveDirectory(const std::string& bytes, GameData* data, std::vector<std::string>* seenTextures);
// gxt: the text file's bytes (may be empty); zone names are looked up there.
void LoadZones(const std::string& fileName, const std::string& text, const std::string& gxt, bool level,
               GameData* data);
// The display name of a key in the text file bytes, or empty.
std::string GameTextOf(const std::string& gxt, const std::string& key);

// Reads the game folder; missing files are reported in data->problems. The
// names are matched without regard to case, as the system does on Windows.
GameData LoadGameFolder(const std::string& gameFolder);

}  // namespace zebcheck
