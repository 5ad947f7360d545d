#include "config/parser.h"

#include "base/text.h"
#include "config/car_values.h"
#include "config/models.h"
#include "core/ini.h"
#include "core/ini_file_image.h"
#include "core/log.h"
#include "core/settings.h"
#include "game/system.h"

namespace zeb {

namespace {

constexpr char kSpawnSection[] = "SPAWN";
constexpr char kPositionSection[] = "POSITION";
constexpr char kVehicleSection[] = "VEHICLE";
constexpr char kTuningSection[] = "TUNING";

constexpr char kColorReason[] = "expected_four_values_minus1_or_0_127";
constexpr char kDefaultColors[] = "-1,-1,-1,-1";

struct VariantKey {
  const char* key;
  VariantKind kind;
  int32_t CarConfig::*field;
};
// In reading order.
const VariantKey kVariantKeys[] = {
    {"FrontBumper", kVariantFrontBumper, &CarConfig::frontBumper},
    {"SideSkirt", kVariantSideSkirt, &CarConfig::sideSkirt},
    {"RearBumper", kVariantRearBumper, &CarConfig::rearBumper},
    {"Spoiler", kVariantSpoiler, &CarConfig::spoiler},
    {"Exhaust", kVariantExhaust, &CarConfig::exhaust},
    {"Hood", kVariantHood, &CarConfig::hood},
    {"Roof", kVariantRoof, &CarConfig::roof},
    {"Grill", kVariantGrill, &CarConfig::grill},
    {"Lights", kVariantLights, &CarConfig::lights},
    {"WheelType", kVariantWheels, &CarConfig::wheelType},
    {"Paintjob", kVariantPaintjob, &CarConfig::paintjob},
};

struct FixedKey {
  const char* key;
  int32_t bound;
  int32_t CarConfig::*field;
};
const FixedKey kFixedKeys[] = {
    {"Nitro", 4, &CarConfig::nitro},
    {"Hydraulics", 1, &CarConfig::hydraulics},
    {"Stereo", 1, &CarConfig::stereo},
};

static_assert(kClassUnusable == 0 && kClassTrain == 10, "UnusableClassReason names these classes by number");
bool IsUnusableClass(ModelClass modelClass) { return UnusableClassReason(modelClass) != nullptr; }
const char* UnusableReason(ModelClass modelClass) { return UnusableClassReason(modelClass); }

struct VariantQuery {
  int32_t model;
  VariantKind kind;
};
bool VariantRegistered(void* context, int32_t number) {
  const VariantQuery* query = static_cast<const VariantQuery*>(context);
  if (query->kind == kVariantWheels) return FindWheelVariant(number, nullptr) >= 0;
  return FindTuningVariant(query->model, query->kind, number, nullptr) >= 0;
}

// [VEHICLE] Model into *model; raw receives the text as read. A missing,
// empty or unknown model writes its INI_REJECT line and fails.
bool ReadModelKey(const char* file, const char* path, char* raw, uint32_t rawSize, int32_t* model) {
  if (!ReadIniRaw(path, kVehicleSection, "Model", raw, rawSize)) {
    LogIniIssue("INI_REJECT", file, kVehicleSection, "Model", nullptr, "missing", nullptr);
    return false;
  }
  if (raw[0] == '\0') {
    LogIniIssue("INI_REJECT", file, kVehicleSection, "Model", raw, "empty", nullptr);
    return false;
  }
  int32_t id = 0;
  uint8_t byName = 0;
  if (!ResolveModel(raw, &id, &byName)) {
    LogIniIssue("INI_REJECT", file, kVehicleSection, "Model", raw, "id_or_name_not_found", nullptr);
    return false;
  }
  if (byName) LogEvent("MODEL_NAME_RESOLVED", file, id, kAbsent, kAbsent);
  *model = id;
  return true;
}

void ReadPosition(const char* file, const char* path, CarConfig* config) {
  ReadIniFloat(path, file, "X", &config->x);
  ReadIniFloat(path, file, "Y", &config->y);
  ReadIniFloat(path, file, "Z", &config->z);
  ReadIniFloat(path, file, "Angle", &config->angle);
  ReadIniInt(path, file, kPositionSection, "Interior", 255, &config->interior);
}

// Every key after the position, in the file's reading order.
void ReadTuningAndTrailers(ConfigSlot* slot, const char* path) {
  for (const VariantKey& entry : kVariantKeys) {
    slot->config.*entry.field = ReadVariantKey(slot, path, entry.key, entry.kind);
  }
  for (const FixedKey& entry : kFixedKeys) {
    slot->config.*entry.field = ReadFixedKey(slot, path, entry.key, entry.bound);
  }
  ReadColorKey(slot, path);
  ReadBombKey(slot, path);
  ReadNeonKey(slot, path);
  ReadTrailerChain(slot, path);
}

// Whether the file at path can be opened for reading now. When the opening
// function is missing the answer is yes (nothing tells otherwise).
bool CanOpenForReading(const char* path) {
  if (!gSystem.CreateFileA || !gSystem.CloseHandle) return true;
  SysHandle file = gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenExisting, sys::kAttributeNormal, nullptr);
  if (!IsValidHandle(file)) return false;
  gSystem.CloseHandle(file);
  return true;
}

bool MakeTrailerSection(char* section, uint32_t capacity, int32_t number) {
  uint32_t position = 0;
  return AppendText(section, capacity, &position, "TRAILER_") && AppendDecimal(section, capacity, &position, number);
}

}  // namespace

