/*
 * Counts the unused entries of the game's vehicle pool and answers whether a new vehicle must be
 * held back, logging a block at intervals.
 */
#include "world/vehicle_pool.h"

#include "core/log.h"
#include "game/state.h"
#include "game/vehicles.h"

namespace zeb {

uint32_t lastPoolGuardLog;

namespace {
constexpr int32_t kMaxPoolEntries = 100000;
constexpr int32_t kReservedEntries = 8;  // left to the game
constexpr uint32_t kGuardLogInterval = 1000;
}  // namespace

int32_t CountFreeVehicleEntries() {
  HostPoolView pool;
  if (!HostVehiclePool(&pool) || pool.size < 1 || pool.size > kMaxPoolEntries) return -1;
  int32_t free = 0;
  for (int32_t i = 0; i < pool.size; ++i) {
    if (HostPoolEntryFree(pool.byteMap[i])) ++free;
  }
  return free;
}

bool VehiclePoolGuardBlocks(const char* file, int32_t model, int32_t interior) {
  int32_t free = CountFreeVehicleEntries();
  // With 8 free entries it blocks, with 9 it does not; a negative count means the pool could not
  // be read and blocks nothing.
  if (free < 0 || free > kReservedEntries) return false;
  uint32_t now = game::GameClock();
  // Unsigned subtraction keeps the interval right when the clock wraps past zero.
  if (lastPoolGuardLog == 0 || now - lastPoolGuardLog >= kGuardLogInterval) {
    lastPoolGuardLog = now;
    LogEvent("VEHICLE_POOL_GUARD", file, model, interior, free);
  }
  return true;
}

}  // namespace zeb
