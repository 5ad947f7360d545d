// The guard that keeps room in the game's vehicle pool: no car or trailer is
// created while eight or fewer vehicle entries are free.
#pragma once

#include <stdint.h>

namespace zeb {

// Game clock of the last pool-guard line (0 = never); shared by the car and
// the trailer waits.
extern uint32_t lastPoolGuardLog;

// Free entries of the vehicle pool, or -1 when the pool cannot be read (no
// pool, no byte map, or an entry count outside 1..100000): the guard is off.
int32_t CountFreeVehicleEntries();

// Whether the pool is too full for another vehicle. When it is, writes
// "VEHICLE_POOL_GUARD" (file, model, interior, free entries) unless such a
// line was written less than 1000 ms ago.
bool VehiclePoolGuardBlocks(const char* file, int32_t model, int32_t interior);

}  // namespace zeb
