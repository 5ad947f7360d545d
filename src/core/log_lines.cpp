/*
 * Builds log lines in a caller's buffer by chaining small appenders that share one position
 * counter. Each builder opens with BeginLine, which resets the buffer and position, adds its
 * fields in a fixed order and closes with EndLine. The && chains stop at the first piece that does
 * not fit, so after a false result the buffer may hold the start of a line without its end and
 * must not be written out.
 */
#include "core/log_lines.h"

#include "base/text.h"

namespace zeb {

namespace {

bool Present(const char* text) { return text && text[0] != '\0'; }

// Appends a decimal number with at least `width` digits (leading zeros).
bool AppendPadded(char* buffer, uint32_t capacity, uint32_t* position, uint32_t value, uint32_t width) {
  // Ten digits are enough for the largest uint32_t, 4294967295.
  char digits[10];
  uint32_t count = 0;
  // Digits come out lowest first and are emitted in reverse below. For value 7 and width 2 the
  // array holds '7', '0' and the text becomes "07". Zero still yields one digit because the test
  // comes after the body.
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < width && count < sizeof digits) digits[count++] = '0';
  while (count > 0) {
    if (!AppendChar(buffer, capacity, position, digits[--count])) return false;
  }
  return true;
}

// An absent number counts as success, so the caller's && chain carries on with the next field. The
// marker is -2147483647, so that one value cannot be logged as a number.
bool AppendField(char* buffer, uint32_t capacity, uint32_t* position, const char* name, int32_t number) {
  if (number == kAbsent) return true;
  return AppendText(buffer, capacity, position, name) && AppendDecimal(buffer, capacity, position, number);
}

// Null or empty text drops the field name too and still returns true, which keeps optional fields
// from ending the chain.
bool AppendTextField(char* buffer, uint32_t capacity, uint32_t* position, const char* name, const char* text) {
  if (!Present(text)) return true;
  return AppendText(buffer, capacity, position, name) && AppendText(buffer, capacity, position, text);
}

bool AppendQuoted(char* buffer, uint32_t capacity, uint32_t* position, const char* text) {
  return AppendChar(buffer, capacity, position, '"') && AppendText(buffer, capacity, position, text) &&
         AppendChar(buffer, capacity, position, '"');
}

// Starts a line with "[ZEB] " and the code.
bool BeginLine(char* buffer, uint32_t capacity, uint32_t* position, const char* code) {
  // The capacity has to be checked before the terminator is stored, since a buffer of size zero
  // has no room even for that.
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  *position = 0;
  return AppendText(buffer, capacity, position, "[ZEB] ") && AppendText(buffer, capacity, position, code);
}

bool EndLine(char* buffer, uint32_t capacity, uint32_t* position) {
  return AppendText(buffer, capacity, position, "\r\n");
}

}  // namespace

bool AppendDecimal(char* buffer, uint32_t capacity, uint32_t* position, int32_t value) {
  if (!buffer || !position) return false;
  // The magnitude as unsigned, so that -2147483648 is written in full.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Eleven characters hold the longest result, "-2147483648": ten digits and the sign.
  char digits[11];
  uint32_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // The sign is stored last because the array is written out backwards: -45 is held as "54-" and
  // comes out as "-45".
  if (value < 0) digits[count++] = '-';
  while (count > 0) {
    // Keeps one byte for the terminator. With capacity 4, characters go to positions 0 to 2, and
    // at position 3 the test 3 + 1 >= 4 refuses the next one.
    if (*position + 1 >= capacity) return false;
    buffer[(*position)++] = digits[--count];
    buffer[*position] = '\0';
  }
  return true;
}

