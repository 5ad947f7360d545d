// The renumber journal: its text, its round trip, rejection of damaged or
// cut-off journals, and where an interrupted run stopped.
#include "tools/renumber_journal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zeb {
namespace {

using namespace std::string_literals;

std::unique_ptr<RenumberTable> MakeTable(const std::vector<std::string>& listing, int32_t mode) {
  auto table = std::make_unique<RenumberTable>();
  table->count = 0;
  for (const std::string& name : listing) AddRenumberRow(table.get(), name.c_str());
  SortRenumberRows(table.get(), mode);
  AssignRenumberNames(table.get());
  return table;
}

std::string Build(const RenumberTable& table) {
  std::vector<char> buffer(kRenumberJournalCapacity);
  uint32_t length = 0;
  EXPECT_TRUE(BuildRenumberJournal(table, buffer.data(), static_cast<uint32_t>(buffer.size()), &length));
  return std::string(buffer.data(), length);
}

bool Parse(const std::string& text, RenumberTable* table) {
  table->count = 77;
  bool ok = ParseRenumberJournal(text.data(), static_cast<uint32_t>(text.size()), table);
  if (!ok) {
    EXPECT_EQ(table->count, 0u) << "a rejected journal leaves no rows";
  }
  return ok;
}

// The end line for a body, as the format defines it (FNV-1a of the body).
std::string Seal(const std::string& body, const std::string& count) {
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
  ASSERT_EQ(a.count, b.count);
  for (uint32_t i = 0; i < a.count; ++i) {
    EXPECT_EQ(a.rows[i].number, b.rows[i].number) << i;
    EXPECT_STREQ(a.rows[i].oldName, b.rows[i].oldName) << i;
    EXPECT_STREQ(a.rows[i].tempName, b.rows[i].tempName) << i;
    EXPECT_STREQ(a.rows[i].newName, b.rows[i].newName) << i;
  }
}

const char kTwoRows[] =
    "ZEB_RENUMBER_JOURNAL 1\r\n"
    "ROWS 2\r\n"
    "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\r\n"
    "003_b.ini\t__ZEB_RENUMBER_002.tmp\t002_b.ini\r\n"
    "END 2 F82B628D\r\n";

TEST(RenumberJournal, Text) {
  auto table = MakeTable({"003_b.ini", "010_a.ini"}, kRenumberByName);
  EXPECT_EQ(Build(*table), kTwoRows);
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(kTwoRows, read.get()));
  ExpectSameRows(*table, *read);

  // Nothing to write for an empty table or a buffer that is too small.
  auto empty = MakeTable({}, kRenumberKeepOrder);
  char buffer[64];
  uint32_t length = 9;
  EXPECT_FALSE(BuildRenumberJournal(*empty, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(BuildRenumberJournal(*table, buffer, sizeof buffer, &length));
  EXPECT_EQ(length, 0u);
  EXPECT_STREQ(buffer, "");
}

TEST(RenumberJournal, RoundTrip) {
  const std::string long127 = "009_" + std::string(119, 'L') + ".ini";
  auto table = MakeTable({"004_my car.v2.ini", "002_\xC3\xA9t\xC3\xA9.ini", long127, "004_Bus.ini", "002_bus.ini"},
                         kRenumberByName);
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(Build(*table), read.get()));
  ExpectSameRows(*table, *read);

  // A full table of the longest names fits the journal's capacity.
  std::vector<std::string> listing;
  for (int i = 1; i <= 999; ++i) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d_", 1000 - i);
    listing.push_back(prefix + std::string(119, 'a' + i % 26) + ".ini");
  }
  auto full = MakeTable(listing, kRenumberKeepOrder);
  ASSERT_EQ(full->count, 999u);
  ASSERT_TRUE(Parse(Build(*full), read.get()));
  ExpectSameRows(*full, *read);
}

TEST(RenumberJournal, CutOffOrDamagedJournalsAreRejected) {
  const std::string good = Build(*MakeTable({"004_my car.ini", "002_b.ini", "017_c.ini"}, kRenumberKeepOrder));
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(good, read.get()));
  for (size_t n = 0; n < good.size(); ++n) {
    EXPECT_FALSE(Parse(good.substr(0, n), read.get())) << "cut at " << n;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::string damaged = good;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x01);
    EXPECT_FALSE(Parse(damaged, read.get())) << "byte " << i;
  }
  EXPECT_FALSE(Parse(good + "x", read.get()));
  EXPECT_FALSE(Parse(good + "\r\n", read.get()));
  EXPECT_FALSE(ParseRenumberJournal(nullptr, 10, read.get()));
}

