/*
 * Recognises the missing-key sentinel and converts INI text to integers and floats. CheckIniInt
 * tolerates text behind its number and names the reason for a refusal, while ParseSettingsInteger
 * and ParseDecimalFloat accept nothing but blanks there. The output is written only on success, so
 * a caller's value survives a failure.
 */
#include "core/ini_values.h"

#include "base/text.h"

namespace zeb {

const char MissingKeySentinel[] = "\x1D" "ZEB_MISSING" "\x1D";

namespace {

constexpr uint32_t kMaxTokenLength = 127;
constexpr uint32_t kMaxExponent = 38;

// Rounds to single precision: keeps every step of the float reader in single
// precision even where the compiler would hold intermediates in a wider
// register (x87), so that the module and the unit tests compute alike.
float Single(float v) {
  volatile float stored = v;
  return stored;
}

}  // namespace

bool IsMissingValue(const char* raw) { return TextEqualsFolded(raw, MissingKeySentinel); }

const char* CheckIniInt(const char* raw, int32_t max, int32_t* value) {
  if (!raw || raw[0] == '\0') return "empty";
  const char* token = SkipBlanks(raw);
  uint32_t length = 0;
  while (token[length] != '\0' && !IsBlank(token[length])) ++length;
  // A value of blanks only ends here as "invalid_integer"; "empty" is kept for text without a
  // single character.
  if (length == 0 || length > kMaxTokenLength) return "invalid_integer";
  int32_t parsed;
  if (!ParseSignedDigits(token, length, &parsed)) return "invalid_integer";
  if (parsed < 0 || parsed > max) return "out_of_range";
  if (value) *value = parsed;
  return nullptr;
}

bool ParseSettingsInteger(const char* raw, int32_t* value) {
  if (!raw) return false;
  const char* start = SkipBlanks(raw);
  uint32_t length = 0;
  while (start[length] != '\0' && !IsBlank(start[length])) ++length;
  // Unlike in CheckIniInt, "1 ; on" is refused here.
  if (*SkipBlanks(start + length) != '\0') return false;
  int32_t parsed;
  if (length == 0 || !ParseSignedDigits(start, length, &parsed)) return false;
  if (value) *value = parsed;
  return true;
}

// "-1.25e1" builds 1, then about 1.2 and 1.25 from the fraction, is multiplied by 10 once for the
// exponent and gets its sign last: -12.5.
bool ParseDecimalFloat(const char* text, float* out) {
  if (!text) return false;
  const char* p = SkipBlanks(text);
  float sign = 1.0f;
  if (*p == '+' || *p == '-') {
    if (*p == '-') sign = -1.0f;
    ++p;
  }
  float sum = 0.0f;
  bool anyDigit = false;
  while (IsDigit(*p)) {
    sum = Single(Single(sum * 10.0f) + static_cast<float>(*p - '0'));
    anyDigit = true;
    ++p;
  }
  if (*p == '.') {
    ++p;
    float scale = 0.1f;
    while (IsDigit(*p)) {
      sum = Single(sum + Single(static_cast<float>(*p - '0') * scale));
      scale = Single(scale * 0.1f);
      anyDigit = true;
      ++p;
    }
  }
  // ".5" and "5." pass, but a lone "." or sign does not.
  if (!anyDigit) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    bool divide = false;
    if (*p == '+' || *p == '-') {
      divide = *p == '-';
      ++p;
    }
    if (!IsDigit(*p)) return false;
    uint32_t exponent = 0;
    while (IsDigit(*p)) {
      exponent = exponent * 10 + static_cast<uint32_t>(*p - '0');
      // Checked after each digit, so the exponent cannot grow past 389 and wrap, and the scaling
      // loop below runs at most 38 times.
      if (exponent > kMaxExponent) return false;
      ++p;
    }
    for (uint32_t i = 0; i < exponent; ++i) sum = Single(divide ? sum / 10.0f : sum * 10.0f);
  }
  if (*SkipBlanks(p) != '\0') return false;
  float result = Single(sign * sum);
  // Forty digits or 9e38 overflow single precision: not a usable number.
  if (!__builtin_isfinite(result)) return false;
  if (out) *out = result;
  return true;
}

}  // namespace zeb
