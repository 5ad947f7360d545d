/*
 * Ends a slot's hold on its car and trailers, by deleting them or leaving them to the game, and
 * readies a slot for another spawn. Stored pointers are tested for validity before their vehicles
 * are touched. Despawning first judges the whole trailer chain, then dismantles it from the back,
 * and handles the car last.
 */
#include "world/slot_release.h"

#include "config/parser.h"
#include "core/log.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "world/lifecycle.h"
#include "world/occupancy.h"

namespace zeb {

namespace {

// Deleting leaves no occupant without a vehicle and no tow partner with a
// link to nothing; otherwise the game gets the vehicle.
void DeleteOrRelease(Vehicle* vehicle) {
  if (IsVehicleOccupied(vehicle) || HasTowLink(vehicle)) {
    HostReleaseVehicle(vehicle, kReleasedCreatedBy);
  } else {
    HostDeleteVehicle(vehicle);
  }
}

}  // namespace

void RearmSlot(ConfigSlot* slot) {
  ReloadConfigSlot(slot, false);
  // Set after the reload, so these values stand whatever the reload did to them.
  slot->runtime.state = SlotState::Rearmed;
  slot->runtime.reloadArmed = 1;
}

bool SlotRemovedAfter(ConfigSlot* slot, const char* reason) { return FinalizePendingDelete(slot, reason) == 1; }

void ReleaseSlotVehiclesToGame(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  if (runtime.vehicle && HostIsEntityValid(runtime.vehicle)) HostReleaseVehicle(runtime.vehicle, kReleasedCreatedBy);
  for (Vehicle* trailer : runtime.trailerVehicles) {
    if (trailer && HostIsEntityValid(trailer)) HostReleaseVehicle(trailer, kReleasedCreatedBy);
  }
  // Comes last because the releases above still read the slot's pointers.
  DropSlotReferences(slot);
}

void DespawnSlotVehicles(ConfigSlot* slot, const TickContext& context) {
  SlotRuntime& runtime = slot->runtime;
  // Which trailers the player may have taken, decided from the first down
  // the chain before anything is unhooked.
  bool taken[kMaxTrailers] = {};
  const Vehicle* before = runtime.vehicle;
  bool beforeTaken = false;
  for (int32_t i = 0; i < kMaxTrailers; ++i) {
    Vehicle* trailer = runtime.trailerVehicles[i];
    if (trailer && HostIsEntityValid(trailer)) {
      const Vehicle* towedBy = HostVehicleTowedBy(trailer);
      // Taken passes down the chain: if another truck tows trailer 0, trailer 1 still hooked to
      // trailer 0 counts as taken too.
      taken[i] = (towedBy && towedBy != before) || (beforeTaken && towedBy == before) ||
                 IsNearPlayer(trailer, context);
    }
    before = trailer;
    beforeTaken = taken[i];
  }
  // A taken trailer keeps its link, so the vehicle still towing it fails the tow test in
  // DeleteOrRelease and is released, not deleted.
  for (int32_t i = kMaxTrailers - 1; i >= 0; --i) {
    Vehicle*& entry = runtime.trailerVehicles[i];
    if (entry && HostIsEntityValid(entry)) {
      Vehicle* trailer = entry;
      if (taken[i]) {
        HostReleaseVehicle(trailer, kReleasedCreatedBy);
        HostUnregisterReference(trailer, &entry);
      } else {
        HostBreakTowLink(trailer);
        HostUnregisterReference(trailer, &entry);
        DeleteOrRelease(trailer);
      }
    }
    entry = nullptr;
  }
  runtime.trailersCreated = 0;
  if (runtime.vehicle && HostIsEntityValid(runtime.vehicle)) {
    Vehicle* car = runtime.vehicle;
    // Unregistered while the car still exists; the local copy serves the call after it.
    HostUnregisterReference(car, &runtime.vehicle);
    DeleteOrRelease(car);
  }
  runtime.vehicle = nullptr;
}

}  // namespace zeb
