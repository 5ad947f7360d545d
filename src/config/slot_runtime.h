// The runtime half of a configured slot: where its car stands in its life in
// the world. The folder scan fills it when a slot is created; the world
// update owns it from then on.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

enum class SlotState : int32_t {
  Idle = 0,      // configured, not spawned since the slot was filled
  Spawned = 1,   // the car stands in the world, never entered
  WaitFar = 2,   // no car; waits until the player has been far away
  Rearmed = 3,   // re-armed after a release; handled like Idle
  Entered = 4,   // the player has entered the car
  LeftNear = 5,  // the player left the car near its configured place
};

// The car, ten trailers, thirteen parts with a linked partner each and a
// paint job's texture dictionary.
constexpr int32_t kMaxKeptModels = 38;

struct SlotRuntime {
  SlotState state;          // any value outside the list makes the slot be skipped
  Vehicle* vehicle;         // registered with the game while non-null
  int32_t spawnCount;       // completed spawns
  int32_t modelsRequested;  // 0/1: car, tuning and trailer models requested ahead of the spawn
  int32_t spawnEnabled;     // 0/1: the slot may spawn (the last read of its file accepted it)
  int32_t reloadArmed;      // 0/1: read the file again before the next spawn

  Vehicle* trailerVehicles[10];  // created trailers in chain order, each registered
  int32_t trailersCreated;

  // Models (car, trailers, parts with their linked partners, the paint job's
  // texture dictionary) this slot asked the game to keep in memory; each is
  // handed back once the car stands or the slot stops waiting for it.
  int32_t keptModels[kMaxKeptModels];
  int32_t keptCount;
  // The last attempt found no ground under the car: its model and height
  // above base, so that the next attempts probe before making a vehicle.
  int32_t groundMissModel;
  float groundMissHeight;
};

}  // namespace zeb
