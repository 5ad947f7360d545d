/*
 * Turns one captured car into a new numbered INI file in the parked cars folder, then reports the
 * result to the player and the log. WriteCreatedConfig drives it: it looks up the names, renders
 * the whole text in memory, has CreateNumberedConfigFile claim a number and open the file, writes,
 * closes, and then may hand the car to the live slot. Rendering comes before creation, so a text
 * that cannot be rendered leaves nothing on disk. The work buffers are static and reused, so two
 * calls must not overlap.
 */
#include "creator/output.h"

#include "base/text.h"
#include "config/car_values.h"
#include "config/game_text_lookups.h"
#include "config/slots.h"
#include "config/variants.h"
#include "config/writer.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"

namespace zeb {

namespace {

// Bound to the three digits AppendFileNumber writes: 1000 would give 10 as its hundreds digit,
// which is no digit character. It also sizes the table of used numbers.
constexpr int32_t kMaxFileNumber = 999;
constexpr int32_t kFileLimit = 999;  // INI files in the folder that stop the creator
constexpr uint32_t kMessageCapacity = 256;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;

// The variant kinds of the [TUNING] lines, in written order.
const VariantKind kWrittenVariantKinds[kVariantKeys] = {
    kVariantPaintjob, kVariantFrontBumper, kVariantRearBumper, kVariantSideSkirt,
    kVariantRoof,     kVariantSpoiler,     kVariantExhaust,    kVariantHood,
    kVariantGrill,    kVariantLights,      kVariantWheels,
};

// The name part of a path: after its last '\' or '/'.
const char* NamePart(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  return name;
}

// The caller's own word stands in for codes outside these three, so the log still tells a failed
// create from a failed write.
const char* ErrorReason(uint32_t error, const char* otherwise) {
  if (error == kErrorFileNotFound) return "file_not_found";
  if (error == kErrorPathNotFound) return "path_not_found";
  if (error == kErrorAccessDenied) return "access_denied";
  return otherwise;
}

// "NNN" with leading zeros.
void AppendFileNumber(char* buffer, uint32_t capacity, uint32_t* position, int32_t number) {
  // Evaluated left to right, so 42 gives 0, then 4 % 10 = 4, then 2: "042".
  const char digits[3] = {static_cast<char>('0' + number / 100), static_cast<char>('0' + number / 10 % 10),
                          static_cast<char>('0' + number % 10)};
  AppendSpan(buffer, capacity, position, digits, 3);
}

// The number a numbered INI name marks: "NNN_" at the start, ".ini" at the
// end, 8 characters at least; 0 when it marks none.
int32_t MarkedNumber(const char* name) {
  // The shortest match is "001_.ini", exactly 8 characters; the length test also keeps the four
  // reads below inside the name.
  if (TextLength(name) < 8 || !EndsWithFolded(name, ".ini")) return 0;
  if (!IsDigit(name[0]) || !IsDigit(name[1]) || !IsDigit(name[2]) || name[3] != '_') return 0;
  return (name[0] - '0') * 100 + (name[1] - '0') * 10 + (name[2] - '0');
}

// Counts the INI files of the folder and marks the numbers in use. False when
// the search pattern does not fit.
bool SurveyFolder(bool* used, int32_t* count) {
  char pattern[kPathCapacity];
  uint32_t length = 0;
  if (!AppendText(pattern, sizeof pattern, &length, ParkedCarsFolder) ||
      !AppendText(pattern, sizeof pattern, &length, "\\*.ini"))
    return false;
  *count = 0;
  // Without the search functions, or with no match below, the survey still succeeds with a count
  // of 0 and no number marked. The path probe and the create-only-if-new open then have to catch a
  // taken name.
  if (!gSystem.FindFirstFileA || !gSystem.FindNextFileA || !gSystem.FindClose) return true;
  static FindData data;
  SysHandle find = gSystem.FindFirstFileA(pattern, &data);
  if (!IsValidHandle(find)) return true;
  do {
    // In a do-while, continue jumps to the condition, so the search still advances to the next
    // entry.
    if (data.attributes & sys::kAttributeDirectory) continue;
    data.fileName[sizeof data.fileName - 1] = '\0';
    if (TextEqualsFolded(data.fileName, "example.ini")) continue;
    ++*count;
    const int32_t number = MarkedNumber(data.fileName);
    // A name starting "000_" gives 0 and marks nothing, yet it has been counted. Two files sharing
    // a number mark one entry but count twice.
    if (number >= 1 && number <= kMaxFileNumber) used[number] = true;
  } while (gSystem.FindNextFileA(find, &data));
  gSystem.FindClose(find);
  return true;
}

// Milli-degrees rounded half away from zero.
int32_t MilliDegrees(float degrees) {
  // The cast cuts toward zero, so the half is added away from zero first: -12.3456 becomes
  // -12345.6, then -12346.1, and is logged as -12346.
  const float scaled = degrees * 1000.0f;
  return static_cast<int32_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

void HandOverLiveSlot(const CarConfig& car, const char* fileName) {
  PendingLiveSlot& pending = gSlotTable.pendingLiveSlot;
  // Clearing first keeps trailer entries of an earlier, longer chain from surviving past the new
  // trailerCount.
  FillBytes(&pending, 0, sizeof pending);
  pending.pending = 1;
  pending.model = car.model;
  pending.interior = car.interior;
  pending.x = car.x;
  pending.y = car.y;
  pending.z = car.z;
  pending.angle = car.angle;
  pending.trailerCount = car.trailerCount;
  for (int32_t i = 0; i < car.trailerCount; ++i) {
    pending.trailerModel[i] = car.trailerModel[i];
    pending.trailerAngle[i] = car.trailerAngle[i];
    pending.trailerAngleSet[i] = car.trailerAngleSet[i];
  }
  // Colours and tuning are not copied into the slot; the name ties it to the file that holds them.
  CopyText(pending.fileName, sizeof pending.fileName, fileName);
}

void LogCreated(const CarConfig& car, const char* fileName, bool areaFound, bool modelFound) {
  LogEvent("CREATOR_CREATED", fileName, car.model, car.interior, kAbsent);
  if (car.trailerCount > 0) {
    LogEvent("CREATOR_TRAILER_SAVED", fileName, car.model, car.interior, car.trailerCount);
    for (int32_t i = 0; i < car.trailerCount; ++i) {
      if (car.trailerAngleSet[i]) {
        LogEvent("CREATOR_TRAILER_RELATIVE_ANGLE_MDEG", fileName, car.trailerModel[i], car.interior,
                 MilliDegrees(car.trailerAngle[i]));
      } else {
        LogEvent("CREATOR_TRAILER_ANGLE_MISSING", fileName, car.trailerModel[i], car.interior, i + 1);
      }
    }
  }
  LogEvent("CREATOR_INI_LOCALIZATION", fileName, car.model, car.interior, gSettings.localization);
  // An outside place (interior 0) without a found area name logs nothing here; only an interior
  // reports the miss.
  if (areaFound && car.interior != 0) {
    LogEvent("CREATOR_INTERIOR_COMMENT", fileName, car.model, car.interior, 1);
  } else if (areaFound) {
    LogEvent("CREATOR_ZONE_COMMENT", fileName, car.model, 0, 1);
  } else if (car.interior != 0) {
    LogEvent("CREATOR_INTERIOR_COMMENT_MISSING", fileName, car.model, car.interior, HostInteriorNameIndex());
  }
  if (modelFound) LogEvent("CREATOR_MODEL_COMMENT", fileName, car.model, car.interior, 1);
}

void ShowCreated(const char* fileName) {
  const char* text = SelectText(msg::CarFileCreated);
  char message[kMessageCapacity];
  uint32_t length = 0;
  // Reads like "042_name.ini - text". If the three pieces do not fit, the player gets the plain
  // text instead of a cut one.
  if (AppendText(message, sizeof message, &length, fileName) && AppendText(message, sizeof message, &length, " - ") &&
      AppendText(message, sizeof message, &length, text)) {
    ShowMessage(message);
  } else {
    ShowMessage(text);
  }
}

}  // namespace

void ShowCreatorFailure() { ShowMessage(SelectText(msg::CarFileFailed)); }

// Needs path to hold kPathCapacity bytes. On true the caller owns the open handle and must close
// it; on false neither path nor file may be used.
bool CreateNumberedConfigFile(int32_t modelId, char* path, SysHandle* file) {
  // Indexed by the number itself, so entry 0 stays unused. Being static, it still holds the
  // previous call's marks until cleared.
  static bool used[kMaxFileNumber + 1];
  FillBytes(used, 0, sizeof used);
  int32_t count = 0;
  if (!SurveyFolder(used, &count)) return false;
  // Takes the lowest gap: with 001, 002 and 004 present, this stops at 3.
  int32_t number = 1;
  while (number <= kMaxFileNumber && used[number]) ++number;
  // The count includes INI files without a number, so 999 of those stop the creator even while
  // every number is free.
  if (count >= kFileLimit || number > kMaxFileNumber) {
    LogEvent("CREATOR_LIMIT_REACHED", kFileLimit);
    return false;
  }
  char vehicleName[kVehicleFileNameCapacity];
  MakeVehicleFileName(modelId, vehicleName);
  for (; number <= kMaxFileNumber; ++number) {
    char name[kSlotNameCapacity];
    uint32_t nameLength = 0;
    AppendFileNumber(name, sizeof name, &nameLength, number);
    if (!AppendChar(name, sizeof name, &nameLength, '_') ||
        !AppendText(name, sizeof name, &nameLength, vehicleName) ||
        !AppendText(name, sizeof name, &nameLength, ".ini"))
      return false;
    uint32_t pathLength = 0;
    if (!AppendText(path, kPathCapacity, &pathLength, ParkedCarsFolder) ||
        !AppendChar(path, kPathCapacity, &pathLength, '\\') || !AppendText(path, kPathCapacity, &pathLength, name))
      return false;
    int32_t error = 0;
    if (ProbeCarFilePath(path, &error) == 1) continue;  // taken by a name the survey did not mark
    if (!gSystem.CreateFileA) return false;
    // Created only if new: a file that appeared since the survey is never overwritten.
    *file = gSystem.CreateFileA(path, sys::kGenericWrite, sys::kShareRead, nullptr, sys::kCreateNew,
                                sys::kAttributeNormal, nullptr);
    // A failed create ends the attempt; the next number is not tried.
    if (!IsValidHandle(*file)) {
      LogFileError("CREATOR_WRITE_FAILED", NamePart(path), ErrorReason(LastSystemError(), "create_failed"));
      return false;
    }
    return true;
  }
  return false;
}

void WriteCreatedConfig(const CarConfig& car) {
  // The names fill buffers that hold the longest text a lookup gives.
  static char areaName[kGameTextCapacity];
  static char modelName[kModelCommentCapacity];
  static char trailerNames[kMaxTrailers][kModelCommentCapacity];
  static char text[kCreatorTextCapacity];
  const float position[3] = {car.x, car.y, car.z};
  const bool areaFound = LookupAreaName(car.interior, position, areaName);
  const bool modelFound = LookupIdeModelName(car.model, modelName, sizeof modelName) && modelName[0] != '\0';
  CreatorComments comments;
  FillBytes(&comments, 0, sizeof comments);
  comments.areaName = areaFound ? areaName : nullptr;
  comments.modelName = modelFound ? modelName : nullptr;
  for (int32_t i = 0; i < car.trailerCount && i < kMaxTrailers; ++i) {
    comments.trailerModelName[i] =
        LookupIdeModelName(car.trailerModel[i], trailerNames[i], kModelCommentCapacity) ? trailerNames[i] : nullptr;
  }
  // Each count sits at the same index as its kind in kWrittenVariantKinds, so the two orders must
  // stay in step.
  for (uint32_t i = 0; i < kVariantKeys; ++i) comments.variantCount[i] = CountTuningVariants(car.model, kWrittenVariantKinds[i]);

  uint32_t length = 0;
  if (!RenderCreatedCarIni(car, comments, gSettings.localization, text, sizeof text, &length)) {
    ShowCreatorFailure();
    return;
  }
  char path[kPathCapacity];
  SysHandle file = nullptr;
  if (!CreateNumberedConfigFile(car.model, path, &file)) {
    ShowCreatorFailure();
    return;
  }
  const char* fileName = NamePart(path);
  uint32_t written = 0;
  // A write that reports success but stored fewer bytes than length counts as failed too.
  const bool complete = gSystem.WriteFile && gSystem.WriteFile(file, text, length, &written, nullptr) != 0 &&
                        written == length;
  if (!complete) {
    // Read before the close, since later system calls can replace the last error. The close must
    // in turn precede the delete: the file was opened sharing reads only, and Windows refuses to
    // delete it while that handle is open.
    const char* reason = ErrorReason(LastSystemError(), "write_failed");
    gSystem.CloseHandle(file);
    LogFileError("CREATOR_WRITE_FAILED", fileName, reason);
    // This press created the file; left half written, the next scan would
    // read it as a broken car.
    if (gSystem.DeleteFileA) gSystem.DeleteFileA(path);
    ShowCreatorFailure();
    return;
  }
  gSystem.CloseHandle(file);

  // When no live slot can be installed, the press still succeeds and the file alone carries the
  // car.
  if (CanInstallLiveSlot()) HandOverLiveSlot(car, fileName);
  LogCreated(car, fileName, areaFound, modelFound);
  ShowCreated(fileName);
}

}  // namespace zeb
