// Building the debug log's lines into fixed buffers. Pure code: no system
// calls, so the native unit tests build it as it is. Every builder returns
// false when the line does not fit; the caller then drops the line whole.
#pragma once

#include <stdint.h>

namespace zeb {

// Marks an absent number in an event line.
constexpr int32_t kAbsent = static_cast<int32_t>(0x80000001u);

constexpr uint32_t kLogLineCapacity = 512;       // event lines: at most 511 characters with CR LF
constexpr uint32_t kIniIssueLineCapacity = 768;  // INI issue lines: at most 767 characters

// Appends the signed decimal form of value at *position. Each character is
// written only while *position + 1 < capacity, and the text stays terminated
// after each one; returns false at the first character that does not fit
// (characters already written stay).
bool AppendDecimal(char* buffer, uint32_t capacity, uint32_t* position, int32_t value);

// "[ZEB] " code [" file=" file] [" model=" n] [" interior=" n] [" value=" n] CR LF.
// A null code is written as "EVENT"; kAbsent numbers and a null or empty
// file name are left out.
bool BuildEventLine(char* buffer, uint32_t capacity, const char* code, const char* file, int32_t model,
                    int32_t interior, int32_t value);
// "[ZEB] " code [" file=" file] [" reason=" reason] CR LF; null code "FILE_ERROR".
bool BuildFileErrorLine(char* buffer, uint32_t capacity, const char* code, const char* file, const char* reason);
// "[ZEB] SUBSYSTEM_DISABLED subsystem=" name " reason=GetAsyncKeyState_unavailable" CR LF.
bool BuildSubsystemDisabledLine(char* buffer, uint32_t capacity, const char* subsystem);
// "[ZEB] " code [" file="] [" section="] [" key="] " value=" (<MISSING> or "value")
// [" reason="] [" fallback=" "fallback"] CR LF; null code "INI_ISSUE", null
// value means missing, null fallback leaves the field out.
bool BuildIniIssueLine(char* buffer, uint32_t capacity, const char* code, const char* file, const char* section,
                       const char* key, const char* value, const char* reason, const char* fallback);
// "[ZEB] SESSION_TIME local=YYYY-MM-DD hh:mm:ss" CR LF.
// The parts are the local time's calendar fields; every part but the year has
// two digits, the year four.
struct LocalTimeParts {
  uint32_t year, month, day, hour, minute, second;
};
bool BuildSessionTimeLine(char* buffer, uint32_t capacity, const LocalTimeParts& time);

}  // namespace zeb