bool MakeCarFilePath(char* path, const char* name) {
  return JoinPath(path, kPathCapacity, ParkedCarsFolder, name);
}

AddOutcome AddConfigFromFile(const char* name, bool showMessages, bool rescan) {
  if (!name || name[0] == '\0' || FindSlotByFileName(name) >= 0) return AddOutcome::NotTaken;
  // A slot keeps at most 127 characters of a name, which would then match
  // neither the file nor the listing; such a file is left out, with one line.
  if (!FitsSlotName(name)) {
    LogFileError("CONFIG_NAME_TOO_LONG", name, "name_over_127_characters");
    return AddOutcome::Rejected;
  }
  char path[kPathCapacity];
  if (!MakeCarFilePath(path, name)) return AddOutcome::NotTaken;
  // Beyond the limit every key would read as missing (a game installed deep
  // in a folder tree): say why instead, and leave the file out.
  if (TextLength(path) > sys::kAnsiPathLimit) {
    LogFileError("CONFIG_PATH_TOO_LONG", name, "path_over_system_limit");
    return AddOutcome::Rejected;
  }
  if (!HasFreeSlot()) {
    ReportSlotLimit();
    return AddOutcome::NotTaken;
  }

  // Every key below is answered from one read of the file.
  IniFileImageScope image(path);
  int32_t enabled = 0;
  if (!ReadIniInt(path, name, kSpawnSection, "Enabled", 1, &enabled)) {
    // The reader gives "missing" for every key of a file it cannot open
    // (locked by another program, a name it cannot use).
    return CanOpenForReading(path) ? AddOutcome::Rejected : AddOutcome::RejectedUnreadable;
  }
  if (enabled != 1) return AddOutcome::Rejected;

  char raw[kIniReadCapacity];
  int32_t model = 0;
  if (!ReadModelKey(name, path, raw, sizeof raw, &model)) return AddOutcome::Rejected;
  ModelClass modelClass = GetModelClass(model);
  if (IsUnusableClass(modelClass)) {
    LogIniIssue("INI_REJECT", name, kVehicleSection, "Model", raw, UnusableReason(modelClass), nullptr);
    if (showMessages) ShowModelNotSupported(model, modelClass);
    return AddOutcome::Rejected;
  }

  int32_t index = AllocateSlot();
  if (index < 0) return AddOutcome::NotTaken;
  ConfigSlot* slot = &gSlotTable.slots[index];
  ResetSlotRecord(slot);
  slot->config.model = model;
  ReadPosition(name, path, &slot->config);

  SlotRuntime& runtime = slot->runtime;
  runtime.state = rescan ? SlotState::WaitFar : SlotState::Idle;
  runtime.spawnEnabled = 1;
  runtime.reloadArmed = 1;

  CopyText(slot->fileName, sizeof slot->fileName, name);
  ReadTuningAndTrailers(slot, path);
  LogEvent("CONFIG_ADDED", slot->fileName, slot->config.model, slot->config.interior, CountUsedSlots());
  return AddOutcome::Added;
}

