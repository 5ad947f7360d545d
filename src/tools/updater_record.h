// The INI updater's own reading of a car file: the whole text is read line by
// line into an UpdaterRecord, then every value is checked and, where it is
// missing, repeated or invalid, replaced by its default. The record is what
// the car INI writer renders when the updater rewrites the file.
//
// Pure code: the model lookups come in through ModelQueries, so the native
// unit tests run the rules against a table of their own.
#pragma once

#include <stdint.h>

#include "config/models.h"
#include "config/variants.h"
#include "config/writer.h"

namespace zeb {

constexpr uint32_t kUpdaterTextCapacity = 256;  // 255 characters and the NUL
constexpr int32_t kUpdaterSectionLimit = 64;
constexpr int32_t kUpdaterTrailerCount = 10;
constexpr int32_t kUpdaterCoreKeyCount = 7;
constexpr int32_t kUpdaterPartKeyCount = static_cast<int32_t>(kTuningKeys);

// The seven essential keys, in record order.
enum UpdaterCoreKey : int32_t {
  kCoreEnabled = 0,
  kCoreX = 1,
  kCoreY = 2,
  kCoreZ = 3,
  kCoreAngle = 4,
  kCoreInterior = 5,
  kCoreModel = 6,
};

// sectionSeen entries.
enum UpdaterSection : int32_t {
  kSeenSpawn = 0,
  kSeenPosition = 1,
  kSeenVehicle = 2,
  kSeenTuning = 3,
};

// The part keys of [TUNING], in record order: the writer's order, so that
// kTuningKeyNames names them.
enum UpdaterPartKey : int32_t {
  kPartPaintjob = 0,
  kPartFrontBumper,
  kPartRearBumper,
  kPartSideSkirt,
  kPartRoof,
  kPartSpoiler,
  kPartExhaust,
  kPartHood,
  kPartGrill,
  kPartLights,
  kPartWheelType,
  kPartNitro,
  kPartHydraulics,
  kPartStereo,
};
static_assert(kPartStereo + 1 == kUpdaterPartKeyCount, "one part key for each tuning key name");


// One key of one section: how often it occurred there and the text of its
// first occurrence (cut to 255 characters).
struct UpdaterKey {
  int32_t count;
  char value[kUpdaterTextCapacity];
};

struct TrailerRecord {
  int32_t headerCount;
  UpdaterKey trailerKey;
  UpdaterKey angleKey;
  UpdaterKey colorKey;
  int32_t color[4];
  char modelText[kUpdaterTextCapacity];  // the trailer's model id in decimal, or empty
  char angleText[kUpdaterTextCapacity];  // the kept angle word, or "0.000"
};

struct UpdaterRecord {
  int32_t sectionCount;
  int32_t sectionSeen[4];
  int32_t essentialRepair;
  UpdaterKey coreKey[kUpdaterCoreKeyCount];
  char coreText[kUpdaterCoreKeyCount][kUpdaterTextCapacity];
  UpdaterKey colorKey;
  int32_t color[4];
  UpdaterKey bombKey;
  int32_t bomb;
  UpdaterKey neonKey;
  int32_t neonRed, neonGreen, neonBlue, neonOn;
  UpdaterKey tuningKey[kUpdaterPartKeyCount];
  int32_t tuningMax[kUpdaterPartKeyCount];
  int32_t tuningValue[kUpdaterPartKeyCount];
  int32_t tuningValid, tuningModel;
  TrailerRecord trailer[kUpdaterTrailerCount];
};

// The model lookups the repair rules need. The module fills it with the
// game's registries (GameModelQueries); tests fill it with a table.
struct ModelQueries {
  // A decimal id or a model name known to the game, from the first word.
  bool (*resolveModel)(const char* raw, int32_t* modelId, uint8_t* byName);
  ModelClass (*modelClass)(int32_t modelId);
  int32_t (*countVariants)(int32_t modelId, VariantKind kind);
};

// The game's registries (config/models.h, config/variants.h).
const ModelQueries& GameModelQueries();

enum class UpdaterRead : int32_t {
  Read = 0,            // the record is filled and normalized
  TooManySections,     // more than 64 section headers
  // Files the updater does not understand and must leave as they are: a
  // rewrite would replace their whole content by a switched-off default car.
  Utf16Text,           // begins with a UTF-16 byte-order mark
  NulByte,             // holds a NUL byte: not a text file of ours
  NoCarSection,        // no [SPAWN], [POSITION], [VEHICLE], [TUNING] or [TRAILER_n] header
};

// Reads and normalizes one file's text of `length` bytes into *record (which
// is cleared first). The record is normalized only for UpdaterRead::Read.
UpdaterRead ReadUpdaterRecord(const char* text, uint32_t length, const ModelQueries& models, UpdaterRecord* record);

// n - 1 for a header line [TRAILER_n] (n 1..10, leading zeros allowed, case
// ignored, blanks around the line and inside the brackets allowed); -1 for
// any other line.
int32_t TrailerSectionIndex(const char* line);

// Whether the first word of a value is an integer from 0 to bound.
bool FirstWordInRange(const char* value, int32_t bound);

// Renders a read record as the car INI writer lays it out, with the comments
// looked up through `lookups`, into the writer's module-wide buffer
// (RenderCarIni). False when the text does not fit.
bool RenderUpdaterRecord(const UpdaterRecord& record, const WriterLookups& lookups, int32_t localization,
                         uint32_t* length);

}  // namespace zeb
