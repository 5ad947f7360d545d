/*
 * Turns raw INI value text into range-checked numbers, and maps model classes and file errors to
 * codes and reason strings. Single values go through ExtractToken, which takes the first word and
 * ignores the rest; comma lists go through ReadListField, which moves a cursor from one separator
 * to the next. Both routes convert their digits with ParseSignedDigits. No state is kept between
 * calls.
 */
#include "config/car_values.h"

#include "base/text.h"

namespace zeb {

namespace {

constexpr uint32_t kColorFieldLimit = 31;  // characters of one colour field
constexpr uint32_t kNeonFieldLimit = 23;

bool EndsListField(char c) { return c == '\0' || c == '\r' || c == '\n' || c == ',' || c == ';'; }

// One field of a comma list at *cursor: blanks skipped, the characters up to
// NUL, CR, LF, ',' or ';' (at most `limit`), trailing blanks dropped, an
// integer in lowest..highest. On success *cursor is left on the character
// that ended the field.
bool ReadListField(const char** cursor, uint32_t limit, int32_t lowest, int32_t highest, int32_t* value) {
  const char* start = SkipBlanks(*cursor);
  uint32_t length = 0;
  while (!EndsListField(start[length])) {
    // Blanks before the separator count towards the limit, because they are trimmed only after
    // this loop.
    if (++length > limit) return false;
  }
  // Taken before the trim, since the caller tests the separator itself and not a blank in front of
  // it.
  const char* end = start + length;
  while (length > 0 && IsBlank(start[length - 1])) --length;
  int32_t parsed;
  if (length == 0 || !ParseSignedDigits(start, length, &parsed)) return false;
  if (parsed < lowest || parsed > highest) return false;
  *value = parsed;
  *cursor = end;
  return true;
}

}  // namespace

bool ExtractToken(const char* raw, char* token) {
  token[0] = '\0';
  if (!raw) return false;
  const char* start = SkipBlanks(raw);
  uint32_t length = 0;
  while (start[length] != '\0' && !IsBlank(start[length])) {
    // The 128th character fails, so at most 127 are copied and the terminator still fits.
    if (++length >= kTokenLimit) return false;
  }
  if (length == 0) return false;
  CopyBytes(token, start, length);
  token[length] = '\0';
  return true;
}

// Only a blank or the end closes the word, so "3 ;x" reads as 3 while "3;x" fails on the
// semicolon.
bool ReadIntegerToken(const char* raw, int32_t* value) {
  char token[kTokenLimit];
  int32_t parsed;
  if (!ExtractToken(raw, token) || !ParseSignedDigits(token, TextLength(token), &parsed)) return false;
  if (value) *value = parsed;
  return true;
}

bool ParseColorQuad(const char* text, int32_t* out) {
  if (!text) return false;
  int32_t values[4];
  const char* cursor = text;
  for (int i = 0; i < 4; ++i) {
    if (!ReadListField(&cursor, kColorFieldLimit, -1, 127, &values[i])) return false;
    if (i < 3) {
      if (*cursor != ',') return false;
      ++cursor;
    } else if (*cursor != '\0' && *cursor != ';') {
      // A line break also ends the fourth field but is refused here, as is a fifth field;
      // ParseNeonValue accepts a line break after its last number.
      return false;
    }
  }
  if (out) {
    for (int i = 0; i < 4; ++i) out[i] = values[i];
  }
  return true;
}

bool ParseNeonValue(const char* text, NeonValue* out) {
  if (!text) return false;
  const char* cursor = SkipBlanks(text);
  NeonValue result = {0, 0, 0, 0};
  if (*cursor == '\0' || *cursor == '\r' || *cursor == '\n' || *cursor == ';') {
    if (out) *out = result;
    return true;
  }
  int32_t values[3];
  for (int i = 0; i < 3; ++i) {
    if (!ReadListField(&cursor, kNeonFieldLimit, -1, 255, &values[i])) return false;
    if (i < 2) {
      if (*cursor != ',') return false;
      ++cursor;
    } else if (*cursor == ',') {
      return false;
    }
  }
  // "0,0,0" counts as on, with a black colour. "-1,-1,-1" leaves the zeroed result as it is, and
  // "-1,0,0" fits neither case and fails.
  bool allOff = values[0] == -1 && values[1] == -1 && values[2] == -1;
  bool allOn = values[0] >= 0 && values[1] >= 0 && values[2] >= 0;
  if (!allOff && !allOn) return false;
  if (allOn) result = {values[0], values[1], values[2], 1};
  if (out) *out = result;
  return true;
}

const char* CheckVariantValue(const char* raw, int32_t count, bool (*registered)(void* context, int32_t number),
                              void* context, int32_t* value) {
  static const char kOutsideRegisteredRange[] = "value_outside_registered_range";
  int32_t number = 0;
  // A missing or unreadable value gets the same reason as a number out of range.
  if (!ReadIntegerToken(raw, &number) || number < 0) return kOutsideRegisteredRange;
  if (number == 0) {
    *value = 0;  // never above the count, always accepted
    return nullptr;
  }
  // Checked before the callback, which therefore receives only numbers from 1 to count.
  if (number > count) return kOutsideRegisteredRange;
  if (registered && !registered(context, number)) return "variant_not_registered_for_model";
  *value = number;
  return nullptr;
}

const char* UnusableClassReason(int32_t modelClass) {
  if (modelClass == 10) return "train_not_supported";
  if (modelClass == 0) return "unsupported_model";
  return nullptr;
}

// A null value ends the chain just as a blank one does.
bool IsTrailerChainEnd(const char* raw) {
  if (!raw) return true;
  const char* p = SkipBlanks(raw);
  return *p == '\0' || *p == ';';
}

int32_t AngleToMillidegrees(float degrees) {
  // In double the product and the half are exact, so the result is the
  // rounding of the stored angle itself.
  double scaled = static_cast<double>(degrees) * 1000.0;
  // The cast drops the fraction towards zero, so the half must carry the sign of the angle:
  // -0.0625 scales to -62.5, becomes -63.0 and gives -63, where adding +0.5 would give -62.
  return static_cast<int32_t>(degrees >= 0.0f ? scaled + 0.5 : scaled - 0.5);
}

bool IsCarIniName(const char* name) { return EndsWithFolded(name, ".ini"); }

bool FitsSlotName(const char* name) { return TextLength(name) < kSlotNameCapacity; }

int32_t ProbeFailure(bool hasError, uint32_t systemError, int32_t* error) {
  // The starting values mean "cannot tell". Only system errors 2 and 3 (file or path not found)
  // show that the file is gone; 5 (access denied) changes the code but keeps -1, since the file
  // may still be there.
  int32_t code = 4;
  int32_t outcome = -1;
  if (hasError) {
    if (systemError == 2) {
      code = 1;
      outcome = 0;
    } else if (systemError == 3) {
      code = 2;
      outcome = 0;
    } else if (systemError == 5) {
      code = 3;
    }
  }
  if (error) *error = code;
  return outcome;
}

const char* ProbeErrorReason(int32_t error) {
  switch (error) {
    case 1: return "file_not_found";
    case 2: return "path_not_found";
    case 3: return "access_denied";
    default: return "temporary_error";
  }
}

// Reload codes have to come here: ProbeErrorReason has no case for kReadErrorCannotOpen and would
// answer "temporary_error".
const char* ReadFailureReason(int32_t error) {
  switch (error) {
    case 1: return "file_not_found";
    case 2: return "path_not_found";
    case 3: return "access_denied";
    case kReadErrorCannotOpen: return "cannot_open_for_reading";
    default: return "open_failed";
  }
}

}  // namespace zeb
