/*
 * Runs the INI reader over file images held in memory and compares its answer with tables from
 * ini_image_cases.h. ReadImage fills a buffer with a marker byte and keeps a guard behind it, and
 * Expected builds the same layout from the wanted text, so one vector comparison finds both a
 * wrong byte and a write past the end. One table holds queries the reader must answer, the other
 * holds queries it must decline with the buffer left as it was. The last two tests call the
 * functions directly with unusual arguments and with byte order marks.
 */
#include "core/ini_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini_image_cases.h"

namespace zeb {
namespace {

// Differs from NUL, so zero padding behind the terminator would also show up as a mismatch.
constexpr uint8_t kUntouched = 0xAB;
constexpr uint32_t kGuard = 8;

// The caller's buffer after the read, with a guard behind it: the reader
// writes the text and its NUL, nothing else.
struct Read {
  bool answered;
  uint32_t count;
  std::vector<uint8_t> buffer;
};

Read ReadImage(const std::string& file, const char* section, const char* key, const std::string& fallback,
               uint32_t size) {
  // The count starts at a value no answer here can match, so a reader that forgets to set it is
  // noticed. The reader is told size, but the vector is kGuard bytes longer, which keeps a small
  // overrun inside owned memory.
  Read read{false, 0xFFFFFFFF, std::vector<uint8_t>(size + kGuard, kUntouched)};
  read.answered = ReadProfileImage(file.data(), static_cast<uint32_t>(file.size()), section, key, fallback.c_str(),
                                   reinterpret_cast<char*>(read.buffer.data()), size, &read.count);
  return read;
}

// The text must be shorter than size + kGuard, or the writes leave the vector. Text "1" with size
// 4 gives '1', NUL and ten marker bytes.
std::vector<uint8_t> Expected(const std::string& text, uint32_t size) {
  std::vector<uint8_t> bytes(size + kGuard, kUntouched);
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<uint8_t>(text[i]);
  bytes[text.size()] = 0;
  return bytes;
}

class AnsweredRead : public ::testing::TestWithParam<inicases::Case> {};

TEST_P(AnsweredRead, GivesTheSystemReadersAnswer) {
  const inicases::Case& c = GetParam();
  ASSERT_TRUE(IsPlainProfileImage(c.file.data(), static_cast<uint32_t>(c.file.size())));
  Read read = ReadImage(c.file, c.section, c.key, c.fallback, c.size);
  ASSERT_TRUE(read.answered);
  // The count leaves out the terminating NUL.
  EXPECT_EQ(read.count, c.expected.size());
  EXPECT_EQ(read.buffer, Expected(c.expected, c.size));
}

// The case name becomes part of the test name, so it must be unique in its table and use
// characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Rules, AnsweredRead, ::testing::ValuesIn(inicases::AnsweredCases()),
                         [](const ::testing::TestParamInfo<inicases::Case>& info) { return info.param.name; });

class UnsureRead : public ::testing::TestWithParam<inicases::UnsureCase> {};

TEST_P(UnsureRead, LeavesTheAnswerToTheSystemReader) {
  const inicases::UnsureCase& c = GetParam();
  // The sentinel is the fallback here, so a reader that copies the fallback before it declines
  // would change the buffer and fail.
  Read read = ReadImage(c.file, c.section, c.key, inicases::Sentinel(), 128);
  EXPECT_FALSE(read.answered);
  EXPECT_EQ(read.buffer, std::vector<uint8_t>(128 + kGuard, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Rules, UnsureRead, ::testing::ValuesIn(inicases::UnsureCases()),
                         [](const ::testing::TestParamInfo<inicases::UnsureCase>& info) { return info.param.name; });

TEST(ProfileImage, QueriesItCannotModelAreLeftToTheSystem) {
  const std::string file = "[SPAWN]\r\nEnabled=1\r\n";
  char out[16];
  uint32_t count = 0;
  const uint32_t length = static_cast<uint32_t>(file.size());
  EXPECT_FALSE(ReadProfileImage(file.data(), length, nullptr, "Enabled", "", out, sizeof out, &count));
  EXPECT_FALSE(ReadProfileImage(file.data(), length, "SPAWN", nullptr, "", out, sizeof out, &count));
  EXPECT_FALSE(ReadProfileImage(file.data(), length, " \t", "Enabled", "", out, sizeof out, &count));
  EXPECT_FALSE(ReadProfileImage(file.data(), length, "SPAWN", "", "", out, sizeof out, &count));
  // Declined for the byte above 0x7F in the fallback, although the key exists and the fallback
  // would not be used.
  EXPECT_FALSE(ReadProfileImage(file.data(), length, "SPAWN", "Enabled", "d\xE9", out, sizeof out, &count));
  EXPECT_FALSE(ReadProfileImage(file.data(), length, "SPAWN", "Enabled", "", out, sizeof out, nullptr));
  // The asked names lose blanks around them, like the file's names.
  ASSERT_TRUE(ReadProfileImage(file.data(), length, " SPAWN\t", "\tEnabled ", "", out, sizeof out, &count));
  EXPECT_EQ(std::string(out), "1");
  // No buffer: nothing written, nothing returned.
  count = 7;
  // A size of 0 still counts as answered. The 7 set before the call proves that the reader stores
  // the 0 itself.
  ASSERT_TRUE(ReadProfileImage(file.data(), length, "SPAWN", "Enabled", "", out, 0, &count));
  EXPECT_EQ(count, 0u);
}

TEST(ProfileImage, ImagesWithAByteOrderMarkOrNulAreNotPlain) {
  EXPECT_TRUE(IsPlainProfileImage("", 0));
  EXPECT_TRUE(IsPlainProfileImage("\xFF", 1));  // too short for a mark
  EXPECT_TRUE(IsPlainProfileImage("\xEF\xBB", 2));
  EXPECT_FALSE(IsPlainProfileImage("\xEF\xBB\xBF", 3));
  EXPECT_FALSE(IsPlainProfileImage("\xFF\xFE", 2));
  EXPECT_FALSE(IsPlainProfileImage("\xFE\xFF", 2));
  // The length of 3 carries the check past the embedded NUL.
  EXPECT_FALSE(IsPlainProfileImage("a\0b", 3));
  EXPECT_TRUE(IsPlainProfileImage("a\xFE\xFF", 3));  // a mark counts only at the start
}

}  // namespace
}  // namespace zeb
