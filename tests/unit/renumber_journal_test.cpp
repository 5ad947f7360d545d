// The renumber journal: its text, its round trip, rejection of damaged,
// cut-off or forged journals.
#include "tools/renumber_journal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zeb {
namespace {

using namespace std::string_literals;

// Checks that a renumber table survives being written as text and read back, and that altered text
// is refused and leaves no rows. MakeTable plans a table, Build turns it into journal text, and
// Read or Parse hands text to the parser and checks what a refusal leaves behind. Seal puts a
// matching end line under a hand-written body, so that such a journal is judged by its content and
// does not already fail at the checksum. The hand-written rows carry this same run, so this
// constant, kHead, kRow1 and kRow2 have to change together.
const char kRun[] = "20240315_214502";

// The steps depend on each other: numbers follow the sorted row order, and temporary names are
// built from the new numbers. The results of AddRenumberRow are not checked here, so a test that
// relies on the row count has to check it itself, as RoundTrip does for its full table.
std::unique_ptr<RenumberTable> MakeTable(const std::vector<std::string>& listing, int32_t mode,
                                         const char* run = kRun) {
  auto table = std::make_unique<RenumberTable>();
  ClearRenumberTable(table.get());
  for (const std::string& name : listing) AddRenumberRow(table.get(), name.c_str());
  SortRenumberRows(table.get(), mode);
  EXPECT_TRUE(AssignRenumberNumbers(table.get()));
  // A table without rows is given neither temporary names nor a run.
  if (table->count > 0) EXPECT_TRUE(AssignRenumberTempNames(table.get(), run));
  return table;
}

std::string Build(const RenumberTable& table) {
  std::vector<char> buffer(kRenumberJournalCapacity);
  uint32_t length = 0;
  EXPECT_TRUE(BuildRenumberJournal(table, buffer.data(), static_cast<uint32_t>(buffer.size()), &length));
  // Takes exactly the reported length, so a wrong length shows up when the text is compared or
  // parsed.
  return std::string(buffer.data(), length);
}

JournalRead Read(const std::string& text, RenumberTable* table) {
  // 77 is a stale count that a refusal has to reset; a parser that left the table untouched would
  // fail here. Tests reuse one table for many journals, so the run of an earlier valid one has to
  // be gone as well.
  table->count = 77;
  JournalRead read = ParseRenumberJournal(text.data(), static_cast<uint32_t>(text.size()), table);
  if (read != JournalRead::Valid) {
    EXPECT_EQ(table->count, 0u) << "a rejected journal leaves no rows";
    EXPECT_STREQ(table->runId, "");
  }
  return read;
}
bool Parse(const std::string& text, RenumberTable* table) { return Read(text, table) == JournalRead::Valid; }

// The end line for a body, as the format defines it (FNV-1a of the body).
std::string Seal(const std::string& body, const std::string& count) {
  // The bytes are mixed in as unsigned, because a sign-extended 0xC3 would also flip the upper 24
  // bits of the hash. The end line is not part of the hash. The count comes in as text so that
  // cases can write forms such as 02 or +2.
  uint32_t hash = 2166136261u;
  for (unsigned char c : body) {
    hash ^= c;
    hash *= 16777619u;
  }
  char end[32];
  std::snprintf(end, sizeof end, "END %s %08X\r\n", count.c_str(), hash);
  return body + end;
}

void ExpectSameRows(const RenumberTable& a, const RenumberTable& b) {
  // Leaves this function when the counts differ, so the loop does not compare rows that one of the
  // tables lacks. The calling test itself goes on.
  ASSERT_EQ(a.count, b.count);
  EXPECT_STREQ(a.runId, b.runId);
  for (uint32_t i = 0; i < a.count; ++i) {
    EXPECT_EQ(a.rows[i].number, b.rows[i].number) << i;
    EXPECT_EQ(a.rows[i].newNumber, b.rows[i].newNumber) << i;
    EXPECT_STREQ(a.rows[i].oldName, b.rows[i].oldName) << i;
    EXPECT_STREQ(a.rows[i].tempName, b.rows[i].tempName) << i;
    EXPECT_STREQ(a.rows[i].newName, b.rows[i].newName) << i;
  }
}

const std::string kHead = "ZEB_RENUMBER_JOURNAL 2\r\nRUN 20240315_214502\r\nROWS 2\r\n";
// By name, a.ini comes before b.ini: 010_a.ini is the first row and gets 001, 003_b.ini is the
// second and gets 002. The temporary name carries the new number, not the old one.
const std::string kRow1 = "010_a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_a.ini\r\n";
const std::string kRow2 = "003_b.ini\t__ZEB_RENUMBER_20240315_214502_002.tmp\t002_b.ini\r\n";

TEST(RenumberJournal, Text) {
  auto table = MakeTable({"003_b.ini", "010_a.ini"}, kRenumberByName);
  // The expected text is written by hand, so a change of format fails here even when writer and
  // parser change together and still understand each other.
  const std::string twoRows = Seal(kHead + kRow1 + kRow2, "2");
  EXPECT_EQ(Build(*table), twoRows);
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(twoRows, read.get()));
  ExpectSameRows(*table, *read);

