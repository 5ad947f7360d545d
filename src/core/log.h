// The debug log "zeb.log": one line per event, each written with its own
// open, append and close so that nothing is lost if the game crashes. Lines
// are built by core/log_lines; this layer only decides whether to write and
// puts the bytes in the file.
#pragma once

#include <stdint.h>

#include "core/log_lines.h"

namespace zeb {

// Cleared by every settings load; set when the session header is written.
extern bool logHeaderWritten;

// Whether lines are written at all: DebugMode is 1.
bool DebugLogOn();
void AppendLogText(const char* text);
void LogEvent(const char* code, const char* file, int32_t model, int32_t interior, int32_t value);
inline void LogEvent(const char* code, int32_t value) { LogEvent(code, nullptr, kAbsent, kAbsent, value); }
void LogFileError(const char* code, const char* file, const char* reason);
void LogSubsystemDisabled(const char* subsystem);
// The session block written once per settings load with the log on (the
// settings report follows it, written by the settings).
void WriteSessionHeader();

}  // namespace zeb
