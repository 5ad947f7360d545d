#include "world/lifecycle.h"

#include "config/parser.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/entities.h"
#include "game/models.h"
#include "game/references.h"
#include "game/state.h"
#include "game/streaming.h"
#include "game/vehicles.h"
#include "world/halloween.h"
#include "world/slot_release.h"
#include "world/spawn.h"
#include "world/trailers.h"
#include "world/tuning.h"
#include "world/vehicle_pool.h"
#include "world/world_tick.h"

namespace zeb {

bool cutscenePaused;
uint32_t exteriorReadySince;

namespace {

constexpr uint32_t kExteriorSettleMs = 200;

// A model the game has a record for: any other number streams nothing.
bool IsRequestableModel(int32_t modelId) { return HostModelRecord(modelId) != nullptr; }

// Requests the car, tuning and trailer models ahead of the spawn, kept in
// memory until the car stands or the slot stops waiting for them.
void Preload(ConfigSlot* slot) {
  const CarConfig& config = slot->config;
  if (IsRequestableModel(config.model)) RequestKeptModel(slot, config.model);
  PreloadTuning(slot);
  int32_t trailers = config.trailerCount < kMaxTrailers ? config.trailerCount : kMaxTrailers;
  for (int32_t i = 0; i < trailers; ++i) {
    if (IsRequestableModel(config.trailerModel[i])) RequestKeptModel(slot, config.trailerModel[i]);
  }
  slot->runtime.modelsRequested = 1;
}

// The player is near enough, in the right area, for the slot's models to be
// wanted in memory.
bool WithinPreload(const CarConfig& config, const TickContext& context, float squaredDistance) {
  return squaredDistance <= kPreloadSquared && (config.interior == 0 || context.playerArea == config.interior);
}

// The area gate and the 140 m gate of a spawn.
bool SpawnGatesPass(const CarConfig& config, const TickContext& context, float squaredDistance) {
  bool areaReady = config.interior != 0 ? context.playerArea == config.interior : context.exteriorStable;
  return areaReady && squaredDistance <= kSpawnSquared;
}

// The car is gone or stale: whatever is left goes to the game, the slot waits
// until the player has been far away. False when the slot was removed.
bool LoseVehicle(ConfigSlot* slot, const char* reason) {
  ReleaseSlotVehiclesToGame(slot);
  slot->runtime.modelsRequested = 0;
  slot->runtime.reloadArmed = 1;
  if (SlotRemovedAfter(slot, reason)) return false;
  slot->runtime.state = SlotState::WaitFar;
  return true;
}

// The car is a wreck: it stays in the world under the game's management.
void DestroyedRelease(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  LogSlotEvent(slot, "VEHICLE_DESTROYED", kAbsent);
  LogSlotEvent(slot, "TRACTOR_WRECK_RELEASE_GTA", runtime.trailersCreated);
  ReleaseSlotVehiclesToGame(slot);
  if (SlotRemovedAfter(slot, "CONFIG_REMOVED_AFTER_DESTROYED")) return;
  runtime.state = SlotState::WaitFar;
  runtime.reloadArmed = 1;
}

// The car becomes an ordinary game vehicle; the slot is armed again.
void ReleaseToGame(ConfigSlot* slot, const char* event, const char* reason) {
  LogSlotEvent(slot, event, kAbsent);
  HalloweenHandoff(slot);
  // The car is tested again there: the hand-off works on it in between.
  ReleaseSlotVehiclesToGame(slot);
  if (SlotRemovedAfter(slot, reason)) return;
  RearmSlot(slot);
}

void Despawn(ConfigSlot* slot, const TickContext& context) {
  LogSlotEvent(slot, "DESPAWN_FAR", kAbsent);
  DespawnSlotVehicles(slot, context);
  if (SlotRemovedAfter(slot, "CONFIG_REMOVED_AFTER_DESPAWN")) return;
  RearmSlot(slot);
}

// Idle and Rearmed: arming, preload, gates, reload, pool guard, spawn.
void UpdateWaitingSlot(ConfigSlot* slot, const TickContext& context, float squaredDistance) {
  const CarConfig& config = slot->config;
  SlotRuntime& runtime = slot->runtime;
  if (IsSlotFar(config, context, squaredDistance)) runtime.reloadArmed = 1;
  const bool wanted = WithinPreload(config, context, squaredDistance);
  if (!wanted) {
    // The player turned away before the car stood: the game may free its
    // models again, and the next approach requests them anew.
    if (runtime.keptCount > 0) HandBackKeptModels(slot);
    runtime.modelsRequested = 0;
  }
  if (runtime.spawnEnabled == 1 && runtime.modelsRequested == 0 && wanted) Preload(slot);
  if (!SpawnGatesPass(config, context, squaredDistance)) return;
  if (runtime.reloadArmed) {
    // Cleared first: a file that cannot be opened now arms the reload again,
    // so that it is tried at the next tick.
    runtime.reloadArmed = 0;
    ReloadConfigSlot(slot, true);
  }
  if (runtime.spawnEnabled == 0) return;
  if (!SpawnGatesPass(config, context, SlotSquaredDistance(config, context))) return;
  if (VehiclePoolGuardBlocks(slot->fileName, config.model, config.interior)) return;
  SpawnAttempt(slot);
}

// A car the game deleted while the player was in another area than the
// slot's (its clean-up removes parked cars outside while he is in a shop):
// nobody saw it go, so the slot is armed at once and the car stands there
// again when he comes back, instead of waiting until he has been far away.
void AfterLostUnseen(ConfigSlot* slot, const TickContext& context, const char* event) {
  LogSlotEvent(slot, event, kAbsent);
  if (context.playerArea != slot->config.interior) RearmSlot(slot);
}

void UpdateSpawnedSlot(ConfigSlot* slot, const TickContext& context, float squaredDistance) {
  Vehicle* vehicle = slot->runtime.vehicle;
  if (!vehicle) {
    if (LoseVehicle(slot, "CONFIG_REMOVED_AFTER_REFERENCE_LOSS")) {
      AfterLostUnseen(slot, context, "EXTERNAL_LOSS_WAIT_ARM");
    }
    return;
  }
  if (!HostIsEntityValid(vehicle)) {
    if (LoseVehicle(slot, "CONFIG_REMOVED_AFTER_INVALID_POINTER")) {
      AfterLostUnseen(slot, context, "INVALID_POINTER_WAIT_ARM");
    }
    return;
  }
  if (context.playerVehicle == vehicle) {
    LogSlotEvent(slot, "CAR_ENTERED", kAbsent);
    slot->runtime.state = SlotState::Entered;
    return;
  }
  if (HostVehicleHealth(vehicle) <= 0.0f) {
    DestroyedRelease(slot);
    return;
  }
  if (!IsSlotFar(slot->config, context, squaredDistance)) return;
  // Moved away from its place and still beside the player: released as a
  // used car is, not deleted in sight.
  if (IsNearPlayer(vehicle, context)) {
    ReleaseToGame(slot, "CAR_USED_RELEASE_FAR", "CONFIG_REMOVED_AFTER_USED_RELEASE");
  } else {
    Despawn(slot, context);
  }
}

// Entered and LeftNear.
void UpdateUsedSlot(ConfigSlot* slot, const TickContext& context, float squaredDistance) {
  const CarConfig& config = slot->config;
  SlotRuntime& runtime = slot->runtime;
  Vehicle* vehicle = runtime.vehicle;
  if (!vehicle) {
    LoseVehicle(slot, "CONFIG_REMOVED_AFTER_REFERENCE_LOSS");
    return;
  }
  if (!HostIsEntityValid(vehicle)) {
    LoseVehicle(slot, "CONFIG_REMOVED_AFTER_INVALID_POINTER");
    return;
  }
  if (HostVehicleHealth(vehicle) <= 0.0f) {
    DestroyedRelease(slot);
    return;
  }
  if (runtime.state == SlotState::LeftNear && context.playerVehicle == vehicle) {
    LogSlotEvent(slot, "CAR_REENTERED", kAbsent);
    runtime.state = SlotState::Entered;
    return;
  }
  const float* carPosition = HostEntityPosition(vehicle);
  if (HostEntityArea(vehicle) != config.interior ||
      SquaredDistance(carPosition[0], carPosition[1], config.x, config.y) > kFarSquared) {
    ReleaseToGame(slot, "CAR_TAKEN", "CONFIG_REMOVED_AFTER_TAKEN");
    return;
  }
  if (runtime.state == SlotState::Entered) {
    if (context.playerVehicle != vehicle) {
      LogSlotEvent(slot, "CAR_USED_NEAR", kAbsent);
      runtime.state = SlotState::LeftNear;
    }
    return;
  }
  if (IsSlotFar(config, context, squaredDistance)) {
    ReleaseToGame(slot, "CAR_USED_RELEASE_FAR", "CONFIG_REMOVED_AFTER_USED_RELEASE");
  }
}

bool HasCarInWorld(SlotState state) {
  return state == SlotState::Spawned || state == SlotState::Entered || state == SlotState::LeftNear;
}

// Only a slot waiting to spawn keeps models in memory: one that went to wait
// far (an occupied place), lost its car or was released gives them back.
void StopKeepingUnlessWaiting(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  if (runtime.state == SlotState::Idle || runtime.state == SlotState::Rearmed) return;
  if (runtime.keptCount > 0) HandBackKeptModels(slot);
  runtime.modelsRequested = 0;
}

}  // namespace

void WorldUpdate() {
  if (HostCutsceneRunning()) {
    if (!cutscenePaused) {
      cutscenePaused = true;
      AppendLogText("[ZEB] CUTSCENE_SLOT_PAUSE\r\n");
    }
    return;
  }
  if (cutscenePaused) {
    cutscenePaused = false;
    AppendLogText("[ZEB] CUTSCENE_SLOT_RESUME\r\n");
  }

  TickContext context;
  if (!ReadTickContext(&context)) return;
  if (context.exteriorReady) {
    uint32_t now = game::GameClock();
    if (exteriorReadySince == 0) exteriorReadySince = now;
    context.exteriorStable = now - exteriorReadySince >= kExteriorSettleMs;
  } else {
    exteriorReadySince = 0;
  }

  // A removed slot can shrink the table: the count is read again each time.
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    if (!SlotInUse(*slot)) continue;
    const float squaredDistance = SlotSquaredDistance(slot->config, context);
    if (HasCarInWorld(slot->runtime.state) && slot->runtime.trailersCreated > 0) WatchTrailers(slot);
    StopKeepingUnlessWaiting(slot);
    switch (slot->runtime.state) {
      case SlotState::Idle:
      case SlotState::Rearmed:
        UpdateWaitingSlot(slot, context, squaredDistance);
        break;
      case SlotState::Spawned:
        UpdateSpawnedSlot(slot, context, squaredDistance);
        break;
      case SlotState::WaitFar:
        if (IsSlotFar(slot->config, context, squaredDistance)) RearmSlot(slot);
        break;
      case SlotState::Entered:
      case SlotState::LeftNear:
        UpdateUsedSlot(slot, context, squaredDistance);
        break;
      default:
        break;  // not a state of the lifecycle: the slot is left alone
    }
  }
}

void ResetExteriorReadiness() { exteriorReadySince = 0; }

}  // namespace zeb
