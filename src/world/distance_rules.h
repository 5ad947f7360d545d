// The distance rules of parked cars: horizontal distances compared squared,
// and when a slot's place counts as far from the player. Pure code: no
// system calls, no game memory.
#pragma once

#include <stdint.h>

#include "config/car_config.h"

namespace zeb {

// Horizontal radii, compared squared.
constexpr float kFarSquared = 25600.0f;      // 160 m: far when strictly greater
constexpr float kPreloadSquared = 32400.0f;  // 180 m: preload when at most this
constexpr float kSpawnSquared = 19600.0f;    // 140 m: spawn when at most this

// Coordinates beyond this many metres from the origin name no place in the
// game's world; such a configured place counts as infinitely far away.
constexpr float kPositionLimit = 100000.0f;

// Squared horizontal distance; +infinity when it is not a finite number.
float SquaredDistance(float ax, float ay, float bx, float by);
// From (x, y) to the configured place; +infinity for a place whose
// coordinates or heading are not finite or beyond kPositionLimit.
float PlaceSquaredDistance(const CarConfig& config, float x, float y);
// far(slot): an interior slot is far when the player is in another area or
// more than 160 m away; an exterior slot when the player is more than 160 m
// away and the exterior is ready (never while the player is inside).
bool IsFarFromPlace(int32_t interior, int32_t playerArea, bool exteriorReady, float squaredDistance);

}  // namespace zeb
