// The trailer guard: keeps the game's vehicle clean-up from removing a
// trailer of a parked car's chain while the chain stays intact, also after
// the car was released to the game.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Guards the linked part of the slot's freshly built chain (the trailers
// from the first on, each linked to the vehicle before it).
void GuardTrailerChain(ConfigSlot* slot);
// Replaces the game's call to its vehicle clean-up routine.
void TrailerGuardHook(Vehicle* vehicle);
// Releases every used record (its trailers, then its tractor); the count
// becomes 0.
void ReleaseTrailerGuardTable();

}  // namespace zeb
