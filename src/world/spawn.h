// Creating a slot's car and putting it in the world: streaming and collision
// waits, creation, the ground under it, the occupancy check, tuning, colours,
// placement, slope and the tables that follow the car.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// A vehicle whose base lies higher than this above the ground it stands on
// is no car on wheels: nothing is stood on the ground by that height.
constexpr float kMaxHeightAboveBase = 5.0f;

// One spawn attempt for a slot in Idle or Rearmed whose gates have passed. A
// completed attempt makes the slot Spawned; a wait leaves it as it was (tried
// again next tick); an occupied place makes it WaitFar.
void SpawnAttempt(ConfigSlot* slot);

// Probes down from pos to the absolute height -(height + 1). 1 on a hit with
// *groundZ (and *hitEntity, *normal when asked for) filled; 0 without a probe
// when height is not in (0, 5] or pos or groundZ is null.
int32_t ProbeGround(const float* pos, float height, float* groundZ, void** hitEntity, float* normal);
// Puts a created vehicle down as a parked car of the given area.
void PlaceVehicle(Vehicle* vehicle, const float* pos, float headingRadians, uint8_t area);
// Turns the vehicle's matrix so that its up row follows the ground normal; 1
// when applied, 0 when skipped (no matrix or a degenerate vector).
int32_t AlignToSlope(Vehicle* vehicle, const float* normal);
// Position (3 floats) and heading of an entity: from its matrix, else from its
// placement. 0 when a pointer is null.
int32_t GetEntityPose(const void* entity, float* position, float* headingRadians);

}  // namespace zeb
