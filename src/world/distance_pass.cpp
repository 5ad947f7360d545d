// The frame-rate half of the lifecycle: a slot whose player has gone far is
// released, despawned or re-armed in the frame it happens.
#include "config/slots.h"
#include "core/log.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "world/halloween.h"
#include "world/lifecycle.h"
#include "world/slot_release.h"
#include "world/trailers.h"
#include "world/world_tick.h"

namespace zeb {

namespace {

void RearmOrRemove(ConfigSlot* slot, const char* reason) {
  if (!SlotRemovedAfter(slot, reason)) RearmSlot(slot);
}

void FarLeftNear(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  runtime.modelsRequested = 0;
  runtime.reloadArmed = 1;
  if (runtime.vehicle && HostIsEntityValid(runtime.vehicle)) {
    LogSlotEvent(slot, "DISTANCE_STATE_CAR_USED_RELEASE_FAR", kAbsent);
    HalloweenHandoff(slot);
    // The car is tested again there: the hand-off works on it in between.
    ReleaseSlotVehiclesToGame(slot);
  } else {
    ReleaseSlotVehiclesToGame(slot);
    LogSlotEvent(slot, "DISTANCE_STATE_CAR_USED_EXTERNAL_FAR", kAbsent);
  }
  RearmOrRemove(slot, "CONFIG_REMOVED_AFTER_USED_DISTANCE_FAR");
}

void FarSpawned(ConfigSlot* slot, const TickContext& context) {
  SlotRuntime& runtime = slot->runtime;
  Vehicle* vehicle = runtime.vehicle;
  // The player sits in it: the world tick sees the entry.
  if (vehicle && vehicle == context.playerVehicle) return;
  if (!vehicle || !HostIsEntityValid(vehicle)) {
    runtime.modelsRequested = 0;
    runtime.reloadArmed = 1;
    ReleaseSlotVehiclesToGame(slot);
    LogSlotEvent(slot, "DISTANCE_STATE_EXTERNAL_FAR", kAbsent);
    RearmOrRemove(slot, "CONFIG_REMOVED_AFTER_DISTANCE_FAR");
    return;
  }
  if (HostVehicleHealth(vehicle) <= 0.0f) {
    LogSlotEvent(slot, "TRACTOR_WRECK_RELEASE_GTA", runtime.trailersCreated);
    ReleaseSlotVehiclesToGame(slot);
    runtime.state = SlotState::WaitFar;
    runtime.reloadArmed = 1;
    return;
  }
  // Moved away from its place (pushed, towed) and still beside the player:
  // it goes to the game as a used car does.
  if (IsNearPlayer(vehicle, context)) {
    FarLeftNear(slot);
    return;
  }
  runtime.modelsRequested = 0;
  runtime.reloadArmed = 1;
  LogSlotEvent(slot, "DISTANCE_STATE_DESPAWN_FAR", kAbsent);
  DespawnSlotVehicles(slot, context);
  RearmOrRemove(slot, "CONFIG_REMOVED_AFTER_DISTANCE_FAR");
}

}  // namespace

void DistancePass() {
  if (!initialScanDone) return;
  TickContext context;
  if (!ReadTickContext(&context)) return;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    if (!SlotInUse(*slot)) continue;
    const SlotState state = slot->runtime.state;
    if ((state == SlotState::Spawned || state == SlotState::Entered || state == SlotState::LeftNear) &&
        slot->runtime.trailersCreated > 0) {
      WatchTrailers(slot);
    }
    // Only these states act on far; the distance of the others is not needed.
    const SlotState now = slot->runtime.state;
    if (now != SlotState::WaitFar && now != SlotState::LeftNear && now != SlotState::Spawned) continue;
    if (!IsSlotFar(slot->config, context, SlotSquaredDistance(slot->config, context))) continue;
    switch (now) {
      case SlotState::WaitFar:
        LogSlotEvent(slot, "DISTANCE_STATE_ARM", kAbsent);
        RearmSlot(slot);
        break;
      case SlotState::LeftNear:
        FarLeftNear(slot);
        break;
      case SlotState::Spawned:
        FarSpawned(slot, context);
        break;
      default:
        break;
    }
  }
}

}  // namespace zeb
