// Reading INI values one key at a time through the system's profile-string
// reader, with fixed fallbacks and one issue line per unusable value.
#pragma once

#include <stdint.h>

#include "core/ini_values.h"

namespace zeb {

constexpr uint32_t kIniReadCapacity = 128;

// Empties the buffer and reads the key with MissingKeySentinel as default.
// True when the key is present (even when empty); false when it is missing,
// the reader is unbound, the buffer is null or the path is empty.
bool ReadIniRaw(const char* path, const char* section, const char* key, char* buffer, uint32_t size);

// Reads an integer in 0..max into *out. On any problem stores 0 and writes one
// "INI_FALLBACK" issue line with fallback "0". Returns whether the value was
// usable. Does nothing (false) when out is null.
bool ReadIniInt(const char* path, const char* displayName, const char* section, const char* key, int32_t max,
                int32_t* out);

// Reads a float from the section "POSITION" with ParseDecimalFloat; on any
// problem stores 0.0 and writes one "INI_FALLBACK" issue line.
bool ReadIniFloat(const char* path, const char* displayName, const char* key, float* out);

// Writes one INI issue line (only with the debug log on). value null: the key
// was missing; fallback null: no fallback field.
void LogIniIssue(const char* code, const char* file, const char* section, const char* key, const char* value,
                 const char* reason, const char* fallback);

}  // namespace zeb
