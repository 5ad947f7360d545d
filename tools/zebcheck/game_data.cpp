/*
 * Builds a GameData from an installed game folder and answers questions about it: a model's class,
 * its name, and how many variants of a kind it takes. LoadGameFolder drives the loading, and the
 * order matters: definition files fill the model tables, FinishModels turns them into a name
 * index, and the tuning parts and archives are then resolved through that index. The zones need
 * the game text loaded before them. A missing or malformed input adds a line to the problems list
 * and loading goes on, so the queries have fallbacks for data that was not read.
 */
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
// The value ClassOfType gives for "car". Models of another class, and ids that are no vehicle, get
// a count of 0 variants.
constexpr int32_t kClassTunable = 1;
constexpr int32_t kWheelGroups = 4;

// The kind sits above the two lowest bits and the flag within them: Kind(12) is 48 and Kind(12, 1)
// is 49. KindOf masks the flag away, so both give 12 again, and code that must tell them apart has
// to test the low bit itself.
constexpr uint8_t Kind(uint8_t kind, uint8_t flag = 0) { return static_cast<uint8_t>(kind << 2 | flag); }

// Upgrade part names begin with the word of their kind (the game's own naming
// of the parts); longer prefixes first. The hood vents of the two sides are
// kinds of their own (linked like the side skirts), as are the bull bars;
// wheels are found through the wheel groups, never by kind.
struct KindPrefix {
  const char* prefix;
  uint8_t kindByte;
};
const KindPrefix kKindPrefixes[] = {
    {"bntl_", Kind(1)},       {"bntr_", Kind(2)},     {"bnt_", Kind(0)},       {"spl_", Kind(6)},
    {"wg_l_", Kind(8)},       {"wg_r_", Kind(9)},     {"fbb_", Kind(10)},      {"bbb_", Kind(11)},
    {"fbmp_", Kind(12, 1)},   {"lgt_", Kind(12)},     {"rbmp_", Kind(13)},     {"rf_", Kind(14)},
    {"nto_", Kind(15)},       {"hydralics", Kind(16)}, {"stereo", Kind(17)},   {"chss_", Kind(18)},
    {"exh_", Kind(19)},       {"misc_a_", Kind(20)},  {"misc_b_", Kind(21)},   {"misc_c_", Kind(22)},
    {"wheel_", Kind(23)},
};
constexpr uint8_t kKindRightSkirt = 9;

uint8_t KindOf(uint8_t kindByte) { return static_cast<uint8_t>((kindByte & 0x7C) >> 2); }


// The fields of a data line: '#' starts a comment, fields end at ',' (blanks
// around them dropped) or, for lists without commas, at blanks.
std::vector<std::string> Fields(std::string line) {
  // Separators in a row make no empty field, so "a, ,b" gives two fields and not three. The
  // indexes used by the loaders therefore count only the fields that hold text, and a field can't
  // contain a blank.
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
      // CR LF is consumed as one line end. Counting it as two would double the line numbers that
      // Problem reports for Windows files.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // The text after the last line end is kept even when empty, so a final line without a line end
  // isn't lost. The loaders skip lines without content.
  lines.push_back(line);
  return lines;
}

bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long parsed = strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "12a" stops at 'a' and is refused. The range test matters
  // where long is wider than 32 bits. The lowest value is written as a subtraction because
  // 2147483648 doesn't fit a 32-bit long. *value stays untouched on failure.
  if (*end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
  *value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseFloat(const std::string& text, float* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = strtof(text.c_str(), &end);
  // Unlike ParseInt, *value has already been written when this returns false, so the result must
  // be checked before the value is used.
  return *end == '\0';
}

// line is the zero-based index from Lines; the message shows it counted from 1, as an editor does.
void Problem(GameData* data, const std::string& file, size_t line, const std::string& what) {
  data->problems.push_back(file + " line " + std::to_string(line + 1) + ": " + what);
}

bool ReadBytes(void* context, uint32_t offset, void* out, uint32_t count) {
  const std::string* bytes = static_cast<const std::string*>(context);
  // Testing offset first keeps the subtraction from wrapping below zero, and subtracting avoids an
  // overflow in offset + count. With 10 bytes, offset 8 and count 4, only 2 remain and the read is
  // refused.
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
  // 0 marks an unknown type, the same answer ModelClass gives for an id that is no vehicle.
  return 0;
}

bool KindOfComponent(const std::string& name, uint8_t* kindByte) {
  const std::string lower = LowerAscii(name);
  // The first matching prefix wins. A name shorter than the prefix compares unequal, and when
  // nothing matches *kindByte is left as it was.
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
  // The index is empty until FinishModels has run, so a lookup before that finds nothing.
  auto found = idByName.find(LowerAscii(word));
  if (found == idByName.end()) return false;
  *id = found->second;
  return true;
}

namespace {

// A part named in carmods.dat is a record the game can fit: a kind from its
// name and, once the definition files are known, an object model.
bool UsablePart(const GameData& data, const std::string& name, uint8_t* kindByte) {
  if (!KindOfComponent(name, kindByte)) return false;
  // Without object definitions the model can't be looked up, so the kind taken from the name
  // decides alone. Otherwise a missing objs section would make every part unusable.
  if (!data.objectsRead) return true;
  int32_t id = -1;
  return data.ModelByName(name, &id) && data.simpleModels.count(id) > 0;
}

// Tells whether the number-th variant of a kind exists for a model, with numbers starting at 1. It
// walks the model's part list and counts the usable parts of that kind. Wheels are shared by all
// models and only compared with the wheel list; paint jobs pass here because CountVariants takes
// their limit from the archives.
bool Registered(const GameData& data, int32_t model, int32_t kind, int32_t number, bool ignoreLinkLimit) {
  if (kind == zeb::kVariantWheels) return number >= 1 && number <= static_cast<int32_t>(data.wheels.size());
  if (kind == zeb::kVariantPaintjob) return true;
  auto list = data.upgrades.find(model);
  if (list == data.upgrades.end() || number < 1) return false;
  // zeb.asi pairs side skirts only while the game's link count is 1..30.
  const bool pairing = data.linkPairs >= 1 && (ignoreLinkLimit || data.linkPairs <= kLinkTableCapacity);
  int32_t matches = 0;
  for (size_t i = 0; i < list->second.size() && i < kUpgradeSlots; ++i) {
    const Component& part = list->second[i];
    uint8_t kindByte = 0;
    if (!UsablePart(data, part.name, &kindByte)) continue;
    const uint8_t partKind = KindOf(kindByte);
    bool match;
    if (kind == zeb::kVariantFrontBumper) {
      // Front bumpers and lights share kind 12; the flag in the low bit is all that separates
      // them.
      match = partKind == 12 && (kindByte & 1) != 0;
    } else if (kind == zeb::kVariantLights) {
      match = partKind == 12 && (kindByte & 1) == 0;
    } else if (kind == zeb::kVariantSideSkirt) {
      // Only a side skirt the game pairs with a part for the other side counts.
      auto other = data.otherSide.find(LowerAscii(part.name));
      uint8_t otherKind = 0;
      // Only the kind 8 part of a pair is counted, so a linked pair adds one variant and not two.
      // The other part must be usable as well and of kind 9; a link to some other kind doesn't
      // count.
      match = partKind == 8 && pairing && other != data.otherSide.end() &&
              UsablePart(data, other->second, &otherKind) && KindOf(otherKind) == kKindRightSkirt;
    } else {
      match = partKind == kind;
    }
    // The counter only moves on a match, because && stops before the increment otherwise. For
    // number 2 the first match raises it to 1 and the second returns true.
    if (match && ++matches == number) return true;
  }
  return false;
}

}  // namespace

bool GameData::VariantRegistered(int32_t model, int32_t kind, int32_t number) const {
  return Registered(*this, model, kind, number, false);
}

int32_t GameData::CountVariants(int32_t model, int32_t kind) const {
  if (ModelClass(model) != kClassTunable) return 0;
  if (kind == zeb::kVariantPaintjob) {
    // Without the game's archive the paint jobs are not known: any number passes.
    if (!archivesRead) return 0x7FFFFFFF;
    auto found = paintjobs.find(model);
    return found == paintjobs.end() ? 0 : found->second;
  }
  if (kind == zeb::kVariantWheels) return static_cast<int32_t>(wheels.size());
  // Raises n as long as the next number is registered. With two matching parts, 1 and 2 pass, 3
  // fails and the result is 2. kMaxVariantNumber ends the loop even if more parts match.
  int32_t n = 0;
  while (n < zeb::kMaxVariantNumber && VariantRegistered(model, kind, n + 1)) ++n;
  return n;
}

// Gives the count the side skirts would have if the number of link pairs were within the limit.
// When there are too many pairs CountVariants answers 0, and a higher value here shows that the
// limit is the cause and not the car's parts.
int32_t GameData::SideSkirtsIgnoringLinkLimit(int32_t model) const {
  if (ModelClass(model) != kClassTunable) return 0;
  int32_t n = 0;
  while (n < zeb::kMaxVariantNumber && Registered(*this, model, zeb::kVariantSideSkirt, n + 1, true)) ++n;
  return n;
}

std::string GameData::DisplayName(int32_t model) const {
  auto vehicle = vehicles.find(model);
  if (vehicle != vehicles.end()) {
    // The name is looked up in three steps: the game text for the vehicle's key, then the model
    // name from the definition file, then the bare number, so the result is never empty for an
    // unknown model.
    std::string text = GameTextOf(gxt, vehicle->second.textKey);
    if (!text.empty()) return text;
  }
  auto name = modelNames.find(model);
  if (name != modelNames.end()) return name->second;
  return "model " + std::to_string(model);
}

void LoadDefinitions(const std::string& fileName, const std::string& text, GameData* data) {
  // The sections of a definition file; those marked define models by id and name.
  static const struct {
    const char* name;
    bool models;
  } kSections[] = {{"objs", true},  {"tobj", true},  {"anim", true}, {"weap", true}, {"hier", true},
                   {"cars", true},  {"peds", true},  {"txdp", false}, {"path", false}, {"2dfx", false}};
  const std::vector<std::string> lines = Lines(text);
  std::string section;
  bool models = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields = Fields(lines[i]);
    if (fields.empty()) continue;
    const std::string first = LowerAscii(fields[0]);
    // A section name or "end" counts only when it stands alone on its line, so a data line whose
    // first field happens to equal such a word isn't taken for one. A lone word that is neither
    // falls through and is reported if a model section is open.
    if (fields.size() == 1) {
      if (first == "end") {
        section.clear();
        models = false;
        continue;
      }
      bool isSection = false;
      for (const auto& entry : kSections) {
        if (first == entry.name) {
          section = first;
          models = entry.models;
          isSection = true;
        }
      }
      if (isSection) continue;
    }
    if (!models) continue;
    int32_t id = -1;
    const bool car = section == "cars";
    // A vehicle line needs six fields because index 5, the text key, is read below; other models
    // need only the id and the name. Negative ids are refused.
    if (fields.size() < (car ? 6u : 2u) || !ParseInt(fields[0], &id) || id < 0) {
      Problem(data, fileName, i, car ? "not a vehicle line" : "not a model line");
      continue;
    }
    // A later definition of an id replaces the earlier one.
    data->vehicles.erase(id);
    // Clearing both tables lets a later line change what an id is: an id first listed under objs
    // and then under cars ends up as a vehicle only, and no longer passes as a tuning part.
    data->simpleModels.erase(id);
    data->modelNames[id] = fields[1];
    if (car) {
      Vehicle vehicle;
      vehicle.id = id;
      vehicle.name = fields[1];
      vehicle.modelClass = ClassOfType(fields[3]);
      vehicle.textKey = fields[5];
      data->vehicles[id] = vehicle;
    } else if (section == "objs") {
      data->simpleModels.insert(id);
      // Set at the first valid objs line, not when a file is opened. From then on part names are
      // checked against the object models.
      data->objectsRead = true;
    }
  }
}

