/*
 * Checks the bytes of one car file at a time and collects in a CarReport the log lines, notes and
 * extra findings its values lead to. CheckCarFile is the way in: CheckReadable passes the file
 * through name length, free slot, Enabled and model, then reads position, tuning and trailers
 * through a FileReader. If a key could not be read with certainty, CheckCarFile swaps the report
 * for a single NOT_CHECKABLE finding. The caller's usedSlots runs on from file to file, so the
 * order of the calls decides which files still find room. CheckSameSpot then compares the added
 * cars, and SetOutcome belongs last because it weighs the extras that were left before it.
 */
#include "check.h"

#include <math.h>

#include <algorithm>

#include "config/car_config.h"
#include "config/car_values.h"
#include "config/model_text.h"
#include "config/variants.h"
#include "core/ini_image.h"
#include "core/ini_values.h"
#include "core/log_lines.h"

namespace zebcheck {

namespace {

constexpr uint32_t kReadCapacity = 128;  // the module's key buffer
constexpr int32_t kSlotCapacity = 1000;  // the module's table of cars
constexpr char kSpawn[] = "SPAWN";
constexpr char kPosition[] = "POSITION";
constexpr char kVehicle[] = "VEHICLE";
constexpr char kTuning[] = "TUNING";
constexpr char kColorReason[] = "expected_four_values_minus1_or_0_127";
constexpr char kDefaultColors[] = "-1,-1,-1,-1";
// Closer than this (game units, on the ground) two cars stand in each other.
constexpr float kSameSpotDistance = 2.0f;
// Cars whose Z differs by this much or more count as standing on separate levels, even at the same
// X and Y.
constexpr float kSameSpotHeight = 3.0f;

// Ties a [TUNING] key to the kind that GameData is asked about. The table's order is also the
// order of the reject lines in the report.
struct VariantKey {
  const char* key;
  zeb::VariantKind kind;
};
// The module's reading order.
const VariantKey kVariantKeys[] = {
    {"FrontBumper", zeb::kVariantFrontBumper}, {"SideSkirt", zeb::kVariantSideSkirt},
    {"RearBumper", zeb::kVariantRearBumper},   {"Spoiler", zeb::kVariantSpoiler},
    {"Exhaust", zeb::kVariantExhaust},         {"Hood", zeb::kVariantHood},
    {"Roof", zeb::kVariantRoof},               {"Grill", zeb::kVariantGrill},
    {"Lights", zeb::kVariantLights},           {"WheelType", zeb::kVariantWheels},
    {"Paintjob", zeb::kVariantPaintjob},
};
// Keys whose range is the same for every model. The bound is inclusive: Nitro=4 passes, Nitro=5 is
// rejected.
const struct {
  const char* key;
  int32_t bound;
} kFixedKeys[] = {{"Nitro", 4}, {"Hydraulics", 1}, {"Stereo", 1}};

// Reads keys of one file image as the system's profile reader would.
class FileReader {
 public:
  // Name and bytes are kept as references, so both must outlive the reader.
  FileReader(const std::string& name, const std::string& bytes, CarReport* report)
      : name_(name), bytes_(bytes), report_(report) {}

  // The key's text in raw; false when the key is missing.
  bool Raw(const char* section, const char* key, char* raw) {
    // The caller's buffer must hold kReadCapacity bytes. It is emptied first and again on each
    // failure, so a false return leaves an empty string.
    raw[0] = '\0';
    uint32_t count = 0;
    // The sentinel goes in as the default value, which is how a missing key is told from one that
    // is present but blank.
    if (!zeb::ReadProfileImage(bytes_.data(), static_cast<uint32_t>(bytes_.size()), section, key,
                               zeb::MissingKeySentinel, raw, kReadCapacity, &count)) {
      // Only the system's reader could answer (a byte-order mark, a NUL, a
      // character beyond ASCII where it matters): said once, read as missing.
      report_->checkable = false;
      raw[0] = '\0';
      return false;
    }
    // Ends the text even if the value filled the whole buffer.
    raw[kReadCapacity - 1] = '\0';
    if (zeb::IsMissingValue(raw)) {
      raw[0] = '\0';
      return false;
    }
    return true;
  }

