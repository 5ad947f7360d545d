// Number forms of written car files: fixed-decimal floats and the heading
// range. Pure code: no system calls, no game memory.
#pragma once

#include <stdint.h>

namespace zeb {

// Decimals written for positions and for angles.
constexpr uint32_t kPositionDecimals = 4;
constexpr uint32_t kAngleDecimals = 3;
constexpr uint32_t kMaxDecimals = 9;
// Longest fixed-decimal text: sign, 39 integer digits (FLT_MAX), point,
// kMaxDecimals digits.
constexpr uint32_t kFixedFloatLimit = 1 + 39 + 1 + kMaxDecimals;

// Not a NaN or an infinity (decided on the bits, whatever the compiler's
// float mode).
bool IsFiniteFloat(float value);

// Appends value with exactly `decimals` (0..kMaxDecimals) digits after the
// point: "-" for every value below zero, the integer part, ".", the decimals.
// The digits are n = trunc(|value| * 10^decimals + 0.5) computed in single
// precision while that product stays below 2^31; a larger product is rounded
// exactly from the float's own value (half away from zero), so every finite
// float is written with its true digits. False, with the buffer unchanged,
// for a non-finite value, a bad decimals count or a text that does not fit.
bool AppendFixedFloat(char* buffer, uint32_t capacity, uint32_t* position, float value, uint32_t decimals);

// The heading range 0 <= degrees < 360: 360 added while below 0, then 360
// subtracted while 360 or more. Gives the result of those repeated steps for
// every value where they end, in a bounded number of steps for any finite
// value. False for a NaN or an infinity (*out untouched).
bool NormalizeDegrees360(float degrees, float* out);

}  // namespace zeb
