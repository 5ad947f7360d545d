#include "game_data.h"

#include <stdlib.h>
#include <string.h>

#include <set>

#include "config/game_text_format.h"
#include "config/variants.h"
#include "files.h"

namespace zebcheck {

namespace {

// The game keeps at most this many fitting parts in a vehicle's record.
constexpr size_t kUpgradeSlots = 18;
constexpr int32_t kClassTunable = 1;
constexpr int32_t kWheelGroups = 4;

constexpr uint8_t Kind(uint8_t kind, uint8_t flag = 0) { return static_cast<uint8_t>(kind << 2 | flag); }

// Upgrade part names begin with the word of their kind (the game's own naming
// of the parts); longer prefixes first.
struct KindPrefix {
  const char* prefix;
  uint8_t kindByte;
};
const KindPrefix kKindPrefixes[] = {
    {"bntl_", Kind(3)},     {"bntr_", Kind(3)},  {"bnt_", Kind(0)},     {"spl_", Kind(6)},
    {"wg_l_", Kind(8)},     {"wg_r_", Kind(9)},  {"fbmp_", Kind(12, 1)}, {"lgt_", Kind(12)},
    {"rbmp_", Kind(13)},    {"rf_", Kind(14)},   {"nto_", Kind(15)},    {"hydralics", Kind(16)},
    {"stereo", Kind(17)},   {"wheel_", Kind(18)}, {"exh_", Kind(19)},   {"fbb_", Kind(20)},
    {"bbb_", Kind(20)},     {"misc_c_", Kind(22)},
};

uint8_t KindOf(uint8_t kindByte) { return static_cast<uint8_t>((kindByte & 0x7C) >> 2); }


// The fields of a data line: '#' starts a comment, fields end at ',' (blanks
// around them dropped) or, for lists without commas, at blanks.
std::vector<std::string> Fields(std::string line) {
  size_t hash = line.find('#');
  if (hash != std::string::npos) line.erase(hash);
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',' || c == ' ' || c == '\t' || c == '\r') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  // Lines end at CR LF, LF or CR.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long parsed = strtol(text.c_str(), &end, 10);
  if (*end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseFloat(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = strtof(text.c_str(), &end);
  return *end == '\0';
}

void Problem(GameData* data, const std::string& file, size_t line, const std::string& what) {
  data->problems.push_back(file + " line " + std::to_string(line + 1) + ": " + what);
}

bool ReadBytes(void* context, uint32_t offset, void* out, uint32_t count) {
  const std::string* bytes = static_cast<const std::string*>(context);
  if (offset > bytes->size() || count > bytes->size() - offset) return false;
  bytes->copy(static_cast<char*>(out), count, offset);
  return true;
}

}  // namespace

int32_t ClassOfType(const std::string& type) {
  static const struct {
    const char* type;
    int32_t modelClass;
  } kTypes[] = {{"car", 1},   {"bike", 2},   {"bmx", 3},  {"boat", 4},     {"heli", 5},
                {"plane", 6}, {"mtruck", 7}, {"quad", 8}, {"trailer", 9}, {"train", 10}};
  const std::string lower = LowerAscii(type);
  for (const auto& entry : kTypes) {
    if (lower == entry.type) return entry.modelClass;
  }
  return 0;
}

bool KindOfComponent(const std::string& name, uint8_t* kindByte) {
  const std::string lower = LowerAscii(name);
  for (const KindPrefix& entry : kKindPrefixes) {
    if (lower.compare(0, strlen(entry.prefix), entry.prefix) == 0) {
      *kindByte = entry.kindByte;
      return true;
    }
  }
  return false;
}

int32_t GameData::ModelClass(int32_t id) const {
  auto found = vehicles.find(id);
  return found == vehicles.end() ? 0 : found->second.modelClass;
}

bool GameData::ModelByName(const std::string& word, int32_t* id) const {
  auto found = idByName.find(LowerAscii(word));
  if (found == idByName.end()) return false;
  *id = found->second;
  return true;
}

bool GameData::VariantRegistered(int32_t model, int32_t kind, int32_t number) const {
  if (kind == zeb::kVariantWheels) return number >= 1 && number <= static_cast<int32_t>(wheels.size());
  if (kind == zeb::kVariantPaintjob) return true;
  auto list = upgrades.find(model);
  if (list == upgrades.end() || number < 1) return false;
  int32_t matches = 0;
  for (size_t i = 0; i < list->second.size() && i < kUpgradeSlots; ++i) {
    const Component& part = list->second[i];
    if (!part.known) continue;
    const uint8_t partKind = KindOf(part.kindByte);
    bool match;
    if (kind == zeb::kVariantFrontBumper) {
      match = partKind == 12 && (part.kindByte & 1) != 0;
    } else if (kind == zeb::kVariantLights) {
      match = partKind == 12 && (part.kindByte & 1) == 0;
    } else if (kind == zeb::kVariantSideSkirt) {
      // Only a side skirt the game pairs with a part for the other side counts.
      auto other = otherSide.find(LowerAscii(part.name));
      uint8_t otherKind = 0;
      match = partKind == 8 && other != otherSide.end() && KindOfComponent(other->second, &otherKind) &&
              KindOf(otherKind) == 9;
    } else {
      match = partKind == kind;
    }
    if (match && ++matches == number) return true;
  }
  return false;
}

int32_t GameData::CountVariants(int32_t model, int32_t kind) const {
  if (ModelClass(model) != kClassTunable) return 0;
  // The paintjobs a model has are in its texture files, which are not read:
  // any number passes.
  if (kind == zeb::kVariantPaintjob) return 0x7FFFFFFF;
  if (kind == zeb::kVariantWheels) return static_cast<int32_t>(wheels.size());
  int32_t n = 0;
  while (n < zeb::kMaxVariantNumber && VariantRegistered(model, kind, n + 1)) ++n;
  return n;
}

void LoadVehicles(const std::string& text, GameData* data) {
  const std::vector<std::string> lines = Lines(text);
  bool inCars = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = Fields(lines[i]);
    if (fields.empty()) continue;
    const std::string first = LowerAscii(fields[0]);
    if (fields.size() == 1 && (first == "cars" || first == "end")) {
      inCars = first == "cars";
      continue;
    }
    if (!inCars) continue;
    Vehicle vehicle;
    if (fields.size() < 6 || !ParseInt(fields[0], &vehicle.id) || vehicle.id < 0) {
      Problem(data, "data\\vehicles.ide", i, "not a vehicle line");
      continue;
    }
    vehicle.name = fields[1];
    vehicle.modelClass = ClassOfType(fields[3]);
    vehicle.textKey = fields[5];
    data->idByName[LowerAscii(vehicle.name)] = vehicle.id;
    data->vehicles[vehicle.id] = vehicle;
  }
}

void LoadPeds(const std::string& text, GameData* data) {
  const std::vector<std::string> lines = Lines(text);
  bool inPeds = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = Fields(lines[i]);
    if (fields.empty()) continue;
    const std::string first = LowerAscii(fields[0]);
    if (fields.size() == 1 && (first == "peds" || first == "end")) {
      inPeds = first == "peds";
      continue;
    }
    if (!inPeds) continue;
    int32_t id = -1;
    if (fields.size() < 2 || !ParseInt(fields[0], &id) || id < 0) {
      Problem(data, "data\\peds.ide", i, "not a ped line");
      continue;
    }
    // A vehicle of the same name keeps its id (the vehicles are found first).
    data->idByName.emplace(LowerAscii(fields[1]), id);
  }
}

