/*
 * Builds the text of a parked-car INI file piece by piece in a fixed buffer and stops at the first
 * piece that does not fit. RenderCarText holds the whole layout. RenderCreatedCarIni turns a
 * captured CarConfig into a CarIniContent and passes it on, while RenderCarIni renders content
 * filled by its caller into one static buffer. CarIniContent only borrows its strings, so they
 * must stay alive until rendering returns. The remaining functions pick words and comments out of
 * raw INI values, with game lookups handed in by the caller.
 */
#include "config/writer.h"

#include "config/car_values.h"
#include "config/number_format.h"
#include "config/writer_texts.h"
#include "core/ini_values.h"
#include "core/log_lines.h"
#include "base/text.h"

namespace zeb {

// The position in this table ties a key to its value and count: tuningValue[i] and tuningMax[i]
// belong to entry i. The first eleven go through WriteVariantLine, the last three through
// WriteFixedLine, so a reordering must be matched in RenderCreatedCarIni.
const char* const kTuningKeyNames[kTuningKeys] = {
    "Paintjob", "FrontBumper", "RearBumper", "SideSkirt", "Roof",  "Spoiler",    "Exhaust",
    "Hood",     "Grill",       "Lights",     "WheelType", "Nitro", "Hydraulics", "Stereo",
};

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kSectionBreak[] = "\r\n\r\n\r\n";  // ends a line, then two empty lines
constexpr char kBannerRule[] = "; ============================================================\r\n";
constexpr char kBannerTitle[] = "; ZEBRAWAY V1.2 - PARKED CAR\r\n";
// Three tabs reach column 32 only after a text of 8 to 15 columns: "Enabled=1" is 9 wide, and the
// tabs move it to 16, 24 and 32.
constexpr char kFixedSeparator[] = "\t\t\t; ";
// "Model=" with no value is 6 columns wide, so the first tab only gets to 8 and a fourth is needed
// to reach column 32.
constexpr char kEmptyModelSeparator[] = "\t\t\t\t; ";
constexpr char kTuningHeader[] = "\r\n\r\n\r\n[TUNING]\r\n\r\n";
static_assert(sizeof kBannerRule - 1 == 2 + 60 + 2, "a semicolon, a blank and sixty '='");

// Advances out->length through its address, so successive calls join up; a false result ends the
// && chains built from these calls.
bool Put(TextBuffer* out, const char* text) { return AppendText(out->data, out->capacity, &out->length, text); }
bool PutNumber(TextBuffer* out, int32_t value) {
  return AppendDecimal(out->data, out->capacity, &out->length, value);
}
bool IsEmpty(const char* text) { return !text || text[0] == '\0'; }

// Tabs from the width of the current line (which began at lineStart).
bool PutCommentColumn(TextBuffer* out, uint32_t lineStart) {
  uint32_t width = 0;
  // A tab jumps to the next multiple of 8 (width 9 becomes 16); every other byte counts as one
  // column.
  for (uint32_t i = lineStart; i < out->length; ++i) width = out->data[i] == '\t' ? (width / 8 + 1) * 8 : width + 1;
  for (uint32_t tabs = CommentTabs(width); tabs > 0; --tabs) {
    if (!Put(out, "\t")) return false;
  }
  return true;
}

// Starts a tuning line and reports where it begins. *lineStart is taken after the header or line
// break, so that PutCommentColumn measures only "key=value".
bool PutTuningLineStart(TextBuffer* out, const char* key, int32_t value, int32_t* lineCounter,
                        uint32_t* lineStart) {
  if (!Put(out, *lineCounter == 0 ? kTuningHeader : kLineEnd)) return false;
  *lineStart = out->length;
  return Put(out, key) && Put(out, "=") && PutNumber(out, value);
}

}  // namespace

// Any width below 32 ends at column 32: "Neon=-1,-1,-1" is 13 wide, gets three tabs and passes 16
// and 24. From 32 on, the single tab merely separates the comment from the text.
uint32_t CommentTabs(uint32_t width) {
  if (width < 8) return 4;
  if (width < 16) return 3;
  if (width < 24) return 2;
  return 1;
}

