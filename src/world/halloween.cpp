#include "world/halloween.h"

#include "base/text.h"
#include "config/models.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/effects.h"
#include "game/entities.h"
#include "game/peds.h"
#include "game/references.h"
#include "game/state.h"
#include "game/system.h"
#include "game/vehicles.h"
#include "world/spawn.h"
#include "world/tracked_vehicles.h"
#include "world/world_math.h"

namespace zeb {

bool halloweenOwner;
bool halloweenDisabled;

namespace {

constexpr char kProcessMarker[] = "ZEB_V1_HALLOWEEN_USED";
constexpr uint16_t kHalloweenMonth = 10;
constexpr uint16_t kHalloweenDay = 31;
constexpr float kNearSquared = 2500.0f;  // 50 m
constexpr uint16_t kAlarmMs = 15000;

// The body parts a wreck leaves hanging, thrown off when first seen: the
// game's component id and the collision type of the flying part.
struct BodyPart {
  int32_t component;
  uint32_t collisionType;
};
constexpr BodyPart kBodyParts[] = {{16, 3}, {17, 4}, {10, 2}, {8, 2}, {11, 2}, {9, 2}};
constexpr int32_t kBodyPartCount = sizeof kBodyParts / sizeof kBodyParts[0];

// The oil trail of a car released to the game, with the slot's model and
// interior for its events.
struct OilHandoff {
  OilTrail oil;
  int32_t model;
  int32_t interior;
};

using OilHandoffTable = TrackedVehicles<OilHandoff, 128>;
static_assert(sizeof(OilHandoffTable::Entry) == 44, "a hand-off entry is 44 bytes");

OilHandoffTable gOilHandoff;

constexpr uint32_t kSampleMs = 100;
constexpr float kMovingStep = 0.02f;      // metres between samples that count as moving
constexpr float kJumpStep = 12.0f;        // a step this long is a teleport, not a drive
constexpr float kSpotSpacing = 2.0f;
constexpr uint32_t kStopMs = 700;
constexpr int32_t kStopSpotEvent = 1300;

struct Spot {
  float size;
  uint32_t lifetime;
  uint32_t intensity;
};
constexpr Spot kTrailSpot = {0.22f, 8000, 210};
constexpr Spot kPool = {0.65f, 60000, 180};
// As the game lays its own footprints: 0.1 above the ground, cast onto ground
// up to 4 m below that. The game draws a lasting shadow only onto ground
// within its z distance below it.
constexpr float kSpotAboveGround = 0.1f;
constexpr float kSpotZDistance = 4.0f;

// The easter egg's state of every slot, by slot index; cleared with the
// slot's record (the slot table tells, ForgetSlots).
HalloweenSlotState gSlotStates[kSlotCapacity];
HalloweenSlotState gOutsideTable;  // for a slot that is not one of the table's

void ForgetSlots(int32_t index) {
  if (index < 0) {
    FillBytes(gSlotStates, 0, sizeof gSlotStates);
  } else if (index < kSlotCapacity) {
    gSlotStates[index] = HalloweenSlotState{};
  }
}

HalloweenSlotState& StateOf(const ConfigSlot* slot) {
  const ConfigSlot* first = gSlotTable.slots;
  if (slot < first || slot >= first + kSlotCapacity) {
    gOutsideTable = HalloweenSlotState{};
    return gOutsideTable;
  }
  return gSlotStates[slot - first];
}

void LogSlot(const ConfigSlot* slot, const char* code, int32_t value) {
  LogEvent(code, slot->fileName, slot->config.model, slot->config.interior, value);
}

// A lasting oil stain on the ground under the car, found by the spawn's
// ground probe; stored when the game has its texture and the ground is there.
bool DropSpot(Vehicle* car, const float* at, const Spot& spot) {
  void* texture = HostBloodPoolTexture();
  if (!texture) return false;
  float groundZ = 0.0f;
  if (!ProbeGround(at, HostVehicleHeightAboveRoad(car), &groundZ, nullptr, nullptr)) return false;
  const float position[3] = {at[0], at[1], groundZ + kSpotAboveGround};
  const HostShadow shadow = {8, texture, position, spot.size, 0.0f, 0.0f, -spot.size, spot.intensity, 0, 0, 0};
  HostAddPermanentShadow(shadow, kSpotZDistance, spot.lifetime, 1.0f);
  return true;
}

void RunOilTrail(Vehicle* car, const float* player, uint32_t now, OilTrail* oil, const char* file, int32_t model,
                 int32_t interior) {
  const float* at = nullptr;
  if (car && HostIsEntityValid(car)) {
    at = HostEntityPosition(car);
    const float dx = at[0] - player[0], dy = at[1] - player[1];
    if (!(dx * dx + dy * dy <= kNearSquared)) at = nullptr;
  }
  if (!at) {
    *oil = OilTrail{};
    return;
  }
  if (!oil->oilTracking) {
    oil->oilTracking = 1;
    oil->lastX = at[0];
    oil->lastY = at[1];
    oil->lastZ = at[2];
    oil->lastSampleTime = oil->lastMoveTime = now;
    oil->distanceSinceSpot = 0.0f;
    oil->stopSpotDone = 0;
    return;
  }
  if (now - oil->lastSampleTime < kSampleMs) return;
  oil->lastSampleTime = now;
  const float dx = at[0] - oil->lastX, dy = at[1] - oil->lastY;
  const float step = SquareRoot(dx * dx + dy * dy);
  if (step > kMovingStep) {
    oil->lastMoveTime = now;
    oil->stopSpotDone = 0;
    if (step < kJumpStep) {
      oil->distanceSinceSpot += step;
      if (oil->distanceSinceSpot >= kSpotSpacing) {
        DropSpot(car, at, kTrailSpot);
        oil->distanceSinceSpot -= kSpotSpacing;
        if (oil->distanceSinceSpot > kSpotSpacing) oil->distanceSinceSpot = 0.0f;
      }
    } else {
      oil->distanceSinceSpot = 0.0f;
    }
  } else if (!oil->stopSpotDone && now - oil->lastMoveTime >= kStopMs && DropSpot(car, at, kPool)) {
    oil->stopSpotDone = 1;
    oil->distanceSinceSpot = 0.0f;
    LogEvent("HALLOWEEN_OIL_STOP_SPOT", file, model, interior, kStopSpotEvent);
  }
  oil->lastX = at[0];
  oil->lastY = at[1];
  oil->lastZ = at[2];
}

// Runs the game's wreck on the vehicle and puts back its health, status bits
// and engine, so that it stands as a battered car, not a burnt-out one.
void WreckAndRestore(Vehicle* vehicle) {
  const HostWreckSave save = HostSaveWreckState(vehicle);
  HostWreckVehicle(vehicle);
  HostRestoreWreckState(vehicle, save);
}

// The easter egg is for class-1 cars: the car routines of the parts pass and
// the wreck would run on a bike or a boat as on a car, on fields it does not
// have. A car of another class in the slot (its file now names a bike, say)
// ends the slot's easter egg: false then.
bool KeepsEasterEgg(ConfigSlot* slot) {
  Vehicle* car = slot->runtime.vehicle;
  if (!car || !HostIsEntityValid(car) || GetModelClass(HostEntityModel(car)) == kClassTunable) return true;
  StateOf(slot) = HalloweenSlotState{};
  return false;
}

// The slot's car when the slot is in use and its car has the effect and
// keeps it; null otherwise.
Vehicle* EasterEggCar(ConfigSlot* slot, const HalloweenSlotState& r) {
  Vehicle* car = slot->runtime.vehicle;
  if (!SlotInUse(*slot) || !r.halloweenApplied || !car || !KeepsEasterEgg(slot)) return nullptr;
  return car;
}

void PartsPass(const float* player) {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    HalloweenSlotState& r = StateOf(slot);
    Vehicle* car = slot->runtime.vehicle;
    if (!SlotInUse(*slot) || !r.halloweenApplied || !r.partsPending || !car) continue;
    if (!KeepsEasterEgg(slot)) continue;
    if (!HostIsEntityValid(car)) {
      r.halloweenApplied = 0;
      r.partsPending = 0;
      r.partsMask = 0;
      continue;
    }
    const float dx = slot->config.x - player[0], dy = slot->config.y - player[1];
    if (!(dx * dx + dy * dy <= kNearSquared) || !HostIsVisible(car)) continue;
    LogSlot(slot, "HALLOWEEN_PARTS_VISIBLE_TRIGGER", r.partsMask);
    for (int32_t k = 0; k < kBodyPartCount; ++k) {
      if (!(r.partsMask & (1 << k))) continue;
      const BodyPart& part = kBodyParts[k];
      HostFixDoor(car, part.component, k);
      const bool thrown = HostSpawnFlyingComponent(car, part.component, part.collisionType);
      HostPopDoor(car, part.component, k, 0);
      LogEvent(thrown ? "HALLOWEEN_PART_SPAWNED" : "HALLOWEEN_PART_SPAWN_FAIL", nullptr, part.component, k,
               static_cast<int32_t>(part.collisionType));
    }
    r.partsPending = 0;
  }
}

void AlarmPass(Vehicle* playerVehicle) {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    HalloweenSlotState& r = StateOf(slot);
    Vehicle* car = EasterEggCar(slot, r);
    if (!car) continue;
    if (!HostIsEntityValid(car)) {
      r.halloweenApplied = 0;
      r.partsPending = 0;
      continue;
    }
    if (car != playerVehicle || r.alarmDone) continue;
    HostSetVehicleAlarm(car, kAlarmMs);
    r.alarmDone = 1;
    LogSlot(slot, "HALLOWEEN_ALARM_ON", kAlarmMs);
  }
}