// Must run after the last LoadDefinitions and before anything that calls ModelByName. Building the
// index at the end means a name that a later definition replaced leaves no stale entry.
void FinishModels(GameData* data) {
  data->idByName.clear();
  // emplace keeps the entry already there, so when two ids share a name the one visited first
  // answers for it.
  for (const auto& model : data->modelNames) data->idByName.emplace(LowerAscii(model.second), model.first);
}

// Collects the ide and img paths in file order. It doesn't use Fields, since a path may contain
// blanks: everything from the second word to the last non-blank is the path, so "IDE data\\my
// maps\\a.ide" gives "data\\my maps\\a.ide". Here '#' starts a comment only at the beginning of a
// line.
void ListLevelFiles(const std::string& text, std::vector<std::string>* ides, std::vector<std::string>* imgs) {
  for (const std::string& raw : Lines(text)) {
    size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    size_t wordEnd = raw.find_first_of(" \t", start);
    if (wordEnd == std::string::npos) continue;
    const std::string word = LowerAscii(raw.substr(start, wordEnd - start));
    size_t pathStart = raw.find_first_not_of(" \t", wordEnd);
    size_t pathEnd = raw.find_last_not_of(" \t");
    if (pathStart == std::string::npos) continue;
    const std::string path = raw.substr(pathStart, pathEnd + 1 - pathStart);
    if (word == "ide") ides->push_back(path);
    if (word == "img") imgs->push_back(path);
  }
}