void LoadCarMods(const std::string& text, GameData* data) {
  const std::vector<std::string> lines = Lines(text);
  std::string section;
  std::set<std::string> wheelSeen;
  std::vector<std::vector<std::string>> wheelGroups(kWheelGroups);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = Fields(lines[i]);
    if (fields.empty()) continue;
    const std::string first = LowerAscii(fields[0]);
    if (fields.size() == 1 && (first == "link" || first == "mods" || first == "wheel" || first == "end")) {
      section = first == "end" ? std::string() : first;
      continue;
    }
    if (section == "link") {
      if (fields.size() != 2) {
        Problem(data, "data\\carmods.dat", i, "a link names two parts");
        continue;
      }
      data->otherSide[LowerAscii(fields[0])] = fields[1];
    } else if (section == "mods") {
      int32_t model = -1;
      if (!data->ModelByName(fields[0], &model)) {
        Problem(data, "data\\carmods.dat", i, "unknown vehicle " + fields[0]);
        continue;
      }
      std::vector<Component>& list = data->upgrades[model];
      for (size_t f = 1; f < fields.size(); ++f) {
        Component part{fields[f], 0, false};
        part.known = KindOfComponent(part.name, &part.kindByte);
        if (!part.known) Problem(data, "data\\carmods.dat", i, "part of no known kind " + part.name);
        list.push_back(part);
      }
    } else if (section == "wheel") {
      int32_t group = -1;
      if (!ParseInt(fields[0], &group) || group < 0 || group >= kWheelGroups) {
        Problem(data, "data\\carmods.dat", i, "wheel group out of range");
        continue;
      }
      for (size_t f = 1; f < fields.size(); ++f) wheelGroups[group].push_back(fields[f]);
    } else {
      Problem(data, "data\\carmods.dat", i, "line outside a section");
    }
  }
  // The game counts each wheel once, at its first group.
  for (const auto& group : wheelGroups) {
    for (const std::string& wheel : group) {
      if (wheelSeen.insert(LowerAscii(wheel)).second) data->wheels.push_back(wheel);
    }
  }
}

