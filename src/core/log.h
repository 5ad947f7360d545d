// The debug log "zeb.log": one line per event, each written with its own
// open, append and close so that nothing is lost if the game crashes.
#pragma once

#include <stdint.h>

namespace zeb {

// Marks an absent number in LogEvent.
constexpr int32_t kAbsent = static_cast<int32_t>(0x80000001u);

// Cleared by every settings load; set when the session header is written.
extern bool logHeaderWritten;

void AppendLogText(const char* text);
void LogEvent(const char* code, const char* file, int32_t model, int32_t interior, int32_t value);
inline void LogEvent(const char* code, int32_t value) { LogEvent(code, nullptr, kAbsent, kAbsent, value); }
void LogFileError(const char* code, const char* file, const char* reason);
void LogSubsystemDisabled(const char* subsystem);
bool AppendDecimal(char* buffer, uint32_t capacity, uint32_t* position, int32_t value);
// The session block written once per settings load with the log on.
void WriteSessionHeader();

}  // namespace zeb
