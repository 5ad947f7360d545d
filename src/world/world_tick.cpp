/*
 * Takes a snapshot of the player's position, area and vehicle, and tests whether a vehicle stands
 * close by in the same area.
 */
#include "world/world_tick.h"

#include "game/entities.h"
#include "game/peds.h"
#include "game/state.h"
#include "world/world_math.h"

namespace zeb {

bool ReadTickContext(TickContext* context) {
  context->player = HostFindPlayerPed();
  if (!context->player) return false;
  const float* position = HostPlayerPosition();
  if (!position) return false;
  context->playerX = position[0];
  context->playerY = position[1];
  // Ordered comparisons with NaN are false, so a bad coordinate would skew the distance tests that
  // follow.
  if (!IsFiniteFloat(context->playerX) || !IsFiniteFloat(context->playerY)) return false;
  context->playerArea = HostEntityArea(context->player);
  context->exteriorReady = context->playerArea == 0 && HostCurrentArea() == 0 && HostExteriorUsable();
  context->exteriorStable = false;
  context->playerVehicle = HostFindPlayerVehicle();
  return true;
}

bool IsNearPlayer(const Vehicle* vehicle, const TickContext& context) {
  if (HostEntityArea(vehicle) != context.playerArea) return false;
  const float* position = HostEntityPosition(vehicle);
  // Both sides are squared, which saves a square root; height is ignored.
  return SquaredDistance(position[0], position[1], context.playerX, context.playerY) <= kFarSquared;
}

}  // namespace zeb