// Writes no line break of its own, so the caller must already be at the start of a line;
// WriteNeonLine, in contrast, begins with one.
bool WriteColorLine(TextBuffer* out, const int32_t color[kColorChannels], int32_t localization) {
  const uint32_t lineStart = out->length;
  if (!Put(out, "Color=")) return false;
  for (int32_t i = 0; i < kColorChannels; ++i) {
    if ((i > 0 && !Put(out, ",")) || !PutNumber(out, color[i])) return false;
  }
  return PutCommentColumn(out, lineStart) && Put(out, SelectWriterTexts(localization).color);
}

bool WriteNeonLine(TextBuffer* out, int32_t red, int32_t green, int32_t blue, int32_t on, int32_t localization) {
  if (!Put(out, kLineEnd)) return false;
  const uint32_t lineStart = out->length;
  if (!Put(out, "Neon=")) return false;
  // When off, the three colour values are ignored and -1 is written for each.
  if (on) {
    if (!PutNumber(out, red) || !Put(out, ",") || !PutNumber(out, green) || !Put(out, ",") || !PutNumber(out, blue))
      return false;
  } else if (!Put(out, "-1,-1,-1")) {
    return false;
  }
  return PutCommentColumn(out, lineStart) && Put(out, SelectWriterTexts(localization).neon);
}

bool WriteVariantLine(TextBuffer* out, const char* key, int32_t value, int32_t count, int32_t* lineCounter,
                      int32_t localization) {
  // Leaves out and lineCounter untouched, so a model without such parts gets no line and the next
  // line still starts correctly.
  if (count < 1) return true;
  const WriterTexts& texts = SelectWriterTexts(localization);
  uint32_t lineStart = 0;
  if (!PutTuningLineStart(out, key, value, lineCounter, &lineStart) || !PutCommentColumn(out, lineStart) ||
      !Put(out, texts.variantFirst) || !Put(out, "1"))
    return false;
  // A count of 1 reads "1", a count of 5 reads "1-5". The value itself is written as given,
  // without comparing it to count.
  if (count != 1 && (!Put(out, "-") || !PutNumber(out, count))) return false;
  if (!Put(out, texts.variantLast)) return false;
  ++*lineCounter;
  return true;
}

// Unlike the variant lines, this one is written whatever the value, 0 included. The key also
// selects the comment: Nitro has its own list of settings, any other key gets the install text.
bool WriteFixedLine(TextBuffer* out, const char* key, int32_t value, int32_t* lineCounter, int32_t localization) {
  const WriterTexts& texts = SelectWriterTexts(localization);
  uint32_t lineStart = 0;
  if (!PutTuningLineStart(out, key, value, lineCounter, &lineStart) || !PutCommentColumn(out, lineStart) ||
      !Put(out, TextEqualsFolded(key, "Nitro") ? texts.nitro : texts.install))
    return false;
  ++*lineCounter;
  return true;
}

