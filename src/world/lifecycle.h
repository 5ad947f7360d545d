// The life of every slot's car in the world: spawn, watch, release.
#pragma once

namespace zeb {

// Distance states of spawned cars; runs twice per frame.
void DistancePass();
// The paced update of all slots (every 200 ms of game time).
void WorldUpdate();
// Drops the car and trailer references of every slot; the vehicles stay with the game.
void DropAllSlotReferences();
// Forgets since when the exterior has been ready (no player, or a reload).
void ResetExteriorReadiness();

}  // namespace zeb
