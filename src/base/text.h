// Plain text helpers over fixed buffers. Pure code: no system calls, so the
// native unit tests build it as it is.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace zeb {

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline const char* SkipBlanks(const char* text) {
  while (IsBlank(*text)) ++text;
  return text;
}

// An optional sign and one or more digits filling the whole of
// text[0..length), within 32 signed bits (2147483648 only after '-').
bool ParseSignedDigits(const char* text, uint32_t length, int32_t* value);

uint32_t TextLength(const char* text);
bool TextEquals(const char* a, const char* b);
// Compares folding only A-Z.
bool TextEqualsFolded(const char* a, const char* b);
bool EndsWithFolded(const char* text, const char* suffix);

// Appending into a buffer of `capacity` bytes at *position. The text stays
// terminated. Returns false (and leaves the buffer as it was) when the whole
// piece does not fit with its terminator.
bool AppendText(char* buffer, uint32_t capacity, uint32_t* position, const char* text);
bool AppendSpan(char* buffer, uint32_t capacity, uint32_t* position, const char* text, uint32_t count);
bool AppendChar(char* buffer, uint32_t capacity, uint32_t* position, char c);
// Copies text into buffer; false (buffer emptied) when it does not fit.
bool CopyText(char* buffer, uint32_t capacity, const char* text);

void FillBytes(void* destination, uint8_t value, uint32_t count);
void CopyBytes(void* destination, const void* source, uint32_t count);

}  // namespace zeb