void LoadCarMods(const std::string& text, GameData* data) {
  const std::vector<std::string> lines = Lines(text);
  std::string section;
  std::set<std::string> wheelSeen;
  // Wheels are gathered by group first and joined after the last line, so their final order
  // follows the group numbers even if the file lists the groups in another order.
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
      // The game looks a part up in both columns, the first pair that holds it wins.
      ++data->linkPairs;
      // Both directions are stored so that either part finds its partner. With the pairs a,b and
      // then a,c, the part a stays linked to b, while c still points to a; both lines count in
      // linkPairs.
      data->otherSide.emplace(LowerAscii(fields[0]), fields[1]);
      data->otherSide.emplace(LowerAscii(fields[1]), fields[0]);
    } else if (section == "mods") {
      int32_t model = -1;
      if (!data->ModelByName(fields[0], &model)) {
        Problem(data, "data\\carmods.dat", i, "unknown vehicle " + fields[0]);
        continue;
      }
      // A model listed on several lines keeps one list, to which each line appends.
      std::vector<Component>& list = data->upgrades[model];
      for (size_t f = 1; f < fields.size(); ++f) {
        Component part{fields[f], 0, false};
        part.known = KindOfComponent(part.name, &part.kindByte);
        int32_t id = -1;
        if (!part.known) {
          Problem(data, "data\\carmods.dat", i, "part of no known kind " + part.name);
        } else if (data->objectsRead && !(data->ModelByName(part.name, &id) && data->simpleModels.count(id))) {
          Problem(data, "data\\carmods.dat", i, "part " + part.name + " is not an object of the definition files");
        }
        // A part reported above still joins the list. Registered tests it again through
        // UsablePart, so it isn't counted as a variant.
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
  if (data->linkPairs > kLinkTableCapacity) {
    data->problems.push_back("data\\carmods.dat: " + std::to_string(data->linkPairs) +
                             " link pairs; the game keeps " + std::to_string(kLinkTableCapacity) +
                             ", and zeb.asi then finds no side skirt on any car");
  }
  // The game counts each wheel once, at its first group; a name that is no
  // object of the definition files is no wheel.
  for (const auto& group : wheelGroups) {
    for (const std::string& wheel : group) {
      int32_t id = -1;
      if (data->objectsRead && !(data->ModelByName(wheel, &id) && data->simpleModels.count(id))) continue;
      // Only the first sighting of a name, case folded, is added. Group 0 with a and b and group 1
      // with b and c give a, b, c, so every model then has three wheel variants.
      if (wheelSeen.insert(LowerAscii(wheel)).second) data->wheels.push_back(wheel);
    }
  }
}

namespace {
// The directory starts with 8 bytes, the mark "VER2" and the entry count, followed by entries of
// 32 bytes. The name fills the last 24 bytes of an entry, from byte 8 on.
constexpr size_t kArchiveHeader = 8;
constexpr size_t kArchiveEntry = 32;
constexpr size_t kArchiveNameOffset = 8;
constexpr size_t kArchiveNameLength = 24;
constexpr uint32_t kArchiveEntriesMax = 1u << 20;

// Each byte goes through uint8_t first; a plain char may be signed, and a value above 127 would
// then spread ones over the higher bits. The bytes 02 01 00 00 give 258. The caller makes sure
// that at + 3 lies within bytes.
uint32_t Little32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}
}  // namespace

