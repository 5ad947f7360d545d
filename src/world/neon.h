// Neon underglow drawn under parked cars.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Adds a freshly spawned car whose slot has neon to the neon table.
void TrackNeon(ConfigSlot* slot, Vehicle* vehicle);
void DrawNeon();
// Unregisters and clears every entry of the table.
void ReleaseNeonTable();
// The neon colour of a vehicle the table holds; false when it holds none for it.
bool FindNeonTrackerEntry(const Vehicle* vehicle, int32_t* red, int32_t* green, int32_t* blue);

}  // namespace zeb