  // Nothing to write for an empty table or a buffer that is too small.
  auto empty = MakeTable({}, kRenumberKeepOrder);
  char buffer[64];
  // Starts at 9 so that the refusals below have to set it to 0.
  uint32_t length = 9;
  // Nor for a table without its run.
  auto noRun = MakeTable({"003_b.ini"}, kRenumberKeepOrder);
  noRun->runId[0] = '\0';
  std::vector<char> large(kRenumberJournalCapacity);
  EXPECT_FALSE(BuildRenumberJournal(*noRun, large.data(), static_cast<uint32_t>(large.size()), &length));
  EXPECT_FALSE(BuildRenumberJournal(*empty, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(BuildRenumberJournal(*table, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  // The 53 bytes of header lines would fit into 64, but the first row needs 60 more. No
  // half-written journal may stay in the buffer.
  EXPECT_STREQ(buffer, "");
}

TEST(RenumberJournal, RoundTrip) {
  // 4 + 119 + 4 = 127 characters, the longest name a row takes.
  const std::string long127 = "009_" + std::string(119, 'L') + ".ini";
  auto table = MakeTable({"004_my car.v2.ini", "002_\xC3\xA9t\xC3\xA9.ini", long127, "004_Bus.ini", "002_bus.ini"},
                         kRenumberByName, "20240315_214502_99");
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(Build(*table), read.get()));
  ExpectSameRows(*table, *read);

  // A full table of the longest names fits the journal's capacity.
  std::vector<std::string> listing;
  // The listing runs from 999 down to 001. Keeping the order turns it round, so the files end up
  // with the numbers they already had.
  for (int i = 1; i <= 999; ++i) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d_", 1000 - i);
    listing.push_back(prefix + std::string(119, 'a' + i % 26) + ".ini");
  }
  auto full = MakeTable(listing, kRenumberKeepOrder);
  // Without this check a table that had dropped rows could pass the round trip without filling the
  // journal.
  ASSERT_EQ(full->count, 999u);
  ASSERT_TRUE(Parse(Build(*full), read.get()));
  ExpectSameRows(*full, *read);
}

TEST(RenumberJournal, CutOffOrDamagedJournalsAreRejected) {
  const std::string good = Build(*MakeTable({"004_my car.ini", "002_b.ini", "017_c.ini"}, kRenumberKeepOrder));
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(good, read.get()));
  // The cuts go from the empty text to the loss of the final LF alone, so even the line end after
  // the checksum is required.
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(Parse(good.substr(0, n), read.get())) << "cut at " << n;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string damaged = good;
    // Changes the byte but not the length. In the body this always changes the checksum: the
    // hashes differ after that byte, and the xor and odd multiplication for the equal bytes that
    // follow cannot bring them together again.
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(Parse(damaged, read.get())) << "byte " << i;
  }
  // The checksum covers the body and still matches here, so text after the end line has to be
  // refused by itself.
  EXPECT_FALSE(Parse(good + "x", read.get()));
  EXPECT_FALSE(Parse(good + "\r\n", read.get()));
  EXPECT_EQ(ParseRenumberJournal(nullptr, 10, read.get()), JournalRead::Damaged);
}

// The checksum follows the last space, so END keeps its case. The text needs a checksum with at
// least one letter from A to F; otherwise it comes back unchanged and stays valid.
std::string LowerChecksum(std::string text) {
  for (size_t i = text.rfind(' '); i < text.size(); ++i) text[i] = static_cast<char>(std::tolower(text[i]));
  return text;
}

