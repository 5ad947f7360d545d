// The value forms of a car INI file and the small rules of the folder scan.
// Pure code: no system calls, no game memory, so the native unit tests build
// it as it is.
#pragma once

#include <stdint.h>

namespace zeb {

// A slot holds at most 127 characters of a file name.
constexpr uint32_t kSlotNameCapacity = 128;
// A value's token (first word) of this many characters or more is unusable.
constexpr uint32_t kTokenLimit = 128;

// Copies the first word of a value (blanks skipped, up to the next tab, space
// or the end) into token[kTokenLimit]. False (token empty) for an empty word
// or one of 128 characters or more.
bool ExtractToken(const char* raw, char* token);

// The first word of a value read as an integer: optional '+' or '-', one or more digits, within 32
// signed bits. False for an empty or over-long token or anything else.
bool ReadIntegerToken(const char* raw, int32_t* value);

// "r,g,b,a": four integers -1..127 separated by commas, blanks around each;
// the fourth ends the text or is followed by ';' and anything. out (four
// entries) is written only when all four are good.
bool ParseColorQuad(const char* text, int32_t* out);

struct NeonValue {
  int32_t red, green, blue;  // 0 when off
  int32_t on;                // 0/1
};
// Blank (or only a ';' comment): off. Otherwise three integers separated by
// commas: all -1 means off, all in 0..255 means on with that colour; a mixture
// fails. out is written only on success.
bool ParseNeonValue(const char* text, NeonValue* out);

// The rule of a [TUNING] variant value (the n-th part of a kind the model
// offers): count is the highest number the model offers for the key's kind;
// registered, when given, tells whether a number 1..count names a part the
// game has registered (the wheels and the model's own parts; the paintjobs
// pass null). Returns null and stores the number (0 for none) when it is
// usable, else the issue reason.
const char* CheckVariantValue(const char* raw, int32_t count, bool (*registered)(void* context, int32_t number),
                              void* context, int32_t* value);

// The reason a model class keeps a car out ("unsupported_model" for class 0,
// "train_not_supported" for 10), or null for a class that may be placed.
const char* UnusableClassReason(int32_t modelClass);

// Whether a trailer value ends the chain: nothing but blanks, or a ';' after them.
bool IsTrailerChainEnd(const char* raw);

// A trailer angle (|degrees| <= 180) in thousandths of a degree, rounded half
// away from zero.
int32_t AngleToMillidegrees(float degrees);

// Whether a listed name is a car file candidate: it ends in ".ini" (A-Z
// folded). The system's "*.ini" pattern also matches short-name aliases of
// longer names such as "car.ini~"; those are not car files.
bool IsCarIniName(const char* name);
// Whether a file name fits in a slot (at most 127 characters).
bool FitsSlotName(const char* name);

// Outcome of looking for a car file by its exact path, from the system error
// of a failed search: 0 = the file is gone, -1 = cannot tell. *error receives
// the probe error code: 1 file not found, 2 path not found, 3 access denied,
// 4 anything else (also when no error code is available: pass hasError false).
int32_t ProbeFailure(bool hasError, uint32_t systemError, int32_t* error);
// "file_not_found", "path_not_found", "access_denied", or "temporary_error".
const char* ProbeErrorReason(int32_t error);
// The reload's own error code beside the probe's: the file is there but
// cannot be opened for reading (another program holds it open without read
// sharing, for instance).
constexpr int32_t kReadErrorCannotOpen = 5;
// The reload's failure reasons: the same codes with "open_failed" for 4, and
// "cannot_open_for_reading" for kReadErrorCannotOpen.
const char* ReadFailureReason(int32_t error);

}  // namespace zeb
