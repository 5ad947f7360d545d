// The life of every slot's car in the world: spawn, watch, release.
#pragma once

#include <stdint.h>

namespace zeb {

struct ConfigSlot;

// A cutscene has paused the world update (the pause line was written).
extern bool cutscenePaused;
// Game clock at which the exterior became ready, 0 while it is not.
extern uint32_t exteriorReadySince;

// Distance states of spawned cars; runs twice per frame.
void DistancePass();
// The paced update of all slots (every 200 ms of game time).
void WorldUpdate();
// Forgets since when the exterior has been ready (no player, or a reload).
void ResetExteriorReadiness();

}  // namespace zeb
