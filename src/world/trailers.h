// Trailer chains of parked cars and the guard that keeps the game's clean-up
// from removing a trailer while its car is parked.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Creates, hitches and places the slot's trailers behind its freshly spawned
// car and registers the chain with the guard.
void BuildTrailerChain(ConfigSlot* slot);
// Watches the created trailers of a slot whose car is in the world.
void WatchTrailers(ConfigSlot* slot);
// Replaces the game's call to its vehicle clean-up routine .
void TrailerGuardHook(Vehicle* vehicle);
// ReleaseTrailerGuard for every used record; the count becomes 0.
void ReleaseTrailerGuardTable();

}  // namespace zeb
