// The updater's reading of a car file and its repair of every value, against
// a small model table of the test's own.
#include "tools/updater_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/model_text.h"
#include "base/text.h"

namespace zeb {
namespace {

// The test's models: 411 Infernus and 560 Sultan (road vehicles that take
// parts), 522 Nrg500 (class 2), 435 Artict1 and 450 Artict2 (trailers), 537
// Freight (train). Everything else is unusable.
struct TestModel {
  int32_t id;
  const char* name;
  ModelClass modelClass;
};
// The class steers the repair: 1 may carry parts, 2 is a usable car without them, 9 is a trailer
// and 10 is refused as a car. Any id absent from this table has class 0.
const TestModel kModels[] = {
    {411, "Infernus", 1}, {560, "Sultan", 1},   {522, "Nrg500", 2},
    {435, "Artict1", 9},  {450, "Artict2", 9}, {537, "Freight", 10},
};

// Turns a raw Model value into an id: takes its first word, tries it as a number, then as a name
// in any letter case. byName may be null; otherwise it is cleared up front, so it is 1 just for a
// match by name. On failure modelId stays untouched.
bool TestResolve(const char* raw, int32_t* modelId, uint8_t* byName) {
  if (byName) *byName = 0;
  char word[kModelWordCapacity];
  if (!ExtractModelWord(raw, word)) return false;
  int32_t id = 0;
  if (ParseModelNumber(word, &id)) {
    *modelId = id;
    // A number is accepted without a look at the table. "400" therefore resolves here and is
    // refused later, when TestClass returns 0 for it.
    return true;
  }
  for (const TestModel& m : kModels) {
    if (TextEqualsFolded(word, m.name)) {
      *modelId = m.id;
      if (byName) *byName = 1;
      return true;
    }
  }
  return false;
}

// Returns 0 for an id that is not in the table, which the reader takes as unusable.
ModelClass TestClass(int32_t id) {
  for (const TestModel& m : kModels) {
    if (m.id == id) return m.modelClass;
  }
  return 0;
}

// Every kind gives the Sultan a different count, so a bound taken from the
// wrong kind shows. The Infernus has no parts but the game's wheels. The
// class-2 model reports parts too: only class 1 may carry them.
int32_t TestVariants(int32_t id, VariantKind kind) {
  // Answers 3 for wheels as well, so a bound of 0 for this model can only come from the reader
  // checking the class itself.
  if (id == 522) return 3;
  if (TestClass(id) != 1) return 0;
  // Comes before the test for the Sultan so that both class-1 cars get wheels; after it, the
  // remaining kinds belong to the Sultan alone.
  if (kind == kVariantWheels) return 17;
  if (id != 560) return 0;
  switch (kind) {
    case kVariantPaintjob: return 2;
    case kVariantFrontBumper: return 3;
    case kVariantRearBumper: return 4;
    case kVariantSideSkirt: return 5;
    case kVariantRoof: return 6;
    case kVariantSpoiler: return 7;
    case kVariantExhaust: return 8;
    case kVariantHood: return 9;
    case kVariantGrill: return 10;
    case kVariantLights: return 11;
    default: return 0;
  }
}

// Handed to the reader with every file, so its model lookups are answered by the small table and
// not by game data.
const ModelQueries kQueries = {TestResolve, TestClass, TestVariants};

// Ends each element with CR LF. An element may be empty, giving a blank line, or hold a CR LF of
// its own, giving two lines.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Reading {
  UpdaterRead result;
  std::unique_ptr<UpdaterRecord> record;
};

// Reads a text into a fresh record and returns both. The record lives on the heap and is owned by
// the returned Reading.
Reading Read(const std::string& text) {
  Reading r{UpdaterRead::Read, std::make_unique<UpdaterRecord>()};
  // A field the reader fails to set keeps this pattern and shows up in the comparisons, where
  // zeroed memory would hide it.
  FillBytes(r.record.get(), 0xA5, sizeof(UpdaterRecord));  // cleared by the reader
  // The length is passed along, so NUL bytes inside the text reach the reader and do not end it
  // early.
  r.result = ReadUpdaterRecord(text.data(), static_cast<uint32_t>(text.size()), kQueries, r.record.get());
  return r;
}

// A complete, valid car: each case replaces or adds lines.
std::vector<std::string> ValidCar() {
  // The list ends inside [VEHICLE], so lines appended to it belong to that section until a header
  // of their own follows.
  return {"[SPAWN]",  "Enabled=1",   "[POSITION]", "X=12.5", "Y=-3",    "Z=1e2",
          "Angle=90", "Interior=0", "[VEHICLE]",  "Model=411"};
}

// Matches whole lines exactly. If from is not found, the lines come back unchanged and the case
// silently tests the valid car. An empty to leaves a blank line, which is how the cases drop a
// key.
std::vector<std::string> Replace(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  for (std::string& line : lines) {
    if (line == from) line = to;
  }
  return lines;
}

TEST(UpdaterRules, TrailerSectionHeaders) {
  // The index is the section number less one, for 1 to 10 with at most one leading zero:
  // "[trailer_05]" gives 4, while 010 has a digit too many. Blanks are ignored around the brackets
  // and just inside them, but not within the name, so "[TRAILER_ 1]" gives -1.
  const struct {
    const char* line;
    int32_t index;
  } cases[] = {
      {"[TRAILER_1]", 0},   {"[trailer_05]", 4},  {"[Trailer_10]", 9},  {"[TRAILER_01]", 0},
      {" \t[ TRAILER_3 ]\t", 2},
      {"[TRAILER_0]", -1},  {"[TRAILER_11]", -1}, {"[TRAILER_010]", -1}, {"[TRAILER_00]", -1},
      {"[TRAILER_]", -1},   {"[TRAILER_1a]", -1}, {"[TRAILER-1]", -1},  {"[TRAILER_ 1]", -1},
      {"TRAILER_1", -1},    {"[TRAILER_1", -1},   {"[SPAWN]", -1},      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TrailerSectionIndex(c.line), c.index) << '"' << c.line << '"';
  EXPECT_EQ(TrailerSectionIndex(nullptr), -1);
}

TEST(UpdaterRules, FirstWordInRange) {
  // Only the first word, ended by a blank or tab, has to be an integer from 0 to the bound. "1 ;
  // on" passes with the word "1"; in "1;on" nothing separates the comment, so the word is no
  // integer. "-0" counts as 0, and 2147483648 fails even at the largest bound because it does not
  // fit 32 bits.
  const struct {
    const char* value;
    int32_t bound;
    bool ok;
  } cases[] = {
      {"1", 1, true},        {"0", 1, true},        {"+1", 1, true},     {"-0", 1, true},
      {"1 ; on", 1, true},   {"\t 1\tx", 1, true},  {"2", 1, false},     {"-1", 1, false},
      {"1;on", 1, false},    {"", 1, false},        {"x", 1, false},     {"255", 255, true},
      {"256", 255, false},   {"2147483648", 2147483647, false},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstWordInRange(c.value, c.bound), c.ok) << '"' << c.value << '"';
  // 127 zeros still parse as 0. One more zero has the same value and is refused for its length
  // alone.
  EXPECT_TRUE(FirstWordInRange(std::string(127, '0').c_str(), 1));
  EXPECT_FALSE(FirstWordInRange(std::string(128, '0').c_str(), 1));  // a first word over 127 characters
}

TEST(UpdaterRules, SectionHeadersSelectTheirSection) {
  const struct {
    const char* header;
    bool spawnRead;  // the Enabled line below it counts
  } cases[] = {
      {"[SPAWN]", true},    {"[ Spawn ]", true}, {"[spawn]", true},  {"\t[SPAWN]  ", true},
      {"[SPAWN_X]", false}, {"[ ]", false},      {"[SPAWNS]", false}, {"[SPAWN] ; x", false},
  };
  for (const auto& c : cases) {
    // The leading [POSITION] makes each text count as a car file; without it, the rows with an
    // unknown header would end as NoCarSection.
    Reading r = Read(Lines({"[POSITION]", c.header, "Enabled=1"}));
    EXPECT_EQ(r.result, UpdaterRead::Read) << c.header;
    EXPECT_EQ(r.record->coreKey[kCoreEnabled].count, c.spawnRead ? 1 : 0) << c.header;
    EXPECT_EQ(r.record->sectionSeen[kSeenSpawn], c.spawnRead ? 1 : 0) << c.header;
  }
  // "[]" is too short for a header: the section before it goes on.
  Reading r = Read(Lines({"[SPAWN]", "[]", "Enabled=1"}));
  EXPECT_EQ(r.record->coreKey[kCoreEnabled].count, 1);
  // The ignored "[]" does not count as a section either.
  EXPECT_EQ(r.record->sectionCount, 1);
  // An unrecognised header ends the section before it and still counts.
  r = Read(Lines({"[SPAWN]", "[OTHER]", "Enabled=1", "[spawn]"}));
  EXPECT_EQ(r.record->coreKey[kCoreEnabled].count, 0);
  // [SPAWN], [OTHER] and [spawn] make three sections, two of them counted as spawn in spite of the
  // letter case. The Enabled line sat under [OTHER] and is lost.
  EXPECT_EQ(r.record->sectionCount, 3);
  EXPECT_EQ(r.record->sectionSeen[kSeenSpawn], 2);
}

TEST(UpdaterRules, LineReader) {
  // CR, LF and CR LF each end a line; the last line needs no end.
  Reading r = Read("[SPAWN]\rEnabled=1\n[POSITION]\r\nX = 4 \n\rY=5\r\n\r\nZ=6");
  ASSERT_EQ(r.result, UpdaterRead::Read);
  EXPECT_STREQ(r.record->coreKey[kCoreEnabled].value, "1");
  // "X = 4 " is stored as "4": blanks go on both sides of the key and the value. The LF CR after
  // it forms an extra empty line, which does no harm.
  EXPECT_STREQ(r.record->coreKey[kCoreX].value, "4");
  EXPECT_STREQ(r.record->coreKey[kCoreY].value, "5");
  EXPECT_STREQ(r.record->coreKey[kCoreZ].value, "6");

  // Keys: case folded, equal length, only in their own section; the first
  // occurrence is kept, later ones only count; the key ends at the first "=".
  r = Read(Lines({"Enabled=1", "[SPAWN]", "ENABLED = a=b ", "enabled=2", "Enable=1", "Enabledx=1",
                  "; Enabled=3", "[POSITION]", "Enabled=4", "Model=411", "\tx\t=\t7\t"}));
  // Two of the lines count: "ENABLED" and "enabled" under [SPAWN]. Enable and Enabledx differ in
  // length, the line with a semicolon has another key, and the last Enabled stands under
  // [POSITION].
  EXPECT_EQ(r.record->coreKey[kCoreEnabled].count, 2);
  EXPECT_STREQ(r.record->coreKey[kCoreEnabled].value, "a=b");
  EXPECT_EQ(r.record->coreKey[kCoreModel].count, 0);
  EXPECT_STREQ(r.record->coreKey[kCoreX].value, "7");

  // A value is kept to 255 characters.
  const std::string longValue(300, 'v');
  r = Read(Lines({"[VEHICLE]", "Model=" + longValue}));
  // A longer value is cut, not refused: of the 300 characters the first 255 stay.
  EXPECT_EQ(std::string(r.record->coreKey[kCoreModel].value), longValue.substr(0, 255));

  // Every field is cleared before a file: nothing of an earlier file stays.
  auto record = std::make_unique<UpdaterRecord>();
  std::string first = Lines({"[SPAWN]", "Enabled=1", "[TUNING]", "Nitro=1"});
  std::string second = Lines({"[POSITION]", "X=1"});
  // Calls the reader directly on one record twice; the Read helper would create a new record and
  // hide leftovers of the first file.
  ReadUpdaterRecord(first.data(), first.size(), kQueries, record.get());
  ReadUpdaterRecord(second.data(), second.size(), kQueries, record.get());
  EXPECT_EQ(record->coreKey[kCoreEnabled].count, 0);
  EXPECT_EQ(record->tuningKey[kPartNitro].count, 0);
  EXPECT_EQ(record->sectionSeen[kSeenSpawn], 0);
  EXPECT_EQ(record->sectionCount, 1);
}

TEST(UpdaterRules, SectionLimit) {
  std::vector<std::string> lines = {"[SPAWN]"};
  // [SPAWN] and NOTE_1 to NOTE_63 make exactly 64 headers. Unknown sections use up the limit like
  // known ones.
  for (int i = 1; i < 64; ++i) lines.push_back("[NOTE_" + std::to_string(i) + "]");
  Reading r = Read(Lines(lines));
  EXPECT_EQ(r.result, UpdaterRead::Read);
  EXPECT_EQ(r.record->sectionCount, 64);
  // The 65th header is too many even though its section has been seen before.
  lines.push_back("[SPAWN]");
  EXPECT_EQ(Read(Lines(lines)).result, UpdaterRead::TooManySections);
}

// Files the updater must leave alone: a rewrite would put a switched-off
// default car in place of their content.
TEST(UpdaterRules, FilesThatAreNotCarTextAreRecognised) {
  const std::string car = Lines(ValidCar());
  // A UTF-16 mark is recognised before NUL bytes are, so the marked text full of them is Utf16Text
  // while the unmarked one is NulByte. One known section, even a lone [TRAILER_2], is enough for
  // Read. The UTF-8 mark spoils the header it precedes, which here was the only one. Texts with
  // NULs are built with an explicit length, since the literal would otherwise end at the first.
  const struct {
    std::string text;
    UpdaterRead result;
  } cases[] = {
      {car, UpdaterRead::Read},
      {"\xFF\xFE" + car, UpdaterRead::Utf16Text},
      {"\xFE\xFF" + car, UpdaterRead::Utf16Text},
      {std::string("\xFF\xFE[\0S\0", 6), UpdaterRead::Utf16Text},
      {std::string("[\0S\0P\0", 6), UpdaterRead::NulByte},  // UTF-16 without a mark
      {car + std::string(1, '\0'), UpdaterRead::NulByte},
      {"", UpdaterRead::NoCarSection},
      {Lines({"[General]", "Enabled=1", "Model=411"}), UpdaterRead::NoCarSection},
      {Lines({"Enabled=1", "X=1"}), UpdaterRead::NoCarSection},
      {"\xEF\xBB\xBF[SPAWN]\r\nEnabled=1\r\n", UpdaterRead::NoCarSection},
      {Lines({"[TRAILER_2]"}), UpdaterRead::Read},
      {Lines({"[tuning]"}), UpdaterRead::Read},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text).result, c.result) << c.text;
}