  // A null value stands for a missing key, and a null fallback for a case where nothing takes the
  // value's place. If the line cannot be built, none is added.
  void Issue(const char* code, const char* section, const char* key, const char* value, const char* reason,
             const char* fallback) {
    char line[zeb::kIniIssueLineCapacity];
    if (zeb::BuildIniIssueLine(line, sizeof line, code, name_.c_str(), section, key, value, reason, fallback)) {
      Add(line);
    }
  }
  // A note to the line just added.
  void Note(const std::string& text) {
    // A note is tied to its line by index: after three lines it gets index 2. Call it directly
    // after the Issue it explains, before another line is added.
    report_->notes.push_back({report_->lines.empty() ? 0 : report_->lines.size() - 1, text});
  }
  void Event(const char* code, int32_t model, int32_t interior, int32_t value) {
    char line[zeb::kLogLineCapacity];
    if (zeb::BuildEventLine(line, sizeof line, code, name_.c_str(), model, interior, value)) Add(line);
  }

  // On failure out is 0 and the result false, so a caller can tell a written 0 from one that was
  // put in for a bad value.
  bool Int(const char* section, const char* key, int32_t max, int32_t* out) {
    char raw[kReadCapacity];
    *out = 0;
    if (!Raw(section, key, raw)) {
      Issue("INI_FALLBACK", section, key, nullptr, "missing", "0");
      return false;
    }
    int32_t value = 0;
    // CheckIniInt returns the reason for a rejection, or null when the value is good.
    if (const char* reason = zeb::CheckIniInt(raw, max, &value)) {
      Issue("INI_FALLBACK", section, key, raw, reason, "0");
      return false;
    }
    *out = value;
    return true;
  }

  // The reasons are tried in order: missing, empty, not a number. A failure writes 0 to out after
  // the parse, so nothing of a failed attempt stays there.
  bool Float(const char* key, float* out) {
    char raw[kReadCapacity];
    const char* reason = nullptr;
    const bool present = Raw(kPosition, key, raw);
    if (!present) {
      reason = "missing";
    } else if (raw[0] == '\0') {
      reason = "empty";
    } else if (!zeb::ParseDecimalFloat(raw, out)) {
      reason = "invalid_float";
    }
    if (!reason) return true;
    *out = 0.0f;
    // Raw is empty for a missing key too, so null is passed to keep the two cases apart in the log
    // line.
    Issue("INI_FALLBACK", kPosition, key, present ? raw : nullptr, reason, "0");
    return false;
  }

 private:
  // Lines are stored without their line end.
  void Add(const char* line) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    report_->lines.push_back(text);
  }

