#include "world/nitro_manual.h"

#include "config/slots.h"
#include "core/log.h"
#include "game/image.h"
#include "game/peds.h"
#include "game/references.h"
#include "game/vehicles.h"

namespace zeb {

namespace {

constexpr int32_t kNitroManualCapacity = 1000;
// The level written while the boost is held: just below zero, the nearest
// float to -1e-6.
constexpr float kHeldLevel = -0.000001f;
constexpr float kReleasedLevel = 1.0f;

struct NitroManualEntry {
  Vehicle* vehicle;  // registered while non-null
  uint8_t holdState;
};

struct NitroManualTable {
  NitroManualEntry entries[kNitroManualCapacity];
  int32_t used;
};

NitroManualTable gNitroManual;

}  // namespace

void TrackNitroManual(ConfigSlot* slot, Vehicle* vehicle) {
  int32_t index = -1;
  for (int32_t i = 0; i < gNitroManual.used; ++i) {
    if (gNitroManual.entries[i].vehicle == vehicle) return;
    if (index < 0 && !gNitroManual.entries[i].vehicle) index = i;
  }
  if (index < 0) {
    if (gNitroManual.used >= kNitroManualCapacity) {
      LogEvent("NITRO4_REGISTRY_FULL", slot->fileName, slot->config.model, slot->config.interior, kNitroManualCapacity);
      return;
    }
    index = gNitroManual.used++;
  }
  NitroManualEntry& entry = gNitroManual.entries[index];
  entry.vehicle = vehicle;
  entry.holdState = 0;
  HostRegisterReference(vehicle, &entry.vehicle);
  LogEvent("NITRO4_TRACKED", slot->fileName, slot->config.model, slot->config.interior, index);
}

void NitroManualHook(Vehicle* vehicle, int32_t boost) {
  // The game reads only the low byte of the argument's slot, as a signed
  // byte; the rest of the slot is whatever its caller left there and goes
  // on untouched.
  const int8_t flag = static_cast<int8_t>(boost & 0xFF);
  int32_t index = -1;
  if (vehicle && flag == 0) {
    for (int32_t i = 0; i < gNitroManual.used; ++i) {
      if (gNitroManual.entries[i].vehicle == vehicle) {
        index = i;
        break;
      }
    }
  }
  if (index < 0) {
    HostNitrousControl(vehicle, boost);
    return;
  }

  const bool held = vehicle == HostFindPlayerVehicle() && HostNitroControlsHeld();
  uint8_t state;
  const char* event;
  if (held) {
    HostSetVehicleNitroLevel(vehicle, kHeldLevel);
    const float strength = HostVehicleNitroStrength(vehicle);
    HostDoNitroEffect(vehicle, strength > 0.0f ? strength * 0.5f + 0.5f : 0.5f);
    state = 1;
    event = "NITRO4_HOLD_ON";
  } else {
    HostSetVehicleNitroLevel(vehicle, kReleasedLevel);
    HostStopNitroEffect(vehicle);
    state = 0;
    event = "NITRO4_HOLD_OFF";
  }
  NitroManualEntry& entry = gNitroManual.entries[index];
  if (entry.holdState != state) {
    entry.holdState = state;
    LogEvent(event, index);
  }
}

void ReleaseNitroManualTable() {
  for (int32_t i = 0; i < gNitroManual.used; ++i) {
    NitroManualEntry& entry = gNitroManual.entries[i];
    if (entry.vehicle && HostIsEntityValid(entry.vehicle)) HostUnregisterReference(entry.vehicle, &entry.vehicle);
    entry.vehicle = nullptr;
    entry.holdState = 0;
  }
  gNitroManual.used = 0;
}

bool IsNitroManualVehicle(const Vehicle* vehicle) {
  if (!vehicle) return false;
  for (int32_t i = 0; i < gNitroManual.used; ++i) {
    if (gNitroManual.entries[i].vehicle == vehicle) return true;
  }
  return false;
}

}  // namespace zeb
