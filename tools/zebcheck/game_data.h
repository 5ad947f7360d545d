// The player's own game data that the car file check needs, read from the
// game's files: vehicles (data\vehicles.ide), the upgrades each model takes
// (data\carmods.dat), the names of the text file (text\american.gxt) and the
// map zones (data\info.zon, data\map.zon). Every loader takes the file's bytes
// and says what it could not use; a missing or broken file leaves its part
// empty and the check goes on with what is there.
#pragma once

#include <stdint.h>

#include <map>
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
  bool fromText;  // the name came from the text file
};

struct GameData {
  std::map<int32_t, Vehicle> vehicles;
  std::map<std::string, int32_t> idByName;                // lower-case model name
  std::map<int32_t, std::vector<Component>> upgrades;     // in the file's order
  std::map<std::string, std::string> otherSide;           // side skirt -> its partner (lower case)
  std::vector<std::string> wheels;                        // distinct, in group order
  std::vector<Zone> zones;
  std::vector<std::string> problems;                      // one line per unusable file or line

  // The game's decisions over this data.
  int32_t ModelClass(int32_t id) const;
  bool ModelByName(const std::string& word, int32_t* id) const;
  // The highest valid number of a variant kind (the module's VariantKind
  // values) for a model of class 1, and whether a number names a part.
  int32_t CountVariants(int32_t model, int32_t kind) const;
  bool VariantRegistered(int32_t model, int32_t kind, int32_t number) const;
};

// The class a vehicle type word of the definition file stands for.
int32_t ClassOfType(const std::string& type);
// The kind byte of an upgrade part from its name; false for a name of no kind.
bool KindOfComponent(const std::string& name, uint8_t* kindByte);

// Each loader adds what it can read to data; lines it cannot use go to
// data->problems with the file's name.
void LoadVehicles(const std::string& text, GameData* data);
void LoadCarMods(const std::string& text, GameData* data);
// Pedestrian models (data\peds.ide): the game's name lookup finds them too,
// and a car file naming one is then told its model is not usable.
void LoadPeds(const std::string& text, GameData* data);
// gxt: the text file's bytes (may be empty); zone names are looked up there.
void LoadZones(const std::string& fileName, const std::string& text, const std::string& gxt, GameData* data);
// The display name of a key in the text file bytes, or empty.
std::string GameTextOf(const std::string& gxt, const std::string& key);

// Reads <gameFolder>/data/vehicles.ide etc.; missing files are reported in
// data->problems. The names are matched without regard to case, as the
// system does on Windows.
GameData LoadGameFolder(const std::string& gameFolder);

}  // namespace zebcheck
