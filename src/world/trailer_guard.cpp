#include "world/trailer_guard.h"

#include "base/text.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/entities.h"
#include "game/image.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "world/tracked_vehicles.h"
#include "world/world_common.h"

namespace zeb {

namespace {

// A guarded chain: the entry's vehicle is the tractor heading it.
struct TrailerGuard {
  Vehicle* trailers[kMaxTrailers];  // each registered while non-null
  uint32_t skipLogged;              // bit k: the skip of trailer k + 1 was logged
  int32_t count;
  int32_t active;
  int32_t model, interior;
  char fileName[kSlotNameCapacity];
};

using TrailerGuardTable = TrackedVehicles<TrailerGuard, 512>;
using TrailerGuardRecord = TrailerGuardTable::Entry;

TrailerGuardTable gGuards;

bool Valid(const Vehicle* vehicle) { return vehicle && HostIsEntityValid(vehicle); }

// Created by traffic or as a parked car: the vehicles the guard protects.
bool GuardedCreator(const Vehicle* vehicle) {
  uint8_t createdBy = HostVehicleCreatedBy(vehicle);
  return createdBy == game::created_by::kRandom || createdBy == game::created_by::kParked;
}

// The trailers first (first to tenth), then the tractor; an inactive record
// is zero already.
void ReleaseTrailerGuard(TrailerGuardRecord* record) {
  if (!record->payload.active) return;
  for (Vehicle*& trailer : record->payload.trailers) {
    // The unregister routine is a member routine of the entity: never called on null.
    if (trailer) HostUnregisterReference(trailer, &trailer);
    trailer = nullptr;
  }
  gGuards.Release(*record);
}

// A record whose chain is gone: it may be released and reused.
bool Reusable(const TrailerGuardRecord& record) {
  const TrailerGuard& guard = record.payload;
  if (!guard.active || !Valid(record.vehicle) || guard.count == 0) return true;
  for (int32_t k = 0; k < guard.count && k < kMaxTrailers; ++k) {
    if (guard.trailers[k]) return false;
  }
  return true;
}

// Whether the record guards v as its d-th trailer along an intact chain.
bool GuardsTrailer(const TrailerGuardRecord& record, const Vehicle* v, int32_t depth) {
  const TrailerGuard& guard = record.payload;
  if (guard.count < depth || guard.trailers[depth - 1] != v) return false;
  const Vehicle* before = record.vehicle;
  for (int32_t k = 0; k < depth; ++k) {
    const Vehicle* trailer = guard.trailers[k];
    if (!Valid(trailer) || !(HostVehicleHealth(trailer) > 0.0f) || !HostTowLinked(trailer, before)) return false;
    before = trailer;
  }
  return true;
}

// The guarded record that protects v, null when the game may go ahead.
TrailerGuardRecord* ProtectingRecord(Vehicle* v, int32_t* depthOut) {
  if (!v || !GuardedCreator(v) || !(HostVehicleHealth(v) > 0.0f) || !HostVehicleTowedBy(v)) return nullptr;
  const Vehicle* below = v;
  Vehicle* top = nullptr;
  int32_t depth = 0;
  for (;;) {
    Vehicle* up = HostVehicleTowedBy(below);
    if (!up) {
      top = const_cast<Vehicle*>(below);
      break;
    }
    if (++depth > kMaxTrailers) return nullptr;
    if (!Valid(up) || HostVehicleTowing(up) != below || !(HostVehicleHealth(up) > 0.0f)) return nullptr;
    below = up;
  }
  for (int32_t r = 0; r < gGuards.used; ++r) {
    TrailerGuardRecord& record = gGuards.entries[r];
    if (!record.payload.active || record.vehicle != top) continue;
    if (!Valid(top) || !GuardedCreator(top)) return nullptr;
    if (GuardsTrailer(record, v, depth)) {
      *depthOut = depth;
      return &record;
    }
  }
  return nullptr;
}

}  // namespace

void GuardTrailerChain(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  Vehicle* car = runtime.vehicle;
  if (!Valid(car) || runtime.trailersCreated <= 0) return;
  int32_t prefix = 0;
  const Vehicle* before = car;
  while (prefix < kMaxTrailers) {
    Vehicle* trailer = runtime.trailerVehicles[prefix];
    if (!Valid(trailer) || !HostTowLinked(trailer, before)) break;
    before = trailer;
    ++prefix;
  }
  if (prefix == 0) return;

  const int32_t index = gGuards.FirstFree(Reusable);
  if (index < 0) {
    LogSlotEvent(slot, "TRAILER_GUARD_REGISTRY_FULL", prefix);
    return;
  }
  ReleaseTrailerGuard(&gGuards.entries[index]);
  TrailerGuard& guard = gGuards.Hold(index, car).payload;
  guard.active = 1;
  guard.count = prefix;
  guard.model = slot->config.model;
  guard.interior = slot->config.interior;
  CopyText(guard.fileName, sizeof guard.fileName, slot->fileName);
  for (int32_t k = 0; k < prefix; ++k) {
    guard.trailers[k] = runtime.trailerVehicles[k];
    HostRegisterReference(guard.trailers[k], &guard.trailers[k]);
  }
  LogSlotEvent(slot, "TRAILER_GUARD_TRACKED", prefix);
}

void TrailerGuardHook(Vehicle* vehicle) {
  int32_t depth = 0;
  TrailerGuardRecord* record = ProtectingRecord(vehicle, &depth);
  if (!record) {
    HostPossiblyRemoveVehicle(vehicle);
    return;
  }
  TrailerGuard& guard = record->payload;
  const uint32_t bit = 1u << (depth - 1);
  if (guard.skipLogged & bit) return;
  guard.skipLogged |= bit;
  LogEvent("TRAILER_GUARD_NATIVE_SKIP", guard.fileName, guard.model, guard.interior, depth);
}

void ReleaseTrailerGuardTable() {
  for (int32_t r = 0; r < gGuards.used; ++r) ReleaseTrailerGuard(&gGuards.entries[r]);
  gGuards.used = 0;
}

}  // namespace zeb