std::string GameTextOf(const std::string& gxt, const std::string& key) {
  if (gxt.empty() || key.empty() || key.size() > zeb::kTextKeyLength) return std::string();
  zeb::ByteSource source{ReadBytes, const_cast<std::string*>(&gxt)};
  char text[zeb::kGameTextCapacity];
  if (!zeb::FindGameText(source, key.c_str(), text, sizeof text)) return std::string();
  return text;
}

void LoadZones(const std::string& fileName, const std::string& text, const std::string& gxt, GameData* data) {
  const std::vector<std::string> lines = Lines(text);
  bool inZones = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = Fields(lines[i]);
    if (fields.empty()) continue;
    const std::string first = LowerAscii(fields[0]);
    if (fields.size() == 1 && (first == "zone" || first == "end")) {
      inZones = first == "zone";
      continue;
    }
    if (!inZones) continue;
    // name, type, x1, y1, z1, x2, y2, z2, level, text key
    float x1, y1, z1, x2, y2, z2;
    if (fields.size() < 10 || !ParseFloat(fields[2], &x1) || !ParseFloat(fields[3], &y1) ||
        !ParseFloat(fields[4], &z1) || !ParseFloat(fields[5], &x2) || !ParseFloat(fields[6], &y2) ||
        !ParseFloat(fields[7], &z2)) {
      Problem(data, fileName, i, "not a zone line");
      continue;
    }
    Zone zone;
    zone.name = GameTextOf(gxt, fields[9]);
    zone.fromText = !zone.name.empty();
    if (!zone.fromText) zone.name = fields[0];
    zone.minX = x1 < x2 ? x1 : x2;
    zone.maxX = x1 < x2 ? x2 : x1;
    zone.minY = y1 < y2 ? y1 : y2;
    zone.maxY = y1 < y2 ? y2 : y1;
    data->zones.push_back(zone);
  }
}

GameData LoadGameFolder(const std::string& gameFolder) {
  GameData data;
  std::string text;
  std::string path = FindPath(gameFolder, "data\\vehicles.ide");
  if (path.empty() || !ReadWholeFile(path, &text)) {
    data.problems.push_back("data\\vehicles.ide: missing or unreadable; every model reads as unknown");
  } else {
    LoadVehicles(text, &data);
    if (data.vehicles.empty()) data.problems.push_back("data\\vehicles.ide: no vehicles in it");
  }
  path = FindPath(gameFolder, "data\\peds.ide");
  if (path.empty() || !ReadWholeFile(path, &text)) {
    data.problems.push_back("data\\peds.ide: missing or unreadable; a ped's name as a model reads as unknown");
  } else {
    LoadPeds(text, &data);
  }
  path = FindPath(gameFolder, "data\\carmods.dat");
  if (path.empty() || !ReadWholeFile(path, &text)) {
    data.problems.push_back("data\\carmods.dat: missing or unreadable; no model takes tuning parts");
  } else {
    LoadCarMods(text, &data);
  }
  std::string gxt;
  path = FindPath(gameFolder, "text\\american.gxt");
  if (path.empty() || !ReadWholeFile(path, &gxt)) {
    data.problems.push_back("text\\american.gxt: missing or unreadable; zones keep their own names");
    gxt.clear();
  }
  size_t zonesBefore = 0, named = 0;
  for (const char* zoneFile : {"data\\info.zon", "data\\map.zon"}) {
    path = FindPath(gameFolder, zoneFile);
    if (path.empty() || !ReadWholeFile(path, &text)) {
      data.problems.push_back(std::string(zoneFile) + ": missing or unreadable; no zones from it");
      continue;
    }
    zonesBefore = data.zones.size();
    LoadZones(zoneFile, text, gxt, &data);
    named += data.zones.size() - zonesBefore;
  }
  // A damaged text file answers no key at all: say so once instead of
  // showing the zones' short names without a word.
  if (!gxt.empty() && named > 0) {
    bool anyText = false;
    for (const auto& vehicle : data.vehicles) {
      if (!GameTextOf(gxt, vehicle.second.textKey).empty()) {
        anyText = true;
        break;
      }
    }
    for (size_t i = 0; !anyText && i < data.zones.size(); ++i) anyText = data.zones[i].fromText;
    if (!anyText) data.problems.push_back("text\\american.gxt: no name found in it (damaged or another format)");
  }
  return data;
}

}  // namespace zebcheck