void ReloadConfigSlot(ConfigSlot* slot, bool showMessages) {
  if (!slot || !SlotInUse(*slot)) return;
  const char* file = slot->fileName;
  char path[kPathCapacity];
  if (!MakeCarFilePath(path, file)) return;

  // The file read once, first: a file that opened and read exists, and
  // needs no other look. Only a file that did not is searched for, so that
  // the reason it cannot be read is known.
  IniFileImageScope image(path);
  if (!HasIniFileImage(path)) {
    int32_t error = 0;
    if (ProbeCarFilePath(path, &error) != 1) {
      slot->runtime.spawnEnabled = 0;
      slot->runtime.modelsRequested = 0;
      NoteSlotFileInDoubt();
      if (error == slot->lastFileError) return;
      slot->lastFileError = error;
      LogFileError("CONFIG_READ_FAILED", file, ReadFailureReason(error));
      return;
    }
    // Held open by another program without read sharing, the file would read
    // as every key missing and the car would be given up for the whole
    // visit: nothing is read now, and the slot asks to be read again.
    if (!CanOpenForReading(path)) {
      slot->runtime.spawnEnabled = 0;
      slot->runtime.modelsRequested = 0;
      slot->runtime.reloadArmed = 1;
      NoteSlotFileInDoubt();
      if (slot->lastFileError == kReadErrorCannotOpen) return;
      slot->lastFileError = kReadErrorCannotOpen;
      LogFileError("CONFIG_READ_FAILED", file, ReadFailureReason(kReadErrorCannotOpen));
      return;
    }
  }
  if (slot->lastFileError != 0) {
    slot->lastFileError = 0;
    LogEvent("CONFIG_RECOVERED", file, kAbsent, kAbsent, kAbsent);
  }

  int32_t enabled = 0;
  ReadIniInt(path, file, kSpawnSection, "Enabled", 1, &enabled);
  char raw[kIniReadCapacity];
  int32_t model = kAbsent;
  if (!ReadModelKey(file, path, raw, sizeof raw, &model)) model = kAbsent;

  CarConfig position = {};
  ReadPosition(file, path, &position);
  CarConfig& config = slot->config;
  config.model = model;
  config.interior = position.interior;
  config.x = position.x;
  config.y = position.y;
  config.z = position.z;
  config.angle = position.angle;
  // The models of the old reading go back; the spawn asks for those of the
  // new one.
  HandBackKeptModels(slot);
  slot->runtime.modelsRequested = 0;

  ReadTuningAndTrailers(slot, path);

  if (enabled != 1) {
    slot->runtime.spawnEnabled = 0;
    LogEvent("RELOAD_DISABLED", file, config.model, config.interior, kAbsent);
    return;
  }
  ModelClass modelClass = GetModelClass(model);
  if (IsUnusableClass(modelClass)) {
    slot->runtime.spawnEnabled = 0;
    // A model that could not be read was reported above; there is no id to
    // report or to show then.
    if (model != kAbsent) {
      char text[16];
      uint32_t length = 0;
      text[0] = '\0';
      AppendDecimal(text, sizeof text, &length, model);
      LogIniIssue("INI_REJECT", file, kVehicleSection, "Model", text, UnusableReason(modelClass), nullptr);
      if (showMessages) ShowModelNotSupported(model, modelClass);
    }
    LogEvent("RELOAD_INVALID_MODEL", file, config.model, config.interior, modelClass);
    return;
  }
  slot->runtime.spawnEnabled = 1;
  LogEvent("RELOAD_OK", file, config.model, config.interior, kAbsent);
}

int32_t ReadVariantKey(const ConfigSlot* slot, const char* path, const char* key, VariantKind kind) {
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, kTuningSection, key, raw, sizeof raw)) return 0;
  VariantQuery query = {slot->config.model, kind};
  int32_t value = 0;
  // Counted only for a value that needs it: counting walks the model's parts.
  int32_t number = 0;
  int32_t count = ReadIntegerToken(raw, &number) && number > 0 ? CountTuningVariants(query.model, kind) : 0;
  const char* reason =
      CheckVariantValue(raw, count, kind == kVariantPaintjob ? nullptr : VariantRegistered, &query, &value);
  if (!reason) return value;
  LogIniIssue("TUNING_VALUE_REJECT", slot->fileName, kTuningSection, key, raw, reason, "0");
  return 0;
}

int32_t ReadFixedKey(const ConfigSlot* slot, const char* path, const char* key, int32_t bound) {
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, kTuningSection, key, raw, sizeof raw)) return 0;
  int32_t value = 0;
  if (ReadIntegerToken(raw, &value) && value >= 0 && value <= bound) return value;
  LogIniIssue("TUNING_FIXED_REJECT", slot->fileName, kTuningSection, key, raw, "value_outside_fixed_range", "0");
  return 0;
}

