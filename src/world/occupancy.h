// Whether the place of a freshly created parked car is free: vehicles and
// peds in its bounding radius are tested for contact; unused random and
// parked traffic in the way is removed, anything else that must not be
// touched makes the slot wait until the player has been far away.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// 1: the place is free (blocking traffic may have been deleted). 0: wait; the
// slot is WaitFar already.
int32_t OccupancyCheck(ConfigSlot* slot, Vehicle* newCar, const float* pos);
// A driver, a passenger or someone getting in or out.
bool IsVehicleOccupied(const Vehicle* vehicle);
// The vehicle stands for an in-use record of the game's car generators.
bool IsCarGeneratorVehicle(const Vehicle* vehicle);
// The vehicle tows another one or is towed.
bool HasTowLink(const Vehicle* vehicle);

}  // namespace zeb
