/*
 * Checks the example text built for each localization number against the expected texts, including
 * its length and terminator, and what the builder returns and leaves behind when the buffer is too
 * small or null.
 */
#include "module/example_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected/startup_texts.h"

namespace zeb {
namespace {

TEST(ExampleTemplate, EachLocalizationGivesItsTextByteForByte) {
  struct Case {
    int32_t localization;
    const char* expected;
  } cases[] = {
      {1, zeb_expected::kExampleEnglish},    {2, zeb_expected::kExampleRussian},
      {3, zeb_expected::kExampleRussian},    {4, zeb_expected::kExamplePortuguese},
      {5, zeb_expected::kExampleChinese},    {0, zeb_expected::kExampleEnglish},
      {6, zeb_expected::kExampleEnglish},    {-1, zeb_expected::kExampleEnglish},
  };
  // Numbers outside 1 to 5 fall back to English, and 3 shares the text of 2.
  for (const auto& c : cases) {
    // The filler makes the terminator check below mean something: a missing zero would show as
    // 'x'.
    std::vector<char> buffer(8192, 'x');
    int32_t length = BuildExampleText(c.localization, buffer.data(), 8192);
    const std::string expected = c.expected;
    ASSERT_EQ(length, static_cast<int32_t>(expected.size())) << c.localization;
    EXPECT_EQ(std::string(buffer.data(), length), expected) << c.localization;
    EXPECT_EQ(buffer[length], '\0');
  }
}

TEST(ExampleTemplate, ATextThatDoesNotFitLeavesAnEmptyBuffer) {
  const std::string chinese = zeb_expected::kExampleChinese;
  std::vector<char> buffer(chinese.size() + 1, 'x');
  EXPECT_EQ(BuildExampleText(5, buffer.data(), static_cast<uint32_t>(buffer.size())),
            static_cast<int32_t>(chinese.size()));
  // One byte less leaves no room for the terminator. The buffer still holds the text from the call
  // before, so the failure itself must empty it.
  EXPECT_EQ(BuildExampleText(5, buffer.data(), static_cast<uint32_t>(chinese.size())), -1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(BuildExampleText(1, nullptr, 8192), -1);
}

}  // namespace
}  // namespace zeb
