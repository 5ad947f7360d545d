#include "world/distance_rules.h"

#include "world/world_math.h"

namespace zeb {

namespace {

constexpr float kInfinity = __builtin_inff();

// |value| <= kPositionLimit, false for NaN and infinities: a test on the
// bits, since every slot's place is checked on every world tick and this is
// many times cheaper than x87 comparisons.
constexpr uint32_t kPositionLimitBits = 0x47C35000u;  // 100000.0f
static_assert(kPositionLimit == 100000.0f, "kPositionLimitBits holds the bits of kPositionLimit");

bool UsableCoordinate(float value) {
  uint32_t bits;
  __builtin_memcpy(&bits, &value, sizeof bits);
  return (bits & 0x7FFFFFFFu) <= kPositionLimitBits;
}

}  // namespace

float SquaredDistance(float ax, float ay, float bx, float by) {
  float dx = ax - bx;
  float dy = ay - by;
  float squared = dx * dx + dy * dy;
  return IsFiniteFloat(squared) ? squared : kInfinity;
}

float PlaceSquaredDistance(const CarConfig& config, float x, float y) {
  // The heading belongs to the place: the game turns the car by it.
  if (!UsableCoordinate(config.x) || !UsableCoordinate(config.y) || !UsableCoordinate(config.z) ||
      !UsableCoordinate(config.angle)) {
    return kInfinity;
  }
  return SquaredDistance(x, y, config.x, config.y);
}

bool IsFarFromPlace(int32_t interior, int32_t playerArea, bool exteriorReady, float squaredDistance) {
  if (interior != 0) return playerArea != interior || squaredDistance > kFarSquared;
  return squaredDistance > kFarSquared && exteriorReady;
}

}  // namespace zeb