void ReadColorKey(ConfigSlot* slot, const char* path) {
  int32_t* color = slot->config.color;
  for (int32_t i = 0; i < kColorChannels; ++i) color[i] = -1;
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, kTuningSection, "Color", raw, sizeof raw)) return;
  if (ParseColorQuad(raw, color)) return;
  LogIniIssue("COLOR_REJECT", slot->fileName, kTuningSection, "Color", raw, kColorReason, kDefaultColors);
}

void ReadBombKey(ConfigSlot* slot, const char* path) {
  slot->config.bomb = 0;
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, kTuningSection, "Bomb", raw, sizeof raw)) return;
  int32_t value = 0;
  if (ReadIntegerToken(raw, &value) && (value == 0 || value == 1)) {
    slot->config.bomb = value;
    return;
  }
  LogIniIssue("BOMB_REJECT", slot->fileName, kTuningSection, "Bomb", raw, "expected_0_or_1", "0");
}

void ReadNeonKey(ConfigSlot* slot, const char* path) {
  CarConfig& config = slot->config;
  config.neonRed = config.neonGreen = config.neonBlue = config.neonOn = 0;
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, kTuningSection, "Neon", raw, sizeof raw)) return;
  NeonValue neon;
  if (ParseNeonValue(raw, &neon)) {
    config.neonRed = neon.red;
    config.neonGreen = neon.green;
    config.neonBlue = neon.blue;
    config.neonOn = neon.on;
    return;
  }
  LogIniIssue("NEON_REJECT", slot->fileName, kTuningSection, "Neon", raw, "expected_three_rgb_values_0_255_or_blank",
              "");
}

void ReadTrailerChain(ConfigSlot* slot, const char* path) {
  CarConfig& config = slot->config;
  const char* file = slot->fileName;
  config.trailerCount = 0;
  for (int32_t i = 0; i < kMaxTrailers; ++i) {
    for (int32_t c = 0; c < kColorChannels; ++c) config.trailerColor[i][c] = -1;
    config.trailerAngle[i] = 0.0f;
    config.trailerAngleSet[i] = 0;
  }

  char section[16];
  char raw[kIniReadCapacity];
  for (int32_t number = 1; number <= kMaxTrailers; ++number) {
    if (!MakeTrailerSection(section, sizeof section, number)) break;
    if (!ReadIniRaw(path, section, "Trailer", raw, sizeof raw) || IsTrailerChainEnd(raw)) break;
    int32_t trailer = 0;
    uint8_t byName = 0;
    if (!ResolveModel(raw, &trailer, &byName)) {
      LogIniIssue("TRAILER_REJECT", file, section, "Trailer", raw, "id_or_name_not_found", nullptr);
      break;
    }
    if (GetModelClass(trailer) != kClassTrailer) {
      LogIniIssue("TRAILER_REJECT", file, section, "Trailer", raw, "not_trailer_model", nullptr);
      break;
    }
    int32_t entry = config.trailerCount;
    config.trailerModel[entry] = trailer;
    config.trailerCount = entry + 1;

    if (ReadIniRaw(path, section, "Color", raw, sizeof raw) && !ParseColorQuad(raw, config.trailerColor[entry])) {
      LogIniIssue("TRAILER_COLOR_REJECT", file, section, "Color", raw, kColorReason, kDefaultColors);
    }

    if (ReadIniRaw(path, section, "Angle", raw, sizeof raw) && raw[0] != '\0') {
      char token[kTokenLimit];
      float angle = 0.0f;
      if (ExtractToken(raw, token) && ParseDecimalFloat(token, &angle) && angle >= -180.0f && angle <= 180.0f) {
        config.trailerAngle[entry] = angle;
        config.trailerAngleSet[entry] = 1;
        LogEvent("TRAILER_ANGLE_INI_MDEG", file, trailer, config.interior, AngleToMillidegrees(angle));
      } else {
        LogIniIssue("TRAILER_ANGLE_REJECT", file, section, "Angle", raw, "invalid_or_out_of_range", nullptr);
      }
    }
  }

  if (config.trailerCount == kMaxTrailers && ReadIniRaw(path, "TRAILER_11", "Trailer", raw, sizeof raw) &&
      raw[0] != '\0') {
    LogEvent("TRAILER_LIMIT_10", file, config.model, config.interior, kMaxTrailers);
  }
  if (config.trailerCount > 0) {
    LogEvent("TRAILER_CONFIG", file, config.model, config.interior, config.trailerCount);
  }
}

}  // namespace zeb
