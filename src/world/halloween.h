// The Halloween easter egg of 31 October.
#pragma once
#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// The oil trail of one car.
struct OilTrail {
  int32_t oilTracking;
  int32_t stopSpotDone;
  uint32_t lastSampleTime;  // game clock, ms
  uint32_t lastMoveTime;    // game clock, ms
  float lastX, lastY, lastZ;
  float distanceSinceSpot;
};

// The easter egg's state of one slot, kept by slot index beside the slot
// table and cleared with the slot's record.
struct HalloweenSlotState {
  int32_t halloweenApplied;
  int32_t partsMask;
  int32_t partsPending;
  int32_t alarmDone;
  OilTrail oil;
};

// This module instance set the process marker and owns the effect.
extern bool halloweenOwner;
// The effect is off for the rest of the process (another instance owns it,
// or the world was reloaded).
extern bool halloweenDisabled;

// A freshly spawned car of model class 1 (on 31 October only).
void HalloweenSpawnCheck(ConfigSlot* slot, Vehicle* vehicle);
// A trailer of the slot's chain (position 1..10) in its final place: wrecked
// too when the slot's car was. To be called once per trailer: a second call
// wrecks it again.
void HalloweenTrailerWreck(ConfigSlot* slot, Vehicle* trailer, int32_t model, int32_t position);
// Keeps the oil trail of a car that is handed to the game.
void HalloweenHandoff(ConfigSlot* slot);
void HalloweenFrame();
// Unregisters and clears all entries of the oil hand-off table.
void ReleaseOilHandoffTable();
// The easter egg's state of a table slot.
HalloweenSlotState& HalloweenStateOf(const ConfigSlot* slot);

}  // namespace zeb