  const std::string& name_;
  const std::string& bytes_;
  CarReport* report_;
};

// Adapter for ResolveModelWord, which hands back an untyped context; that context must be a
// GameData.
bool LookUpName(void* context, const char* word, int32_t* id) {
  return static_cast<const GameData*>(context)->ModelByName(word, id);
}

bool Resolve(const GameData& game, const char* raw, int32_t* id, uint8_t* byName) {
  // The const is cast away only to fit the void pointer. LookUpName casts it straight back, so the
  // game data is not changed.
  return zeb::ResolveModelWord(raw, LookUpName, const_cast<GameData*>(&game), id, byName);
}

// Packs what Registered needs into the one context pointer that CheckVariantValue passes along.
struct VariantQuery {
  const GameData* game;
  int32_t model;
  int32_t kind;
};
bool Registered(void* context, int32_t number) {
  const VariantQuery* query = static_cast<const VariantQuery*>(context);
  return query->game->VariantRegistered(query->model, query->kind, number);
}

// The value as the modder means it: the first word, without a comment or tabs.
std::string Shown(const char* raw) {
  char token[zeb::kTokenLimit];
  return zeb::ExtractToken(raw, token) ? std::string(token) : std::string("(empty)");
}

// The singular is used when a model has exactly one part of the kind, the plural otherwise.
struct KindWords {
  int32_t kind;
  const char* one;
  const char* many;
};
const KindWords kKindWords[] = {
    {zeb::kVariantFrontBumper, "front bumper", "front bumpers"}, {zeb::kVariantSideSkirt, "side skirt", "side skirts"},
    {zeb::kVariantRearBumper, "rear bumper", "rear bumpers"},    {zeb::kVariantSpoiler, "spoiler", "spoilers"},
    {zeb::kVariantExhaust, "exhaust", "exhausts"},              {zeb::kVariantHood, "hood", "hoods"},
    {zeb::kVariantRoof, "roof", "roofs"},                        {zeb::kVariantGrill, "grill", "grills"},
    {zeb::kVariantLights, "lamp set", "lamp sets"},             {zeb::kVariantWheels, "wheel type", "wheel types"},
    {zeb::kVariantPaintjob, "paint job", "paint jobs"},
};

// What a rejected variant should have been: the valid numbers, or that the
// model has none.
std::string VariantNote(const GameData& game, const CarReport& report, const char* key, int32_t kind,
                        const char* raw) {
  // Starting at the first entry keeps the pointer valid for a kind that is not in the table. A new
  // kind needs its own entry, or its notes speak of front bumpers.
  const KindWords* words = &kKindWords[0];
  for (const KindWords& entry : kKindWords) {
    if (entry.kind == kind) words = &entry;
  }
  const std::string head = std::string(key) + "=" + Shown(raw) + ": ";
  const std::string name = game.DisplayName(report.model);
  // Asked before any count, because for a model outside class 1 no part number would be right.
  if (game.ModelClass(report.model) != 1) return head + "the " + name + " takes no tuning parts (only cars do); use 0";
  const int32_t count = game.CountVariants(report.model, kind);
  std::string has;
  if (count == 0) {
    has = "the " + name + " has no " + words->many + "; use 0";
  } else if (count == 1) {
    has = "the " + name + " has " + words->one + " 1 only (0 for none)";
  } else {
    // Wheel types are described as the game's, the other kinds as the model's. With three spoilers
    // the text reads "has spoilers 1-3 (0 for none)".
    has = (kind == zeb::kVariantWheels ? std::string("the game has ") : "the " + name + " has ") + words->many +
          " 1-" + std::to_string(count) + " (0 for none)";
  }
  int32_t number = 0;
  // Text and negative numbers get an extra remark before the valid range, so Spoiler=abc is not
  // answered as if it were merely too high.
  if (!zeb::ReadIntegerToken(raw, &number) || number < 0) return head + "not a number of a part; " + has;
  return head + has;
}

// Needs report->model to be set. The keys are optional: a missing one is passed over without a
// line, and a rejected one does not stop the rest.
void ReadTuning(FileReader* reader, const GameData& game, CarReport* report) {
  char raw[kReadCapacity];
  for (const VariantKey& entry : kVariantKeys) {
    if (!reader->Raw(kTuning, entry.key, raw)) continue;
    VariantQuery query{&game, report->model, entry.kind};
    int32_t number = 0;
    // Parts are counted only for a positive number. For 0, negative numbers and text the count
    // stays 0, and CheckVariantValue judges the raw value itself.
    int32_t count =
        zeb::ReadIntegerToken(raw, &number) && number > 0 ? game.CountVariants(report->model, entry.kind) : 0;
    int32_t value = 0;
    // Paint jobs are checked against the count alone; the other kinds must also be registered for
    // the model.
    const char* reason = zeb::CheckVariantValue(raw, count, entry.kind == zeb::kVariantPaintjob ? nullptr : Registered,
                                                &query, &value);
    if (!reason) continue;
    reader->Issue("TUNING_VALUE_REJECT", kTuning, entry.key, raw, reason, "0");
    // Separates a side skirt lost to the full link table from one that never existed. If the model
    // has two when the limit is ignored, SideSkirt=2 gets the link note and SideSkirt=3 the
    // ordinary one.
    if (entry.kind == zeb::kVariantSideSkirt && game.LinkTableOverFull() && number > 0 &&
        number <= game.SideSkirtsIgnoringLinkLimit(report->model)) {
      // The part is there; the game's link table is what loses it.
      reader->Note(std::string(entry.key) + "=" + Shown(raw) + ": the " + game.DisplayName(report->model) +
                   " has this side skirt, but data\\carmods.dat links " + std::to_string(game.linkPairs) +
                   " pairs of parts and the game keeps " + std::to_string(kLinkTableCapacity) +
                   ": zeb.asi then finds no side skirt on any car; remove link lines");
      report->extras.push_back("[CHECK] LINK_TABLE_FULL file=" + report->file + " key=SideSkirt reason=" +
                               std::to_string(game.linkPairs) + "_link_pairs_in_carmods_dat_the_game_keeps_" +
                               std::to_string(kLinkTableCapacity));
    } else {
      reader->Note(VariantNote(game, *report, entry.key, entry.kind, raw));
    }
  }
  for (const auto& entry : kFixedKeys) {
    if (!reader->Raw(kTuning, entry.key, raw)) continue;
    int32_t value = 0;
    // The value must be a number within 0 and the bound; text fails the same way as a number out
    // of range.
    if (zeb::ReadIntegerToken(raw, &value) && value >= 0 && value <= entry.bound) continue;
    reader->Issue("TUNING_FIXED_REJECT", kTuning, entry.key, raw, "value_outside_fixed_range", "0");
    reader->Note(std::string(entry.key) + "=" + Shown(raw) + ": allowed are 0-" + std::to_string(entry.bound));
  }
  int32_t color[zeb::kColorChannels];
  if (reader->Raw(kTuning, "Color", raw) && !zeb::ParseColorQuad(raw, color)) {
    reader->Issue("COLOR_REJECT", kTuning, "Color", raw, kColorReason, kDefaultColors);
    reader->Note("Color: four numbers -1 to 127 separated by commas, such as 1,1,-1,-1 (-1 keeps the game's colour)");
  }
  if (reader->Raw(kTuning, "Bomb", raw)) {
    int32_t value = 0;
    if (!zeb::ReadIntegerToken(raw, &value) || (value != 0 && value != 1)) {
      reader->Issue("BOMB_REJECT", kTuning, "Bomb", raw, "expected_0_or_1", "0");
      reader->Note("Bomb=" + Shown(raw) + ": allowed are 0 and 1");
    }
  }
  zeb::NeonValue neon;
  // The fallback is an empty string, which for this key means no neon.
  if (reader->Raw(kTuning, "Neon", raw) && !zeb::ParseNeonValue(raw, &neon)) {
    reader->Issue("NEON_REJECT", kTuning, "Neon", raw, "expected_three_rgb_values_0_255_or_blank", "");
    reader->Note("Neon: three numbers 0 to 255 separated by commas (red, green, blue), or nothing for no neon");
  }
}

// What a model value names, for a model that cannot be used where it stands
// (id -1: found nowhere).
std::string ModelNote(const GameData& game, const char* key, const char* raw, int32_t id) {
  // Answers from the most specific case to the least. The class is asked first; class 0 says
  // nothing about the model, so the tables of vehicles, simple models and names are then tried in
  // turn.
  const std::string head = std::string(key) + "=" + Shown(raw) + ": ";
  if (id < 0) return head + "no model of that name or number in the game's definition files";
  const int32_t modelClass = game.ModelClass(id);
  const std::string name = game.DisplayName(id);
  if (modelClass == 10) return head + "the " + name + " is a train; trains are never placed";
  if (modelClass == 9) return head + "the " + name + " is a trailer, which stands only behind a vehicle";
  // Reached with any class other than 0, 9 and 10, such as a car named as a trailer.
  if (modelClass != 0) return head + "the " + name + " is a vehicle, not a trailer";
  if (game.vehicles.count(id)) return head + "the " + name + " is a vehicle of a kind zeb.asi cannot place";
  if (game.simpleModels.count(id)) return head + "model " + std::to_string(id) + " (" + name + ") is an object or a tuning part, not a vehicle";
  if (game.modelNames.count(id)) return head + "model " + std::to_string(id) + " (" + name + ") is not a vehicle";
  return head + "the game has no model " + std::to_string(id);
}

// Follows the sections TRAILER_1, TRAILER_2 and so on, and stops at the first gap: with TRAILER_2
// missing, TRAILER_3 is not looked at. Needs the report's model and interior, which the events
// carry.
void ReadTrailers(FileReader* reader, const GameData& game, CarReport* report) {
  char raw[kReadCapacity];
  int32_t count = 0;
  for (int32_t number = 1; number <= zeb::kMaxTrailers; ++number) {
    const std::string section = "TRAILER_" + std::to_string(number);
    // A missing key or an end mark is the normal end of a chain and gets no line.
    if (!reader->Raw(section.c_str(), "Trailer", raw) || zeb::IsTrailerChainEnd(raw)) break;
    int32_t trailer = 0;
    uint8_t byName = 0;
    if (!Resolve(game, raw, &trailer, &byName)) {
      reader->Issue("TRAILER_REJECT", section.c_str(), "Trailer", raw, "id_or_name_not_found", nullptr);
      reader->Note(ModelNote(game, "Trailer", raw, -1) + "; the chain ends here");
      break;
    }
    // A bad model ends the chain but keeps the trailers before it. If TRAILER_2 names a car, its
    // reject line is followed by a TRAILER_CONFIG with count 1.
    if (game.ModelClass(trailer) != 9) {
      reader->Issue("TRAILER_REJECT", section.c_str(), "Trailer", raw, "not_trailer_model", nullptr);
      reader->Note(ModelNote(game, "Trailer", raw, trailer) + "; the chain ends here");
      break;
    }
    // Counted before colour and angle are read, because a bad value there costs only that setting
    // and not the trailer.
    ++count;
    int32_t color[zeb::kColorChannels];
    if (reader->Raw(section.c_str(), "Color", raw) && !zeb::ParseColorQuad(raw, color)) {
      reader->Issue("TRAILER_COLOR_REJECT", section.c_str(), "Color", raw, kColorReason, kDefaultColors);
      reader->Note("Color: four numbers -1 to 127 separated by commas, such as 1,1,-1,-1");
    }
    // A blank angle is treated like a missing one, without a line.
    if (reader->Raw(section.c_str(), "Angle", raw) && raw[0] != '\0') {
      char token[zeb::kTokenLimit];
      float angle = 0.0f;
      // Only the first word is parsed, so a comment behind the number does no harm. Both ends of
      // the range, -180 and 180, are allowed.
      if (zeb::ExtractToken(raw, token) && zeb::ParseDecimalFloat(token, &angle) && angle >= -180.0f &&
          angle <= 180.0f) {
        reader->Event("TRAILER_ANGLE_INI_MDEG", trailer, report->interior, zeb::AngleToMillidegrees(angle));
      } else {
        reader->Issue("TRAILER_ANGLE_REJECT", section.c_str(), "Angle", raw, "invalid_or_out_of_range", nullptr);
        reader->Note("Angle=" + Shown(raw) + ": a number of degrees from -180 to 180");
      }
    }
  }
  // Looks one section past a full chain and reports the limit once, however many sections follow.
  // The section name and the event code spell the number out, so both must change along with
  // kMaxTrailers.
  if (count == zeb::kMaxTrailers && reader->Raw("TRAILER_11", "Trailer", raw) && raw[0] != '\0') {
    reader->Event("TRAILER_LIMIT_10", report->model, report->interior, zeb::kMaxTrailers);
  }
  if (count > 0) reader->Event("TRAILER_CONFIG", report->model, report->interior, count);
}

// The position of a file the module leaves out, read quietly for the map.
void ReadPlaceQuietly(const std::string& name, const std::string& bytes, CarReport* report) {
  // Lines and the checkable flag land in this scratch report and are dropped with it; only the
  // values go to the real one.
  CarReport scratch;
  FileReader quiet(name, bytes, &scratch);
  // The file is placed on the map only if both X and Y can be read; a bad X leaves Y unread. Z,
  // angle and interior may fall back to 0 without affecting that.
  report->placed = quiet.Float("X", &report->x) && quiet.Float("Y", &report->y);
  quiet.Float("Z", &report->z);
  quiet.Float("Angle", &report->angle);
  quiet.Int(kPosition, "Interior", 255, &report->interior);
}

}  // namespace

