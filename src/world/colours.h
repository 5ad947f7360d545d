// Body colours and the car bomb of parked cars.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Writes the configured colour channels (-1 keeps the game's colour).
void ApplyColours(ConfigSlot* slot, Vehicle* vehicle);
// Fits the timed bomb when the slot asks for it.
void ApplyBomb(ConfigSlot* slot, Vehicle* vehicle);

}  // namespace zeb
