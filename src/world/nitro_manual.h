// Manual nitro mode: parked cars whose nitro the player controls by hand.
#pragma once

#include "host/game.h"

namespace zeb {

struct ConfigSlot;

// Hands a freshly spawned car with the x10 nitro in manual mode to the table.
void TrackNitroManual(ConfigSlot* slot, Vehicle* vehicle);
// Replaces the game's per-vehicle nitro call (same calling form).
void ZEB_THISCALL NitroManualHook(Vehicle* vehicle, int32_t flag);
// Unregisters and clears every entry of the table.
void ReleaseNitroManualTable();

}  // namespace zeb