// One car file and the seven core texts expected after repair. The order of texts is the order of
// the core key constants that index coreText.
struct CoreCase {
  const char* what;
  std::vector<std::string> lines;
  const char* texts[7];  // Enabled, X, Y, Z, Angle, Interior, Model after repair
  int32_t essentialRepair;
};

// A bad essential value is replaced by its default, "0" or an empty Model, sets essentialRepair
// and switches the car off by making Enabled "0"; the good values keep their text. Repeating a key
// makes it bad even when both lines agree.
TEST(UpdaterRules, EssentialValues) {
  const std::vector<std::string> car = ValidCar();
  // Enabled and Interior are judged by their first word and keep their whole text, so "7 ; shop"
  // stays. Coordinates must be numbers throughout, so "12.5 ; here" becomes "0", as does 1e39,
  // which exceeds a float's range of about 3.4e38. A usable model is rewritten as its id:
  // "Sultan;x" becomes "560". An empty Model is no repair as long as Enabled is a valid 0, since
  // such a car is off anyway; with Enabled at 1 or unreadable it is.
  const CoreCase cases[] = {
      {"valid", car, {"1", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"Enabled with a comment keeps its text",
       Replace(car, "Enabled=1", "Enabled=1 ; on"),
       {"1 ; on", "12.5", "-3", "1e2", "90", "0", "411"},
       0},
      {"Enabled +1", Replace(car, "Enabled=1", "Enabled=+1"), {"+1", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"Enabled 0", Replace(car, "Enabled=1", "Enabled=0"), {"0", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"Enabled twice",
       Replace(car, "Enabled=1", "Enabled=1\r\nEnabled=1"),
       {"0", "12.5", "-3", "1e2", "90", "0", "411"},
       1},
      {"Enabled 2", Replace(car, "Enabled=1", "Enabled=2"), {"0", "12.5", "-3", "1e2", "90", "0", "411"}, 1},
      {"Enabled 1;on", Replace(car, "Enabled=1", "Enabled=1;on"), {"0", "12.5", "-3", "1e2", "90", "0", "411"}, 1},
      {"Enabled missing", Replace(car, "Enabled=1", ""), {"0", "12.5", "-3", "1e2", "90", "0", "411"}, 1},
      {"X with trailing blanks", Replace(car, "X=12.5", "X=12.5 \t "), {"1", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"X with a comment", Replace(car, "X=12.5", "X=12.5 ; here"), {"0", "0", "-3", "1e2", "90", "0", "411"}, 1},
      {"X empty", Replace(car, "X=12.5", "X="), {"0", "0", "-3", "1e2", "90", "0", "411"}, 1},
      {"X twice", Replace(car, "X=12.5", "X=1\r\nX=1"), {"0", "0", "-3", "1e2", "90", "0", "411"}, 1},
      {"Z beyond single precision", Replace(car, "Z=1e2", "Z=1e39"), {"0", "12.5", "-3", "0", "90", "0", "411"}, 1},
      {"Angle missing", Replace(car, "Angle=90", ""), {"0", "12.5", "-3", "1e2", "0", "0", "411"}, 1},
      {"Interior with a comment",
       Replace(car, "Interior=0", "Interior=7 ; shop"),
       {"1", "12.5", "-3", "1e2", "90", "7 ; shop", "411"},
       0},
      {"Interior 255", Replace(car, "Interior=0", "Interior=255"), {"1", "12.5", "-3", "1e2", "90", "255", "411"}, 0},
      {"Interior 256", Replace(car, "Interior=0", "Interior=256"), {"0", "12.5", "-3", "1e2", "90", "0", "411"}, 1},
      {"Model by name", Replace(car, "Model=411", "Model=infernus"), {"1", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"Model by name and comment",
       Replace(car, "Model=411", "Model= Sultan;x"),
       {"1", "12.5", "-3", "1e2", "90", "0", "560"},
       0},
      {"Model with leading zeros", Replace(car, "Model=411", "Model=0411"), {"1", "12.5", "-3", "1e2", "90", "0", "411"}, 0},
      {"Model of a train", Replace(car, "Model=411", "Model=Freight"), {"0", "12.5", "-3", "1e2", "90", "0", ""}, 1},
      {"Model unknown", Replace(car, "Model=411", "Model=Batmobile"), {"0", "12.5", "-3", "1e2", "90", "0", ""}, 1},
      {"Model of class 0", Replace(car, "Model=411", "Model=400"), {"0", "12.5", "-3", "1e2", "90", "0", ""}, 1},
      {"Model a trailer", Replace(car, "Model=411", "Model=435"), {"1", "12.5", "-3", "1e2", "90", "0", "435"}, 0},
      {"Model twice", Replace(car, "Model=411", "Model=411\r\nModel=411"), {"0", "12.5", "-3", "1e2", "90", "0", ""}, 1},
      {"Model in [POSITION] only",
       Replace(Replace(car, "Model=411", ""), "Interior=0", "Interior=0\r\nModel=411"),
       {"0", "12.5", "-3", "1e2", "90", "0", ""},
       1},
      {"Model empty, switched on", Replace(car, "Model=411", "Model="), {"0", "12.5", "-3", "1e2", "90", "0", ""}, 1},
      {"Model empty, a valid 0 stays off without repair",
       Replace(Replace(car, "Model=411", "Model= ; none"), "Enabled=1", "Enabled=0"),
       {"0", "12.5", "-3", "1e2", "90", "0", ""},
       0},
      {"Model empty, Enabled invalid",
       Replace(Replace(car, "Model=411", "Model="), "Enabled=1", "Enabled=x"),
       {"0", "12.5", "-3", "1e2", "90", "0", ""},
       1},
  };
  for (const CoreCase& c : cases) {
    Reading r = Read(Lines(c.lines));
    ASSERT_EQ(r.result, UpdaterRead::Read) << c.what;
    // Runs over the seven expected texts, so a further core key needs a wider texts array and a
    // new entry in the rows.
    for (int k = 0; k < kUpdaterCoreKeyCount; ++k) {
      EXPECT_STREQ(r.record->coreText[k], c.texts[k]) << c.what << ", key " << k;
    }
    EXPECT_EQ(r.record->essentialRepair, c.essentialRepair) << c.what;
  }
}

TEST(UpdaterRules, AByteOrderMarkHidesTheFirstHeader) {
  // The three bytes are the UTF-8 byte order mark. They become part of the first line, so
  // "[SPAWN]" is not seen as a header and the Enabled line below it belongs to no section.
  std::string text = "\xEF\xBB\xBF" + Lines(ValidCar());
  Reading r = Read(text);
  // The later headers are intact, so the text is still taken as a car file.
  ASSERT_EQ(r.result, UpdaterRead::Read);
  EXPECT_EQ(r.record->sectionSeen[kSeenSpawn], 0);
  EXPECT_EQ(r.record->coreKey[kCoreEnabled].count, 0);
  // Enabled now counts as missing, so the car is repaired and switched off, while the model from
  // its own section survives.
  EXPECT_STREQ(r.record->coreText[kCoreEnabled], "0");
  EXPECT_EQ(r.record->essentialRepair, 1);
  EXPECT_STREQ(r.record->coreText[kCoreModel], "411");
}

// Lines for a [TUNING] section and the values expected from them. values follows the order of
// kTuningKeyNames, from Paintjob to Stereo, and {} means zeros throughout. neon is red, green,
// blue and the on flag; four times -1 in color means no colour.
struct TuningCase {
  const char* what;
  const char* model;
  std::vector<std::string> tuning;  // lines under [TUNING]
  int32_t values[14];
  int32_t bomb;
  int32_t neon[4];
  int32_t color[4];
};

TEST(UpdaterRules, TuningBlock) {
  // A part value beyond its bound falls back to 0 and is not clamped: Paintjob=3 with two
  // paintjobs gives 0, not 2. Repeated keys are dropped as well. Neon needs three values from 0 to
  // 255 and then sets its flag, so "255, 0 ,10" becomes 255, 0, 10, 1, while one or more -1 leave
  // it off. Color needs all four numbers; "1,2,3" counts as none.
  const TuningCase cases[] = {
      {"Paintjob 3 of two", "560", {"Paintjob=3"}, {}, 0, {0, 0, 0, 0}, {-1, -1, -1, -1}},
      {"Paintjob 2 of two", "560", {"Paintjob=2 ; pj"}, {2}, 0, {0, 0, 0, 0}, {-1, -1, -1, -1}},
      {"each part at its bound",
       "560",
       {"Paintjob=2", "FrontBumper=3", "RearBumper=4", "SideSkirt=5", "Roof=6", "Spoiler=7", "Exhaust=8", "Hood=9",
        "Grill=10", "Lights=11", "WheelType=17", "Nitro=4", "Hydraulics=1", "Stereo=1"},
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 4, 1, 1},
       0,
       {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"each part above its bound",
       "560",
       {"Paintjob=3", "FrontBumper=4", "RearBumper=5", "SideSkirt=6", "Roof=7", "Spoiler=8", "Exhaust=9",
        "Hood=10", "Grill=11", "Lights=12", "WheelType=18", "Nitro=5", "Hydraulics=2", "Stereo=2"},
       {},
       0,
       {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"repeated or negative parts", "560", {"Spoiler=1", "spoiler=1", "Roof=-1", "Hood=x"}, {}, 0, {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"class 2 keeps Hydraulics, drops FrontBumper",
       "Nrg500",
       {"FrontBumper=1", "Hydraulics=1", "Nitro=4", "WheelType=1"},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0},
       0,
       {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"bomb, neon and colours", "411", {"Bomb=1 ; yes", "Neon= 255, 0 ,10", "Color=1,2,3,4 ; c"}, {}, 1,
       {255, 0, 10, 1}, {1, 2, 3, 4}},
      {"bomb 2, mixed neon, short colour", "411", {"Bomb=2", "Neon=-1,0,0", "Color=1,2,3"}, {}, 0, {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"neon off, empty colour", "411", {"Neon=-1,-1,-1", "Color=", "Bomb="}, {}, 0, {0, 0, 0, 0},
       {-1, -1, -1, -1}},
      {"repeated bomb, neon, colour", "411",
       {"Bomb=1", "Bomb=1", "Neon=1,2,3", "Neon=1,2,3", "Color=1,2,3,4", "Color=1,2,3,4"}, {}, 0, {0, 0, 0, 0},
       {-1, -1, -1, -1}},
  };
  for (const TuningCase& c : cases) {
    std::vector<std::string> lines = Replace(ValidCar(), "Model=411", std::string("Model=") + c.model);
    // The header has to precede the tuning lines, which would otherwise fall into the [VEHICLE]
    // section that ends the valid car.
    lines.push_back("[TUNING]");
    lines.insert(lines.end(), c.tuning.begin(), c.tuning.end());
    Reading r = Read(Lines(lines));
    ASSERT_EQ(r.result, UpdaterRead::Read) << c.what;
    const UpdaterRecord& rec = *r.record;
    // Stays 1 even when the parts were dropped, because it tells whether the model is usable and
    // not whether the values were good.
    EXPECT_EQ(rec.tuningValid, 1) << c.what;
    EXPECT_EQ(rec.essentialRepair, 0) << c.what;  // parts, bomb, neon and colour never switch a car off
    for (int k = 0; k < kUpdaterPartKeyCount; ++k) {
      EXPECT_EQ(rec.tuningValue[k], c.values[k]) << c.what << ", " << kTuningKeyNames[k];
    }
    EXPECT_EQ(rec.bomb, c.bomb) << c.what;
    // Gathers the separate neon fields in the order of the expected row, so that one loop can
    // compare them along with the colour.
    const int32_t neon[4] = {rec.neonRed, rec.neonGreen, rec.neonBlue, rec.neonOn};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(neon[i], c.neon[i]) << c.what << ", neon " << i;
      EXPECT_EQ(rec.color[i], c.color[i]) << c.what << ", colour " << i;
    }
  }
}

TEST(UpdaterRules, TuningBoundsFollowTheModel) {
  // The first eleven bounds come from TestVariants and the last three, 4, 1 and 1 for Nitro,
  // Hydraulics and Stereo, are the same for the three models. Model 522 gets 0 for the eleven
  // although TestVariants reports 3, because its class is 2.
  const struct {
    const char* model;
    int32_t tuningModel;
    int32_t max[14];
  } cases[] = {
      {"560", 560, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17, 4, 1, 1}},
      {"Infernus", 411, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 17, 4, 1, 1}},
      {"522", 522, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = Replace(ValidCar(), "Model=411", std::string("Model=") + c.model);
    // The text has no [TUNING] section: the bounds depend on the model alone.
    Reading r = Read(Lines(lines));
    EXPECT_EQ(r.record->tuningValid, 1) << c.model;
    EXPECT_EQ(r.record->tuningModel, c.tuningModel) << c.model;
    for (int k = 0; k < kUpdaterPartKeyCount; ++k) {
      EXPECT_EQ(r.record->tuningMax[k], c.max[k]) << c.model << ", " << kTuningKeyNames[k];
    }
  }
  // Without a usable model the block stays empty, valid values included.
  for (const char* model : {"Model=Freight", "Model=Batmobile", "Model=", ""}) {
    // Covers the ways to lose the model: a train, an unknown name, an empty value and, with the
    // blank line, no Model key.
    std::vector<std::string> lines = Replace(ValidCar(), "Model=411", model);
    lines.insert(lines.end(), {"[TUNING]", "Nitro=1", "Stereo=1"});
    Reading r = Read(Lines(lines));
    EXPECT_EQ(r.record->tuningValid, 0) << model;
    EXPECT_EQ(r.record->tuningModel, 0) << model;
    EXPECT_EQ(r.record->tuningValue[kPartNitro], 0) << model;
    EXPECT_EQ(r.record->tuningMax[kPartNitro], 0) << model;
    // The section was read and counted; what the missing model discards is its values.
    EXPECT_EQ(r.record->sectionSeen[kSeenTuning], 1) << model;
  }
}

// One trailer section, or several, appended to the valid car. index counts from 0, so [TRAILER_1]
// is 0 and [TRAILER_10] is 9.
struct TrailerCase {
  const char* what;
  std::vector<std::string> lines;  // after the valid car
  int32_t index;
  const char* modelText;
  const char* angleText;
  int32_t color[4];
};

TEST(UpdaterRules, Trailers) {
  // A usable trailer is stored as its id, so "artict2 ; box" becomes "450", and its angle keeps
  // the first word as written if it lies within -180 to 180; otherwise it becomes "0.000". Without
  // a usable trailer the angle is reset too, even a good 10, but the colour is judged on its own
  // and stays. A repeated Trailer key or header empties the trailer. Numbers may have gaps:
  // [TRAILER_3] is read without a [TRAILER_2].
  const TrailerCase cases[] = {
      {"complete", {"[TRAILER_1]", "Trailer=435", "Angle=45", "Color=1,2,3,4"}, 0, "435", "45", {1, 2, 3, 4}},
      {"by name, comments after the words",
       {"[trailer_02]", "trailer=artict2 ; box", "ANGLE=-12.5 ; left"},
       1, "450", "-12.5", {-1, -1, -1, -1}},
      {"angle at the limits", {"[TRAILER_1]", "Trailer=435", "Angle=-180"}, 0, "435", "-180", {-1, -1, -1, -1}},
      {"angle beyond 180", {"[TRAILER_1]", "Trailer=435", "Angle=180.5"}, 0, "435", "0.000", {-1, -1, -1, -1}},
      {"angle not a number", {"[TRAILER_1]", "Trailer=435", "Angle=left"}, 0, "435", "0.000", {-1, -1, -1, -1}},
      {"angle twice", {"[TRAILER_1]", "Trailer=435", "Angle=1", "Angle=1"}, 0, "435", "0.000", {-1, -1, -1, -1}},
      {"not a trailer keeps its colour",
       {"[TRAILER_1]", "Trailer=411", "Angle=10", "Color=5,6,7,8"},
       0, "", "0.000", {5, 6, 7, 8}},
      {"unknown trailer", {"[TRAILER_1]", "Trailer=Wagon", "Angle=10"}, 0, "", "0.000", {-1, -1, -1, -1}},
      {"trailer value a comment", {"[TRAILER_1]", "Trailer=; none"}, 0, "", "0.000", {-1, -1, -1, -1}},
      {"trailer twice", {"[TRAILER_1]", "Trailer=435", "Trailer=435"}, 0, "", "0.000", {-1, -1, -1, -1}},
      {"header twice", {"[TRAILER_1]", "Trailer=435", "[TRAILER_1]"}, 0, "", "0.000", {-1, -1, -1, -1}},
      {"a gap before it", {"[TRAILER_1]", "Trailer=435", "[TRAILER_3]", "Trailer=450"}, 2, "450", "0.000",
       {-1, -1, -1, -1}},
      {"colour with a comment", {"[TRAILER_10]", "Color=0,0,0,0 ; x"}, 9, "", "0.000", {0, 0, 0, 0}},
      {"car keys do not count", {"[TRAILER_1]", "Model=435"}, 0, "", "0.000", {-1, -1, -1, -1}},
  };
  for (const TrailerCase& c : cases) {
    std::vector<std::string> lines = ValidCar();
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    Reading r = Read(Lines(lines));
    ASSERT_EQ(r.result, UpdaterRead::Read) << c.what;
    const TrailerRecord& t = r.record->trailer[c.index];
    EXPECT_STREQ(t.modelText, c.modelText) << c.what;
    EXPECT_STREQ(t.angleText, c.angleText) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.color[i], c.color[i]) << c.what << ", colour " << i;
    // A bad trailer must not switch the car off, unlike a bad essential value.
    EXPECT_EQ(r.record->essentialRepair, 0) << c.what;
    for (int n = 0; n < kUpdaterTrailerCount; ++n) {
      // Skips the trailer just compared and any other with a header in the text, such as
      // [TRAILER_1] in the row with a gap. The rest must hold the defaults and not the fill
      // pattern from Read.
      if (n == c.index || r.record->trailer[n].headerCount > 0) continue;
      EXPECT_STREQ(r.record->trailer[n].modelText, "") << c.what << ", trailer " << n + 1;
      EXPECT_STREQ(r.record->trailer[n].angleText, "0.000") << c.what << ", trailer " << n + 1;
      EXPECT_EQ(r.record->trailer[n].color[0], -1) << c.what << ", trailer " << n + 1;
    }
  }
  // [TRAILER_11] is no trailer section: its keys count nowhere.
  std::vector<std::string> lines = ValidCar();
  lines.insert(lines.end(), {"[TRAILER_10]", "Trailer=435", "[TRAILER_11]", "Trailer=450"});
  Reading r = Read(Lines(lines));
  // A count of 1 shows that the unknown header ended [TRAILER_10]; had the section gone on, the
  // second Trailer line would have made it 2 and emptied the model.
  EXPECT_EQ(r.record->trailer[9].trailerKey.count, 1);
  EXPECT_STREQ(r.record->trailer[9].modelText, "435");
}

}  // namespace
}  // namespace zeb
