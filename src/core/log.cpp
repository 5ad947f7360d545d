/*
 * Writes the debug log, one text at a time. The line writers build their text in a stack buffer
 * and hand it to AppendLogText, which opens the file, appends and closes it again, so no handle is
 * kept between calls. Everything depends on DebugLogOn, and a failed build or write loses the line
 * without telling the caller.
 */
#include "core/log.h"

#include "base/text.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/version.h"
#include "game/image.h"
#include "game/system.h"

namespace zeb {

bool logHeaderWritten;

// Only the exact value 1 turns the log on; other nonzero values leave it off.
bool DebugLogOn() { return gSettings.debugMode == 1; }

void AppendLogText(const char* text) {
  uint32_t length = TextLength(text);
  if (length == 0 || !DebugLogOn() || LogPath[0] == '\0') return;
  // These three are required, whereas SetFilePointer below is optional because the append access
  // right already directs writes to the end of the file.
  if (!gSystem.CreateFileA || !gSystem.WriteFile || !gSystem.CloseHandle) return;
  SysHandle file = gSystem.CreateFileA(LogPath, sys::kAppendData, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenAlways, sys::kAttributeNormal, nullptr);
  if (!IsValidHandle(file)) return;
  if (gSystem.SetFilePointer) gSystem.SetFilePointer(file, 0, nullptr, sys::kFileEnd);
  uint32_t written = 0;
  gSystem.WriteFile(file, text, length, &written, nullptr);
  gSystem.CloseHandle(file);
}

void LogEvent(const char* code, const char* file, int32_t model, int32_t interior, int32_t value) {
  // AppendLogText tests this too; testing here saves building a line that would be thrown away.
  if (!DebugLogOn()) return;
  char line[kLogLineCapacity];
  if (BuildEventLine(line, sizeof line, code, file, model, interior, value)) AppendLogText(line);
}

void LogFileError(const char* code, const char* file, const char* reason) {
  if (!DebugLogOn()) return;
  char line[kLogLineCapacity];
  if (BuildFileErrorLine(line, sizeof line, code, file, reason)) AppendLogText(line);
}

void LogSubsystemDisabled(const char* subsystem) {
  if (!DebugLogOn()) return;
  char line[kLogLineCapacity];
  if (BuildSubsystemDisabledLine(line, sizeof line, subsystem)) AppendLogText(line);
}

void WriteSessionHeader() {
  if (!DebugLogOn()) return;
  AppendLogText("\r\n=== ZEB DEBUG SESSION ===\r\n");
  // Without a bound clock only the time line is left out; the rest of the header still follows.
  if (gSystem.GetLocalTime) {
    SystemTime now = {};
    gSystem.GetLocalTime(&now);
    LocalTimeParts parts = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    char line[kLogLineCapacity];
    if (BuildSessionTimeLine(line, sizeof line, parts)) AppendLogText(line);
  }
  AppendLogText("[ZEB] BUILD version=" ZEB_VERSION "\r\n");
  LogEvent("DEBUG_ENABLED", gSettings.debugMode);
  LogEvent("STARTUP", 1);
  if (HostVersion == 1001) AppendLogText("[ZEB] GAME_VERSION_10US_COMPACT\r\n");
  if (HostVersion == 1002) AppendLogText("[ZEB] GAME_VERSION_10US_HOODLUM\r\n");
  AppendLogText("[ZEB] HOOK_INSTALLED\r\n");
}

}  // namespace zeb
