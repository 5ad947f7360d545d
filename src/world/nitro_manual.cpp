#include "world/nitro_manual.h"

#include "config/slots.h"
#include "core/log.h"
#include "game/image.h"
#include "game/peds.h"
#include "game/vehicles.h"
#include "world/tracked_vehicles.h"

namespace zeb {

namespace {

// The level written while the boost is held: just below zero, the nearest
// float to -1e-6.
constexpr float kHeldLevel = -0.000001f;
constexpr float kReleasedLevel = 1.0f;

struct NitroHold {
  uint8_t holdState;  // last state the hook reported for the car
};

using NitroManualTable = TrackedVehicles<NitroHold, 1000>;

NitroManualTable gNitroManual;

}  // namespace

void TrackNitroManual(ConfigSlot* slot, Vehicle* vehicle) {
  const int32_t index = gNitroManual.Track(vehicle, slot, "NITRO4_REGISTRY_FULL");
  if (index < 0) return;
  LogEvent("NITRO4_TRACKED", slot->fileName, slot->config.model, slot->config.interior, index);
}

void NitroManualHook(Vehicle* vehicle, int32_t boost) {
  // The game reads only the low byte of the argument's slot, as a signed
  // byte; the rest of the slot is whatever its caller left there and goes
  // on untouched.
  const int8_t flag = static_cast<int8_t>(boost & 0xFF);
  const int32_t index = vehicle && flag == 0 ? gNitroManual.Find(vehicle) : -1;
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
  NitroHold& hold = gNitroManual.entries[index].payload;
  if (hold.holdState != state) {
    hold.holdState = state;
    LogEvent(event, index);
  }
}

void ReleaseNitroManualTable() { gNitroManual.ReleaseAll(); }

bool IsNitroManualVehicle(const Vehicle* vehicle) { return vehicle && gNitroManual.Find(vehicle) >= 0; }

}  // namespace zeb
