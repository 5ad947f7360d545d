// The renumber tool's table: which names take part, the two orders and the
// names the files get.
#include "tools/renumber_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zeb {
namespace {

// Checks how file names become a numbered table: which names take part, how the rows are ordered,
// which new and temporary names they get, and how temporary names and backup folder names are read
// back. Rows are added, sorted and then numbered; the numbers follow the row order and step over
// those held by numbered files that were left out. Table supplies a cleared table, and Plan runs
// the three steps for tests that compare old and new names. The small cases spell out their
// results, while the full-table test works out its own with std::stable_sort.
TEST(RenumberPlan, NumberedNames) {
  // A name needs three digits from 001 to 999, an underscore, at least one character and .ini in
  // either case. 0xC9 is the letter I (0x49) with its top bit set, so a case fold that merely
  // masks bits would take that ending for .INI.
  const struct {
    const char* name;
    bool ok;
    int32_t number;
    const char* rest;
  } cases[] = {
      {"007_Infernus.ini", true, 7, "Infernus.ini"},
      {"001_x.ini", true, 1, "x.ini"},  // 9 characters
      {"999_A.INI", true, 999, "A.INI"},
      {"100_my car.v2.Ini", true, 100, "my car.v2.Ini"},
      {"001_.ini.ini", true, 1, ".ini.ini"},
      {"001_.ini", false, 0, nullptr},  // 8 characters
      {"000_x.ini", false, 0, nullptr},
      {"12_x.ini", false, 0, nullptr},
      {"1234_x.ini", false, 0, nullptr},
      {"abc_x.ini", false, 0, nullptr},
      {"001x.ini", false, 0, nullptr},
      {"001_x.txt", false, 0, nullptr},
      {"001_x.ini~", false, 0, nullptr},
      {"001_x.\xC9NI", false, 0, nullptr},  // bytes above 0x7F never fold
      {"-01_x.ini", false, 0, nullptr},
      {"example.ini", false, 0, nullptr},
      {"", false, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Both outputs start with stale values, so a refused name has to reset them to 0 and null.
    int32_t number = 55;
    const char* rest = "stale";
    EXPECT_EQ(IsNumberedIniName(c.name, &number, &rest), c.ok) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    if (c.rest) {
      EXPECT_STREQ(rest, c.rest) << c.name;
    } else {
      EXPECT_EQ(rest, nullptr) << c.name;
    }
  }
  // With a null name the outputs may be null too.
  EXPECT_FALSE(IsNumberedIniName(nullptr, nullptr, nullptr));
}

// Clearing comes before the first AddRenumberRow, so a test starts without rows and without
// numbers held by left-out files.
struct Table {
  std::unique_ptr<RenumberTable> t = std::make_unique<RenumberTable>();
  Table() { ClearRenumberTable(t.get()); }
};

// Lists the names in the given order, orders and names them; returns the
// (old, new) pairs in the new order.
std::vector<std::pair<std::string, std::string>> Plan(const std::vector<std::string>& listing, int32_t mode) {
  Table table;
  for (const std::string& name : listing) {
    // Plan is meant for listings whose names are all accepted; a skipped or overlong name fails
    // here instead of silently shortening the result.
    EXPECT_EQ(AddRenumberRow(table.t.get(), name.c_str()), RenumberListing::Added) << name;
  }
  // Has to come before the numbering, which hands out numbers in the current row order.
  SortRenumberRows(table.t.get(), mode);
  EXPECT_TRUE(AssignRenumberNumbers(table.t.get()));
  std::vector<std::pair<std::string, std::string>> pairs;
  // The names are copied into strings because the table is gone once this function returns.
  for (uint32_t i = 0; i < table.t->count; ++i) pairs.emplace_back(table.t->rows[i].oldName, table.t->rows[i].newName);
  return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(RenumberPlan, BothOrders) {
  // Mode 1 orders by the old number, mode 2 by the text after the prefix and then by the old
  // number. For 003_b.ini and 010_a.ini, mode 1 compares 3 with 10 and gives 001_b.ini, 002_a.ini;
  // mode 2 compares b.ini with a.ini and gives 001_a.ini, 002_b.ini. What is still equal stays in
  // listing order, which is why several cases appear with the listing reversed.
  const struct {
    const char* what;
    std::vector<std::string> listing;
    int32_t mode;
    Pairs expected;
  } cases[] = {
      {"keep order", {"003_b.ini", "010_a.ini"}, 1, {{"003_b.ini", "001_b.ini"}, {"010_a.ini", "002_a.ini"}}},
      {"keep order, other listing", {"010_a.ini", "003_b.ini"}, 1, {{"003_b.ini", "001_b.ini"}, {"010_a.ini", "002_a.ini"}}},
      {"by name", {"003_b.ini", "010_a.ini"}, 2, {{"010_a.ini", "001_a.ini"}, {"003_b.ini", "002_b.ini"}}},
      {"by name, other listing", {"010_a.ini", "003_b.ini"}, 2, {{"010_a.ini", "001_a.ini"}, {"003_b.ini", "002_b.ini"}}},
      {"equal numbers keep the listing order", {"005_X.ini", "005_Y.ini"}, 1,
       {{"005_X.ini", "001_X.ini"}, {"005_Y.ini", "002_Y.ini"}}},
      {"equal numbers keep the listing order, reversed", {"005_Y.ini", "005_X.ini"}, 1,
       {{"005_Y.ini", "001_Y.ini"}, {"005_X.ini", "002_X.ini"}}},
      {"case is ignored", {"001_Zeta.ini", "002_alpha.ini"}, 2,
       {{"002_alpha.ini", "001_alpha.ini"}, {"001_Zeta.ini", "002_Zeta.ini"}}},
      {"'.' sorts below '2'", {"002_Car2.ini", "001_Car.ini"}, 2,
       {{"001_Car.ini", "001_Car.ini"}, {"002_Car2.ini", "002_Car2.ini"}}},
      {"a prefix sorts first", {"001_ab.ini", "002_a.ini"}, 2,
       {{"002_a.ini", "001_a.ini"}, {"001_ab.ini", "002_ab.ini"}}},
      {"equal rests by number", {"004_Bus.ini", "002_bus.ini"}, 2,
       {{"002_bus.ini", "001_bus.ini"}, {"004_Bus.ini", "002_Bus.ini"}}},
      {"equal rests and numbers keep the listing order", {"004_bus.ini", "004_BUS.ini", "004_Bus.ini"}, 2,
       {{"004_bus.ini", "001_bus.ini"}, {"004_BUS.ini", "002_BUS.ini"}, {"004_Bus.ini", "003_Bus.ini"}}},
      // Bytes compare unsigned: 0xC3 (UTF-8 lead byte) sorts after every ASCII letter.
      {"spaces, dots and other bytes", {"003_\xC3\xA9t\xC3\xA9.ini", "009_Zed.ini", "004_my car.v2.ini"}, 2,
       {{"004_my car.v2.ini", "001_my car.v2.ini"},
        {"009_Zed.ini", "002_Zed.ini"},
        {"003_\xC3\xA9t\xC3\xA9.ini", "003_\xC3\xA9t\xC3\xA9.ini"}}},
      {"bytes above 0x7F do not fold", {"001_\xC9.ini", "002_\xE9.ini", "003_\xC8.ini"}, 2,
       {{"003_\xC8.ini", "001_\xC8.ini"}, {"001_\xC9.ini", "002_\xC9.ini"}, {"002_\xE9.ini", "003_\xE9.ini"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Plan(c.listing, c.mode), c.expected) << c.what;
}

TEST(RenumberPlan, NamesAndChanges) {
  Table table;
  for (const char* name : {"001_a.ini", "002_B.INI", "004_c.ini"}) AddRenumberRow(table.t.get(), name);
  SortRenumberRows(table.t.get(), kRenumberKeepOrder);
  ASSERT_TRUE(AssignRenumberNumbers(table.t.get()));
  // The temporary names carry the run: the date, time and counter of its backup folder.
  EXPECT_FALSE(AssignRenumberTempNames(table.t.get(), "2024031_214502"));
  ASSERT_TRUE(AssignRenumberTempNames(table.t.get(), "20240315_214502"));
  const RenumberTable& t = *table.t;
  EXPECT_STREQ(t.runId, "20240315_214502");
  EXPECT_STREQ(t.rows[0].tempName, "__ZEB_RENUMBER_20240315_214502_001.tmp");
  // This row comes from 004_c.ini; the temporary name ends in 003 because it uses the new number.
  EXPECT_STREQ(t.rows[2].tempName, "__ZEB_RENUMBER_20240315_214502_003.tmp");
  // Assigning again replaces the run and the temporary names from the first call.
  ASSERT_TRUE(AssignRenumberTempNames(table.t.get(), "20240315_214502_07"));
  EXPECT_STREQ(t.rows[2].tempName, "__ZEB_RENUMBER_20240315_214502_07_003.tmp");
  // A run with a counter gives the longest form: 15 for the prefix, 18 for the run, 4 for _003 and
  // 4 for .tmp make 41 characters. The constant has to follow if the format grows.
  EXPECT_EQ(std::string(t.rows[2].tempName).size(), kRenumberTempNameMaxLength);
  EXPECT_FALSE(RenumberRowChanges(t.rows[0]));
  EXPECT_FALSE(RenumberRowChanges(t.rows[1]));
  EXPECT_TRUE(RenumberRowChanges(t.rows[2]));
  EXPECT_STREQ(t.rows[2].newName, "003_c.ini");
  // The files 001 and 002 already have their places; 004 moving to 003 is the one change.
  EXPECT_EQ(CountRenumberChanges(t), 1u);

  // A name that differs only in letter case is no change.
  RenumberEntry row{};
  std::snprintf(row.oldName, sizeof row.oldName, "001_a.ini");
  std::snprintf(row.newName, sizeof row.newName, "001_A.INI");
  EXPECT_FALSE(RenumberRowChanges(row));

  // Nothing to do for a sequence without gaps.
  EXPECT_EQ(CountRenumberChanges(*Table().t), 0u);
  // The listing starts with 002_b.ini. Without the sort it would be numbered first, become
  // 001_b.ini and count as a change.
  Table gapless;
  for (const char* name : {"002_b.ini", "001_a.ini", "003_c.ini"}) AddRenumberRow(gapless.t.get(), name);
  SortRenumberRows(gapless.t.get(), kRenumberKeepOrder);
  ASSERT_TRUE(AssignRenumberNumbers(gapless.t.get()));
  EXPECT_EQ(CountRenumberChanges(*gapless.t), 0u);
}

TEST(RenumberPlan, Listing) {
  Table table;
  // 4 + 119 + 4 = 127 characters still fit; the next name has one more and is refused.
  const std::string name127 = "001_" + std::string(119, 'n') + ".ini";
  const std::string name128 = "002_" + std::string(120, 'n') + ".ini";
  ASSERT_EQ(name127.size(), 127u);
  const struct {
    std::string name;
    RenumberListing result;
  } cases[] = {
      {"example.ini", RenumberListing::Skipped}, {"EXAMPLE.INI", RenumberListing::Skipped},
      {"notes.ini", RenumberListing::Skipped},   {"000_x.ini", RenumberListing::Skipped},
      {name127, RenumberListing::Added},         {name128, RenumberListing::NameTooLong},
      {"003_x.ini", RenumberListing::Added},
  };
  for (const auto& c : cases) EXPECT_EQ(AddRenumberRow(table.t.get(), c.name.c_str()), c.result) << c.name;
  ASSERT_EQ(table.t->count, 2u);
  EXPECT_EQ(std::string(table.t->rows[0].oldName), name127);
  EXPECT_EQ(table.t->rows[0].number, 1);
  // No sort is needed, as the listing is already in ascending order. Row 0 takes 1, 2 is held by
  // the overlong name, and row 1 takes 3.
  ASSERT_TRUE(AssignRenumberNumbers(table.t.get()));
  EXPECT_EQ(std::string(table.t->rows[0].newName), name127);
  // The long name keeps 002, so the next file takes 003.
  EXPECT_STREQ(table.t->rows[1].newName, "003_x.ini");

  // 999 rows are taken; the 1000th numbered file is refused, a long name still only left out.
  Table full;
  // All rows share the number 500, which shows that equal old numbers do not stop a file from
  // being added.
  for (int i = 0; i < 999; ++i) {
    ASSERT_EQ(AddRenumberRow(full.t.get(), ("500_f" + std::to_string(i) + ".ini").c_str()), RenumberListing::Added);
  }
  // The limit applies to names that would become rows. An overlong or unnumbered name is still
  // reported as such by the next two calls, although the table is full.
  EXPECT_EQ(AddRenumberRow(full.t.get(), "001_last.ini"), RenumberListing::TableFull);
  EXPECT_EQ(AddRenumberRow(full.t.get(), name128.c_str()), RenumberListing::NameTooLong);
  EXPECT_EQ(AddRenumberRow(full.t.get(), "notes.ini"), RenumberListing::Skipped);
  EXPECT_EQ(full.t->count, 999u);
}

// 999 files with many equal numbers and equal rests, against the ordering
// rules written out with the standard library.
TEST(RenumberPlan, FullTableInBothOrders) {
  std::vector<std::string> listing;
  // A fixed seed and wrapping 32-bit arithmetic give the same listing in each run, so a failure
  // can be repeated.
  uint32_t seed = 12345;
  for (int i = 0; i < 999; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Numbers from 1 to 40 with ten rests allow 400 different names. 999 files therefore contain
    // exact duplicates, and a sort that does not keep equal rows in place can be caught.
    int number = 1 + static_cast<int>((seed >> 8) % 40);
    const char* rests[] = {"Bus", "bus", "Car", "Car2", "car", "Zeta", "alpha", "\xC3\xA9t\xC3\xA9", "a b", "x.y"};
    char name[64];
    std::snprintf(name, sizeof name, "%03d_%s.ini", number, rests[(seed >> 16) % 10]);
    listing.push_back(name);
  }
  // Folds A to Z alone and leaves other bytes as they are, to match the rule for bytes above 0x7F
  // in the tests above.
  auto fold = [](const std::string& s) {
    std::string f = s;
    for (char& c : f) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return f;
  };
  for (int32_t mode : {kRenumberKeepOrder, kRenumberByName}) {
    // Sorts indexes instead of names, so ties keep their listing position and the original
    // spelling can be looked up afterwards.
    std::vector<int> order(listing.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      if (mode == kRenumberByName) {
        // Position 4 is the first character after the digits and the underscore.
        std::string ra = fold(listing[a].substr(4)), rb = fold(listing[b].substr(4));
        // std::string compares char_traits<char>: unsigned bytes, a prefix first.
        if (ra != rb) return ra < rb;
      }
      // Decides in keep-order mode, and in by-name mode when the folded rests are equal. Equal
      // numbers return false both ways, which leaves the pair to the stable sort.
      return std::stoi(listing[a].substr(0, 3)) < std::stoi(listing[b].substr(0, 3));
    });
    Pairs expected;
    for (size_t i = 0; i < order.size(); ++i) {
      char number[24];
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      // Cutting at 3 keeps the underscore: 017_Bus.ini in first place becomes 001 plus _Bus.ini.
      // No file was left out, so the numbers run from 1 to 999 without gaps.
      expected.emplace_back(listing[order[i]], number + listing[order[i]].substr(3));
    }
    EXPECT_EQ(Plan(listing, mode), expected) << "mode " << mode;
  }
}

TEST(RenumberPlan, RowsByOldName) {
  Table table;
  for (const char* name : {"004_Bus.ini", "002_bus.ini", "007_car.ini"}) AddRenumberRow(table.t.get(), name);
  SortRenumberRows(table.t.get(), kRenumberByName);
  ASSERT_TRUE(AssignRenumberNumbers(table.t.get()));
  // 002_bus.ini -> 001_bus.ini, 004_Bus.ini -> 002_Bus.ini, 007_car.ini -> 003_car.ini
  EXPECT_EQ(FindRenumberRow(*table.t, "004_BUS.INI"), 1);
  EXPECT_EQ(FindRenumberRow(*table.t, "002_Bus.ini"), 0);
  // This is the new name of row 2. Lookup goes by old names, so it is not found.
  EXPECT_EQ(FindRenumberRow(*table.t, "003_car.ini"), -1);
}

// Numbered files left out keep their numbers; the others are numbered around
// them, and the run is refused when the numbers run out.
TEST(RenumberPlan, KeptNumbersAreNotGivenTwice) {
  Table table;
  const std::string tooLong = "002_" + std::string(120, 'L') + ".ini";
  const struct {
    std::string name;
    RenumberListing result;
  } listing[] = {
      {"009_a.ini", RenumberListing::Added},      {tooLong, RenumberListing::NameTooLong},
      {"030_??????.ini", RenumberListing::NameUnreadable}, {"003_caf\xE9 .ini", RenumberListing::Added},
      {"001_b.ini", RenumberListing::Added},      {"004_c.ini.", RenumberListing::Skipped},
  };
  for (const auto& c : listing) EXPECT_EQ(AddRenumberRow(table.t.get(), c.name.c_str()), c.result) << c.name;
  SortRenumberRows(table.t.get(), kRenumberKeepOrder);
  // The sorted rows are 1, 3 and 9. The first takes 1, 2 is held, the second takes 3, and the
  // third takes 4, which the skipped name did not reserve.
  ASSERT_TRUE(AssignRenumberNumbers(table.t.get()));
  ASSERT_EQ(table.t->count, 3u);
  EXPECT_STREQ(table.t->rows[0].newName, "001_b.ini");
  EXPECT_STREQ(table.t->rows[1].newName, "003_caf\xE9 .ini");
  EXPECT_STREQ(table.t->rows[2].newName, "004_a.ini");

  Table crowded;
  AddRenumberRow(crowded.t.get(), tooLong.c_str());
  // With 2 held, 998 numbers are left for 998 rows: the first row gets 1, the second 3, and row
  // 997 gets 999.
  for (int i = 0; i < 998; ++i) AddRenumberRow(crowded.t.get(), ("500_f" + std::to_string(i) + ".ini").c_str());
  EXPECT_TRUE(AssignRenumberNumbers(crowded.t.get()));
  EXPECT_STREQ(crowded.t->rows[997].newName, "999_f997.ini");
  AddRenumberRow(crowded.t.get(), "500_last.ini");
  // The added row itself still fits into the table, but 999 rows and the held number would need
  // 1000 numbers.
  EXPECT_FALSE(AssignRenumberNumbers(crowded.t.get())) << "999 rows and one kept number";
}

TEST(RenumberPlan, PlainFileNames) {
  // A plain name has 1 to 127 characters, no path separator, colon, wildcard or control character,
  // and no dot or space at its end. Windows device names are refused in any letter case, also with
  // an extension or a space before it. The match covers the whole part before the dot, so
  // CONSOLE.ini and COM10.ini pass.
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"001_a.ini", true},
      {"007_my car.v2.ini", true},
      {"003_caf\xE9.ini", true},
      {"__ZEB_RENUMBER_20240315_214502_001.tmp", true},
      {"..ini", true},
      {"001_\\..\\..\\..\\x.ini", false},
      {"001_/x.ini", false},
      {"C:x.ini", false},
      {"001_a.ini:stream", false},
      {"..", false},
      {".", false},
      {"...", false},
      {"001_a.ini.", false},
      {"001_a.ini ", false},
      {"030_??????.ini", false},
      {"001_*.ini", false},
      {"001_<a>.ini", false},
      {"001_a|b.ini", false},
      {"001_\"a\".ini", false},
      {"001_\ta.ini", false},
      {"CON", false},
      {"nul.ini", false},
      {"Com1.ini", false},
      {"LPT9", false},
      {"com\xB9.ini", false},
      {"CONOUT$.txt", false},
      {"aux .ini", false},
      {"CONSOLE.ini", true},
      {"COM10.ini", true},
      {"", false},
      {std::string(127, 'n'), true},
      {std::string(128, 'n'), false},
  };
  // The cases ending in .tmp or without an extension show that this check is separate from
  // IsNumberedIniName.
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name.c_str()), c.plain) << c.name;
  EXPECT_FALSE(IsPlainFileName(nullptr));
}

TEST(RenumberPlan, RunIdentityAndTemporaryNames) {
  char run[kRenumberRunIdCapacity];
  EXPECT_TRUE(RenumberRunIdOfFolder("_ZEB_Renumber_Backup_20240315_214502", run));
  EXPECT_STREQ(run, "20240315_214502");
  EXPECT_TRUE(RenumberRunIdOfFolder("_ZEB_Renumber_Backup_20240315_214502_99", run));
  EXPECT_STREQ(run, "20240315_214502_99");
  // The folder prefix has to match in exact case, the time needs six digits, and a counter needs
  // two, so the ending _1 is refused.
  for (const char* other : {"_ZEB_Updater_Backup_20240315_214502", "_ZEB_Renumber_Backup_20240315_21450",
                            "_ZEB_Renumber_Backup_20240315_214502_1", "_ZEB_Renumber_Backup_20240315-214502",
                            "_zeb_renumber_backup_20240315_214502", "_ZEB_Renumber_Backup_"}) {
    EXPECT_FALSE(RenumberRunIdOfFolder(other, run)) << other;
    // In the first pass the buffer still holds 20240315_214502_99 from the call above, so an empty
    // result shows that a refusal clears it.
    EXPECT_STREQ(run, "");
  }

  char temp[kToolNameCapacity];
  // The number is padded to three digits: 42 becomes 042. The calls below show the limits: 0 and
  // 1000 are outside 1 to 999, and x is no run identity.
  ASSERT_TRUE(MakeRenumberTempName("20240315_214502_01", 42, temp));
  EXPECT_STREQ(temp, "__ZEB_RENUMBER_20240315_214502_01_042.tmp");
  EXPECT_FALSE(MakeRenumberTempName("20240315_214502", 0, temp));
  EXPECT_FALSE(MakeRenumberTempName("20240315_214502", 1000, temp));
  EXPECT_FALSE(MakeRenumberTempName("x", 1, temp));

  // Two digits after the time are a counter and three are the number: _07_999.tmp has both, while
  // _01.tmp ends without a number and is refused. Unlike the backup folder, the temporary name is
  // recognised in any letter case.
  const struct {
    const char* name;
    bool ok;
    const char* run;
    uint32_t number;
  } cases[] = {
      {"__ZEB_RENUMBER_20240315_214502_001.tmp", true, "20240315_214502", 1},
      {"__ZEB_RENUMBER_20240315_214502_07_999.tmp", true, "20240315_214502_07", 999},
      {"__zeb_renumber_20240315_214502_010.TMP", true, "20240315_214502", 10},
      {"__ZEB_RENUMBER_001.tmp", false, "", 0},
      {"__ZEB_RENUMBER_20240315_214502_000.tmp", false, "", 0},
      {"__ZEB_RENUMBER_20240315_214502_01.tmp", false, "", 0},
      {"__ZEB_RENUMBER_20240315_214502x001.tmp", false, "", 0},
      {"__ZEB_RENUMBER_20240315_21450a_001.tmp", false, "", 0},
      {"__ZEB_RENUMBER_20240315_214502_001.ini", false, "", 0},
      {"__ZEB_UPDATER_WRITE.tmp", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    // A refused name has to replace 77 with 0, which is not a valid number. The run buffer is
    // shared between the cases, so it has to be emptied as well and must not keep the run of the
    // case before.
    uint32_t number = 77;
    EXPECT_EQ(ParseRenumberTempName(c.name, run, &number), c.ok) << c.name;
    EXPECT_STREQ(run, c.run) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
}

}  // namespace
}  // namespace zeb