// Journals whose checksum is right but whose content is not what a run writes.
TEST(RenumberJournal, MalformedJournalsAreRejected) {
  const std::string head = kHead, row1 = kRow1, row2 = kRow2;
  auto read = std::make_unique<RenumberTable>();
  // The unchanged pieces parse, so a case below is refused for what it changes and not for a
  // mistake in the shared strings.
  ASSERT_TRUE(Parse(Seal(head + row1 + row2, "2"), read.get()));
  const std::string run = "RUN 20240315_214502\r\n";
  // Most cases keep the rest of the journal consistent, for example ROWS 02 together with an end
  // count of 02. The repeated old name differs in letter case alone. The NUL case needs its s
  // suffix: without it the literal would stop at 010_a.ini, and the test would see a row with one
  // field.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"the first version", Seal("ZEB_RENUMBER_JOURNAL 1\r\n" + run + "ROWS 2\r\n" + row1 + row2, "2")},
      {"no run", Seal("ZEB_RENUMBER_JOURNAL 2\r\nROWS 2\r\n" + row1 + row2, "2")},
      {"a run that is no run identity", Seal("ZEB_RENUMBER_JOURNAL 2\r\nRUN 2024_1\r\nROWS 2\r\n" + row1 + row2, "2")},
      {"another run than the rows'", Seal("ZEB_RENUMBER_JOURNAL 2\r\nRUN 20240315_214503\r\nROWS 2\r\n" + row1 + row2, "2")},
      {"no rows", Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + "ROWS 0\r\n", "0")},
      {"1000 rows", Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + "ROWS 1000\r\n" + row1 + row2, "1000")},
      {"count with a leading zero", Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + "ROWS 02\r\n" + row1 + row2, "02")},
      {"count with a sign", Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + "ROWS +2\r\n" + row1 + row2, "+2")},
      {"fewer rows than counted", Seal(head + row1, "2")},
      {"end count differs", Seal(head + row1 + row2, "3")},
      {"more rows than counted", Seal(head + row1 + row2 + row2, "2")},
      {"LF line ends", Seal("ZEB_RENUMBER_JOURNAL 2\n" + run + "ROWS 2\r\n" + row1 + row2, "2")},
      {"two fields", Seal(head + "010_a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\r\n" + row2, "2")},
      {"four fields", Seal(head + "010_a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_a.ini\tx\r\n" + row2, "2")},
      {"empty field", Seal(head + "010_a.ini\t\t001_a.ini\r\n" + row2, "2")},
      {"rows swapped", Seal(head + row2 + row1, "2")},
      {"the same new number twice",
       Seal(head + row1 + "003_b.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_b.ini\r\n", "2")},
      {"temporary name of another number", Seal(head + "010_a.ini\t__ZEB_RENUMBER_20240315_214502_002.tmp\t001_a.ini\r\n" + row2, "2")},
      {"temporary name of the first version", Seal(head + "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\r\n" + row2, "2")},
      {"new name not from the old one", Seal(head + "010_a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_b.ini\r\n" + row2, "2")},
      {"new name in another case", Seal(head + "010_a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_A.ini\r\n" + row2, "2")},
      {"old name not numbered", Seal(head + "a.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_a.ini\r\n" + row2, "2")},
      {"old name twice",
       Seal(head + "003_b.ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_b.ini\r\n003_B.ini\t__ZEB_RENUMBER_20240315_214502_002.tmp\t002_B.ini\r\n",
            "2")},
      {"name of 128 characters",
       Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + "ROWS 1\r\n003_" + std::string(120, 'n') +
                ".ini\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_" + std::string(120, 'n') + ".ini\r\n",
            "1")},
      {"NUL in a name", Seal(head + "010_a.ini\0x\t__ZEB_RENUMBER_20240315_214502_001.tmp\t001_a.ini\r\n"s + row2, "2")},
      {"lower-case checksum", LowerChecksum(Seal(head + row1 + row2, "2"))},
      {"no end line", head + row1 + row2},
  };
  // The exact result matters: these journals are damaged, which is kept apart from the
  // NameNotPlain result tested below.
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, read.get()), JournalRead::Damaged) << c.what;
}

// A journal whose rows name anything but files directly in the folder is
// rejected as such, whatever else it holds: nothing it names is ever moved.
TEST(RenumberJournal, PathsAndDevicesAreRejected) {
  auto read = std::make_unique<RenumberTable>();
  const std::string run = "RUN 20240315_214502\r\nROWS 1\r\n";
  // Old and new name are equal and start with 001, the right number for a single row. Number,
  // temporary name and rest therefore agree, and the name itself is left as the reason to refuse.
  for (const std::string& old : {"001_\\..\\..\\..\\x.ini"s, "001_/x.ini"s, "001_C:x.ini"s, "001_x.ini:s.ini"s,
                                 "001_x.ini "s, "001_?.ini"s}) {
    const std::string row = old + "\t__ZEB_RENUMBER_20240315_214502_001.tmp\t" + old + "\r\n";
    EXPECT_EQ(Read(Seal("ZEB_RENUMBER_JOURNAL 2\r\n" + run + row, "1"), read.get()), JournalRead::NameNotPlain) << old;
    // Also behind a row that is in order, and with a checksum that does not fit.
    const std::string two = "ZEB_RENUMBER_JOURNAL 2\r\nRUN 20240315_214502\r\nROWS 2\r\n" + kRow1 + row;
    // The second row repeats the number 001 of kRow1, so it breaks more than one rule. The check
    // therefore accepts either kind of refusal.
    EXPECT_NE(Read(Seal(two, "2"), read.get()), JournalRead::Valid) << old;
  }
}

}  // namespace
}  // namespace zeb