bool LoadArchiveDirectory(const std::string& bytes, GameData* data, std::vector<std::string>* seenTextures) {
  if (bytes.size() < kArchiveHeader || bytes.compare(0, 4, "VER2") != 0) return false;
  const uint32_t count = Little32(bytes, 4);
  // Dividing the available size avoids multiplying a count that isn't checked yet. 72 bytes leave
  // room for (72 - 8) / 32 = 2 entries, so a count of 3 is refused before any entry is touched.
  if (count > kArchiveEntriesMax || (bytes.size() - kArchiveHeader) / kArchiveEntry < count) return false;
  // The names from archives read earlier are carried over through seenTextures, so a dictionary
  // present in two archives counts once.
  std::set<std::string> seen(seenTextures->begin(), seenTextures->end());
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kArchiveHeader + kArchiveEntry * i + kArchiveNameOffset;
    std::string name = bytes.substr(at, kArchiveNameLength);
    // The name ends at the first zero byte or, when there is none, fills all 24 bytes.
    name = LowerAscii(name.substr(0, name.find('\0')));
    // At least five characters means at least one before ".txd", so the stem is never empty when
    // its last character is taken.
    if (name.size() < 5 || name.compare(name.size() - 4, 4, ".txd") != 0) continue;
    const std::string stem = name.substr(0, name.size() - 4);
    // A dictionary of a name already met is the same slot of the game.
    if (!seen.insert(stem).second) continue;
    seenTextures->push_back(stem);
    // The game takes a dictionary whose name is a vehicle's model name and
    // one digit as one of that vehicle's paint jobs.
    const char last = stem.back();
    int32_t id = -1;
    // For a vehicle named abc, "abc1.txd" has the stem "abc1", which splits into the model name
    // and the digit. A stem without a digit, or one whose model is no vehicle, is passed over.
    if (stem.size() < 2 || last < '0' || last > '9' || !data->ModelByName(stem.substr(0, stem.size() - 1), &id) ||
        data->vehicles.count(id) == 0) {
      continue;
    }
    int32_t& jobs = data->paintjobs[id];
    // The count rises by one for each dictionary whatever its digit, so abc1 and abc3 make two,
    // and it stops at the capacity.
    if (jobs < kPaintjobCapacity) ++jobs;
  }
  return true;
}

std::string GameTextOf(const std::string& gxt, const std::string& key) {
  // An empty result stands for no text loaded, an unusable key or a key not found. Callers don't
  // tell these apart and fall back to another name.
  if (gxt.empty() || key.empty() || key.size() > zeb::kTextKeyLength) return std::string();
  // The cast only fits the untyped context pointer; ReadBytes takes it back as const and doesn't
  // change the text.
  zeb::ByteSource source{ReadBytes, const_cast<std::string*>(&gxt)};
  char text[zeb::kGameTextCapacity];
  if (!zeb::FindGameText(source, key.c_str(), text, sizeof text)) return std::string();
  return text;
}

void LoadZones(const std::string& fileName, const std::string& text, const std::string& gxt, bool level,
               GameData* data) {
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
    // Ten fields are needed because the text key is read at index 9. The two heights are parsed to
    // validate the line but aren't stored.
    if (fields.size() < 10 || !ParseFloat(fields[2], &x1) || !ParseFloat(fields[3], &y1) ||
        !ParseFloat(fields[4], &z1) || !ParseFloat(fields[5], &x2) || !ParseFloat(fields[6], &y2) ||
        !ParseFloat(fields[7], &z2)) {
      Problem(data, fileName, i, "not a zone line");
      continue;
    }
    Zone zone;
    zone.key = fields[9];
    zone.level = level;
    zone.name = GameTextOf(gxt, fields[9]);
    // Remembered so that LoadGameFolder can later tell whether the text file answered for any
    // zone.
    zone.fromText = !zone.name.empty();
    if (!zone.fromText) zone.name = fields[0];
    // The two corners may come in either order: x1 = 100 and x2 = -50 become minX = -50 and maxX =
    // 100.
    zone.minX = x1 < x2 ? x1 : x2;
    zone.maxX = x1 < x2 ? x2 : x1;
    zone.minY = y1 < y2 ? y1 : y2;
    zone.maxY = y1 < y2 ? y2 : y1;
    data->zones.push_back(zone);
  }
}