bool BuildEventLine(char* buffer, uint32_t capacity, const char* code, const char* file, int32_t model,
                    int32_t interior, int32_t value) {
  uint32_t position = 0;
  // With a null file and both model and interior set to kAbsent, code "CODE" and value 5 give
  // "[ZEB] CODE value=5" and CR LF.
  return BeginLine(buffer, capacity, &position, code ? code : "EVENT") &&
         AppendTextField(buffer, capacity, &position, " file=", file) &&
         AppendField(buffer, capacity, &position, " model=", model) &&
         AppendField(buffer, capacity, &position, " interior=", interior) &&
         AppendField(buffer, capacity, &position, " value=", value) && EndLine(buffer, capacity, &position);
}

bool BuildFileErrorLine(char* buffer, uint32_t capacity, const char* code, const char* file, const char* reason) {
  uint32_t position = 0;
  return BeginLine(buffer, capacity, &position, code ? code : "FILE_ERROR") &&
         AppendTextField(buffer, capacity, &position, " file=", file) &&
         AppendTextField(buffer, capacity, &position, " reason=", reason) && EndLine(buffer, capacity, &position);
}

bool BuildSubsystemDisabledLine(char* buffer, uint32_t capacity, const char* subsystem) {
  uint32_t position = 0;
  // The field name is passed as part of the code, so it is written even when the subsystem is null
  // and "UNKNOWN" takes its place.
  return BeginLine(buffer, capacity, &position, "SUBSYSTEM_DISABLED subsystem=") &&
         AppendText(buffer, capacity, &position, subsystem ? subsystem : "UNKNOWN") &&
         AppendText(buffer, capacity, &position, " reason=GetAsyncKeyState_unavailable") &&
         EndLine(buffer, capacity, &position);
}

bool BuildIniIssueLine(char* buffer, uint32_t capacity, const char* code, const char* file, const char* section,
                       const char* key, const char* value, const char* reason, const char* fallback) {
  uint32_t position = 0;
  // File, section and key may drop out, but " value=" is written for every issue, because a
  // missing value is itself worth showing.
  if (!BeginLine(buffer, capacity, &position, code ? code : "INI_ISSUE") ||
      !AppendTextField(buffer, capacity, &position, " file=", file) ||
      !AppendTextField(buffer, capacity, &position, " section=", section) ||
      !AppendTextField(buffer, capacity, &position, " key=", key) ||
      !AppendText(buffer, capacity, &position, " value=")) {
    return false;
  }
  // The quotes keep two cases apart: an empty value is logged as "" and a null one as <MISSING>.
  bool valueWritten = value ? AppendQuoted(buffer, capacity, &position, value)
                            : AppendText(buffer, capacity, &position, "<MISSING>");
  if (!valueWritten || !AppendTextField(buffer, capacity, &position, " reason=", reason)) return false;
  // Only null omits the fallback. An empty string is still written, as fallback="", unlike an
  // empty reason, which AppendTextField leaves out.
  if (fallback &&
      !(AppendText(buffer, capacity, &position, " fallback=") && AppendQuoted(buffer, capacity, &position, fallback))) {
    return false;
  }
  return EndLine(buffer, capacity, &position);
}

bool BuildSessionTimeLine(char* buffer, uint32_t capacity, const LocalTimeParts& time) {
  uint32_t position = 0;
  // The widths are minimums and the parts are not range-checked: month 3 becomes "03", while a
  // five-digit year would be written with all its digits.
  return BeginLine(buffer, capacity, &position, "SESSION_TIME local=") &&
         AppendPadded(buffer, capacity, &position, time.year, 4) && AppendChar(buffer, capacity, &position, '-') &&
         AppendPadded(buffer, capacity, &position, time.month, 2) && AppendChar(buffer, capacity, &position, '-') &&
         AppendPadded(buffer, capacity, &position, time.day, 2) && AppendChar(buffer, capacity, &position, ' ') &&
         AppendPadded(buffer, capacity, &position, time.hour, 2) && AppendChar(buffer, capacity, &position, ':') &&
         AppendPadded(buffer, capacity, &position, time.minute, 2) && AppendChar(buffer, capacity, &position, ':') &&
         AppendPadded(buffer, capacity, &position, time.second, 2) && EndLine(buffer, capacity, &position);
}

}  // namespace zeb
