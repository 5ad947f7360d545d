// Trailer chains of parked cars: hitching, angles and loose placement when
// the car spawns, and the watch over the created trailers.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Creates, hitches and places the slot's trailers behind its freshly spawned
// car and hands the chain to the trailer guard.
void BuildTrailerChain(ConfigSlot* slot);
// Watches the created trailers of a slot whose car is in the world.
void WatchTrailers(ConfigSlot* slot);

}  // namespace zeb
