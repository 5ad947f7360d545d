// Turns readable UTF-8 text into the byte codes of a game edition's font, at
// compile time. The localized game editions draw help texts with their own
// fonts, whose glyphs sit at edition-specific byte codes; the message texts
// are written here as readable text and encoded by the compiler.
// Pure code: no system calls, no game memory.
#pragma once

#include <stdint.h>

namespace zeb {

// One run of a font table: the k-th letter of `letters` (UTF-8) is drawn by
// the glyph whose code is `firstCode + k`. Codes up to 0xFF take one byte;
// larger codes take two bytes, high byte first (double-byte fonts). Letters
// below 0x80 (ASCII) are never looked up: every font draws them at their own
// code.
struct FontRun {
  const char* letters;
  uint16_t firstCode;
};

struct FontTable {
  const FontRun* runs;
  uint32_t count;
};

// The encoded bytes of one text, terminated. `ok` is false when a letter has
// no glyph in the font, the text is not valid UTF-8, or it does not fit.
constexpr uint32_t kFontTextCapacity = 64;
struct FontText {
  char bytes[kFontTextCapacity];
  bool ok;
};

namespace font_detail {

constexpr uint32_t kBadLetter = 0xFFFFFFFFu;

// Decodes the UTF-8 sequence at text[*position] and advances past it.
constexpr uint32_t NextLetter(const char* text, uint32_t* position) {
  uint32_t lead = static_cast<uint8_t>(text[*position]);
  uint32_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0) return kBadLetter;
  uint32_t letter = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
  for (uint32_t i = 1; i < length; ++i) {
    uint32_t next = static_cast<uint8_t>(text[*position + i]);
    if ((next & 0xC0) != 0x80) return kBadLetter;
    letter = (letter << 6) | (next & 0x3F);
  }
  *position += length;
  return letter;
}

// The glyph code of a letter in the font, or -1 when the font has none.
constexpr int32_t GlyphCode(const FontTable& font, uint32_t letter) {
  for (uint32_t r = 0; r < font.count; ++r) {
    const char* letters = font.runs[r].letters;
    uint32_t position = 0;
    for (uint32_t k = 0; letters[position] != '\0'; ++k) {
      uint32_t candidate = NextLetter(letters, &position);
      if (candidate == kBadLetter) return -1;
      if (candidate == letter) return static_cast<int32_t>(font.runs[r].firstCode + k);
    }
  }
  return -1;
}

}  // namespace font_detail

constexpr FontText EncodeForFont(const char* text, const FontTable& font) {
  FontText out{};
  uint32_t in = 0, used = 0;
  while (text[in] != '\0') {
    uint32_t letter = font_detail::NextLetter(text, &in);
    if (letter == font_detail::kBadLetter) return FontText{};
    int32_t code = letter < 0x80 ? static_cast<int32_t>(letter) : font_detail::GlyphCode(font, letter);
    if (code < 0) return FontText{};
    uint32_t size = code > 0xFF ? 2 : 1;
    if (used + size >= kFontTextCapacity) return FontText{};
    if (size == 2) out.bytes[used++] = static_cast<char>(code >> 8);
    out.bytes[used++] = static_cast<char>(code & 0xFF);
  }
  out.bytes[used] = '\0';
  out.ok = true;
  return out;
}

}  // namespace zeb
