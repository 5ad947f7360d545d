// Single-precision arithmetic of the world code without a C runtime: the
// square root and the arc tangent come from the x87 unit, conversions to
// integers behave as the processor's truncating conversion.
#pragma once

#include <stdint.h>

namespace zeb {

// Configured angles are degrees; the game's headings are radians.
constexpr float kDegreesToRadians = 0.017453292f;

inline float SquareRoot(float value) {
  float result;
  __asm__("fsqrt" : "=t"(result) : "0"(value));
  return result;
}

// atan2(y, x) in radians.
inline float ArcTangent2(float y, float x) {
  float result;
  __asm__("fpatan" : "=t"(result) : "0"(x), "u"(y) : "st(1)");
  return result;
}

inline bool IsFiniteFloat(float value) { return __builtin_isfinite(value); }

// Truncation toward zero; NaN and values outside the int32 range give
// INT32_MIN, as the processor's conversion does.
inline int32_t TruncateToInt32(float value) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace zeb