// With no default label, compilers can warn about an enumerator that is not handled. The last
// return covers a value outside the enum.
const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Loads: return "loads";
    case Outcome::Warning: return "warning";
    case Outcome::Disabled: return "disabled";
    case Outcome::Rejected: return "rejected";
  }
  return "rejected";
}

// Declared ahead because CheckCarFile calls it before its definition.
static CarReport CheckReadable(const std::string& name, const std::string& bytes, const GameData& game, int32_t* usedSlots);

CarReport CheckCarFile(const std::string& name, const std::string& bytes, const GameData& game, int32_t* usedSlots) {
  CarReport report = CheckReadable(name, bytes, game, usedSlots);
  if (report.checkable) return report;
  // What the module reads from such a file is not known here: no lines, no
  // slot, one line that says so.
  CarReport unknown;
  unknown.file = name;
  unknown.checkable = false;
  unknown.placed = report.placed;
  unknown.x = report.x;
  unknown.y = report.y;
  unknown.angle = report.angle;
  unknown.interior = report.interior;
  // CheckReadable has already counted this car, so its slot is given back; otherwise later files
  // would get numbers one too high.
  if (report.added) --*usedSlots;
  unknown.extras.push_back("[CHECK] NOT_CHECKABLE file=" + name + " reason=text_only_the_game_can_read");
  return unknown;
}

