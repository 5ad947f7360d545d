/*
 * Fixes the rules for reading INI values with tables of raw texts and expected results. Two
 * integer readers are kept apart on purpose: CheckIniInt looks at the first word, applies a range
 * and answers with a reason or null, while ParseSettingsInteger judges the whole text and answers
 * yes or no. The float reader also judges the whole text and refuses results beyond single
 * precision. Outputs are preset to -77, and the CheckIniInt and float loops use that to prove that
 * a rejected text leaves the caller's variable alone.
 */
#include "core/ini_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zeb {
namespace {

TEST(IniValues, TheSentinelMarksAMissingKey) {
  EXPECT_EQ(std::string(MissingKeySentinel), std::string("\x1D") + "ZEB_MISSING" + "\x1D");
  // The match ignores letter case but covers the full length, so one character more or less makes
  // the value count as present.
  EXPECT_TRUE(IsMissingValue(MissingKeySentinel));
  EXPECT_TRUE(IsMissingValue("\x1Dzeb_missing\x1D"));  // a value written as the sentinel itself, any case
  EXPECT_FALSE(IsMissingValue("\x1DZEB_MISSING\x1Dx"));  // longer: present
  EXPECT_FALSE(IsMissingValue("\x1DZEB_MISSING"));
  EXPECT_FALSE(IsMissingValue(""));                      // present and empty
}

// The accepted range runs from 0 to max. The value field is compared just for accepted rows.
struct IntCase {
  const char* raw;
  int32_t max;
  const char* reason;  // null: accepted
  int32_t value;
};

// The order of the checks decides the reason. No text at all is "empty", but blanks alone are
// "invalid_integer". The word then ends at the first blank, so "7 x" gives 7, while "12;comment"
// stays one word and fails. The number must fit 32 signed bits before the range is looked at:
// -2147483648 is "out_of_range", but -2147483649 is "invalid_integer".
TEST(IniValues, CarFileIntegerRule) {
  const IntCase cases[] = {
      {"12", 255, nullptr, 12},
      {"12\t\t; area comment", 255, nullptr, 12},  // an inline comment behind tabs is ignored
      {"  7 x", 255, nullptr, 7},
      {"+1", 255, nullptr, 1},
      {"-0", 255, nullptr, 0},
      {"0", 0, nullptr, 0},
      {"2147483647", 2147483647, nullptr, 2147483647},
      {"", 255, "empty", 0},
      {"   ", 255, "invalid_integer", 0},
      {"1x", 255, "invalid_integer", 0},
      {"x1", 255, "invalid_integer", 0},
      {"+", 255, "invalid_integer", 0},
      {"-", 255, "invalid_integer", 0},
      {"+-1", 255, "invalid_integer", 0},
      {"1.0", 255, "invalid_integer", 0},
      {"12;comment", 255, "invalid_integer", 0},
      {"2147483648", 2147483647, "invalid_integer", 0},
      {"99999999999999999999", 2147483647, "invalid_integer", 0},
      {"-2147483648", 2147483647, "out_of_range", 0},  // a valid magnitude, below 0
      {"-2147483649", 2147483647, "invalid_integer", 0},
      {"300", 255, "out_of_range", 0},
      {"256", 255, "out_of_range", 0},
      {"255", 255, nullptr, 255},
      {"-1", 255, "out_of_range", 0},
  };
  for (const IntCase& c : cases) {
    int32_t value = -77;
    const char* reason = CheckIniInt(c.raw, c.max, &value);
    if (c.reason) {
      ASSERT_NE(reason, nullptr) << '"' << c.raw << '"';
      EXPECT_STREQ(reason, c.reason) << '"' << c.raw << '"';
      EXPECT_EQ(value, -77) << "value untouched on a rejected text";
    } else {
      EXPECT_EQ(reason, nullptr) << '"' << c.raw << "\": " << reason;
      EXPECT_EQ(value, c.value) << '"' << c.raw << '"';
    }
  }
}

TEST(IniValues, CarFileIntegerTokenOf128CharactersIsRejected) {
  std::string token = std::string(126, '0') + "1";  // 127 characters
  int32_t value = 0;
  EXPECT_EQ(CheckIniInt(token.c_str(), 5, &value), nullptr);
  EXPECT_EQ(value, 1);
  // The number is still 1 and within the maximum of 5, so it is the length of 128 that gets it
  // refused, not its size.
  token.insert(0, "0");
  EXPECT_STREQ(CheckIniInt(token.c_str(), 5, &value), "invalid_integer");
}

struct StrictCase {
  const char* raw;
  bool integer;
  int32_t value;
};

// There is no range argument here, so both ends of the signed 32-bit range are accepted. A sign
// must touch its digits: "+1" is a number, "+ 1" is not.
TEST(IniValues, SettingsFileIntegerRuleAllowsOnlyBlanksAroundTheNumber) {
  const StrictCase cases[] = {
      {"1", true, 1},
      {" \t1 \t", true, 1},
      {"+1", true, 1},
      {"-0", true, 0},
      {"007", true, 7},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1 ; comment", false, 0},  // a trailing comment is not an integer here
      {"1\t\t; comment", false, 0},
      {"1 2", false, 0},
      {"", false, 0},
      {"  ", false, 0},
      {"yes", false, 0},
      {"1x", false, 0},
      {"+ 1", false, 0},
      {"--1", false, 0},
  };
  for (const StrictCase& c : cases) {
    int32_t value = -77;
    EXPECT_EQ(ParseSettingsInteger(c.raw, &value), c.integer) << '"' << c.raw << '"';
    // The output is compared just for accepted texts, so this table promises nothing about its
    // content after a refusal.
    if (c.integer) {
      EXPECT_EQ(value, c.value) << '"' << c.raw << '"';
    }
  }
}

struct FloatCase {
  const char* text;
  bool ok;
  float value;
};

// A number needs at least one digit before or after the point, so ".5" and "5." pass and "."
// fails. An exponent needs digits too: "25e-1" is 2.5, "1e" is refused. 3.4e38 lies just below the
// largest float, while 9e38 would fit a double but not a float and is refused.
TEST(IniValues, DecimalFloatReader) {
  const FloatCase cases[] = {
      {"1.5", true, 1.5f},
      {"  -2.25\t ", true, -2.25f},
      {"+3", true, 3.0f},
      {".5", true, 0.5f},
      {"5.", true, 5.0f},
      {"2488.5618", true, 2488.5618f},
      {"-1234.0", true, -1234.0f},
      {"1e3", true, 1000.0f},
      {"1E+2", true, 100.0f},
      {"25e-1", true, 2.5f},
      {"1e38", true, 1e38f},
      {"3.4e38", true, 3.4e38f},
      {"1e0038", true, 1e38f},  // leading zeros of the exponent count nothing
      {"1e-38", true, 1e-38f},
      {"0", true, 0.0f},
      {"", false, 0},
      {"   ", false, 0},
      {".", false, 0},
      {"+", false, 0},
      {"-.", false, 0},
      {"e5", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"1e39", false, 0},
      {"1x", false, 0},
      {"1.5 x", false, 0},
      {"1.5;", false, 0},
      {"--1", false, 0},
      {"1,5", false, 0},
      {"0x10", false, 0},
      {"1.2.3", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
      // Results beyond single precision are not numbers the module can use.
      {"9e38", false, 0},
      {"-9e38", false, 0},
      {"1000000000000000000000000000000000000000", false, 0},  // forty digits
      {"99999999999999999999999999999999999999.5e38", false, 0},
  };
  for (const FloatCase& c : cases) {
    float value = -77.0f;
    EXPECT_EQ(ParseDecimalFloat(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      // This comparison allows a few units in the last place, so the reader need not round exactly
      // like the C++ literal.
      EXPECT_FLOAT_EQ(value, c.value) << '"' << c.text << '"';
      EXPECT_TRUE(std::isfinite(value));
    } else {
      EXPECT_EQ(value, -77.0f) << "result untouched on failure: \"" << c.text << '"';
    }
  }
}

TEST(IniValues, MinusZeroKeepsItsSign) {
  float value = 1.0f;
  ASSERT_TRUE(ParseDecimalFloat("-0", &value));
  EXPECT_EQ(value, 0.0f);
  // The comparison above cannot tell -0 from 0, so the sign bit is tested separately.
  EXPECT_TRUE(std::signbit(value));
}

}  // namespace
}  // namespace zeb