void OilPass(const float* player, uint32_t now) {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    HalloweenSlotState& r = StateOf(slot);
    if (Vehicle* car = EasterEggCar(slot, r)) {
      RunOilTrail(car, player, now, &r.oil, slot->fileName, slot->config.model, slot->config.interior);
    }
  }
  for (int32_t i = 0; i < gOilHandoff.used; ++i) {
    OilHandoffTable::Entry& entry = gOilHandoff.entries[i];
    if (!entry.vehicle) continue;
    if (!HostIsEntityValid(entry.vehicle)) {
      entry = OilHandoffTable::Entry{};
      continue;
    }
    OilHandoff& handoff = entry.payload;
    RunOilTrail(entry.vehicle, player, now, &handoff.oil, nullptr, handoff.model, handoff.interior);
  }
}

}  // namespace

void HalloweenSpawnCheck(ConfigSlot* slot, Vehicle* vehicle) {
  if (halloweenDisabled || !gSystem.GetLocalTime) return;
  SystemTime today = {};
  gSystem.GetLocalTime(&today);
  if (today.month != kHalloweenMonth || today.day != kHalloweenDay) return;
  if (!halloweenOwner) {
    char value[4];
    if (gSystem.GetEnvironmentVariableA && gSystem.GetEnvironmentVariableA(kProcessMarker, value, sizeof value) != 0) {
      // Another instance of the module in this process has the effect.
      halloweenDisabled = true;
      LogEvent("HALLOWEEN_EASTER_EGG_DISABLED_PROCESS_MARKER", 1);
      return;
    }
    halloweenOwner = true;
    if (gSystem.SetEnvironmentVariableA) gSystem.SetEnvironmentVariableA(kProcessMarker, "1");
  }

  // From the first state kept on, the slot table tells of cleared slots.
  SetSlotClearedHandler(&ForgetSlots);
  HalloweenSlotState& r = StateOf(slot);
  r = HalloweenSlotState{};
  r.halloweenApplied = 1;

  const HostWreckSave save = HostSaveWreckState(vehicle);
  int32_t mask = 0;
  for (int32_t k = 0; k < kBodyPartCount; ++k) {
    if (HostIsComponentPresent(vehicle, kBodyParts[k].component)) mask |= 1 << k;
  }
  HostWreckVehicle(vehicle);
  HostRestoreWreckState(vehicle, save);
  r.partsMask = mask;
  r.partsPending = mask != 0 ? 1 : 0;
  LogSlot(slot, "HALLOWEEN_PARTS_DEFERRED", mask);
  LogSlot(slot, "HALLOWEEN_EASTER_EGG_APPLIED", 1);
}

