#include "core/ini_image.h"

namespace zeb {

namespace {

// The reader's blanks: the C white-space characters and ^Z (an old DOS end of
// file), which it strips around lines, names and values.
bool IsProfileBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }
bool IsLineEnd(uint8_t c) { return c == '\r' || c == '\n'; }
bool IsAscii(uint8_t c) { return c < 0x80; }
uint8_t Fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A' + 'a') : c; }

struct Span {
  const uint8_t* text;
  uint32_t length;
};

bool HasNonAscii(Span span) {
  for (uint32_t i = 0; i < span.length; ++i) {
    if (!IsAscii(span.text[i])) return true;
  }
  return false;
}

bool HasByte(Span span, uint8_t c) {
  for (uint32_t i = 0; i < span.length; ++i) {
    if (span.text[i] == c) return true;
  }
  return false;
}

bool EqualsFolded(Span a, Span b) {
  if (a.length != b.length) return false;
  for (uint32_t i = 0; i < a.length; ++i) {
    if (Fold(a.text[i]) != Fold(b.text[i])) return false;
  }
  return true;
}

// A name asked for, without the blanks around it (the reader trims them).
// False for a null, blank or non-ASCII name.
bool QueryName(const char* name, Span* out) {
  if (!name) return false;
  const uint8_t* text = reinterpret_cast<const uint8_t*>(name);
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  while (length > 0 && IsProfileBlank(*text)) {
    ++text;
    --length;
  }
  while (length > 0 && IsProfileBlank(text[length - 1])) --length;
  *out = Span{text, length};
  return length > 0 && !HasNonAscii(*out);
}

enum class Lookup : uint8_t { Value, NoValue, Unsure };

// Finds the key the reader would find: the first key of that name in the
// first section of that name, and its value (the text after '=' without the
// blanks around it). NoValue when there is no such section or key, or when
// the first such key is a line without '='.
Lookup FindValue(const uint8_t* bytes, uint32_t length, Span section, Span key, Span* value) {
  bool inSection = false;
  uint32_t next = 0;
  while (next < length) {
    uint32_t start = next;
    while (next < length && !IsLineEnd(bytes[next])) ++next;
    uint32_t end = next;
    while (next < length && IsLineEnd(bytes[next])) ++next;
    while (start < end && IsProfileBlank(bytes[start])) ++start;
    while (end > start && IsProfileBlank(bytes[end - 1])) --end;
    if (start == end) continue;
    Span line{bytes + start, end - start};
    // A first character outside ASCII may be a blank in the code page: the
    // line could then be a section header or the key asked for.
    if (!IsAscii(line.text[0])) {
      if (inSection || HasByte(line, '[')) return Lookup::Unsure;
      continue;
    }

    if (line.text[0] == '[') {
      // Outside ASCII a byte can join the next one into one character and
      // hide a ']'; the name could also fold differently.
      if (HasNonAscii(line)) return Lookup::Unsure;
      uint32_t close = line.length;
      while (close > 0 && line.text[close - 1] != ']') --close;
      if (close > 0) {
        // A header: the name is what lies between '[' and the last ']',
        // without the blanks around it.
        if (inSection) return Lookup::NoValue;  // only the first section of the name counts
        uint32_t nameStart = 1, nameEnd = close - 1;
        while (nameStart < nameEnd && IsProfileBlank(line.text[nameStart])) ++nameStart;
        while (nameEnd > nameStart && IsProfileBlank(line.text[nameEnd - 1])) --nameEnd;
        inSection = EqualsFolded(Span{line.text + nameStart, nameEnd - nameStart}, section);
        continue;
      }
      // No ']': the reader takes the line as a key.
    }
    if (!inSection) continue;
    // The name's first character is ASCII; another one cannot match.
    if (Fold(line.text[0]) != Fold(key.text[0])) continue;

    uint32_t equals = 0;
    while (equals < line.length && line.text[equals] != '=') ++equals;
    uint32_t nameEnd = equals;
    while (nameEnd > 0 && IsProfileBlank(line.text[nameEnd - 1])) --nameEnd;
    Span name{line.text, nameEnd};
    if (HasNonAscii(name)) return Lookup::Unsure;
    if (!EqualsFolded(name, key)) continue;
    if (equals == line.length) return Lookup::NoValue;
    uint32_t valueStart = equals + 1;
    while (valueStart < line.length && IsProfileBlank(line.text[valueStart])) ++valueStart;
    *value = Span{line.text + valueStart, line.length - valueStart};
    return HasNonAscii(*value) ? Lookup::Unsure : Lookup::Value;
  }
  return Lookup::NoValue;
}

// The reader's copy of a value into the caller's buffer: a value enclosed in
// matching quotes loses them, but only when the caller's size is at least the
// value's length without the opening quote; a cut value keeps its closing
// quote, and at exactly that size the cut drops one more character.
uint32_t CopyEntry(Span value, char* out, uint32_t size) {
  uint8_t quote = 0;
  if (value.length >= 2 && (value.text[0] == '\'' || value.text[0] == '"') &&
      value.text[value.length - 1] == value.text[0]) {
    quote = value.text[0];
    ++value.text;
    --value.length;
  }
  uint32_t count = value.length < size - 1 ? value.length : size - 1;
  if (quote && size >= value.length && count > 0) --count;
  for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<char>(value.text[i]);
  out[count] = '\0';
  return count;
}

}  // namespace

bool IsPlainProfileImage(const char* bytes, uint32_t length) {
  if (length > 0 && !bytes) return false;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes);
  if (length >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) return false;
  if (length >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) return false;
  for (uint32_t i = 0; i < length; ++i) {
    if (data[i] == 0) return false;
  }
  return true;
}

bool ReadProfileImage(const char* bytes, uint32_t length, const char* section, const char* key,
                      const char* fallback, char* out, uint32_t size, uint32_t* count) {
  if (!count || !IsPlainProfileImage(bytes, length)) return false;
  Span sectionName, keyName;
  if (!QueryName(section, &sectionName) || !QueryName(key, &keyName)) return false;
  // The fallback loses trailing spaces (spaces only, and never its first
  // character).
  Span fallbackText{reinterpret_cast<const uint8_t*>(fallback ? fallback : ""), 0};
  while (fallbackText.text[fallbackText.length] != 0) ++fallbackText.length;
  if (HasNonAscii(fallbackText)) return false;
  while (fallbackText.length > 1 && fallbackText.text[fallbackText.length - 1] == ' ') --fallbackText.length;

  if (!out || size == 0) {
    *count = 0;
    return true;
  }
  Span value;
  Lookup found = FindValue(reinterpret_cast<const uint8_t*>(bytes), length, sectionName, keyName, &value);
  if (found == Lookup::Unsure) return false;
  *count = CopyEntry(found == Lookup::Value ? value : fallbackText, out, size);
  return true;
}

}  // namespace zeb
