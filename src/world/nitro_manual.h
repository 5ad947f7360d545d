// Manual nitro mode: parked cars whose nitro the player controls by hand.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Hands a freshly spawned car with the x10 nitro in manual mode to the table.
void TrackNitroManual(ConfigSlot* slot, Vehicle* vehicle);
// Takes the game's per-vehicle nitro calls (boost: the whole argument slot).
void NitroManualHook(Vehicle* vehicle, int32_t flag);
// Unregisters and clears every entry of the table.
void ReleaseNitroManualTable();
// Whether the table holds the vehicle.
bool IsNitroManualVehicle(const Vehicle* vehicle);

}  // namespace zeb