// Each early return leaves added false and takes no slot. The order of the checks decides which
// single reason a file gets when several apply.
static CarReport CheckReadable(const std::string& name, const std::string& bytes, const GameData& game, int32_t* usedSlots) {
  CarReport report;
  report.file = name;
  if (!zeb::FitsSlotName(name.c_str())) {
    char line[zeb::kLogLineCapacity];
    if (zeb::BuildFileErrorLine(line, sizeof line, "CONFIG_NAME_TOO_LONG", name.c_str(), "name_over_127_characters")) {
      std::string text(line);
      // Cuts at the carriage return; if there is none, find gives npos and the whole line is kept.
      report.lines.push_back(text.substr(0, text.find('\r')));
    }
    return report;
  }
  // Stands before Enabled is read, so once the table is full even a disabled file is reported as
  // not taken.
  if (*usedSlots >= kSlotCapacity) {
    // The module says once that its table is full (the count then stands one
    // above the capacity, which no CONFIG_ADDED line can carry) and leaves
    // every further file out.
    if (*usedSlots == kSlotCapacity) {
      char line[zeb::kLogLineCapacity];
      if (zeb::BuildEventLine(line, sizeof line, "SLOT_LIMIT_REACHED", nullptr, zeb::kAbsent, zeb::kAbsent,
                              kSlotCapacity)) {
        std::string text(line);
        report.lines.push_back(text.substr(0, text.find('\r')));
      }
      *usedSlots = kSlotCapacity + 1;
    }
    report.extras.push_back("[CHECK] NOT_TAKEN file=" + name + " reason=more_than_1000_cars");
    return report;
  }
  FileReader reader(name, bytes, &report);
  int32_t enabled = 0;
  // Whether the key was readable is kept apart from its value. Enabled=0 makes the file disabled,
  // while Enabled=abc also reads as 0 but leaves the file to be rejected by SetOutcome.
  const bool enabledRead = reader.Int(kSpawn, "Enabled", 1, &enabled);
  if (!enabledRead || enabled != 1) {
    ReadPlaceQuietly(name, bytes, &report);
    if (enabledRead) report.outcome = Outcome::Disabled;
    return report;
  }
  char raw[kReadCapacity];
  int32_t model = 0;
  uint8_t byName = 0;
  bool modelRead = false;
  // Unlike the position, the model has no fallback: each of these three failures leaves the car
  // out.
  if (!reader.Raw(kVehicle, "Model", raw)) {
    reader.Issue("INI_REJECT", kVehicle, "Model", nullptr, "missing", nullptr);
  } else if (raw[0] == '\0') {
    reader.Issue("INI_REJECT", kVehicle, "Model", raw, "empty", nullptr);
  } else if (!Resolve(game, raw, &model, &byName)) {
    reader.Issue("INI_REJECT", kVehicle, "Model", raw, "id_or_name_not_found", nullptr);
    reader.Note(ModelNote(game, "Model", raw, -1));
  } else {
    if (byName) reader.Event("MODEL_NAME_RESOLVED", model, zeb::kAbsent, zeb::kAbsent);
    modelRead = true;
  }
  if (!modelRead) {
    ReadPlaceQuietly(name, bytes, &report);
    return report;
  }
  // Must be set before ReadTuning and ReadTrailers, which take the model from the report.
  report.model = model;
  // A null reason means the class can be placed.
  if (const char* reason = zeb::UnusableClassReason(game.ModelClass(model))) {
    reader.Issue("INI_REJECT", kVehicle, "Model", raw, reason, nullptr);
    reader.Note(ModelNote(game, "Model", raw, model));
    ReadPlaceQuietly(name, bytes, &report);
    return report;
  }
  // Set whatever the coordinates turn out to be: a bad X is reported and becomes 0, and the car is
  // still added there.
  report.placed = true;
  reader.Float("X", &report.x);
  reader.Float("Y", &report.y);
  reader.Float("Z", &report.z);
  reader.Float("Angle", &report.angle);
  // Read before the trailers because their events carry the interior.
  reader.Int(kPosition, "Interior", 255, &report.interior);
  ReadTuning(&reader, game, &report);
  ReadTrailers(&reader, game, &report);
  // Raised before the event is built, so CONFIG_ADDED counts this car too: with 41 slots used
  // before, the line carries 42.
  ++*usedSlots;
  report.added = true;
  reader.Event("CONFIG_ADDED", report.model, report.interior, *usedSlots);
  return report;
}

