// The value forms of car files (colour quad, neon, tokens, trailer angles) and
// the small rules of the folder scan (candidate names, probe errors).
#include "config/car_values.h"

#include <gtest/gtest.h>

#include <string>

namespace zeb {
namespace {

// Rows with ok false leave values empty, since the loop then expects the untouched -7 in each
// channel.
struct QuadCase {
  std::string text;
  bool ok;
  int32_t values[4];
};

TEST(CarValues, ColorQuad) {
  // Thirty zeros and a 4 make a field of 31 characters whose value is still 4. Together with the
  // rows that use it, this shows the limit is on the field's length, trailing blanks included: one
  // more leading zero or blank makes 32 and the whole quad is refused, however small the number.
  const std::string digits31 = std::string(30, '0') + "4";
  const QuadCase cases[] = {
      {"1,2,3,4", true, {1, 2, 3, 4}},
      {"-1,-1,-1,-1", true, {-1, -1, -1, -1}},
      {" 1 , 2 ,\t3\t, 4 ", true, {1, 2, 3, 4}},
      {"127,0,-1,5; comment", true, {127, 0, -1, 5}},
      {"1,2,3,4 ;x,y", true, {1, 2, 3, 4}},
      {"+5,-0,0127,6", true, {5, 0, 127, 6}},
      {"1,2,3," + digits31, true, {1, 2, 3, 4}},          // a field of 31 characters
      {"1,2,3,4" + std::string(30, ' '), true, {1, 2, 3, 4}},  // 31 with its trailing blanks
      {"1,2,3,0" + digits31, false, {}},                  // 32 characters
      {"1,2,3,4" + std::string(31, ' '), false, {}},
      {"", false, {}},
      {"   ", false, {}},
      {"1,2,3", false, {}},
      {"1,2,3,4,5", false, {}},
      {"1,2,3,4,", false, {}},
      {"1,,3,4", false, {}},
      {",1,2,3", false, {}},
      {"1;2,3,4", false, {}},
      {"1 2,3,4,5", false, {}},
      {"128,0,0,0", false, {}},
      {"0,0,0,-2", false, {}},
      {"a,b,c,d", false, {}},
      {"1,2,3,4x", false, {}},
      {"1,2,3,4\r\n", false, {}},  // the fourth value ends the text or meets ';'
      {"1,2,3,99999999999", false, {}},
  };
  for (const QuadCase& c : cases) {
    // -7 lies outside the accepted range of -1 to 127, so a channel written by mistake shows up. A
    // refused text must leave all four alone even when its first fields were good: "1,2,3,4x"
    // fails only at the last value, yet out[0] must still be -7 and not 1.
    int32_t out[4] = {-7, -7, -7, -7};
    EXPECT_EQ(ParseColorQuad(c.text.c_str(), out), c.ok) << '"' << c.text << '"';
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(out[i], c.ok ? c.values[i] : -7) << '"' << c.text << "\" channel " << i;
    }
  }
  // A null text is refused before anything is stored, so the null output does no harm here.
  EXPECT_FALSE(ParseColorQuad(nullptr, nullptr));
}

// The last member of value is the on flag. It alone separates switched off, {0, 0, 0, 0}, from the
// lit colour black, {0, 0, 0, 1}.
struct NeonCase {
  std::string text;
  bool ok;
  NeonValue value;
};

TEST(CarValues, NeonValue) {
  // 21 zeros and "12" give 23 characters with the value 12. The row with one more zero has the
  // same value but 24 characters and is refused, so neon fields have a shorter limit than the 31
  // of a colour quad.
  const std::string digits23 = std::string(21, '0') + "12";
  const NeonCase cases[] = {
      {"", true, {0, 0, 0, 0}},
      {" \t ", true, {0, 0, 0, 0}},
      {"; off", true, {0, 0, 0, 0}},
      {"\t;x", true, {0, 0, 0, 0}},
      {"\r\n", true, {0, 0, 0, 0}},
      {"-1,-1,-1", true, {0, 0, 0, 0}},
      {" -1 , -1 , -1 ; off", true, {0, 0, 0, 0}},
      {"255,0,10", true, {255, 0, 10, 1}},
      {"0,0,0", true, {0, 0, 0, 1}},
      {" 1 , 2 , 3 ", true, {1, 2, 3, 1}},
      {"1,2,3;comment", true, {1, 2, 3, 1}},
      {"1,2,3\r\n", true, {1, 2, 3, 1}},
      {digits23 + ",0,0", true, {12, 0, 0, 1}},  // 23 characters
      {"0" + digits23 + ",0,0", false, {}},      // 24
      {"-1,0,0", false, {}},
      {"0,-1,-1", false, {}},
      {"256,0,0", false, {}},
      {"0,0,-2", false, {}},
      {"1,2", false, {}},
      {"1,2,3,4", false, {}},
      {"1,,3", false, {}},
      {"red,0,0", false, {}},
  };
  for (const NeonCase& c : cases) {
    // Off is written as blanks, a comment or -1 in all three channels; a -1 in only some of them
    // is an error. As -7 is neither a channel value nor a flag, a refused text must leave every
    // member at it.
    NeonValue out = {-7, -7, -7, -7};
    EXPECT_EQ(ParseNeonValue(c.text.c_str(), &out), c.ok) << '"' << c.text << '"';
    const NeonValue expected = c.ok ? c.value : NeonValue{-7, -7, -7, -7};
    EXPECT_EQ(out.red, expected.red) << '"' << c.text << '"';
    EXPECT_EQ(out.green, expected.green) << '"' << c.text << '"';
    EXPECT_EQ(out.blue, expected.blue) << '"' << c.text << '"';
    EXPECT_EQ(out.on, expected.on) << '"' << c.text << '"';
  }
}

TEST(CarValues, IntegerToken) {
  const struct {
    std::string raw;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {" 3\t; comment", true, 3},
      {"+1", true, 1},
      {"-1", true, -1},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {std::string(126, '0') + "1", true, 1},  // a token of 127 characters
      {std::string(127, '0') + "1", false, 0},  // 128
      {"2147483648", false, 0},
      {"3;c", false, 0},
      {"", false, 0},
      {" \t", false, 0},
      {"1.0", false, 0},
      {"x", false, 0},
      {"-", false, 0},
  };
  for (const auto& c : cases) {
    // A token runs up to a blank, not up to a semicolon: " 3\t; comment" gives the token "3", but
    // "3;c" is taken whole and is no integer. Refused input leaves the -77 in place.
    int32_t value = -77;
    EXPECT_EQ(ReadIntegerToken(c.raw.c_str(), &value), c.ok) << '"' << c.raw << '"';
    EXPECT_EQ(value, c.ok ? c.value : -77) << '"' << c.raw << '"';
  }
  char token[kTokenLimit];
  EXPECT_TRUE(ExtractToken("\t 90.5\t; angle", token));
  EXPECT_STREQ(token, "90.5");
  // The buffer still holds "90.5" from the call before, so the empty string expected next proves
  // that a failed extraction clears it.
  EXPECT_FALSE(ExtractToken(" ", token));
  EXPECT_STREQ(token, "");
}

// Numbers 2 and 4 name parts the model has registered; the count is 4.
bool EvenRegistered(void*, int32_t number) { return number % 2 == 0; }

// Two checks apply in turn: the number must lie within 0 to count, then the registry, if one is
// passed, must know it. With a count of 4, "5" fails the first; "3" passes it but EvenRegistered
// refuses it, as 3 % 2 is 1. Text that is not a number gets the range reason.
TEST(CarValues, VariantValue) {
  const struct {
    const char* raw;
    int32_t count;
    bool withRegistry;
    const char* reason;  // null: accepted
    int32_t value;
  } cases[] = {
      {"0", 0, true, nullptr, 0},           // none is always fine, even with nothing offered
      {"+0 ; none", 0, true, nullptr, 0},
      {"2", 4, true, nullptr, 2},
      {"4\t; last", 4, true, nullptr, 4},
      {"3", 4, true, "variant_not_registered_for_model", -7},
      {"3", 4, false, nullptr, 3},          // paintjobs: the count alone decides
      {"5", 4, true, "value_outside_registered_range", -7},
      {"1", 0, false, "value_outside_registered_range", -7},
      {"-1", 4, true, "value_outside_registered_range", -7},
      {"x", 4, true, "value_outside_registered_range", -7},
      {"", 4, true, "value_outside_registered_range", -7},
  };
  for (const auto& c : cases) {
    int32_t value = -7;
    const char* reason = CheckVariantValue(c.raw, c.count, c.withRegistry ? EvenRegistered : nullptr, nullptr, &value);
    // EXPECT_STREQ treats two null pointers as equal and null as different from any string, so
    // accepted rows need no branch of their own.
    EXPECT_STREQ(reason, c.reason) << c.raw;
    EXPECT_EQ(value, c.value) << c.raw;
  }
}

// Null means the class can be placed. Only the values on either side of 1 to 9 are given a reason
// here.
TEST(CarValues, UnusableClasses) {
  EXPECT_STREQ(UnusableClassReason(0), "unsupported_model");
  EXPECT_STREQ(UnusableClassReason(10), "train_not_supported");
  for (int32_t placeable = 1; placeable <= 9; ++placeable) EXPECT_EQ(UnusableClassReason(placeable), nullptr);
}

// The chain ends where nothing but blanks stands before the end of the text or the first
// semicolon. "x;" does not end it, because a name comes first.
TEST(CarValues, TrailerChainEnd) {
  const struct {
    const char* raw;
    bool end;
  } cases[] = {
      {"", true}, {" \t", true}, {";435", true}, {"  ; comment", true},
      {"435", false}, {" 435 ;x", false}, {"artict1", false}, {"x;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTrailerChainEnd(c.raw), c.end) << '"' << c.raw << '"';
}

// Rounding is to the nearest thousandth, in both directions from zero: -12.3456 gives -12346,
// where truncation would give -12345. The 179.9995f row also needs a product wider than float:
// 179999.49646 rounds down to 179999, but floats near there are 1/64 apart, so a float product
// would become 179999.5 and round up to 180000.
TEST(CarValues, TrailerAngleInThousandths) {
  const struct {
    float degrees;
    int32_t millidegrees;
  } cases[] = {
      {180.0f, 180000}, {-180.0f, -180000}, {0.0f, 0},          {-0.0004f, 0},      {0.0004f, 0},
      {0.0005f, 1},     {-0.0005f, -1},     {12.345f, 12345},   {-12.3456f, -12346}, {90.5f, 90500},
      {-0.0f, 0},       {179.9995f, 179999} /* stored as 179.99949646 */, {45.0f, 45000},
  };
  for (const auto& c : cases) EXPECT_EQ(AngleToMillidegrees(c.degrees), c.millidegrees) << c.degrees;
}

// The name must end in .ini in any letter case, with nothing after it, not even a blank. The
// extension alone is enough.
TEST(CarValues, CandidateNames) {
  const struct {
    const char* name;
    bool candidate;
  } cases[] = {
      {"a.ini", true},          {"A.INI", true},       {"007_Infernus.Ini", true}, {".ini", true},
      {"my car.ini", true},     {"car.ini~", false},   {"a.ini_old", false},       {"car.inix", false},
      {"carini", false},        {"car.ini ", false},   {"", false},                {"car.in", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCarIniName(c.name), c.candidate) << '"' << c.name << '"';

  // 127 characters is the longest name that fits. The empty name fits too; it is IsCarIniName that
  // turns it away.
  EXPECT_TRUE(FitsSlotName(std::string(127, 'n').c_str()));
  EXPECT_FALSE(FitsSlotName(std::string(128, 'n').c_str()));
  EXPECT_TRUE(FitsSlotName(""));
}

// Outcome 0 is kept for the two codes that say the file or path is missing; every other failure
// gives -1, so a file that merely could not be opened is not taken for a deleted one. Without
// hasError the system code is ignored: the last row passes 2 and still gets the temporary error.
TEST(CarValues, ProbeErrors) {
  const struct {
    bool hasError;
    uint32_t systemError;
    int32_t outcome;
    int32_t error;
    const char* probeReason;
    const char* readReason;
  } cases[] = {
      {true, 2, 0, 1, "file_not_found", "file_not_found"},
      {true, 3, 0, 2, "path_not_found", "path_not_found"},
      {true, 5, -1, 3, "access_denied", "access_denied"},
      {true, 4, -1, 4, "temporary_error", "open_failed"},  // too many open files
      {true, 32, -1, 4, "temporary_error", "open_failed"},
      {true, 0, -1, 4, "temporary_error", "open_failed"},
      {false, 2, -1, 4, "temporary_error", "open_failed"},  // no error code available
  };
  for (const auto& c : cases) {
    int32_t error = -9;
    EXPECT_EQ(ProbeFailure(c.hasError, c.systemError, &error), c.outcome) << c.systemError;
    EXPECT_EQ(error, c.error) << c.systemError;
    // The error number just produced goes into both texts. They differ for 4 only, which is
    // "temporary_error" for a probe and "open_failed" for a read.
    EXPECT_STREQ(ProbeErrorReason(error), c.probeReason);
    EXPECT_STREQ(ReadFailureReason(error), c.readReason);
  }
  EXPECT_STREQ(ReadFailureReason(kReadErrorCannotOpen), "cannot_open_for_reading");
}

}  // namespace
}  // namespace zeb
