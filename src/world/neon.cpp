#include "world/neon.h"

#include "config/models.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/collision.h"
#include "game/effects.h"
#include "game/entities.h"
#include "game/models.h"
#include "game/peds.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "world/tracked_vehicles.h"
#include "world/world_math.h"

namespace zeb {

namespace {

constexpr uint32_t kFullShadowCount = 0xFFFF;  // the u16 count can go no higher
// The game stores its own shadows (vehicles, peds, head-light pools at night)
// in the render after the frame routine, behind the module's: at least half
// the store, and never fewer than 8 places, are left to it.
constexpr int32_t kMinReservedShadows = 8;
constexpr int32_t kShadowsPerCar = 4;
constexpr float kNeonReachSquared = 10000.0f;  // 100 m
constexpr float kMinUpZ = 0.15f;               // upright enough to light the ground under it
constexpr uint32_t kShadowType = 2;
constexpr uint32_t kNeonIntensity = 255;

struct NeonLight {
  uint8_t red, green, blue;
  uint8_t queuedLogged;
};

using NeonTable = TrackedVehicles<NeonLight, 1000>;
using NeonEntry = NeonTable::Entry;
constexpr int32_t kNeonCapacity = NeonTable::kCapacity;

NeonTable gNeon;
uint32_t shadowCapacity;  // 0: not measured yet

// A shadow far below the world, faint and grey: stored only to learn how many
// the game's store takes.
bool MeasureShadowCapacity(void* texture) {
  const uint32_t start = HostShadowCount();
  if (start == kFullShadowCount) {
    shadowCapacity = kFullShadowCount;
    HostSetShadowCount(kFullShadowCount);
  } else {
    static const float kProbePosition[3] = {0.0f, 0.0f, -10000.0f};
    const HostShadow probe = {kShadowType, texture, kProbePosition, 0.0f, 0.0f, 0.0f, 0.0f, 1, 1, 1, 1};
    uint32_t reached = start;
    for (uint32_t i = 0; i < kFullShadowCount - start; ++i) {
      HostStoreShadow(probe, 0.0f, 0, 1.0f, 0);
      const uint32_t now = HostShadowCount();
      if (now == reached) break;
      if (now != reached + 1) {
        // Not a store that takes one shadow per call: nothing can be said of
        // its size. Its count is put back and the probe tried next frame.
        HostSetShadowCount(start);
        return false;
      }
      reached = now;
    }
    HostSetShadowCount(start);
    if (reached == 0) return false;
    shadowCapacity = reached;
  }
  LogEvent("NEON_SHADOW_CAPACITY", nullptr, static_cast<int32_t>(shadowCapacity),
           static_cast<int32_t>(HostShadowCount()), kMinReservedShadows);
  return true;
}

int32_t GameReserve() {
  const int32_t half = static_cast<int32_t>(shadowCapacity / 2);
  return half > kMinReservedShadows ? half : kMinReservedShadows;
}

bool FiniteXY(const float* v) { return IsFiniteFloat(v[0]) && IsFiniteFloat(v[1]); }

// The four shadows of one car; false when the store did not take all four.
bool QueueCarShadows(const NeonEntry& entry, void* texture) {
  Vehicle* vehicle = entry.vehicle;
  if (!vehicle || !HostIsEntityValid(vehicle)) return true;
  float* matrix = HostEntityMatrix(vehicle);
  if (!matrix) return true;
  ModelRecord* record = HostModelRecord(HostEntityModel(vehicle));
  const void* collision = record ? HostCollisionModel(record) : nullptr;
  if (!collision) return true;
  const HostBoxXY box = HostCollisionBoxXY(collision);
  const float width = box.maxX - box.minX;
  const float length = box.maxY - box.minY;
  const float halfWidth = width / 2 - 0.25f;
  const float halfLength = length / 2 - 1.35f;
  // Written so that a NaN fails every test.
  if (!(width >= 1.0f && width <= 12.0f && length >= 2.0f && length <= 55.0f)) return true;
  if (!(halfWidth >= 0.35f && halfLength >= 0.55f)) return true;
  if (!((box.maxX - 0.04f) - (box.minX + 0.04f) >= 0.28f)) return true;
  const float* right = HostMatrixRight(matrix);
  const float* forward = HostMatrixForward(matrix);
  const float* p = HostMatrixTranslation(matrix);
  if (!FiniteXY(right) || !FiniteXY(forward) || !FiniteXY(p) || !IsFiniteFloat(p[2])) return true;

  const float cx = (box.minX + box.maxX) / 2;
  const float cy = (box.minY + box.maxY) / 2;
  const float l = 1.4f * halfLength;
  const float w = 1.4f * halfWidth;
  struct Place {
    float a, b;              // along the right and forward rows
    float frontX, frontY;    // front vector
    float sideX, sideY;      // side vector
  };
  const Place places[kShadowsPerCar] = {
      {box.minX + 0.04f, cy, -0.5f * right[0], -0.5f * right[1], -l * forward[0], -l * forward[1]},
      {box.maxX - 0.04f, cy, 0.5f * right[0], 0.5f * right[1], -l * forward[0], -l * forward[1]},
      {cx, box.maxY - 0.06f, 0.5f * forward[0], 0.5f * forward[1], -w * right[0], -w * right[1]},
      {cx, box.minY + 0.16f, -0.5f * forward[0], -0.5f * forward[1], -w * right[0], -w * right[1]},
  };
  const uint32_t before = HostShadowCount();
  for (const Place& place : places) {
    const float position[3] = {p[0] + place.a * right[0] + place.b * forward[0],
                               p[1] + place.a * right[1] + place.b * forward[1], p[2]};
    const HostShadow shadow = {kShadowType, texture,     position,    place.frontX, place.frontY, place.sideX,
                               place.sideY, kNeonIntensity, entry.payload.red, entry.payload.green, entry.payload.blue};
    HostStoreShadow(shadow, 2.0f, 0, 1.0f, 1);
  }
  return HostShadowCount() == before + kShadowsPerCar;
}

}  // namespace

void TrackNeon(ConfigSlot* slot, Vehicle* vehicle) {
  const int32_t index = gNeon.Track(vehicle, slot, "NEON_TRACK_FULL");
  if (index < 0) return;
  NeonLight& light = gNeon.entries[index].payload;
  light.red = static_cast<uint8_t>(slot->config.neonRed);
  light.green = static_cast<uint8_t>(slot->config.neonGreen);
  light.blue = static_cast<uint8_t>(slot->config.neonBlue);
  LogEvent("NEON_TRACKED", slot->fileName, slot->config.model, slot->config.interior, 255);
}

void DrawNeon() {
  // Nothing to draw: the common frame costs this test only.
  if (gNeon.used == 0) return;
  void* texture = HostHeadLightsTexture();
  if (!texture || !ModelTableUsable()) return;
  if (shadowCapacity == 0 && !MeasureShadowCapacity(texture)) return;

  const uint32_t count = HostShadowCount();
  if (count == kFullShadowCount || count >= shadowCapacity) return;
  const int32_t freePlaces = static_cast<int32_t>(shadowCapacity - count);
  const int32_t reserve = GameReserve();
  if (freePlaces < reserve + kShadowsPerCar) return;
  int32_t limit = (freePlaces - reserve) / kShadowsPerCar;
  if (limit > gNeon.used) limit = gNeon.used;
  if (limit > kNeonCapacity) limit = kNeonCapacity;

  const float* reference = nullptr;
  int32_t playerArea = 0;
  if (Ped* player = HostFindPlayerPed()) {
    reference = HostEntityPosition(player);
    playerArea = HostEntityArea(player);
  }

  // The nearest `limit` upright, undamaged cars in the player's area, sorted
  // by squared distance; an equal distance goes after the ones already
  // listed. A car in another area (outside while the player is in an
  // interior, say) would take places the game needs and not be seen.
  static int32_t chosen[kNeonCapacity];
  static float distance[kNeonCapacity];
  int32_t listed = 0;
  for (int32_t i = 0; i < gNeon.used; ++i) {
    Vehicle* vehicle = gNeon.entries[i].vehicle;
    if (!vehicle || !HostIsEntityValid(vehicle)) continue;
    if (!(HostVehicleHealth(vehicle) > 0.0f)) continue;
    float* matrix = HostEntityMatrix(vehicle);
    if (!matrix || !(HostMatrixUp(matrix)[2] >= kMinUpZ)) continue;
    float squared = 0.0f;
    if (reference) {
      if (HostEntityArea(vehicle) != playerArea) continue;
      const float* at = HostMatrixTranslation(matrix);
      const float dx = at[0] - reference[0], dy = at[1] - reference[1];
      squared = dx * dx + dy * dy;
      if (!(squared <= kNeonReachSquared)) continue;
    }
    int32_t place = listed;
    while (place > 0 && distance[place - 1] > squared) --place;
    if (place >= limit) continue;
    const int32_t last = listed < limit ? listed : limit - 1;
    for (int32_t k = last; k > place; --k) {
      chosen[k] = chosen[k - 1];
      distance[k] = distance[k - 1];
    }
    chosen[place] = i;
    distance[place] = squared;
    if (listed < limit) ++listed;
  }

  for (int32_t k = 0; k < listed; ++k) {
    if (static_cast<int32_t>(HostShadowCount()) + kShadowsPerCar > static_cast<int32_t>(shadowCapacity) - reserve) {
      break;
    }
    NeonEntry& entry = gNeon.entries[chosen[k]];
    const uint32_t before = HostShadowCount();
    if (!QueueCarShadows(entry, texture)) break;
    if (HostShadowCount() == before) continue;  // skipped
    if (!entry.payload.queuedLogged) {
      entry.payload.queuedLogged = 1;
      LogEvent("NEON_SHADOW_QUEUED", nullptr, HostEntityModel(entry.vehicle), kAbsent, 255);
    }
  }
}

void ReleaseNeonTable() { gNeon.ReleaseAll(); }

bool FindNeonTrackerEntry(const Vehicle* vehicle, int32_t* red, int32_t* green, int32_t* blue) {
  const int32_t index = vehicle ? gNeon.Find(vehicle) : -1;
  if (index < 0) return false;
  const NeonLight& light = gNeon.entries[index].payload;
  *red = light.red;
  *green = light.green;
  *blue = light.blue;
  return true;
}

}  // namespace zeb