// Works on pointers into the vector, so nothing may be added to or removed from it during the run.
// Files that took no slot are left out.
void CheckSameSpot(std::vector<CarReport>* reports) {
  std::vector<CarReport*> cars;
  for (CarReport& report : *reports) {
    if (report.added) cars.push_back(&report);
  }
  // Sorted along x, each car is compared only with the ones within reach.
  std::sort(cars.begin(), cars.end(), [](const CarReport* a, const CarReport* b) { return a->x < b->x; });
  for (size_t i = 0; i < cars.size(); ++i) {
    // The loop can stop at the first car 2 units or more away in x, as the later ones are no
    // nearer. With x at 10, 11.5 and 12.5, the first car is compared with the second only.
    for (size_t j = i + 1; j < cars.size() && cars[j]->x - cars[i]->x < kSameSpotDistance; ++j) {
      CarReport& a = *cars[i];
      CarReport& b = *cars[j];
      if (a.interior != b.interior || fabsf(a.z - b.z) >= kSameSpotHeight) continue;
      const float dx = a.x - b.x, dy = a.y - b.y;
      // Compares squares, so no root is needed. Offsets 1 and 1.5 give 3.25, below 4, and are
      // reported; 1.5 and 1.5 give 4.5 and are not.
      if (dx * dx + dy * dy >= kSameSpotDistance * kSameSpotDistance) continue;
      // Both files get the finding, each naming the other. Three cars on one spot get two findings
      // apiece.
      a.extras.push_back("[CHECK] SAME_SPOT file=" + a.file + " other=" + b.file);
      b.extras.push_back("[CHECK] SAME_SPOT file=" + b.file + " other=" + a.file);
    }
  }
}

