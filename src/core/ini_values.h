// The value rules of the module's INI files: the missing-key sentinel, the
// integer rules and the decimal float reader. Pure code: no system calls, so
// the native unit tests build it as it is.
#pragma once

#include <stdint.h>

namespace zeb {

// Default value passed to every key read: 0x1D "ZEB_MISSING" 0x1D. A result
// equal to it (A-Z folded) means the key is absent.
extern const char MissingKeySentinel[];

// Whether a read result is the sentinel itself, i.e. the key is absent.
bool IsMissingValue(const char* raw);

// The car files' integer rule: blanks, then a token up to the next blank or
// the end; the token is an optional sign and decimal digits. Anything behind
// the token (an inline comment) is ignored. Returns null and stores the value
// when it lies in 0..max; otherwise returns the issue reason: "empty",
// "invalid_integer" or "out_of_range" (value untouched).
const char* CheckIniInt(const char* raw, int32_t max, int32_t* value);

// The settings file's integer rule: blanks, an optional sign, digits, then
// only blanks to the end. Anything else (an empty value, a trailing comment,
// a magnitude beyond the 32-bit range) is not an integer.
bool ParseSettingsInteger(const char* raw, int32_t* value);

// The decimal reader every INI float goes through, in single precision:
// blanks, sign, digits with an optional fraction, an optional exponent of at
// most 38, then only blanks. A result that is not finite is rejected.
bool ParseDecimalFloat(const char* text, float* out);

}  // namespace zeb
