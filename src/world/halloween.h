// The Halloween easter egg of 31 October.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// This module instance set the process marker and owns the effect.
extern bool halloweenOwner;
// The effect is off for the rest of the process (another instance owns it,
// or the world was reloaded).
extern bool halloweenDisabled;

// A freshly spawned car of model class 1 (on 31 October only).
void HalloweenSpawnCheck(ConfigSlot* slot, Vehicle* vehicle);
// A trailer of the slot's chain (position 1..10) in its final place: wrecked
// too when the slot's car was. To be called once per trailer: a second call
// wrecks it again.
void HalloweenTrailerWreck(ConfigSlot* slot, Vehicle* trailer, int32_t model, int32_t position);
// Keeps the oil trail of a car that is handed to the game.
void HalloweenHandoff(ConfigSlot* slot);
void HalloweenFrame();
// Unregisters and clears all entries of the oil hand-off table.
void ReleaseOilHandoffTable();

}  // namespace zeb
