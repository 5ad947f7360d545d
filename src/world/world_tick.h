// What the per-slot work of a world tick or a distance pass needs to know
// about the player, read once per call, and the distance rules built on it.
#pragma once

#include <stdint.h>

#include "config/car_config.h"
#include "host/game.h"

namespace zeb {

// Horizontal radii, compared squared.
constexpr float kFarSquared = 25600.0f;      // 160 m: far when strictly greater
constexpr float kPreloadSquared = 32400.0f;  // 180 m: preload when at most this
constexpr float kSpawnSquared = 19600.0f;    // 140 m: spawn when at most this

// Coordinates beyond this many metres from the origin name no place in the
// game's world; such a configured place counts as infinitely far away.
constexpr float kPositionLimit = 100000.0f;

struct TickContext {
  Ped* player;
  float playerX, playerY;
  int32_t playerArea;   // the player's area byte: 0 outside, else the interior
  bool exteriorReady;   // outside, the game's current area is 0 and the exterior can be used
  bool exteriorStable;  // exteriorReady for at least 200 ms (only the world tick computes it)
  Vehicle* playerVehicle;
};

// Fills the context; false when there is no player character or no usable
// player position (null pointer or coordinates that are not finite).
bool ReadTickContext(TickContext* context);

// Squared horizontal distance; +infinity when it is not a finite number.
float SquaredDistance(float ax, float ay, float bx, float by);
// From the player to the configured place; +infinity for a place whose
// coordinates or heading are not finite or beyond kPositionLimit.
float SlotSquaredDistance(const CarConfig& config, const TickContext& context);
// far(slot): an interior slot is far when the player is in another area or
// more than 160 m away; an exterior slot when the player is more than 160 m
// away and the exterior is ready (never while the player is inside).
bool IsSlotFar(const CarConfig& config, const TickContext& context, float squaredDistance);

}  // namespace zeb
