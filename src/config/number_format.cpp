#include "config/number_format.h"

#include "base/text.h"

namespace zeb {

namespace {

uint32_t FloatBits(float value) {
  uint32_t bits;
  CopyBytes(&bits, &value, sizeof bits);
  return bits;
}

uint32_t PowerOfTen(uint32_t exponent) {
  uint32_t result = 1;
  for (uint32_t i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// An unsigned integer of up to 192 bits in 16-bit limbs, lowest first. 16-bit
// limbs keep every step in 32-bit arithmetic (no 64-bit division helpers in
// the module).
constexpr uint32_t kLimbs = 12;
struct WideNumber {
  uint32_t limb[kLimbs];
};

void SetWide(WideNumber* number, uint64_t value) {
  for (uint32_t i = 0; i < kLimbs; ++i) {
    number->limb[i] = static_cast<uint32_t>(value & 0xFFFFu);
    value >>= 16;
  }
}

void ShiftLeft(WideNumber* number, uint32_t bits) {
  const uint32_t limbs = bits / 16, rest = bits % 16;
  for (uint32_t i = kLimbs; i-- > 0;) {
    uint32_t value = 0;
    if (i >= limbs) {
      value = number->limb[i - limbs] << rest;
      if (rest != 0 && i > limbs) value |= number->limb[i - limbs - 1] >> (16 - rest);
    }
    number->limb[i] = value & 0xFFFFu;
  }
}

bool IsZero(const WideNumber& number) {
  for (uint32_t i = 0; i < kLimbs; ++i) {
    if (number.limb[i] != 0) return false;
  }
  return true;
}

// Divides by 10 in place and returns the remainder.
uint32_t DivideByTen(WideNumber* number) {
  uint32_t remainder = 0;
  for (uint32_t i = kLimbs; i-- > 0;) {
    const uint32_t value = (remainder << 16) | number->limb[i];
    number->limb[i] = value / 10;
    remainder = value % 10;
  }
  return remainder;
}

// round(magnitude * 10^decimals), half away from zero, from the float's exact
// value m * 2^e: m * 10^decimals fits in 64 bits (m < 2^24, 10^9 < 2^30).
void ExactScaled(float magnitude, uint32_t decimals, WideNumber* out) {
  const uint32_t bits = FloatBits(magnitude);
  const uint32_t exponentField = (bits >> 23) & 0xFFu;
  uint32_t mantissa = bits & 0x7FFFFFu;
  int32_t exponent = -149;
  if (exponentField != 0) {
    mantissa |= 0x800000u;
    exponent = static_cast<int32_t>(exponentField) - 150;
  }
  const uint64_t scaled = static_cast<uint64_t>(mantissa) * PowerOfTen(decimals);
  if (exponent >= 0) {
    SetWide(out, scaled);
    ShiftLeft(out, static_cast<uint32_t>(exponent));
    return;
  }
  const uint32_t shift = static_cast<uint32_t>(-exponent);
  // scaled < 2^54, so from a shift of 56 on the result rounds to 0.
  if (shift > 56) {
    SetWide(out, 0);
    return;
  }
  SetWide(out, (scaled + (static_cast<uint64_t>(1) << (shift - 1))) >> shift);
}

}  // namespace

bool IsFiniteFloat(float value) { return (FloatBits(value) & 0x7F800000u) != 0x7F800000u; }

bool AppendFixedFloat(char* buffer, uint32_t capacity, uint32_t* position, float value, uint32_t decimals) {
  if (!IsFiniteFloat(value) || decimals > kMaxDecimals) return false;
  const bool negative = value < 0.0f;
  const float magnitude = negative ? -value : value;

  // Digits of n, lowest first. Single precision as written in the file
  // format's rule; the volatile stores round each step to float in every
  // compiler float mode.
  char digits[kFixedFloatLimit];
  uint32_t count = 0;
  volatile float product = magnitude * static_cast<float>(PowerOfTen(decimals));
  if (product < 2147483648.0f) {
    volatile float rounded = product + 0.5f;
    uint32_t n = static_cast<uint32_t>(rounded);
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
  } else {
    WideNumber n;
    ExactScaled(magnitude, decimals, &n);
    do {
      digits[count++] = static_cast<char>('0' + DivideByTen(&n));
    } while (!IsZero(n) && count < sizeof digits);
  }
  while (count <= decimals) digits[count++] = '0';

  char text[kFixedFloatLimit + 1];
  uint32_t length = 0;
  if (negative) text[length++] = '-';
  for (uint32_t i = count; i-- > decimals;) text[length++] = digits[i];
  if (decimals > 0) {
    text[length++] = '.';
    for (uint32_t i = decimals; i-- > 0;) text[length++] = digits[i];
  }
  return AppendSpan(buffer, capacity, position, text, length);
}

bool NormalizeDegrees360(float degrees, float* out) {
  if (!IsFiniteFloat(degrees) || !out) return false;
  if (degrees >= 0.0f && degrees < 360.0f) {
    *out = degrees;  // keeps -0.0 as the stepping would
    return true;
  }
  // |degrees| mod 360 by binary long division. Each step subtracts 360 * 2^k
  // from a value in [360 * 2^k, 2 * 360 * 2^k), which is exact (Sterbenz), so
  // the remainder is exact. Repeated +-360 steps are exact too as long as
  // 360 is a multiple of the value's spacing (below 2^27), so both agree there.
  float remainder = degrees < 0.0f ? -degrees : degrees;
  float step = 360.0f;
  for (int i = 0; i < 119; ++i) step *= 2.0f;  // 360 * 2^119: twice it exceeds every float
  for (int i = 0; i <= 119; ++i) {
    if (remainder >= step) remainder -= step;
    step *= 0.5f;
  }
  if (degrees < 0.0f && remainder != 0.0f) {
    // The last +360 step of the stepping, rounded as it rounds.
    volatile float wrapped = 360.0f - remainder;
    remainder = wrapped;
    if (remainder >= 360.0f) remainder -= 360.0f;
  }
  *out = remainder;
  return true;
}

}  // namespace zeb
