// The car INI writer: the layout both tools write, byte for byte, its
// localized comments, the comment column, and the space checks.
#include "config/writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/writer_texts.h"
#include "tools/updater_record.h"

namespace zeb {
namespace {

// ---- Line writers -----------------------------------------------------------------

TEST(Writer, CommentColumn) {
  // Widths from the file layout: the comment lands at column 32.
  struct Case {
    // A tag the loop compares against to choose the writer and its arguments, never the text
    // itself. A row whose tag has no matching test leaves ok false, so it fails instead of passing
    // unnoticed.
    const char* line;
    const char* expected;
  };
  // Tabs stop at multiples of 8. "Color=-1,-1,-1,-1" is 17 columns, so one tab reaches 24 and a
  // second reaches 32. The line break in front of the other keys does not count:
  // "FrontBumper=-2147483648" is 23 columns and gets two tabs, where counting the break would make
  // it 25 and leave one. The widest colour line is 53 columns, already past 32, and still gets one
  // tab to part value from comment.
  const Case cases[] = {
      {"colorDefault", "Color=-1,-1,-1,-1\t\t; -1 = GTA default colour, 0-126 = colour index"},
      {"colorWide", "Color=126,127,100,999\t\t; -1 = GTA default colour, 0-126 = colour index"},
      {"neonOn", "\r\nNeon=255,255,255\t\t; -1 = off; R,G,B = 0-255"},
      {"neonOff", "\r\nNeon=-1,-1,-1\t\t\t; -1 = off; R,G,B = 0-255"},
      {"hydraulics", "\r\nHydraulics=0\t\t\t; 0 = do not install, 1 = install"},
      {"roof", "\r\nRoof=0\t\t\t\t; 0 = no tuning, 1-3 = choose variant"},
      {"frontBumper", "\r\nFrontBumper=12\t\t\t; 0 = no tuning, 1-12 = choose variant"},
      {"wide", "\r\nWheelType=-2147483648\t\t; 0 = no tuning, 1-2147483647 = choose variant"},
      {"wider", "\r\nFrontBumper=-2147483648\t\t; 0 = no tuning, 1-2 = choose variant"},  // 23 columns
      {"colorWidest",
       "Color=-2147483648,-2147483648,-2147483648,-2147483648\t; -1 = GTA default colour, 0-126 = colour index"},
  };
  for (const Case& c : cases) {
    char data[512] = "";
    TextBuffer out{data, sizeof data, 0};
    // Starts at 1 because a counter of 0 makes the variant and fixed writers put the [TUNING]
    // header in front of the line, which would not match the expected texts here.
    int32_t counter = 1;
    const std::string name = c.line;
    const int32_t wideColor[4] = {126, 127, 100, 999}, defaultColor[4] = {-1, -1, -1, -1};
    const int32_t widestColor[4] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    bool ok = false;
    if (name == "colorDefault") ok = WriteColorLine(&out, defaultColor, 1);
    if (name == "colorWide") ok = WriteColorLine(&out, wideColor, 1);
    if (name == "colorWidest") ok = WriteColorLine(&out, widestColor, 1);
    if (name == "neonOn") ok = WriteNeonLine(&out, 255, 255, 255, 1, 1);
    // With the on flag at 0 the components 7, 8, 9 must not show up: the line reads -1,-1,-1
    // whatever colour is stored.
    if (name == "neonOff") ok = WriteNeonLine(&out, 7, 8, 9, 0, 1);
    if (name == "hydraulics") ok = WriteFixedLine(&out, "Hydraulics", 0, &counter, 1);
    if (name == "roof") ok = WriteVariantLine(&out, "Roof", 0, 3, &counter, 1);
    if (name == "frontBumper") ok = WriteVariantLine(&out, "FrontBumper", 12, 12, &counter, 1);
    // The value lies far outside the range named in its own comment and is still written as it
    // stands. The writer does not clamp values to the variant count.
    if (name == "wide") ok = WriteVariantLine(&out, "WheelType", INT_MIN, INT_MAX, &counter, 1);
    if (name == "wider") ok = WriteVariantLine(&out, "FrontBumper", INT_MIN, 2, &counter, 1);
    EXPECT_TRUE(ok) << name;
    // Built from out.length rather than from a terminator, so a length that disagrees with the
    // characters written fails too.
    EXPECT_EQ(std::string(data, out.length), c.expected) << name;
  }
  // Each pair is a width and its tab count, taken on both sides of every step: 7 columns need four
  // tabs to reach 32, while 8 need three. From 24 on the answer stays at one, even for 400, so the
  // comment never touches the value.
  const uint32_t widths[][2] = {{0, 4}, {7, 4}, {8, 3}, {15, 3}, {16, 2}, {23, 2}, {24, 1}, {400, 1}};
  for (const auto& w : widths) EXPECT_EQ(CommentTabs(w[0]), w[1]) << w[0];
}

// The counter holds how many tuning lines have been written so far. A line written at 0 first
// closes the previous line and opens [TUNING], and each written line adds one. A variant count of
// zero or less is a success that writes nothing and leaves the counter alone, so a car with no
// tunable parts gets no header from these calls.
TEST(Writer, VariantAndFixedLines) {
  struct Case {
    const char* key;
    // For the row with count -5 the counter goes in as 0 and must come out as 0, otherwise the
    // next line that is written would lack its section header.
    int32_t value, count, counterBefore, counterAfter;
    // Selects WriteFixedLine, which takes no variant count, so the count column only matters in
    // rows where this is false.
    bool fixed;
    const char* expected;
  };
  // The "nITRO" row shows that the key is matched without regard to case when its comment is
  // chosen, but is written exactly as passed in. Nitro has its own comment with the x2 to manual
  // modes; the other fixed keys share the install comment.
  const Case cases[] = {
      {"Spoiler", 1, 1, 1, 2, false, "\r\nSpoiler=1\t\t\t; 0 = no tuning, 1 = choose variant"},
      {"Spoiler", 0, 4, 3, 4, false, "\r\nSpoiler=0\t\t\t; 0 = no tuning, 1-4 = choose variant"},
      {"Spoiler", 2, 0, 1, 1, false, ""},  // no variants: no line
      {"Spoiler", 2, -5, 0, 0, false, ""},
      {"Paintjob", 2, 3, 0, 1, false, "\r\n\r\n\r\n[TUNING]\r\n\r\nPaintjob=2\t\t\t; 0 = no tuning, 1-3 = choose variant"},
      {"Nitro", 4, 0, 5, 6, true, "\r\nNitro=4\t\t\t\t; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode"},
      {"nITRO", 1, 0, 5, 6, true, "\r\nnITRO=1\t\t\t\t; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode"},
      {"Stereo", 1, 0, 0, 1, true, "\r\n\r\n\r\n[TUNING]\r\n\r\nStereo=1\t\t\t; 0 = do not install, 1 = install"},
      {"Bomb", 0, 0, 9, 10, true, "\r\nBomb=0\t\t\t\t; 0 = do not install, 1 = install"},
  };
  for (const Case& c : cases) {
    char data[512] = "";
    TextBuffer out{data, sizeof data, 0};
    int32_t counter = c.counterBefore;
    // Localization 7 has no texts of its own, so these rows also rely on the fallback to English.
    const bool ok = c.fixed ? WriteFixedLine(&out, c.key, c.value, &counter, 7)
                            : WriteVariantLine(&out, c.key, c.value, c.count, &counter, 7);
    EXPECT_TRUE(ok) << c.key;
    EXPECT_EQ(std::string(data, out.length), c.expected) << c.key << " N=" << c.count;
    EXPECT_EQ(counter, c.counterAfter) << c.key;
  }
}

// Every line writer fails at every buffer size too small for its line, and
// writes nothing past the buffer (the buffers are exactly sized heap blocks,
// watched by the address sanitizer).
TEST(Writer, LineWritersCheckSpaceBeforeEachCharacter) {
  const int32_t color[4] = {-1, 127, 3, -100};
  for (int32_t localization = 1; localization <= 5; ++localization) {
    for (int kind = 0; kind < 4; ++kind) {
      std::string full;
      // The buffer grows by one byte until the writer succeeds. The first success therefore gives
      // the smallest workable size, and every smaller size has been seen to fail.
      for (uint32_t capacity = 1;; ++capacity) {
        std::unique_ptr<char[]> data(new char[capacity]);
        TextBuffer out{data.get(), capacity, 0};
        // Gives the block a terminated, empty text before the writer runs, matching the length of
        // 0 in the TextBuffer.
        data[0] = '\0';
        // Kind 3 starts at 0 so that the [TUNING] header is written as well and has its space
        // checked character by character. The counter is set afresh for each size, so a failed
        // attempt cannot influence the next.
        int32_t counter = kind == 3 ? 0 : 1;
        bool ok = false;
        if (kind == 0) ok = WriteColorLine(&out, color, localization);
        if (kind == 1) ok = WriteNeonLine(&out, 10, 20, 30, 1, localization);
        if (kind == 2) ok = WriteVariantLine(&out, "WheelType", 12, 17, &counter, localization);
        if (kind == 3) ok = WriteFixedLine(&out, "Nitro", 3, &counter, localization);
        // Holds after failures too: length stays below capacity, which leaves room for a
        // terminator at data[length].
        ASSERT_LT(out.length, capacity);
        if (ok) {
          full.assign(data.get(), out.length);
          // One byte more than the text, for the terminator. A larger number would mean the writer
          // refuses a buffer that is big enough, a smaller one that it forgets the terminator.
          EXPECT_EQ(capacity, full.size() + 1) << "kind " << kind << " localization " << localization;
          break;
        }
        // Ends the search if a writer never succeeds, which would otherwise loop without end.
        ASSERT_LT(capacity, 1000u);
      }
    }
  }
}

// ---- Localized comments -------------------------------------------------------------

TEST(Writer, LocalizationPicksComments) {
  struct Case {
    int32_t localization;
    const char* neonComment;
  };
  // Localizations 2 and 3 share the Russian text. Numbers outside 1 to 5, zero and negatives
  // included, select English rather than failing or indexing out of range.
  const Case cases[] = {
      {1, "; -1 = off; R,G,B = 0-255"},       {2, u8"; -1 = выкл; R,G,B = 0-255"},
      {3, u8"; -1 = выкл; R,G,B = 0-255"},    {4, "; -1 = desligado; R,G,B = 0-255"},
      {5, u8"; -1 = 关闭; R,G,B = 0-255"},     {7, "; -1 = off; R,G,B = 0-255"},
      {0, "; -1 = off; R,G,B = 0-255"},       {-3, "; -1 = off; R,G,B = 0-255"},
  };
  for (const Case& c : cases) EXPECT_STREQ(SelectWriterTexts(c.localization).neon, c.neonComment) << c.localization;
}

// ---- Creator files --------------------------------------------------------------------

CarConfig SampleCapture() {
  CarConfig car;
  // Fields not set below stay zero, and the expected files depend on that: neonOn of 0 gives
  // Neon=-1,-1,-1, and the untouched parts hold value 0.
  std::memset(&car, 0, sizeof car);
  car.model = 411;
  car.interior = 0;
  car.x = 1.5f;
  car.y = -12.25f;
  car.z = 10.0f;
  car.angle = 270.0f;
  car.frontBumper = 1;
  car.roof = 0;
  car.spoiler = 3;
  car.wheelType = 12;
  car.nitro = 4;
  car.hydraulics = 1;
  car.stereo = 0;
  car.bomb = 1;
  const int32_t color[4] = {1, 2, 3, 4};
  std::memcpy(car.color, color, sizeof color);
  car.trailerCount = 2;
  car.trailerModel[0] = 435;
  car.trailerAngle[0] = -12.5f;
  car.trailerAngleSet[0] = 1;
  car.trailerModel[1] = 450;
  // Marks the second trailer's angle as unset, so its section has no Angle line at all. That is
  // different from an angle of zero, which would be written as 0.000.
  car.trailerAngleSet[1] = 0;
  for (int c = 0; c < 4; ++c) {
    car.trailerColor[0][c] = -1;
    car.trailerColor[1][c] = 5 + c;
  }
  return car;
}

// The pointers refer to string literals, which live for the whole program, so the struct can be
// returned by value. The second trailer's name stays null, which makes its line fall back to the
// "ID or model name" hint.
CreatorComments SampleComments() {
  CreatorComments comments;
  std::memset(&comments, 0, sizeof comments);
  comments.areaName = "Verona Beach";
  comments.modelName = "Infernus";
  comments.trailerModelName[0] = "Article Trailer";
  // variant counts in written order: Paintjob FrontBumper RearBumper SideSkirt
  // Roof Spoiler Exhaust Hood Grill Lights WheelType
  const int32_t counts[11] = {0, 2, 0, 0, 1, 4, 0, 0, 0, 0, 17};
  // A zero count drops the line of that part from the file. With these numbers only FrontBumper,
  // Roof, Spoiler and WheelType remain, with ranges up to 2, 1, 4 and 17.
  std::memcpy(comments.variantCount, counts, sizeof counts);
  return comments;
}

// Returns "<failed>" in place of the text when the renderer refuses, so callers can compare both
// outcomes as strings. The default capacity is the one meant for creator files; tests pass a
// smaller one to probe the limit.
std::string RenderCreated(const CarConfig& car, const CreatorComments& comments, int32_t localization,
                          uint32_t capacity = kCreatorTextCapacity) {
  std::vector<char> buffer(capacity);
  // A value the renderer has to overwrite. If it succeeded without setting the length, the
  // comparison with strlen below would fail.
  uint32_t length = 12345;
  if (!RenderCreatedCarIni(car, comments, localization, buffer.data(), capacity, &length)) return "<failed>";
  EXPECT_EQ(length, std::strlen(buffer.data()));
  return std::string(buffer.data(), length);
}

// Shared by the creator and updater expectations, since both tools open their files with the same
// banner. Its last two empty lines are the gap that also stands between sections.
const char kBanner[] =
    "; ============================================================\r\n"
    "; ZEBRAWAY V1.2 - PARKED CAR\r\n"
    "; ============================================================\r\n"
    "\r\n"
    "\r\n";

// Coordinates are printed with four decimals and angles with three, so 1.5 becomes 1.5000 and 270
// becomes 270.000. The sample's second trailer shows both optional pieces missing: no Angle line
// because none is set, and the hint instead of a model name.
TEST(Writer, CreatorFileEnglish) {
  const std::string expected = std::string(kBanner) +
                               "[SPAWN]\r\n"
                               "\r\n"
                               "Enabled=1\t\t\t; 0 = off, 1 = on\r\n"
                               "\r\n"
                               "\r\n"
                               "[POSITION]\r\n"
                               "\r\n"
                               "X=1.5000\r\n"
                               "Y=-12.2500\r\n"
                               "Z=10.0000\r\n"
                               "Angle=270.000\r\n"
                               "Interior=0\t\t\t; Verona Beach\r\n"
                               "\r\n"
                               "\r\n"
                               "[VEHICLE]\r\n"
                               "\r\n"
                               "Model=411\t\t\t; Infernus\r\n"
                               "\r\n"
                               "\r\n"
                               "[TUNING]\r\n"
                               "\r\n"
                               "Color=1,2,3,4\t\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "Neon=-1,-1,-1\t\t\t; -1 = off; R,G,B = 0-255\r\n"
                               "FrontBumper=1\t\t\t; 0 = no tuning, 1-2 = choose variant\r\n"
                               "Roof=0\t\t\t\t; 0 = no tuning, 1 = choose variant\r\n"
                               "Spoiler=3\t\t\t; 0 = no tuning, 1-4 = choose variant\r\n"
                               "WheelType=12\t\t\t; 0 = no tuning, 1-17 = choose variant\r\n"
                               "Nitro=4\t\t\t\t; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode\r\n"
                               "Hydraulics=1\t\t\t; 0 = do not install, 1 = install\r\n"
                               "Stereo=0\t\t\t; 0 = do not install, 1 = install\r\n"
                               "Bomb=1\t\t\t\t; 0 = do not install, 1 = install\r\n"
                               "\r\n"
                               "\r\n"
                               "[TRAILER_1]\r\n"
                               "\r\n"
                               "Trailer=435\t\t\t; Article Trailer\r\n"
                               "Angle=-12.500\t\t\t; Trailer angle relative to the preceding vehicle\r\n"
                               "Color=-1,-1,-1,-1\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "\r\n"
                               "\r\n"
                               "[TRAILER_2]\r\n"
                               "\r\n"
                               "Trailer=450\t\t\t; ID or model name\r\n"
                               "Color=5,6,7,8\t\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "\r\n"
                               "\r\n";
  EXPECT_EQ(RenderCreated(SampleCapture(), SampleComments(), 1), expected);
}

TEST(Writer, CreatorFileRussianWithoutTrailersOrNames) {
  CarConfig car = SampleCapture();
  // With no trailers the file still carries a [TRAILER_1] section as a blank form: empty model,
  // angle 0.000 and default colours. The sample's trailer 435 with its -12.5 angle is still in the
  // arrays and must not leak into it.
  car.trailerCount = 0;
  car.interior = 3;
  car.neonOn = 1;
  car.neonRed = 255;
  car.neonGreen = 0;
  car.neonBlue = 128;
  CreatorComments comments = SampleComments();
  // Names can be missing in two ways, null here and empty on the next line. The results differ by
  // key: Interior loses its comment and its tabs, while Model falls back to the localized hint.
  comments.areaName = nullptr;
  comments.modelName = "";
  const std::string expected = std::string(kBanner) +
                               "[SPAWN]\r\n"
                               "\r\n"
                               u8"Enabled=1\t\t\t; 0 = выкл, 1 = вкл\r\n"
                               "\r\n"
                               "\r\n"
                               "[POSITION]\r\n"
                               "\r\n"
                               "X=1.5000\r\n"
                               "Y=-12.2500\r\n"
                               "Z=10.0000\r\n"
                               "Angle=270.000\r\n"
                               "Interior=3\r\n"
                               "\r\n"
                               "\r\n"
                               "[VEHICLE]\r\n"
                               "\r\n"
                               u8"Model=411\t\t\t; ID или название модели\r\n"
                               "\r\n"
                               "\r\n"
                               "[TUNING]\r\n"
                               "\r\n"
                               u8"Color=1,2,3,4\t\t\t; -1 = стандартный цвет, 0-126 = индекс цвета\r\n"
                               u8"Neon=255,0,128\t\t\t; -1 = выкл; R,G,B = 0-255\r\n"
                               u8"FrontBumper=1\t\t\t; 0 = без тюнинга, 1-2 = выбор варианта\r\n"
                               u8"Roof=0\t\t\t\t; 0 = без тюнинга, 1 = выбор варианта\r\n"
                               u8"Spoiler=3\t\t\t; 0 = без тюнинга, 1-4 = выбор варианта\r\n"
                               u8"WheelType=12\t\t\t; 0 = без тюнинга, 1-17 = выбор варианта\r\n"
                               u8"Nitro=4\t\t\t\t; 0 = не устанавливать, 1 = x2, 2 = x5, 3 = x10, 4 = ручной режим\r\n"
                               u8"Hydraulics=1\t\t\t; 0 = не устанавливать, 1 = установить\r\n"
                               u8"Stereo=0\t\t\t; 0 = не устанавливать, 1 = установить\r\n"
                               u8"Bomb=1\t\t\t\t; 0 = не устанавливать, 1 = установить\r\n"
                               "\r\n"
                               "\r\n"
                               "[TRAILER_1]\r\n"
                               "\r\n"
                               u8"Trailer=\t\t\t; ID или название модели\r\n"
                               u8"Angle=0.000\t\t\t; Угол прицепа относительно предыдущего звена\r\n"
                               u8"Color=-1,-1,-1,-1\t\t; -1 = стандартный цвет, 0-126 = индекс цвета\r\n"
                               "\r\n"
                               "\r\n";
  EXPECT_EQ(RenderCreated(car, comments, 3), expected);
  // Localizations 2 and 3 must give the same file byte for byte, not just the same single comment.
  EXPECT_EQ(RenderCreated(car, comments, 2), expected);
}

TEST(Writer, CreatorRefusesNonFiniteNumbers) {
  struct Case {
    const char* what;
    // A lambda without captures converts to this plain function pointer. Each one spoils a single
    // field, so a refusal can be blamed on that field alone.
    void (*spoil)(CarConfig*);
  };
  // NaN and both infinities are refused, since they have no number to write. The trailer count
  // must lie between 0 and kMaxTrailers: 11 and -1 are both refused, while the test above shows
  // that 0 is valid.
  const Case cases[] = {
      {"x", [](CarConfig* c) { c->x = NAN; }},
      {"y", [](CarConfig* c) { c->y = INFINITY; }},
      {"z", [](CarConfig* c) { c->z = -INFINITY; }},
      {"angle", [](CarConfig* c) { c->angle = NAN; }},
      {"trailer angle", [](CarConfig* c) { c->trailerAngle[0] = INFINITY; }},
      {"trailer count", [](CarConfig* c) { c->trailerCount = 11; }},
      {"negative trailer count", [](CarConfig* c) { c->trailerCount = -1; }},
  };
  for (const Case& c : cases) {
    // A fresh sample for every case, so that damage from one row cannot hide whether the next row
    // is refused by itself.
    CarConfig car = SampleCapture();
    c.spoil(&car);
    EXPECT_EQ(RenderCreated(car, SampleComments(), 1), "<failed>") << c.what;
  }
  // An angle that is not set is not written, whatever it holds.
  CarConfig car = SampleCapture();
  // Relies on SampleCapture leaving trailerAngleSet[1] at 0. The first trailer has its flag set,
  // and there a non-finite angle fails the whole file, as the table above checks.
  car.trailerAngle[1] = NAN;
  EXPECT_NE(RenderCreated(car, SampleComments(), 1), "<failed>");
}

// The longest text the creator can produce: every number at its widest, ten
// trailers, and names of 127 characters everywhere.
struct Longest {
  CarConfig car;
  CreatorComments comments;
  // The comments member points into these strings, so a filled Longest must stay where it is: a
  // copy would still point at the original's text, and changing a string can leave its pointer
  // dangling.
  std::string area, model, trailerNames[kMaxTrailers];
};

// Fills the struct in place through a pointer, because the name pointers stored in comments must
// refer to the strings of this same object.
void FillLongest(Longest* l) {
  // Only the two plain structs are cleared. Clearing the whole of Longest would overwrite the
  // std::string members and break them.
  std::memset(&l->car, 0, sizeof l->car);
  std::memset(&l->comments, 0, sizeof l->comments);
  CarConfig& car = l->car;
  car.model = INT_MIN;
  car.interior = INT_MIN;
  // The widest finite float in fixed notation: a sign, 39 digits, the point and four decimals, 45
  // characters in all.
  car.x = car.y = car.z = -FLT_MAX;
  car.angle = -FLT_MAX;
  // Gathers the fields so that one loop can set them all to INT_MIN, whose 11 characters are the
  // most an int32_t can take. A new numeric field has to be added here, or this stops being the
  // longest text.
  int32_t* numbers[] = {&car.frontBumper, &car.sideSkirt, &car.rearBumper, &car.spoiler, &car.exhaust,
                        &car.hood,        &car.roof,      &car.grill,      &car.lights,  &car.wheelType,
                        &car.paintjob,    &car.nitro,     &car.hydraulics, &car.stereo,  &car.bomb,
                        &car.neonRed,     &car.neonGreen, &car.neonBlue};
  for (int32_t* n : numbers) *n = INT_MIN;
  car.neonOn = 1;
  for (int c = 0; c < 4; ++c) car.color[c] = INT_MIN;
  car.trailerCount = kMaxTrailers;
  l->area = std::string(127, 'A');
  l->model = std::string(127, 'M');
  // Taken only after the string has its final content, since assigning to it later could move its
  // characters and leave this pointer stale.
  l->comments.areaName = l->area.c_str();
  l->comments.modelName = l->model.c_str();
  for (int i = 0; i < kMaxTrailers; ++i) {
    car.trailerModel[i] = INT_MIN;
    car.trailerAngle[i] = -FLT_MAX;
    car.trailerAngleSet[i] = 1;
    for (int c = 0; c < 4; ++c) car.trailerColor[i][c] = INT_MIN;
    // The last character differs for each trailer, so a name written into the wrong section is
    // noticed. The total stays at 127 characters, and one digit is enough for indexes 0 to 9.
    l->trailerNames[i] = std::string(126, 'T') + static_cast<char>('0' + i);
    l->comments.trailerModelName[i] = l->trailerNames[i].c_str();
  }
  // A positive count switches every variant line on, and INT_MAX also makes the "1-N" range in the
  // comment as long as it can be.
  for (int i = 0; i < 11; ++i) l->comments.variantCount[i] = INT_MAX;
}

TEST(Writer, LongestCreatorTextFitsInEveryLocalization) {
  static Longest longest;
  FillLongest(&longest);
  uint32_t longestLength = 0;
  for (int32_t localization = 1; localization <= 5; ++localization) {
    const std::string text = RenderCreated(longest.car, longest.comments, localization);
    ASSERT_NE(text, "<failed>") << localization;
    // Keeps the largest size over the five localizations, because the translated comments differ
    // in bytes and the capacity has to suit the longest.
    longestLength = std::max<uint32_t>(longestLength, text.size());
    // Nothing cut: every name in full, every section, the closing line ends.
    EXPECT_NE(text.find("Interior=-2147483648\t\t\t; " + longest.area + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("Model=-2147483648\t\t\t; " + longest.model + "\r\n"), std::string::npos);
    for (int i = 0; i < kMaxTrailers; ++i) {
      // The array index is one less than the section number, so index 0 belongs to [TRAILER_1] and
      // index 9 to [TRAILER_10].
      EXPECT_NE(text.find("[TRAILER_" + std::to_string(i + 1) + "]\r\n\r\nTrailer=-2147483648\t\t\t; " +
                          longest.trailerNames[i] + "\r\n"),
                std::string::npos)
          << i;
    }
    // FLT_MAX is a whole number, so its exact decimal form ends in four zero decimals. Every digit
    // must be there, with no exponent and no cut.
    EXPECT_NE(text.find("X=-340282346638528859811704183484516925440.0000\r\n"), std::string::npos);
    // The first break ends the last Color line and the other two are the empty lines that close a
    // section. Their presence shows that the text reached its end.
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n\r\n\r\n");
    // One byte less than the text needs with its terminator fails whole.
    EXPECT_EQ(RenderCreated(longest.car, longest.comments, localization, text.size()), "<failed>");
    // The exact fit works: text plus terminator, and the output equals the one made with the large
    // buffer.
    EXPECT_EQ(RenderCreated(longest.car, longest.comments, localization, text.size() + 1), text);
  }
  // Far beyond a 4096-byte buffer in Russian, well within the creator's.
  EXPECT_GT(RenderCreated(longest.car, longest.comments, 2).size(), 4095u);
  // Demands more than 1024 spare bytes beyond the longest text. Longer translations or new lines
  // use up this margin, and then kCreatorTextCapacity has to grow.
  EXPECT_LT(longestLength, kCreatorTextCapacity - 1024);
}

// ---- Updater files ---------------------------------------------------------------------

struct FakeModel {
  const char* word;
  int32_t id;
  // Tells a model name from a numeric id. ModelCommentFor uses it when the model has no IDE name:
  // a name can serve as its own comment, whereas an id gives only the hint.
  bool byName;
};
// Model 450 is listed both by id and by the name artict2, so both branches of the missing IDE name
// can be tested on one model. A word that is not listed, such as "unknown", does not resolve at
// all.
const FakeModel kFakeModels[] = {
    {"411", 411, false}, {"infernus", 411, true}, {"435", 435, false}, {"450", 450, false},
    {"449", 449, false}, {"999", 999, false},     {"602", 602, false}, {"artict2", 450, true},
};
// Returned as the IDE name of model 602. At 127 characters it needs a 128-byte buffer with its
// terminator.
std::string gLongIdeName = std::string(127, 'N');
// One entry for each area lookup, shared by all tests in this file. A test that counts lookups has
// to clear it before rendering.
std::vector<std::string> gAreaCalls;

// Matches without regard to case, so "INFERNUS" finds 411. On a miss both outputs stay untouched
// and only the return value is meaningful.
bool FakeResolve(const char* raw, int32_t* id, uint8_t* byName) {
  for (const FakeModel& m : kFakeModels) {
    if (strcasecmp(m.word, raw) == 0) {
      *id = m.id;
      *byName = m.byName ? 1 : 0;
      return true;
    }
  }
  return false;
}
// The tests lean on the difference between 1 and 9: model 602 with class 1 gets a comment on the
// Model line but is refused as a trailer, while 435 with class 9 gets its name in both places.
ModelClass FakeClass(int32_t id) {
  switch (id) {
    case 411:
    case 602:
      return 1;
    case 435:
    case 450:
      return 9;
    case 449:
      return 10;
    default:
      return 0;
  }
}
bool FakeIdeName(int32_t id, char* out, uint32_t size) {
  // Model 450 has no name here although it resolves and has a usable class. That is the case which
  // leads to the word itself or to the hint.
  const char* name = id == 411 ? "infernus" : id == 435 ? "artict1" : id == 602 ? gLongIdeName.c_str() : nullptr;
  // The size includes the terminator, so a name of exactly that length is refused. It fails rather
  // than cutting the name.
  if (!name || std::strlen(name) >= size) return false;
  std::strcpy(out, name);
  return true;
}
bool FakeArea(int32_t interior, const float position[3], char* out) {
  // std::to_string prints six decimals, so an entry reads like "0:100.500000,-20.000000,3.000000".
  // This lets a test check the parsed position and the interior with one comparison.
  gAreaCalls.push_back(std::to_string(interior) + ":" + std::to_string(position[0]) + "," +
                       std::to_string(position[1]) + "," + std::to_string(position[2]));
  // No size is passed in, so the caller's buffer has to hold at least these 12 characters and the
  // terminator. The answer is the same for every position.
  std::strcpy(out, "Verona Beach");
  return true;
}
// The initializers go by position: resolve a word, get its class, get its IDE name, get the area
// name.
const WriterLookups kFakeLookups{FakeResolve, FakeClass, FakeIdeName, FakeArea};

// The updater's record as its reading leaves it: texts of at most 255
// characters.
void Put(char* field, const char* text) {
  // The length must be below the capacity so that strcpy has room for the terminator. On failure
  // the assertion marks the test failed and leaves only this function, so the field keeps its old
  // text and the test runs on.
  ASSERT_LT(std::strlen(text), kUpdaterTextCapacity);
  std::strcpy(field, text);
}
// The colour list must hold at least four values, since the loop reads indexes 0 to 3 without
// asking for its size.
void PutTrailer(UpdaterRecord* record, int index, int32_t headerCount, const char* model, const char* angle,
                const std::vector<int32_t>& color) {
  TrailerRecord& trailer = record->trailer[index];
  trailer.headerCount = headerCount;
  Put(trailer.modelText, model);
  Put(trailer.angleText, angle);
  for (int c = 0; c < 4; ++c) trailer.color[c] = color[c];
}

UpdaterRecord SampleRecord() {
  UpdaterRecord record;
  std::memset(&record, 0, sizeof record);
  // The text carries its own trailing comment, which must not reach the output: the line is
  // written as Enabled=1 with the standard comment.
  Put(record.coreText[kCoreEnabled], "1 ; on");
  Put(record.coreText[kCoreX], "100.5");
  // The blanks matter twice: the file must keep them, giving "Y= -20 ", while the area lookup must
  // still read the text as -20.
  Put(record.coreText[kCoreY], " -20 ");
  Put(record.coreText[kCoreZ], "3");
  Put(record.coreText[kCoreAngle], "90.0");
  Put(record.coreText[kCoreInterior], "0");
  Put(record.coreText[kCoreModel], "411");
  for (int c = 0; c < 4; ++c) record.color[c] = -1;
  record.tuningValid = 1;
  // Both arrays follow the written order. Indexes 0 to 10 are the variant parts from Paintjob to
  // WheelType, then come Nitro, Hydraulics and Stereo. So max[5] = 2 with value[5] = 1 gives
  // "Spoiler=1" with the range 1-2. Bomb is not in the arrays but has a field of its own in the
  // record.
  const int32_t max[14] = {3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 4, 1, 1};
  const int32_t value[14] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
  std::memcpy(record.tuningMax, max, sizeof max);
  std::memcpy(record.tuningValue, value, sizeof value);
  PutTrailer(&record, 0, 1, "435", "-45.5", {1, 1, 1, 1});
  PutTrailer(&record, 2, 1, "450", "0.000", {-1, -1, -1, -1});  // TRAILER_2 missing: a gap
  return record;
}

std::string Render(const UpdaterRecord& record, int32_t localization = 1) {
  uint32_t length = 0;
  if (!RenderUpdaterRecord(record, kFakeLookups, localization, &length)) return "<failed>";
  // RenderedCarIni takes no argument and so refers to one shared result. Copying it into a string
  // here lets a test keep this text while it renders again.
  return std::string(RenderedCarIni(), length);
}

// Unlike the creator, the updater repeats the record's own number texts, so X stays 100.5 and Z
// stays 3. Sections keep the number of their entry: with entry 1 absent, the file goes from
// [TRAILER_1] straight to [TRAILER_3]. Parts with a maximum of 0 are left out.
TEST(Writer, UpdaterFileEnglish) {
  gAreaCalls.clear();
  const std::string expected = std::string(kBanner) +
                               "[SPAWN]\r\n"
                               "\r\n"
                               "Enabled=1\t\t\t; 0 = off, 1 = on\r\n"
                               "\r\n"
                               "\r\n"
                               "[POSITION]\r\n"
                               "\r\n"
                               "X=100.5\r\n"
                               "Y= -20 \r\n"
                               "Z=3\r\n"
                               "Angle=90.0\r\n"
                               "Interior=0\t\t\t; Verona Beach\r\n"
                               "\r\n"
                               "\r\n"
                               "[VEHICLE]\r\n"
                               "\r\n"
                               "Model=411\t\t\t; infernus\r\n"
                               "\r\n"
                               "\r\n"
                               "[TUNING]\r\n"
                               "\r\n"
                               "Color=-1,-1,-1,-1\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "Neon=-1,-1,-1\t\t\t; -1 = off; R,G,B = 0-255\r\n"
                               "Paintjob=2\t\t\t; 0 = no tuning, 1-3 = choose variant\r\n"
                               "Spoiler=1\t\t\t; 0 = no tuning, 1-2 = choose variant\r\n"
                               "Nitro=0\t\t\t\t; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode\r\n"
                               "Hydraulics=1\t\t\t; 0 = do not install, 1 = install\r\n"
                               "Stereo=0\t\t\t; 0 = do not install, 1 = install\r\n"
                               "Bomb=0\t\t\t\t; 0 = do not install, 1 = install\r\n"
                               "\r\n"
                               "\r\n"
                               "[TRAILER_1]\r\n"
                               "\r\n"
                               "Trailer=435\t\t\t; artict1\r\n"
                               "Angle=-45.5\t\t\t; Trailer angle relative to the preceding vehicle\r\n"
                               "Color=1,1,1,1\t\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "\r\n"
                               "\r\n"
                               "[TRAILER_3]\r\n"
                               "\r\n"
                               "Trailer=450\t\t\t; ID or model name\r\n"
                               "Angle=0.000\t\t\t; Trailer angle relative to the preceding vehicle\r\n"
                               "Color=-1,-1,-1,-1\t\t; -1 = GTA default colour, 0-126 = colour index\r\n"
                               "\r\n"
                               "\r\n";
  EXPECT_EQ(Render(SampleRecord()), expected);
  // Interior is 0 and has no comment of its own, so the area name is looked up, and only once for
  // the render.
  ASSERT_EQ(gAreaCalls.size(), 1u);
  EXPECT_EQ(gAreaCalls[0], "0:100.500000,-20.000000,3.000000");
}

TEST(Writer, UpdaterFilePortugueseAndChinese) {
  UpdaterRecord record = SampleRecord();
  // Without valid tuning the whole [TUNING] section disappears, including its Color and Neon
  // lines, even though the record still holds values for them.
  record.tuningValid = 0;
  // Interior text with its own comment keeps that comment. The blanks around it are trimmed, and
  // the value and comment are laid out again with the usual tabs.
  Put(record.coreText[kCoreInterior], "3 ;  Ammu-Nation \t");
  // A header count of 0 means the section was absent, so entry 2 vanishes although its model and
  // angle texts are still in the record.
  record.trailer[2].headerCount = 0;
  PutTrailer(&record, 0, 0, "", "0.000", {-1, -1, -1, -1});  // entry 0 is always written
  const std::string portuguese = std::string(kBanner) +
                                 "[SPAWN]\r\n"
                                 "\r\n"
                                 "Enabled=1\t\t\t; 0 = desativado, 1 = ativado\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[POSITION]\r\n"
                                 "\r\n"
                                 "X=100.5\r\n"
                                 "Y= -20 \r\n"
                                 "Z=3\r\n"
                                 "Angle=90.0\r\n"
                                 "Interior=3\t\t\t; Ammu-Nation\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[VEHICLE]\r\n"
                                 "\r\n"
                                 "Model=411\t\t\t; infernus\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "[TRAILER_1]\r\n"
                                 "\r\n"
                                 "Trailer=\t\t\t; ID ou nome do modelo\r\n"
                                 "Angle=0.000\t\t\t; Angulo do reboque em relacao ao segmento anterior\r\n"
                                 "Color=-1,-1,-1,-1\t\t; -1 = cor padrao GTA, 0-126 = indice de cor\r\n"
                                 "\r\n"
                                 "\r\n";
  EXPECT_EQ(Render(record, 4), portuguese);

  // Reuses the record from above with tuning switched back on, so this half also shows that the
  // stored tuning values survived being ignored.
  record.tuningValid = 1;
  record.neonOn = 1;
  record.neonRed = 10;
  record.neonGreen = 20;
  record.neonBlue = 30;
  record.color[0] = 126;
  const std::string chinese = std::string(kBanner) +
                              "[SPAWN]\r\n"
                              "\r\n"
                              u8"Enabled=1\t\t\t; 0 = 关闭, 1 = 开启\r\n"
                              "\r\n"
                              "\r\n"
                              "[POSITION]\r\n"
                              "\r\n"
                              "X=100.5\r\n"
                              "Y= -20 \r\n"
                              "Z=3\r\n"
                              "Angle=90.0\r\n"
                              "Interior=3\t\t\t; Ammu-Nation\r\n"
                              "\r\n"
                              "\r\n"
                              "[VEHICLE]\r\n"
                              "\r\n"
                              "Model=411\t\t\t; infernus\r\n"
                              "\r\n"
                              "\r\n"
                              "[TUNING]\r\n"
                              "\r\n"
                              u8"Color=126,-1,-1,-1\t\t; -1 = GTA默认颜色, 0-126 = 颜色编号\r\n"
                              u8"Neon=10,20,30\t\t\t; -1 = 关闭; R,G,B = 0-255\r\n"
                              u8"Paintjob=2\t\t\t; 0 = 无改装, 1-3 = 选择款式\r\n"
                              u8"Spoiler=1\t\t\t; 0 = 无改装, 1-2 = 选择款式\r\n"
                              u8"Nitro=0\t\t\t\t; 0 = 不安装, 1 = x2, 2 = x5, 3 = x10, 4 = 手动模式\r\n"
                              u8"Hydraulics=1\t\t\t; 0 = 不安装, 1 = 安装\r\n"
                              u8"Stereo=0\t\t\t; 0 = 不安装, 1 = 安装\r\n"
                              u8"Bomb=0\t\t\t\t; 0 = 不安装, 1 = 安装\r\n"
                              "\r\n"
                              "\r\n"
                              "[TRAILER_1]\r\n"
                              "\r\n"
                              u8"Trailer=\t\t\t; ID 或模型名称\r\n"
                              u8"Angle=0.000\t\t\t; 挂车相对于前一节的角度\r\n"
                              u8"Color=-1,-1,-1,-1\t\t; -1 = GTA默认颜色, 0-126 = 颜色编号\r\n"
                              "\r\n"
                              "\r\n";
  EXPECT_EQ(Render(record, 5), chinese);
}

// The record rules of the Enabled, Interior and Model lines and their comments.
TEST(Writer, UpdaterRecordRules) {
  struct Case {
    const char* enabled;
    const char* interior;
    const char* model;
    const char* x;
    const char* spawnLine;     // expected
    const char* interiorLine;  // expected
    const char* modelLine;     // expected
    // Whether the Interior text should cause exactly one area lookup. It does so for a zero value
    // without a comment, and does not for other values or when the text brings a comment along.
    bool areaLookup;
  };
  // One character over the limit for a word. Such a value is not cut but replaced: both Enabled
  // and Interior fall back to 0, and for Interior the area lookup then applies.
  const std::string longWord(128, '7');
  const std::string word127(127, '7');
  const std::string longComment = std::string(253, 'c');
  // Two characters plus 253 make 255, the longest text Put accepts for a record field.
  const std::string interiorWithLong = "0;" + longComment;
  // Interior is compared as a number, so "+0" and "-0" count as zero yet are written as they
  // stand. The comment begins after the first semicolon: "1 ;;x;" keeps ";x;". An empty or blank
  // comment, as in "0 ;", counts as none. An empty Enabled becomes 0. An empty Model still gets
  // its hint, after four tabs because "Model=" is only 6 columns wide.
  const Case cases[] = {
      {"0", "0", "", "1", "Enabled=0\t", "Interior=0\t\t\t; Verona Beach\r\n", "Model=\t\t\t\t; ID or model name\r\n",
       true},
      {"", " 5", "449", "1", "Enabled=0\t", "Interior=5\r\n", "Model=449\t\t\t; ID or model name\r\n", false},
      {longWord.c_str(), longWord.c_str(), "999", "1", "Enabled=0\t", "Interior=0\t\t\t; Verona Beach\r\n",
       "Model=999\t\t\t; ID or model name\r\n", true},
      {word127.c_str(), "abc", "602", "x", nullptr, "Interior=abc\r\n", nullptr, false},  // X does not parse
      {"1", "0 ;", "INFERNUS", "1", "Enabled=1\t", "Interior=0\t\t\t; Verona Beach\r\n",
       "Model=INFERNUS\t\t\t; infernus\r\n", true},
      {"1", "0 ; \t ", "artict2", "1", "Enabled=1\t", "Interior=0\t\t\t; Verona Beach\r\n",
       "Model=artict2\t\t\t; artict2\r\n", true},  // a usable class, no IDE name: the name as written
      {"1", "+0", "435 ; x", "1", "Enabled=1\t", "Interior=+0\t\t\t; Verona Beach\r\n",
       "Model=435\t\t\t; artict1\r\n", true},
      {"1", "-0", "unknown", "1", "Enabled=1\t", "Interior=-0\t\t\t; Verona Beach\r\n",
       "Model=unknown\t\t\t; ID or model name\r\n", true},
      {"1", "1 ;;x;", "411", "1", "Enabled=1\t", "Interior=1\t\t\t; ;x;\r\n", "Model=411\t\t\t; infernus\r\n", false},
      {"1", interiorWithLong.c_str(), "411", "1", "Enabled=1\t", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    UpdaterRecord record = SampleRecord();
    Put(record.coreText[kCoreEnabled], c.enabled);
    Put(record.coreText[kCoreInterior], c.interior);
    Put(record.coreText[kCoreModel], c.model);
    Put(record.coreText[kCoreX], c.x);
    // Cleared for every row, so the count checked at the end of the loop belongs to this render
    // alone.
    gAreaCalls.clear();
    const std::string text = Render(record);
    ASSERT_NE(text, "<failed>") << c.interior;
    // A null expectation means that the row does not check this line, here and in the two tests
    // below. It also keeps a null pointer from being added to a std::string.
    if (c.spawnLine) {
      // The leading line break ties the match to the start of a line, and the tab at the end of
      // the expected text stops a longer value from passing as this one.
      EXPECT_NE(text.find(std::string("\r\n") + c.spawnLine), std::string::npos) << c.enabled;
    }
    if (c.interiorLine) {
      EXPECT_NE(text.find(std::string("\r\n") + c.interiorLine), std::string::npos) << c.interior;
    }
    if (c.modelLine) {
      EXPECT_NE(text.find(std::string("\r\n") + c.modelLine), std::string::npos) << c.model;
    }
    EXPECT_EQ(gAreaCalls.size(), c.areaLookup ? 1u : 0u) << c.interior;
  }
  // A 127-character word is kept; the long Interior comment is kept whole.
  UpdaterRecord record = SampleRecord();
  // At 127 characters the word is just within the limit, so it is written in full where the
  // 128-character one above turned into 0.
  Put(record.coreText[kCoreEnabled], word127.c_str());
  Put(record.coreText[kCoreInterior], interiorWithLong.c_str());
  const std::string text = Render(record);
  EXPECT_NE(text.find("\r\nEnabled=" + word127 + "\t\t\t; "), std::string::npos);
  EXPECT_NE(text.find("\r\nInterior=0\t\t\t; " + longComment + "\r\n"), std::string::npos);
}

// Comments from names of 127 characters are never cut, for the car and for
// its trailers.
TEST(Writer, ModelCommentsKeepLongNames) {
  char comment[kModelCommentCapacity];
  EXPECT_TRUE(ModelCommentFor("602", false, kFakeLookups, comment));
  EXPECT_EQ(std::string(comment), gLongIdeName);
  EXPECT_FALSE(ModelCommentFor("602", true, kFakeLookups, comment));  // not a trailer
  // A refusal clears the buffer, so the name left there by the first call cannot be mistaken for
  // the answer to this one.
  EXPECT_STREQ(comment, "");
  EXPECT_TRUE(ModelCommentFor(" artict2 ; x", true, kFakeLookups, comment));  // no IDE name: the word
  EXPECT_STREQ(comment, "artict2");
  EXPECT_FALSE(ModelCommentFor("450", true, kFakeLookups, comment));  // by id without a name: the hint
  EXPECT_FALSE(ModelCommentFor("", false, kFakeLookups, comment));
  // A null word is treated like an empty one: no comment, and no lookup through the null pointer.
  EXPECT_FALSE(ModelCommentFor(nullptr, false, kFakeLookups, comment));
  // With no lookups available, even a known id gives no comment. The result is false, not a call
  // through a null function pointer.
  const WriterLookups none{nullptr, nullptr, nullptr, nullptr};
  EXPECT_FALSE(ModelCommentFor("411", false, none, comment));

  UpdaterRecord record = SampleRecord();
  Put(record.coreText[kCoreModel], "602");
  // The same long name taken through a whole render, to show that no step between the lookup and
  // the finished Model line shortens it.
  const std::string text = Render(record);
  EXPECT_NE(text.find("\r\nModel=602\t\t\t; " + gLongIdeName + "\r\n"), std::string::npos);
}

TEST(Writer, UpdaterLongestRecordFitsInEveryLocalization) {
  const std::string text255(255, '9');
  UpdaterRecord record = SampleRecord();
  // Coordinates and angles are written as they stand, so 255 characters is their longest form.
  // Enabled has the limit of 127 characters for a word, so the same text becomes 0 there.
  for (int key : {kCoreX, kCoreY, kCoreZ, kCoreAngle, kCoreEnabled}) Put(record.coreText[key], text255.c_str());
  const std::string interior = "0;" + std::string(253, 'z');
  Put(record.coreText[kCoreInterior], interior.c_str());
  Put(record.coreText[kCoreModel], "602");
  // The maximum of INT_MAX switches every line on and widens its range text, while INT_MIN gives
  // the widest value. Bomb is set separately below because it lies outside these arrays.
  for (int i = 0; i < 14; ++i) {
    record.tuningMax[i] = INT_MAX;
    record.tuningValue[i] = INT_MIN;
  }
  record.bomb = INT_MIN;
  for (int i = 0; i < kMaxTrailers; ++i) {
    PutTrailer(&record, i, 1, text255.c_str(), text255.c_str(), {INT_MIN, INT_MIN, INT_MIN, INT_MIN});
  }
  for (int32_t localization = 1; localization <= 5; ++localization) {
    const std::string text = Render(record, localization);
    ASSERT_NE(text, "<failed>");
    // The last trailer is the one to check, since a text that ran out of room would lose its end
    // first. It also shows that a 255-character trailer text is written whole.
    EXPECT_NE(text.find("[TRAILER_10]\r\n\r\nTrailer=" + text255 + "\t\t\t; "), std::string::npos);
    // Strictly below the capacity, so the terminator still fits after the longest text.
    EXPECT_LT(text.size(), kRenderCapacity);
  }
}

// The layout fails whole at every buffer size below what it needs.
TEST(Writer, LayoutFailsInsteadOfCutting) {
  const CarConfig car = SampleCapture();
  const CreatorComments comments = SampleComments();
  // One localization for each script, English, Russian and Chinese, so the sizes tried also end in
  // the middle of multi-byte characters.
  for (int32_t localization : {1, 3, 5}) {
    const std::string full = RenderCreated(car, comments, localization);
    ASSERT_NE(full, "<failed>");
    // Runs up to and including full.size(), because a buffer with no byte left for the terminator
    // must fail as well.
    for (uint32_t capacity = 1; capacity <= full.size(); ++capacity) {
      // A heap block of exactly the tested size, so that a write one byte too far lands outside it
      // and the address sanitizer can report it.
      std::unique_ptr<char[]> buffer(new char[capacity]);
      // Starts at a value that is neither 0 nor a likely length, so the check after the call
      // proves that a failed render sets the length to 0 and does not leave it alone.
      uint32_t length = 99;
      ASSERT_FALSE(RenderCreatedCarIni(car, comments, localization, buffer.get(), capacity, &length)) << capacity;
      EXPECT_EQ(length, 0u);
    }
  }
}

}  // namespace
}  // namespace zeb
