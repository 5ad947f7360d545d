/*
 * Checks that appending to a bounded buffer is all or nothing and that folded comparisons change
 * ASCII letters alone.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

TEST(Text, AppendDropsAPieceThatDoesNotFitWhole) {
  char buffer[8];
  uint32_t position = 0;
  ASSERT_TRUE(AppendText(buffer, sizeof buffer, &position, "abc"));
  EXPECT_FALSE(AppendText(buffer, sizeof buffer, &position, "defgh"));  // needs 9 bytes with the terminator
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(position, 3u);
  // Three characters plus four plus the terminator make 8.
  EXPECT_TRUE(AppendText(buffer, sizeof buffer, &position, "defg"));  // exactly fills the buffer
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_FALSE(AppendChar(buffer, sizeof buffer, &position, 'x'));
}

TEST(Text, ComparisonsFoldOnlyAsciiLetters) {
  EXPECT_TRUE(TextEqualsFolded("KERNEL32.DLL", "kernel32.dll"));
  EXPECT_FALSE(TextEqualsFolded("kernel32.dll", "kernel32.dl"));
  EXPECT_FALSE(TextEqualsFolded("\xC4", "\xE4"));  // non-ASCII bytes are not folded
  // These two differ by 0x20, just like a letter's two cases, so folding by that bit alone would
  // match them.
  EXPECT_FALSE(TextEqualsFolded("[", "{"));
  EXPECT_TRUE(EndsWithFolded("car.INI", ".ini"));
  EXPECT_FALSE(EndsWithFolded("car.ini~", ".ini"));
  // The suffix is longer than the text.
  EXPECT_FALSE(EndsWithFolded("ini", ".ini"));
}

}  // namespace
}  // namespace zeb
