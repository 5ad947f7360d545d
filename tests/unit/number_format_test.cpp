// Fixed-decimal floats of written car files and the heading range.
#include "config/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace zeb {
namespace {

std::string Fixed(float value, uint32_t decimals) {
  char buffer[128] = "";
  uint32_t position = 0;
  if (!AppendFixedFloat(buffer, sizeof buffer, &position, value, decimals)) return "<refused>";
  EXPECT_EQ(position, std::strlen(buffer));
  return buffer;
}

struct FixedCase {
  float value;
  uint32_t decimals;
  const char* text;
};

TEST(NumberFormat, FixedDecimals) {
  const FixedCase cases[] = {
      {-0.00001f, 4, "-0.0000"},  // the sign of every value below zero
      {1.5f, 3, "1.500"},
      {12.34567f, 4, "12.3457"},
      {0.0f, 4, "0.0000"},
      {-0.0f, 4, "0.0000"},  // not below zero
      {270.0f, 3, "270.000"},
      {-90.25f, 3, "-90.250"},
      {0.0005f, 3, "0.001"},
      {0.0004f, 3, "0.000"},
      {100.0f, 0, "100"},
      // Single precision, as the rule computes it: the product rounds to a
      // float before the half is added.
      {2488.5627f, 4, "2488.5628"},
      {20000.1234f, 4, "20000.1232"},
      {214748.296875f, 4, "214748.3008"},
      // Products of 2^31 and more: the float's own value, exactly rounded.
      {214748.375f, 4, "214748.3750"},
      {-214748.375f, 4, "-214748.3750"},
      {123456789.5f, 3, "123456792.000"},  // the float nearest to 123456789.5
      {-1e10f, 4, "-10000000000.0000"},
      {16777217.0f, 4, "16777216.0000"},
      {FLT_MAX, 4, "340282346638528859811704183484516925440.0000"},
      {-FLT_MAX, 3, "-340282346638528859811704183484516925440.000"},
      {1e-45f, 9, "0.000000000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(Fixed(c.value, c.decimals), c.text) << c.value << " at " << c.decimals;
  }
}

TEST(NumberFormat, RefusesWhatItCannotWrite) {
  const float refused[] = {INFINITY, -INFINITY, NAN, -NAN};
  for (float value : refused) EXPECT_EQ(Fixed(value, 4), "<refused>") << value;
  EXPECT_EQ(Fixed(1.0f, kMaxDecimals + 1), "<refused>");
  EXPECT_TRUE(IsFiniteFloat(FLT_MAX));
  EXPECT_TRUE(IsFiniteFloat(-1e-45f));
  EXPECT_FALSE(IsFiniteFloat(INFINITY));
  EXPECT_FALSE(IsFiniteFloat(NAN));

  // A text that does not fit leaves the buffer as it was.
  char buffer[8] = "ab";
  uint32_t position = 2;
  EXPECT_FALSE(AppendFixedFloat(buffer, sizeof buffer, &position, -12.5f, 3));  // "-12.500" needs 7 more
  EXPECT_EQ(position, 2u);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_TRUE(AppendFixedFloat(buffer, sizeof buffer, &position, 2.5f, 3));
  EXPECT_STREQ(buffer, "ab2.500");
}

TEST(NumberFormat, WidestTextFitsItsLimit) {
  char buffer[kFixedFloatLimit + 1];
  uint32_t position = 0;
  EXPECT_TRUE(AppendFixedFloat(buffer, sizeof buffer, &position, -FLT_MAX, kMaxDecimals));
  EXPECT_EQ(position, kFixedFloatLimit);
}

// The stepping the heading range is defined by; ends only for values whose
// steps change them.
float SteppedDegrees(float angle) {
  while (angle < 0.0f) angle += 360.0f;
  while (angle >= 360.0f) angle -= 360.0f;
  return angle;
}

uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(NumberFormat, HeadingRangeMatchesStepping) {
  const float fixed[] = {-90.0f, 0.0f,    -0.0f,    359.99997f, 360.0f,     -360.0f,  720.5f, -720.5f,
                         -1e-10f, 1e-10f, -359.9f,  1080.0f,    -0.000001f, 12345.6f, -98765.4f,
                         134217000.0f, -134217000.0f};
  for (float angle : fixed) {
    float out = -1.0f;
    ASSERT_TRUE(NormalizeDegrees360(angle, &out)) << angle;
    EXPECT_EQ(Bits(out), Bits(SteppedDegrees(angle))) << angle;
  }
  std::mt19937 random(20261216);
  std::uniform_real_distribution<float> wide(-1e6f, 1e6f), narrow(-800.0f, 800.0f);
  for (int i = 0; i < 20000; ++i) {
    const float angle = (i % 2) ? wide(random) : narrow(random);
    float out = -1.0f;
    ASSERT_TRUE(NormalizeDegrees360(angle, &out));
    ASSERT_EQ(Bits(out), Bits(SteppedDegrees(angle))) << angle;
  }
}

TEST(NumberFormat, HeadingRangeEndsForHugeValues) {
  struct Case {
    float angle, expected;
  };
  const Case cases[] = {
      {-90.0f, 270.0f},  // a captured heading of -90 degrees
      {1e10f, 280.0f},   // 10^10 = 27777777 * 360 + 280
      {-1e10f, 80.0f},
      {3.0e9f, 120.0f},  // 3 * 10^9 = 8333333 * 360 + 120
  };
  for (const Case& c : cases) {
    float out = -1.0f;
    ASSERT_TRUE(NormalizeDegrees360(c.angle, &out)) << c.angle;
    EXPECT_EQ(out, c.expected) << c.angle;
  }
  for (float angle : {FLT_MAX, -FLT_MAX, 1e38f, -3.3e37f, 16777216.0f * 1024.0f}) {
    float out = -1.0f;
    ASSERT_TRUE(NormalizeDegrees360(angle, &out)) << angle;
    EXPECT_GE(out, 0.0f) << angle;
    EXPECT_LT(out, 360.0f) << angle;
    // Huge floats are whole numbers: the remainder is one too.
    EXPECT_EQ(out, std::floor(out)) << angle;
    EXPECT_EQ(std::fmod(static_cast<double>(angle < 0 ? -angle : angle), 360.0),
              angle < 0 ? std::fmod(360.0 - out, 360.0) : static_cast<double>(out))
        << angle;
  }
  for (float angle : {INFINITY, -INFINITY, NAN}) {
    float out = 7.0f;
    EXPECT_FALSE(NormalizeDegrees360(angle, &out));
    EXPECT_EQ(out, 7.0f);
  }
}

}  // namespace
}  // namespace zeb
