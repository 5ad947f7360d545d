/*
 * Checks the builders that compose whole log lines in a buffer supplied by the caller. Each
 * builder puts "[ZEB] " in front, adds the fields that are present in a fixed order, ends with CR
 * LF and returns false when the line does not fit. The limits are probed with a line that just
 * fits and one that is a character longer. AppendDecimal is tested on its own because it works at
 * a running position and can leave part of a number behind.
 */
#include "core/log_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace zeb {
namespace {

// Written as a difference because 2147483648 does not fit an int32_t, so negating that literal
// would work in a wider type.
constexpr int32_t kMin = -2147483647 - 1;

// A number field is left out just for kAbsent. The value 0, negative values and both ends of the
// range are real values and are printed, so kAbsent must stay distinct from them.
struct EventCase {
  const char* code;
  const char* file;
  int32_t model, interior, value;
  const char* expected;  // null: the line is dropped
};

// A file that is null or empty is left out with its label, and a null code becomes "EVENT". The
// order is file, model, interior, value.
TEST(LogLines, EventLinesWriteOnlyPresentFieldsInFixedOrder) {
  // 600 letters are over the 511-character limit by themselves. The string must outlive the table,
  // because one row keeps a pointer into it.
  const std::string longName(600, 'a');
  const EventCase cases[] = {
      {"STARTUP", nullptr, kAbsent, kAbsent, 1, "[ZEB] STARTUP value=1\r\n"},
      {"STARTUP", "", kAbsent, kAbsent, 1, "[ZEB] STARTUP value=1\r\n"},
      {"X", nullptr, kAbsent, kAbsent, -5, "[ZEB] X value=-5\r\n"},
      {"X", nullptr, kAbsent, kAbsent, kMin, "[ZEB] X value=-2147483648\r\n"},
      {"X", nullptr, kAbsent, kAbsent, 2147483647, "[ZEB] X value=2147483647\r\n"},
      {"X", nullptr, kAbsent, kAbsent, kAbsent, "[ZEB] X\r\n"},
      {"X", nullptr, kAbsent, kAbsent, 0, "[ZEB] X value=0\r\n"},
      {nullptr, nullptr, kAbsent, kAbsent, kAbsent, "[ZEB] EVENT\r\n"},
      {"CONFIG_ADDED", "007_Infernus.ini", 411, 0, -1,
       "[ZEB] CONFIG_ADDED file=007_Infernus.ini model=411 interior=0 value=-1\r\n"},
      {"C", "f.ini", kAbsent, 3, kAbsent, "[ZEB] C file=f.ini interior=3\r\n"},
      {"C", longName.c_str(), kAbsent, kAbsent, 1, nullptr},
  };
  for (const EventCase& c : cases) {
    char line[kLogLineCapacity];
    bool built = BuildEventLine(line, sizeof line, c.code, c.file, c.model, c.interior, c.value);
    if (c.expected) {
      EXPECT_TRUE(built) << c.expected;
      EXPECT_STREQ(line, c.expected);
    } else {
      // The buffer is not compared after a refusal, so callers should go by the return value.
      EXPECT_FALSE(built) << c.code;
    }
  }
}

TEST(LogLines, ALineOfExactly511CharactersFitsAndOneMoreIsDropped) {
  char line[kLogLineCapacity];
  std::string code(503, 'C');  // "[ZEB] " + 503 + CR LF = 511
  ASSERT_TRUE(BuildEventLine(line, sizeof line, code.c_str(), nullptr, kAbsent, kAbsent, kAbsent));
  EXPECT_EQ(std::string(line), "[ZEB] " + code + "\r\n");
  // With 504 letters the line has 512 characters, which leaves no room for the NUL.
  code += 'C';
  EXPECT_FALSE(BuildEventLine(line, sizeof line, code.c_str(), nullptr, kAbsent, kAbsent, kAbsent));
  // The number pushes an otherwise fitting line over the limit.
  std::string file(511 - 6 - 1 - 6 - 2 - 7 - 1, 'f');  // "[ZEB] C file=" .. " value=5" CR LF
  // The fixed parts take 23 characters, so the file name has 488. One digit brings the line to
  // 511, and the second digit of 55 makes it 512.
  ASSERT_TRUE(BuildEventLine(line, sizeof line, "C", file.c_str(), kAbsent, kAbsent, 5));
  EXPECT_EQ(std::string(line).size(), 511u);
  EXPECT_FALSE(BuildEventLine(line, sizeof line, "C", file.c_str(), kAbsent, kAbsent, 55));
}

TEST(LogLines, AppendDecimalWritesWhileThereIsRoomAndStaysTerminated) {
  struct Case {
    uint32_t capacity, start;
    int32_t value;
    bool result;
    const char* text;
    uint32_t end;
  } cases[] = {
      {16, 0, 0, true, "0", 1},
      {16, 0, -5, true, "-5", 2},
      {16, 0, kMin, true, "-2147483648", 11},
      {12, 0, kMin, true, "-2147483648", 11},   // exactly fills the buffer
      {11, 0, kMin, false, "-214748364", 10},   // the last digit does not fit
      {4, 2, 123, false, "ab1", 3},
      {3, 2, 7, false, "ab", 2},
  };
  for (const Case& c : cases) {
    // The real buffer has 16 bytes even when a smaller capacity is passed, so an overrun stays in
    // owned memory. A start of 0 overwrites "ab", and "0" compares equal just because a new NUL
    // replaces the 'b'.
    char buffer[16] = "ab";
    uint32_t position = c.start;
    // On failure the digits already written stay and the position stands on the NUL. With capacity
    // 4 and start 2, the number 123 gets room for one digit: the text is "ab1", the position 3 and
    // the result false. A caller must therefore drop the line or restore the position itself.
    EXPECT_EQ(AppendDecimal(buffer, c.capacity, &position, c.value), c.result) << c.value;
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(position, c.end);
  }
  uint32_t position = 0;
  EXPECT_FALSE(AppendDecimal(nullptr, 8, &position, 1));
}

TEST(LogLines, FileErrorAndSubsystemLines) {
  char line[kLogLineCapacity];
  ASSERT_TRUE(BuildFileErrorLine(line, sizeof line, "WRITE_FAILED", "a.ini", "disk"));
  EXPECT_STREQ(line, "[ZEB] WRITE_FAILED file=a.ini reason=disk\r\n");
  // A null code becomes "FILE_ERROR", and the null file and empty reason vanish with their labels.
  ASSERT_TRUE(BuildFileErrorLine(line, sizeof line, nullptr, nullptr, ""));
  EXPECT_STREQ(line, "[ZEB] FILE_ERROR\r\n");

  ASSERT_TRUE(BuildSubsystemDisabledLine(line, sizeof line, "CREATOR"));
  EXPECT_STREQ(line, "[ZEB] SUBSYSTEM_DISABLED subsystem=CREATOR reason=GetAsyncKeyState_unavailable\r\n");
  ASSERT_TRUE(BuildSubsystemDisabledLine(line, sizeof line, nullptr));
  EXPECT_STREQ(line, "[ZEB] SUBSYSTEM_DISABLED subsystem=UNKNOWN reason=GetAsyncKeyState_unavailable\r\n");
  // An empty name is not treated like null: it is printed as nothing after "subsystem=", while
  // null gives "UNKNOWN".
  ASSERT_TRUE(BuildSubsystemDisabledLine(line, sizeof line, ""));
  EXPECT_STREQ(line, "[ZEB] SUBSYSTEM_DISABLED subsystem= reason=GetAsyncKeyState_unavailable\r\n");
}

struct IssueCase {
  const char *code, *file, *section, *key, *value, *reason, *fallback;
  const char* expected;
};

// A null value is printed as <MISSING> without quotes and an empty one as "", so the log tells a
// missing key from an empty one. A fallback is left out when null but printed as "" when empty.
// Section and key are left out in both cases.
TEST(LogLines, IniIssueLines) {
  const IssueCase cases[] = {
      {"INI_FALLBACK", "zeb.ini", "SETTINGS", "Localization", nullptr, "missing", "1",
       "[ZEB] INI_FALLBACK file=zeb.ini section=SETTINGS key=Localization value=<MISSING> reason=missing "
       "fallback=\"1\"\r\n"},
      {"INI_FALLBACK", "a.ini", "POSITION", "X", "", "empty", "0",
       "[ZEB] INI_FALLBACK file=a.ini section=POSITION key=X value=\"\" reason=empty fallback=\"0\"\r\n"},
      {"INI_REJECT", "a.ini", nullptr, "", "1x", "bad", nullptr,
       "[ZEB] INI_REJECT file=a.ini value=\"1x\" reason=bad\r\n"},
      {nullptr, nullptr, nullptr, nullptr, "v", nullptr, "",
       "[ZEB] INI_ISSUE value=\"v\" fallback=\"\"\r\n"},
  };
  for (const IssueCase& c : cases) {
    char line[kIniIssueLineCapacity];
    ASSERT_TRUE(BuildIniIssueLine(line, sizeof line, c.code, c.file, c.section, c.key, c.value, c.reason,
                                  c.fallback));
    EXPECT_STREQ(line, c.expected);
  }
}

TEST(LogLines, IniIssueLineUpTo767CharactersFits) {
  char line[kIniIssueLineCapacity];
  // "[ZEB] C value=\"" + v + "\"" CR LF = 18 + v
  std::string value(767 - 18, 'v');
  // The 18 fixed characters are "[ZEB] " (6), "C" (1), " value=" (7), two quotes and CR LF. 749
  // letters reach 767, and one more is refused.
  ASSERT_TRUE(BuildIniIssueLine(line, sizeof line, "C", nullptr, nullptr, nullptr, value.c_str(), nullptr, nullptr));
  EXPECT_EQ(std::string(line).size(), 767u);
  value += 'v';
  EXPECT_FALSE(BuildIniIssueLine(line, sizeof line, "C", nullptr, nullptr, nullptr, value.c_str(), nullptr, nullptr));
}

TEST(LogLines, SessionTimePadsEveryPart) {
  char line[kLogLineCapacity];
  // The parts are given as year, month, day, hour, minute, second. Month to second are padded to
  // two digits, so 3 becomes "03".
  ASSERT_TRUE(BuildSessionTimeLine(line, sizeof line, {2024, 3, 7, 5, 4, 9}));
  EXPECT_STREQ(line, "[ZEB] SESSION_TIME local=2024-03-07 05:04:09\r\n");
  ASSERT_TRUE(BuildSessionTimeLine(line, sizeof line, {1999, 12, 31, 23, 59, 58}));
  EXPECT_STREQ(line, "[ZEB] SESSION_TIME local=1999-12-31 23:59:58\r\n");
}

}  // namespace
}  // namespace zeb