bool RenderCarText(const CarIniContent& content, int32_t localization, char* buffer, uint32_t capacity,
                   uint32_t* length) {
  // These early returns leave *length as it was; only a failure during the writing below sets it
  // to 0.
  if (!buffer || capacity == 0 || !length) return false;
  const char* const texts[] = {content.enabledText, content.xText,        content.yText,    content.zText,
                               content.angleText,   content.interiorText, content.modelText};
  for (const char* text : texts) {
    if (!text) return false;
  }
  if (content.trailerSections < 0 || content.trailerSections > kMaxTrailers) return false;
  const WriterTexts& words = SelectWriterTexts(localization);
  TextBuffer out{buffer, capacity, 0};
  buffer[0] = '\0';

  // From here on ok carries the result: after the first failed Put, each later step is skipped,
  // and the function ends with a length of 0.
  bool ok = Put(&out, kBannerRule) && Put(&out, kBannerTitle) && Put(&out, kBannerRule) && Put(&out, kLineEnd) &&
            Put(&out, kLineEnd) && Put(&out, "[SPAWN]\r\n\r\nEnabled=") && Put(&out, content.enabledText) &&
            Put(&out, kFixedSeparator) && Put(&out, words.enabled);

  ok = ok && Put(&out, kSectionBreak) && Put(&out, "[POSITION]\r\n\r\nX=") && Put(&out, content.xText) &&
       Put(&out, "\r\nY=") && Put(&out, content.yText) && Put(&out, "\r\nZ=") && Put(&out, content.zText) &&
       Put(&out, "\r\nAngle=") && Put(&out, content.angleText) && Put(&out, "\r\nInterior=") &&
       Put(&out, content.interiorText);
  // The Interior line gets a separator only together with a comment, so no lone "; " is left
  // behind.
  if (ok && !IsEmpty(content.areaComment)) ok = Put(&out, kFixedSeparator) && Put(&out, content.areaComment);

  ok = ok && Put(&out, kSectionBreak) && Put(&out, "[VEHICLE]\r\n\r\nModel=") && Put(&out, content.modelText) &&
       Put(&out, IsEmpty(content.modelText) ? kEmptyModelSeparator : kFixedSeparator) &&
       Put(&out, IsEmpty(content.modelComment) ? words.modelHint : content.modelComment);

  if (ok && content.tuningWritten) {
    ok = Put(&out, kSectionBreak) && Put(&out, "[TUNING]\r\n\r\n") && WriteColorLine(&out, content.color, localization) &&
         WriteNeonLine(&out, content.neonRed, content.neonGreen, content.neonBlue, content.neonOn, localization);
    // Starts at 1 because the header and the Color and Neon lines are already written. With 0, the
    // first tuning line would write a second [TUNING] header.
    int32_t lineCounter = 1;
    for (uint32_t i = 0; ok && i < kVariantKeys; ++i) {
      ok = WriteVariantLine(&out, kTuningKeyNames[i], content.tuningValue[i], content.tuningMax[i], &lineCounter,
                            localization);
    }
    for (uint32_t i = kVariantKeys; ok && i < kTuningKeys; ++i) {
      ok = WriteFixedLine(&out, kTuningKeyNames[i], content.tuningValue[i], &lineCounter, localization);
    }
    ok = ok && WriteFixedLine(&out, "Bomb", content.bomb, &lineCounter, localization);
  }

  for (int32_t i = 0; ok && i < content.trailerSections; ++i) {
    const CarIniTrailerSection& trailer = content.trailer[i];
    // "Trailer=" alone is already 8 columns wide, so three tabs reach column 32 even with an empty
    // model, and no extra tab is needed as for "Model=".
    ok = Put(&out, kSectionBreak) && Put(&out, "[TRAILER_") && PutNumber(&out, trailer.number) &&
         Put(&out, "]\r\n\r\nTrailer=") && Put(&out, trailer.modelText ? trailer.modelText : "") &&
         Put(&out, kFixedSeparator) && Put(&out, IsEmpty(trailer.modelComment) ? words.modelHint : trailer.modelComment);
    if (ok && trailer.angleText) {
      ok = Put(&out, "\r\nAngle=") && Put(&out, trailer.angleText) && Put(&out, kFixedSeparator) &&
           Put(&out, words.trailerAngle);
    }
    // The line end is put here because WriteColorLine does not start a new line itself.
    ok = ok && Put(&out, kLineEnd) && WriteColorLine(&out, trailer.color, localization);
  }

  ok = ok && Put(&out, kSectionBreak);
  *length = ok ? out.length : 0;
  return ok;
}

// ---- Creator ----------------------------------------------------------------------

namespace {

// Texts of one capture's numbers.
constexpr uint32_t kNumberTextCapacity = kFixedFloatLimit + 1;

// Clears the text and starts at position 0, so a reused array never keeps earlier digits. The
// array must hold kNumberTextCapacity bytes.
bool FormatFloat(char* text, float value, uint32_t decimals) {
  uint32_t position = 0;
  text[0] = '\0';
  return AppendFixedFloat(text, kNumberTextCapacity, &position, value, decimals);
}

bool FormatInteger(char* text, int32_t value) {
  uint32_t position = 0;
  text[0] = '\0';
  return AppendDecimal(text, kNumberTextCapacity, &position, value);
}

}  // namespace

