#include "world/world_tick.h"

#include "world/world_math.h"

namespace zeb {

namespace {

bool UsableCoordinate(float value) { return IsFiniteFloat(value) && value <= kPositionLimit && value >= -kPositionLimit; }

constexpr float kInfinity = __builtin_inff();

}  // namespace

bool ReadTickContext(TickContext* context) {
  context->player = HostFindPlayerPed();
  if (!context->player) return false;
  const float* position = HostPlayerPosition();
  if (!position) return false;
  context->playerX = position[0];
  context->playerY = position[1];
  if (!IsFiniteFloat(context->playerX) || !IsFiniteFloat(context->playerY)) return false;
  context->playerArea = HostEntityArea(context->player);
  context->exteriorReady = context->playerArea == 0 && HostCurrentArea() == 0 && HostExteriorUsable();
  context->exteriorStable = false;
  context->playerVehicle = HostFindPlayerVehicle();
  return true;
}

float SquaredDistance(float ax, float ay, float bx, float by) {
  float dx = ax - bx;
  float dy = ay - by;
  float squared = dx * dx + dy * dy;
  return IsFiniteFloat(squared) ? squared : kInfinity;
}

float SlotSquaredDistance(const CarConfig& config, const TickContext& context) {
  // The heading belongs to the place: the game turns the car by it.
  if (!UsableCoordinate(config.x) || !UsableCoordinate(config.y) || !UsableCoordinate(config.z) ||
      !UsableCoordinate(config.angle)) {
    return kInfinity;
  }
  return SquaredDistance(context.playerX, context.playerY, config.x, config.y);
}

bool IsSlotFar(const CarConfig& config, const TickContext& context, float squaredDistance) {
  if (config.interior != 0) return context.playerArea != config.interior || squaredDistance > kFarSquared;
  return squaredDistance > kFarSquared && context.exteriorReady;
}

}  // namespace zeb