void HalloweenTrailerWreck(ConfigSlot* slot, Vehicle* trailer, int32_t model, int32_t position) {
  if (!StateOf(slot).halloweenApplied || !KeepsEasterEgg(slot) || !trailer || !HostIsEntityValid(trailer)) return;
  if (GetModelClass(model) != kClassTrailer) return;
  LogEvent("HALLOWEEN_TRAILER_WRECK_BEFORE", slot->fileName, model, slot->config.interior, position);
  WreckAndRestore(trailer);
  LogEvent("HALLOWEEN_TRAILER_WRECK_APPLIED", slot->fileName, model, slot->config.interior, position);
}

void HalloweenHandoff(ConfigSlot* slot) {
  const HalloweenSlotState& r = StateOf(slot);
  Vehicle* car = slot->runtime.vehicle;
  if (!r.halloweenApplied || !car || !HostIsEntityValid(car) || !KeepsEasterEgg(slot)) return;
  const int32_t index = gOilHandoff.Track(car, slot, "HALLOWEEN_OIL_HANDOFF_FULL");
  if (index < 0) return;
  OilHandoff& handoff = gOilHandoff.entries[index].payload;
  handoff.oil = r.oil;
  handoff.model = slot->config.model;
  handoff.interior = slot->config.interior;
  LogSlot(slot, "HALLOWEEN_OIL_HANDOFF_TRACK", index);
}

void HalloweenFrame() {
  if (!halloweenOwner || halloweenDisabled) return;
  // This runs before the frame driver looks for the player, and the game's
  // player position routine crashes without a player character: it is asked
  // only once the player character was found.
  const float* player = HostFindPlayerPed() ? HostPlayerPosition() : nullptr;
  if (player) PartsPass(player);
  if (Vehicle* playerVehicle = HostFindPlayerVehicle()) AlarmPass(playerVehicle);
  if (player) OilPass(player, game::GameClock());
}

void ReleaseOilHandoffTable() { gOilHandoff.ReleaseAll(); }

HalloweenSlotState& HalloweenStateOf(const ConfigSlot* slot) {
  SetSlotClearedHandler(&ForgetSlots);
  return StateOf(slot);
}

}  // namespace zeb
