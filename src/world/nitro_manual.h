// Manual nitro mode: parked cars whose nitro the player controls by hand.
#pragma once

#include "host/game.h"

namespace zeb {

// Replaces the game's per-vehicle nitro call (same calling form).
void ZEB_THISCALL NitroManualHook(Vehicle* vehicle, int32_t flag);
// Unregisters and clears every entry of the table.
void ReleaseNitroManualTable();

}  // namespace zeb
