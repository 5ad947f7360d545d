// The car INI writer: the text layout that the INI creator and the INI
// updater both write, built into a fixed buffer. Every writer checks the
// space before each piece and fails instead of cutting text; a caller that
// gets a failure writes no file. Pure code: no system calls, no game memory
// (the lookups that fill comments are handed in).
#pragma once

#include <stdint.h>

#include "config/car_config.h"
#include "config/models.h"

namespace zeb {

// The text being built: buffer[capacity], always NUL-terminated, so at most
// capacity - 1 characters.
struct TextBuffer {
  char* data;
  uint32_t capacity;
  uint32_t length;
};

// The 14 tuning keys in written order; the first kVariantKeys are variant
// keys with a count N, the rest are the fixed keys.
constexpr uint32_t kTuningKeys = 14;
constexpr uint32_t kVariantKeys = 11;
extern const char* const kTuningKeyNames[kTuningKeys];

// Tabs that bring a comment to the comment column after a text of `width`
// columns (tab stops every 8): below 8 four, below 16 three, below 24 two,
// otherwise one.
uint32_t CommentTabs(uint32_t width);

// Line writers. Each appends to out and returns false when the text would
// not fit (what was appended stays; the caller abandons the whole text).
bool WriteColorLine(TextBuffer* out, const int32_t color[kColorChannels], int32_t localization);
bool WriteNeonLine(TextBuffer* out, int32_t red, int32_t green, int32_t blue, int32_t on, int32_t localization);
// Nothing (success) when count < 1. lineCounter 0 writes the [TUNING] header
// first, otherwise a line break; it is increased for every line written.
bool WriteVariantLine(TextBuffer* out, const char* key, int32_t value, int32_t count, int32_t* lineCounter,
                      int32_t localization);
bool WriteFixedLine(TextBuffer* out, const char* key, int32_t value, int32_t* lineCounter, int32_t localization);

// Longest comment texts the layout takes: a model comment is a model name or
// a first word (at most 127 characters); an area comment kept from a file is
// the rest of an Interior value (at most 255 characters).
constexpr uint32_t kModelCommentCapacity = 128;
constexpr uint32_t kAreaCommentCapacity = 256;

struct CarIniTrailerSection {
  int32_t number;            // the n of [TRAILER_n]
  const char* modelText;     // the Trailer value as written (may be empty)
  const char* modelComment;  // null or empty: the model hint
  const char* angleText;     // null: no Angle line
  int32_t color[kColorChannels];
};

// Everything one file holds, as the texts and values to write. The creator
// and the updater fill it each from their own source, comments included.
struct CarIniContent {
  const char* enabledText;
  const char* xText;
  const char* yText;
  const char* zText;
  const char* angleText;
  const char* interiorText;
  const char* areaComment;   // null or empty: no comment on the Interior line
  const char* modelText;
  const char* modelComment;  // null or empty: the model hint
  bool tuningWritten;
  int32_t color[kColorChannels];
  int32_t neonRed, neonGreen, neonBlue, neonOn;
  int32_t tuningValue[kTuningKeys];
  int32_t tuningMax[kTuningKeys];  // N of the variant keys
  int32_t bomb;
  CarIniTrailerSection trailer[kMaxTrailers];
  int32_t trailerSections;  // 0..kMaxTrailers entries of trailer[] are written
};

// Builds the whole file text into buffer[capacity]. False when it does not
// fit (the buffer's content is then meaningless) or on a null text.
bool RenderCarText(const CarIniContent& content, int32_t localization, char* buffer, uint32_t capacity,
                   uint32_t* length);

// ---- The creator's file ---------------------------------------------------------

// The longest creator text in any localization (ten trailers, 127-character
// names, every variant line, 32-bit extremes, the widest floats) stays well
// below this.
constexpr uint32_t kCreatorTextCapacity = 8192;

// The names are looked up into buffers that hold the longest name: the area
// name into kGameTextCapacity bytes (config/game_text_format.h), model names
// into kModelCommentCapacity bytes.
struct CreatorComments {
  const char* areaName;                      // null or empty: none found
  const char* modelName;                     // null or empty: the model hint
  const char* trailerModelName[kMaxTrailers];  // same
  int32_t variantCount[kVariantKeys];        // N per variant key, in written order
};

// The creator's variant of the layout from a capture. False when a position
// or angle is not finite or the text does not fit.
bool RenderCreatedCarIni(const CarConfig& car, const CreatorComments& comments, int32_t localization,
                         char* buffer, uint32_t capacity, uint32_t* length);

// ---- The updater's file ---------------------------------------------------------

// The game lookups that fill comments. A null entry counts as "not found".
struct WriterLookups {
  bool (*resolveModel)(const char* raw, int32_t* modelId, uint8_t* byName);
  ModelClass (*modelClass)(int32_t modelId);
  bool (*ideModelName)(int32_t modelId, char* out, uint32_t size);
  // out holds kGameTextCapacity bytes.
  bool (*areaName)(int32_t interior, const float position[3], char* out);
};

// Pieces of the record rules, for the updater and the tests.
// The first word of a value, or "0" when it is empty or 128 characters or
// longer. word holds 128 bytes.
void WordOrZero(const char* text, char* word);
// The comment kept from an Interior value: the text after its first ';',
// blanks skipped in front and removed behind. False when there is none.
bool KeptAreaComment(const char* interiorText, char* comment /* kAreaCommentCapacity */);
// The comment of a Model or Trailer value: the IDE name of the resolved id,
// else the word itself when it named the model, else false (the hint).
bool ModelCommentFor(const char* valueText, bool trailer, const WriterLookups& lookups,
                     char* comment /* kModelCommentCapacity */);
// The comment of the Interior line: the one kept from the value, else for an
// outside car (first word 0, or no number) the name of the area at the
// position, when X, Y and Z read as numbers. False (empty) when there is none.
bool AreaCommentFor(const char* interiorText, const char* xText, const char* yText, const char* zText,
                    const WriterLookups& lookups, char* comment /* kAreaCommentCapacity */);

// The updater's rendering into the module-wide 64 KiB buffer. Returns false
// when the text does not fit; on success *length holds its length and
// RenderedCarIni() the text.
constexpr uint32_t kRenderCapacity = 65536;
bool RenderCarIni(const CarIniContent& content, int32_t localization, uint32_t* length);
const char* RenderedCarIni();

}  // namespace zeb