// Journals whose checksum is right but whose content is not what a run writes.
TEST(RenumberJournal, MalformedJournalsAreRejected) {
  const std::string head = "ZEB_RENUMBER_JOURNAL 1\r\nROWS 2\r\n";
  const std::string row1 = "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\r\n";
  const std::string row2 = "003_b.ini\t__ZEB_RENUMBER_002.tmp\t002_b.ini\r\n";
  auto read = std::make_unique<RenumberTable>();
  ASSERT_TRUE(Parse(Seal(head + row1 + row2, "2"), read.get()));
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"other version", Seal("ZEB_RENUMBER_JOURNAL 2\r\nROWS 2\r\n" + row1 + row2, "2")},
      {"no rows", Seal("ZEB_RENUMBER_JOURNAL 1\r\nROWS 0\r\n", "0")},
      {"1000 rows", Seal("ZEB_RENUMBER_JOURNAL 1\r\nROWS 1000\r\n" + row1 + row2, "1000")},
      {"count with a leading zero", Seal("ZEB_RENUMBER_JOURNAL 1\r\nROWS 02\r\n" + row1 + row2, "02")},
      {"count with a sign", Seal("ZEB_RENUMBER_JOURNAL 1\r\nROWS +2\r\n" + row1 + row2, "+2")},
      {"fewer rows than counted", Seal(head + row1, "2")},
      {"end count differs", Seal(head + row1 + row2, "3")},
      {"more rows than counted", Seal(head + row1 + row2 + row2, "2")},
      {"LF line ends", Seal("ZEB_RENUMBER_JOURNAL 1\nROWS 2\n010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\n" + row2, "2")},
      {"two fields", Seal(head + "010_a.ini\t__ZEB_RENUMBER_001.tmp\r\n" + row2, "2")},
      {"four fields", Seal(head + "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\tx\r\n" + row2, "2")},
      {"empty field", Seal(head + "010_a.ini\t\t001_a.ini\r\n" + row2, "2")},
      {"rows swapped", Seal(head + row2 + row1, "2")},
      {"temporary name of another row", Seal(head + "010_a.ini\t__ZEB_RENUMBER_002.tmp\t001_a.ini\r\n" + row2, "2")},
      {"new name not from the old one", Seal(head + "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_b.ini\r\n" + row2, "2")},
      {"new name in another case", Seal(head + "010_a.ini\t__ZEB_RENUMBER_001.tmp\t001_A.ini\r\n" + row2, "2")},
      {"old name not numbered", Seal(head + "a.ini\t__ZEB_RENUMBER_001.tmp\t001_a.ini\r\n" + row2, "2")},
      {"old name twice",
       Seal(head + "003_b.ini\t__ZEB_RENUMBER_001.tmp\t001_b.ini\r\n003_B.ini\t__ZEB_RENUMBER_002.tmp\t002_B.ini\r\n",
            "2")},
      {"name of 128 characters",
       Seal("ZEB_RENUMBER_JOURNAL 1\r\nROWS 1\r\n003_" + std::string(120, 'n') + ".ini\t__ZEB_RENUMBER_001.tmp\t001_" +
                std::string(120, 'n') + ".ini\r\n",
            "1")},
      {"NUL in a name", Seal(head + "010_a.ini\0x\t__ZEB_RENUMBER_001.tmp\t001_a.ini\r\n"s + row2, "2")},
      {"lower-case checksum", head + row1 + row2 + "END 2 f82b628d\r\n"},
      {"short checksum", head + row1 + row2 + "END 2 F82B628\r\n"},
      {"no end line", head + row1 + row2},
  };
  for (const auto& c : cases) EXPECT_FALSE(Parse(c.text, read.get())) << c.what;
}

TEST(RenumberJournal, WhereAnInterruptedRunStopped) {
  const struct {
    std::vector<bool> temp;
    InterruptedPhase phase;
    uint32_t next;
  } cases[] = {
      {{false, false, false}, InterruptedPhase::None, 0},
      {{true, false, false}, InterruptedPhase::First, 1},
      {{true, true, false}, InterruptedPhase::First, 2},
      {{true, true, true}, InterruptedPhase::Second, 0},
      {{false, true, true}, InterruptedPhase::Second, 1},
      {{false, false, true}, InterruptedPhase::Second, 2},
      {{true}, InterruptedPhase::Second, 0},
      {{true, false, true}, InterruptedPhase::Unclear, 0},
      {{false, true, false}, InterruptedPhase::Unclear, 0},
      {{}, InterruptedPhase::None, 0},
  };
  for (const auto& c : cases) {
    bool temp[8] = {};
    for (size_t i = 0; i < c.temp.size(); ++i) temp[i] = c.temp[i];
    uint32_t next = 99;
    EXPECT_EQ(FindInterruptedPhase(temp, static_cast<uint32_t>(c.temp.size()), &next), c.phase) << c.temp.size();
    EXPECT_EQ(next, c.next);
  }
}

}  // namespace
}  // namespace zeb
