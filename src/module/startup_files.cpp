/*
 * Creates the car folder, the settings file and the example file when they are missing, and keeps
 * the outcome in gStartupFiles for a later report. The steps depend on their order: the example
 * goes into the folder, and its language comes from settings that may just have been reloaded.
 * Creation and reporting are separate because FrameFunction creates the files before the log
 * header is written.
 */
#include "module/startup_files.h"

#include "base/text.h"
#include "core/log.h"
#include "core/settings.h"
#include "game/system.h"
#include "module/example_template.h"

namespace zeb {

StartupFileResult gStartupFiles;

namespace {

// Counts bytes, including the terminator, so letters that take several bytes use up more of it.
constexpr uint32_t kExampleCapacity = 8192;
constexpr uint32_t kErrorTextTooLong = 8;  // the example does not fit its buffer
// Module data rather than stack: the frame runs on the game's stack.
char gExampleText[kExampleCapacity];

// CreateNewFile and WriteWholeAndClose call these pointers without a test, so callers check here
// first.
bool FileFunctionsBound() { return gSystem.CreateFileA && gSystem.WriteFile && gSystem.CloseHandle; }

SysHandle CreateNewFile(const char* path) {
  // Create-new fails when the file exists, which keeps a user's edited file from being overwritten
  // and needs no separate existence test.
  return gSystem.CreateFileA(path, sys::kGenericWrite, sys::kShareRead, nullptr, sys::kCreateNew,
                             sys::kAttributeNormal, nullptr);
}

// Writes the whole text in one write and closes the file. Returns whether all
// of it was written; otherwise stores the error code (0 without GetLastError).
bool WriteWholeAndClose(SysHandle file, const char* text, uint32_t length, uint32_t* error) {
  uint32_t written = 0;
  // A write that succeeds but stores fewer bytes than asked counts as a failure.
  bool ok = gSystem.WriteFile(file, text, length, &written, nullptr) != 0 && written == length;
  // Read before CloseHandle, which could replace the last error.
  if (!ok) *error = LastSystemError();
  gSystem.CloseHandle(file);
  return ok;
}

void CreateParkedCarsFolder() {
  if (!gSystem.CreateDirectoryA || ParkedCarsFolder[0] == '\0') return;
  if (gSystem.CreateDirectoryA(ParkedCarsFolder, nullptr)) {
    gStartupFiles.parkedCarsCreated = true;
    return;
  }
  uint32_t error = LastSystemError();
  // An existing folder is the normal case after the first start, so it is not recorded as an
  // error.
  if (error != sys::kErrorAlreadyExists) gStartupFiles.parkedCarsError = error;
}

void CreateSettingsFile() {
  if (!FileFunctionsBound() || SettingsPath[0] == '\0') return;
  SysHandle file = CreateNewFile(SettingsPath);
  if (!IsValidHandle(file)) {
    uint32_t error = LastSystemError();
    // Likewise, a settings file that is already there is left alone and not reported.
    if (error != sys::kErrorFileExists) gStartupFiles.settingsFileError = error;
    return;
  }
  if (!WriteWholeAndClose(file, kSettingsTemplate, TextLength(kSettingsTemplate), &gStartupFiles.settingsFileError)) {
    return;  // the partial file stays; later loads take their fallbacks
  }
  gStartupFiles.settingsFileCreated = true;
  LoadSettings();  // the defaults just written apply from now on
}

void CreateExampleFile() {
  if (ParkedCarsFolder[0] == '\0' || !FileFunctionsBound()) return;
  char path[kPathCapacity];
  // A path that does not fit ends the step before any file is made.
  if (!JoinPath(path, sizeof path, ParkedCarsFolder, "example.ini")) return;
  SysHandle file = CreateNewFile(path);
  if (!IsValidHandle(file)) {
    uint32_t error = LastSystemError();
    if (error != sys::kErrorFileExists && error != sys::kErrorAlreadyExists) gStartupFiles.exampleFileError = error;
    return;
  }
  // Built only after the file was created, so later starts with an existing example skip the work.
  int32_t length = BuildExampleText(gSettings.localization, gExampleText, kExampleCapacity);
  if (length < 0) {
    gStartupFiles.exampleFileError = kErrorTextTooLong;
    // WriteWholeAndClose is not reached on this path, so the handle is closed here.
    gSystem.CloseHandle(file);
    return;
  }
  if (WriteWholeAndClose(file, gExampleText, static_cast<uint32_t>(length), &gStartupFiles.exampleFileError)) {
    gStartupFiles.exampleFileCreated = true;
  }
}

}  // namespace

void RunStartupFiles() {
  // A failed step does not stop the next ones; each records its own result.
  CreateParkedCarsFolder();
  CreateSettingsFile();
  CreateExampleFile();
}

void WriteStartupFileReport() {
  const StartupFileResult& r = gStartupFiles;
  if (r.parkedCarsCreated) LogEvent("PARKED_CARS_CREATED", 1);
  if (r.settingsFileCreated) LogEvent("ZEB_INI_CREATED", 1);
  if (r.exampleFileCreated) {
    LogEvent("EXAMPLE_INI_CREATED", 1);
    LogEvent("EXAMPLE_INI_LOCALIZATION", gSettings.localization);
  }
  // Zero means no error was recorded, so a file that already existed gives neither a created nor a
  // failed line.
  if (r.parkedCarsError != 0) LogEvent("PARKED_CARS_CREATE_FAILED", static_cast<int32_t>(r.parkedCarsError));
  if (r.settingsFileError != 0) LogEvent("ZEB_INI_CREATE_FAILED", static_cast<int32_t>(r.settingsFileError));
  if (r.exampleFileError != 0) LogEvent("EXAMPLE_INI_CREATE_FAILED", static_cast<int32_t>(r.exampleFileError));
}

}  // namespace zeb