bool RenderCreatedCarIni(const CarConfig& car, const CreatorComments& comments, int32_t localization,
                         char* buffer, uint32_t capacity, uint32_t* length) {
  if (car.trailerCount < 0 || car.trailerCount > kMaxTrailers) return false;
  // content points into these local arrays, which is why the rendering has to happen before this
  // function returns.
  char x[kNumberTextCapacity], y[kNumberTextCapacity], z[kNumberTextCapacity], angle[kNumberTextCapacity];
  char interior[kNumberTextCapacity], model[kNumberTextCapacity];
  char trailerModel[kMaxTrailers][kNumberTextCapacity], trailerAngle[kMaxTrailers][kNumberTextCapacity];
  if (!FormatFloat(x, car.x, kPositionDecimals) || !FormatFloat(y, car.y, kPositionDecimals) ||
      !FormatFloat(z, car.z, kPositionDecimals) || !FormatFloat(angle, car.angle, kAngleDecimals) ||
      !FormatInteger(interior, car.interior) || !FormatInteger(model, car.model))
    return false;

  CarIniContent content;
  // Zeroing gives the defaults that are relied on below: a null angleText means no Angle line, a
  // null modelComment means the model hint.
  FillBytes(&content, 0, sizeof content);
  content.enabledText = "1";
  content.xText = x;
  content.yText = y;
  content.zText = z;
  content.angleText = angle;
  content.interiorText = interior;
  content.areaComment = comments.areaName;
  content.modelText = model;
  content.modelComment = comments.modelName;
  content.tuningWritten = true;
  for (int32_t i = 0; i < kColorChannels; ++i) content.color[i] = car.color[i];
  content.neonRed = car.neonRed;
  content.neonGreen = car.neonGreen;
  content.neonBlue = car.neonBlue;
  content.neonOn = car.neonOn;
  // Must follow the order of kTuningKeyNames, since the loop below copies by position; swapping
  // two entries would write one part's number under another part's key.
  const int32_t values[kTuningKeys] = {car.paintjob, car.frontBumper, car.rearBumper, car.sideSkirt, car.roof,
                                       car.spoiler,  car.exhaust,     car.hood,       car.grill,     car.lights,
                                       car.wheelType, car.nitro,      car.hydraulics, car.stereo};
  for (uint32_t i = 0; i < kTuningKeys; ++i) content.tuningValue[i] = values[i];
  // The three fixed keys keep a count of 0, which has no effect because WriteFixedLine takes no
  // count.
  for (uint32_t i = 0; i < kVariantKeys; ++i) content.tuningMax[i] = comments.variantCount[i];
  content.bomb = car.bomb;

  // With no trailer captured, a [TRAILER_1] section is still written, with an empty model, angle
  // 0.000 and -1 for each colour. The loop after it then runs zero times.
  if (car.trailerCount == 0) {
    // A section to fill in by hand.
    CarIniTrailerSection& empty = content.trailer[0];
    empty.number = 1;
    empty.modelText = "";
    empty.angleText = "0.000";
    for (int32_t c = 0; c < kColorChannels; ++c) empty.color[c] = -1;
    content.trailerSections = 1;
  }
  for (int32_t i = 0; i < car.trailerCount; ++i) {
    CarIniTrailerSection& section = content.trailer[i];
    // Sections are numbered from 1 while the arrays start at 0, so trailerModel[0] becomes
    // [TRAILER_1].
    section.number = i + 1;
    if (!FormatInteger(trailerModel[i], car.trailerModel[i])) return false;
    section.modelText = trailerModel[i];
    section.modelComment = comments.trailerModelName[i];
    // An angle that was not set leaves angleText null, and the section then has no Angle line
    // instead of a made-up 0.
    if (car.trailerAngleSet[i]) {
      if (!FormatFloat(trailerAngle[i], car.trailerAngle[i], kAngleDecimals)) return false;
      section.angleText = trailerAngle[i];
    }
    for (int32_t c = 0; c < kColorChannels; ++c) section.color[c] = car.trailerColor[i][c];
    content.trailerSections = i + 1;
  }
  return RenderCarText(content, localization, buffer, capacity, length);
}