void SetOutcome(CarReport* report) {
  // Tested first, because an uncheckable report is never marked as added and would otherwise end
  // as rejected.
  if (!report->checkable) {
    report->outcome = Outcome::Warning;
    return;
  }
  if (!report->added) {
    // Disabled was set while reading and is kept; any other file without a slot counts as
    // rejected.
    if (report->outcome != Outcome::Disabled) report->outcome = Outcome::Rejected;
    return;
  }
  // Events that only tell what was read are no warnings.
  static const char* const kInformational[] = {"[ZEB] CONFIG_ADDED ", "[ZEB] MODEL_NAME_RESOLVED ",
                                               "[ZEB] TRAILER_CONFIG ", "[ZEB] TRAILER_ANGLE_INI_MDEG "};
  // A single extra, such as SAME_SPOT, is enough for a warning even when the lines are all
  // informational.
  bool warned = !report->extras.empty();
  for (const std::string& line : report->lines) {
    bool informational = false;
    // rfind with position 0 tests only the start of the line. The space that ends each prefix
    // keeps a longer code with the same beginning from matching.
    for (const char* prefix : kInformational) informational = informational || line.rfind(prefix, 0) == 0;
    warned = warned || !informational;
  }
  report->outcome = warned ? Outcome::Warning : Outcome::Loads;
}

}  // namespace zebcheck
