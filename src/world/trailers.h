// Trailer chains of parked cars and the guard that keeps the game's clean-up
// from removing a trailer while its car is parked.
#pragma once

#include "host/game.h"

namespace zeb {

// Replaces the game's call to its vehicle clean-up routine (same calling form).
void ZEB_CDECL TrailerGuardHook(Vehicle* vehicle);
// ReleaseTrailerGuard for every used record; the count becomes 0.
void ReleaseTrailerGuardTable();

}  // namespace zeb
