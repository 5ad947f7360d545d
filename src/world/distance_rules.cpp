#include "world/distance_rules.h"

#include "world/world_math.h"

namespace zeb {

namespace {

constexpr float kInfinity = __builtin_inff();

bool UsableCoordinate(float value) { return IsFiniteFloat(value) && value <= kPositionLimit && value >= -kPositionLimit; }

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
