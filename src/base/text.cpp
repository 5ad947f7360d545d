/*
 * Builds, compares and parses plain char strings inside caller-supplied buffers. Appends all end
 * in AppendSpan, which makes the one capacity check and advances the caller's position, so pieces
 * are chained by passing the same position again. CopyText is that path started at 0. A null
 * string compares unequal to everything, another null included, while TextLength and AppendText
 * take it as empty.
 */
#include "base/text.h"

namespace zeb {

uint32_t TextLength(const char* text) {
  if (!text) return 0;
  uint32_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

bool TextEquals(const char* a, const char* b) {
  if (!a || !b) return false;
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

bool TextEqualsFolded(const char* a, const char* b) {
  if (!a || !b) return false;
  while (*a != '\0' && FoldAscii(*a) == FoldAscii(*b)) ++a, ++b;
  return FoldAscii(*a) == FoldAscii(*b);
}

bool EndsWithFolded(const char* text, const char* suffix) {
  uint32_t n = TextLength(text), m = TextLength(suffix);
  return n >= m && TextEqualsFolded(text + (n - m), suffix);
}

bool AppendSpan(char* buffer, uint32_t capacity, uint32_t* position, const char* text, uint32_t count) {
  // The position is checked first so that the subtraction cannot wrap, and one byte is kept for
  // the terminator: with capacity 8 and position 5, two characters fit and three are refused.
  if (!buffer || !position || *position >= capacity || count >= capacity - *position) return false;
  for (uint32_t i = 0; i < count; ++i) buffer[*position + i] = text[i];
  *position += count;
  buffer[*position] = '\0';
  return true;
}

bool AppendText(char* buffer, uint32_t capacity, uint32_t* position, const char* text) {
  return AppendSpan(buffer, capacity, position, text ? text : "", TextLength(text));
}

bool AppendChar(char* buffer, uint32_t capacity, uint32_t* position, char c) {
  return AppendSpan(buffer, capacity, position, &c, 1);
}

bool CopyText(char* buffer, uint32_t capacity, const char* text) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  uint32_t position = 0;
  return AppendText(buffer, capacity, &position, text);
}

void FillBytes(void* destination, uint8_t value, uint32_t count) {
  uint8_t* d = static_cast<uint8_t*>(destination);
  for (uint32_t i = 0; i < count; ++i) d[i] = value;
}

void CopyBytes(void* destination, const void* source, uint32_t count) {
  uint8_t* d = static_cast<uint8_t*>(destination);
  const uint8_t* s = static_cast<const uint8_t*>(source);
  for (uint32_t i = 0; i < count; ++i) d[i] = s[i];
}

bool ParseSignedDigits(const char* text, uint32_t length, int32_t* value) {
  uint32_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == length) return false;
  const uint32_t limit = negative ? 2147483648u : 2147483647u;
  uint32_t magnitude = 0;
  for (; i < length; ++i) {
    if (!IsDigit(text[i])) return false;
    uint32_t digit = static_cast<uint32_t>(text[i] - '0');
    // Tested before multiplying, so the magnitude never passes the limit. For a last digit 8 after
    // 214748364, the positive limit gives (2147483647 - 8) / 10 = 214748363 and refuses it; the
    // negative limit gives 214748364 and lets it through.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  *value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

}  // namespace zeb