// ---- Updater ----------------------------------------------------------------------

void WordOrZero(const char* text, char* word) {
  if (!ExtractToken(text ? text : "", word)) CopyText(word, kTokenLimit, "0");
}

// Cuts at the first ';' only, so later ones stay in the comment: "0 ; Docks; north " gives "Docks;
// north". A ';' followed by nothing but blanks counts as no comment.
bool KeptAreaComment(const char* interiorText, char* comment) {
  comment[0] = '\0';
  if (!interiorText) return false;
  const char* start = interiorText;
  while (*start != '\0' && *start != ';') ++start;
  if (*start != ';') return false;
  start = SkipBlanks(start + 1);
  uint32_t count = TextLength(start);
  while (count > 0 && IsBlank(start[count - 1])) --count;
  if (count == 0) return false;
  uint32_t position = 0;
  return AppendSpan(comment, kAreaCommentCapacity, &position, start, count);
}

// Each stage can end the search with false and an empty comment: no usable word, no model found,
// or a class that does not fit the line.
bool ModelCommentFor(const char* valueText, bool trailer, const WriterLookups& lookups, char* comment) {
  comment[0] = '\0';
  char word[kTokenLimit];
  if (!ExtractToken(valueText ? valueText : "", word)) return false;
  int32_t modelId = 0;
  uint8_t byName = 0;
  if (!lookups.resolveModel || !lookups.resolveModel(word, &modelId, &byName) || !lookups.modelClass) return false;
  const ModelClass modelClass = lookups.modelClass(modelId);
  // A Trailer value must name a trailer, but a Model value may be anything except an unusable
  // class or a train, so a trailer parked on its own also gets its name.
  const bool usable =
      trailer ? modelClass == kClassTrailer : (modelClass != kClassUnusable && modelClass != kClassTrain);
  if (!usable) return false;
  if (lookups.ideModelName && lookups.ideModelName(modelId, comment, kModelCommentCapacity) && comment[0] != '\0')
    return true;
  // The failed name lookup may have written into the buffer, so it is emptied before the word is
  // tried. A word that did not match by name, such as an id, yields false and leads to the hint.
  comment[0] = '\0';
  return byName && CopyText(comment, kModelCommentCapacity, word);
}

namespace {
// Shared by all calls of RenderCarIni: each one overwrites the previous text, so it must be used
// or copied before the next call, and two renderings must not overlap.
char gRenderText[kRenderCapacity];
}  // namespace

const char* RenderedCarIni() { return gRenderText; }

bool AreaCommentFor(const char* interiorText, const char* xText, const char* yText, const char* zText,
                    const WriterLookups& lookups, char* comment) {
  // A comment already in the file wins over the lookup, for inside cars too, so hand-written notes
  // survive an update.
  if (KeptAreaComment(interiorText, comment)) return true;
  char interior[kTokenLimit];
  WordOrZero(interiorText, interior);
  int32_t interiorNumber = 0;
  // An interior that does not parse counts as outside, just like 0; "3" is inside, and then no
  // area name is looked up.
  const bool inside = ParseSignedDigits(interior, TextLength(interior), &interiorNumber) && interiorNumber != 0;
  float position[3];
  if (inside || !lookups.areaName || !ParseDecimalFloat(xText ? xText : "", &position[0]) ||
      !ParseDecimalFloat(yText ? yText : "", &position[1]) || !ParseDecimalFloat(zText ? zText : "", &position[2]) ||
      !lookups.areaName(0, position, comment)) {
    // Clears whatever an unsuccessful areaName call may have left, so false always comes with an
    // empty comment.
    comment[0] = '\0';
    return false;
  }
  return true;
}

bool RenderCarIni(const CarIniContent& content, int32_t localization, uint32_t* length) {
  // RenderCarText refuses a null length, so a local takes it and the caller may pass null when
  // only the result matters.
  uint32_t rendered = 0;
  const bool ok = RenderCarText(content, localization, gRenderText, kRenderCapacity, &rendered);
  if (length) *length = ok ? rendered : 0;
  return ok;
}

}  // namespace zeb