namespace {

// The definition files of data\default.dat and data\gta.dat, in the game's
// order; without those files, the ones they list in an unmodified game.
void LoadModels(const std::string& gameFolder, GameData* data, std::vector<std::string>* archives) {
  struct Level {
    const char* file;
    std::vector<std::string> usual;  // what it lists of interest in an unmodified game
    const char* missing;
  };
  const Level kLevels[] = {
      {"data\\default.dat", {"data\\vehicles.ide", "data\\peds.ide"},
       "data\\default.dat: missing or unreadable; reading data\\vehicles.ide and data\\peds.ide, which it lists"},
      {"data\\gta.dat", {"data\\maps\\veh_mods\\veh_mods.ide"},
       "data\\gta.dat: missing or unreadable; reading data\\maps\\veh_mods\\veh_mods.ide if there, no mod's "
       "files, no archive but models\\gta3.img"},
  };
  std::string text;
  for (const Level& level : kLevels) {
    std::vector<std::string> ides;
    const std::string path = FindPath(gameFolder, level.file);
    const bool listed = !path.empty() && ReadWholeFile(path, &text);
    if (listed) {
      ListLevelFiles(text, &ides, archives);
    } else {
      data->problems.push_back(level.missing);
      ides = level.usual;
    }
    // Files are loaded in listed order because a later definition of an id replaces an earlier
    // one.
    for (const std::string& ide : ides) {
      const std::string idePath = FindPath(gameFolder, ide);
      if (idePath.empty() || !ReadWholeFile(idePath, &text)) {
        // The tuning parts' file is optional when nothing names it.
        if (!listed && ide == "data\\maps\\veh_mods\\veh_mods.ide") continue;
        data->problems.push_back(ide + ": missing or unreadable" +
                                 (listed ? std::string(" (listed in ") + level.file + ")" : std::string()));
        continue;
      }
      LoadDefinitions(ide, text, data);
    }
  }
  // Runs once both levels are loaded, as their files share one set of ids.
  FinishModels(data);
  if (data->vehicles.empty()) data->problems.push_back("no vehicles in the definition files; every model reads as unusable");
}

void LoadArchives(const std::string& gameFolder, const std::vector<std::string>& listed, GameData* data) {
  // The main archive is always first, so index 0 decides archivesRead below. A failure there turns
  // off the paint job limit, while a failure of a listed archive is only reported.
  std::vector<std::string> archives = {"models\\gta3.img"};
  archives.insert(archives.end(), listed.begin(), listed.end());
  std::vector<std::string> seen;
  for (size_t i = 0; i < archives.size(); ++i) {
    const std::string path = FindPath(gameFolder, archives[i]);
    std::string head, directory;
    // The header is read on its own to learn the entry count; the second read then fetches just
    // the directory and not the contents.
    bool read = !path.empty() && ReadFileStart(path, kArchiveHeader, &head) && head.size() == kArchiveHeader &&
                head.compare(0, 4, "VER2") == 0;
    if (read) {
      const uint32_t count = Little32(head, 4);
      // The limit is tested before the size is computed, which keeps the directory read to about
      // 32 MB at most. If the file ends early, LoadArchiveDirectory sees that the entries don't
      // fit and returns false.
      read = count <= kArchiveEntriesMax && ReadFileStart(path, kArchiveHeader + kArchiveEntry * count, &directory) &&
             LoadArchiveDirectory(directory, data, &seen);
    }
    if (i == 0) {
      data->archivesRead = read;
      if (!read) data->problems.push_back("models\\gta3.img: missing or not an archive of the game; Paintjob numbers are not checked");
    } else if (!read) {
      data->problems.push_back(archives[i] + " (listed in data\\gta.dat): missing or not an archive of the game");
    }
  }
}

}  // namespace

GameData LoadGameFolder(const std::string& gameFolder) {
  GameData data;
  std::string path = FindPath(gameFolder, "text\\american.gxt");
  if (path.empty() || !ReadWholeFile(path, &data.gxt)) {
    data.problems.push_back("text\\american.gxt: missing or unreadable; zones keep their own names");
    data.gxt.clear();
  }
  std::vector<std::string> archives;
  // Comes before the tuning parts and archives, which look models up by name and would find none
  // without it.
  LoadModels(gameFolder, &data, &archives);
  std::string text;
  path = FindPath(gameFolder, "data\\carmods.dat");
  if (path.empty() || !ReadWholeFile(path, &text)) {
    data.problems.push_back("data\\carmods.dat: missing or unreadable; no model takes tuning parts");
  } else {
    LoadCarMods(text, &data);
  }
  LoadArchives(gameFolder, archives, &data);
  size_t named = 0;
  for (const char* zoneFile : {"data\\info.zon", "data\\map.zon"}) {
    path = FindPath(gameFolder, zoneFile);
    if (path.empty() || !ReadWholeFile(path, &text)) {
      data.problems.push_back(std::string(zoneFile) + ": missing or unreadable; no zones from it");
      continue;
    }
    const size_t zonesBefore = data.zones.size();
    LoadZones(zoneFile, text, data.gxt, std::string(zoneFile) == "data\\map.zon", &data);
    named += data.zones.size() - zonesBefore;
  }
  // A damaged text file answers no key at all: say so once instead of
  // showing the zones' short names without a word.
  if (!data.gxt.empty() && named > 0) {
    // One name found, for a vehicle or a zone, is enough to show that the text file can be read.
    // The zones are only looked at when no vehicle gave a name.
    bool anyText = false;
    for (const auto& vehicle : data.vehicles) {
      if (!GameTextOf(data.gxt, vehicle.second.textKey).empty()) {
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
