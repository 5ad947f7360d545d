/*
 * Puts a slot's configured body colours and timed bomb on a vehicle and logs each outcome; both
 * functions do nothing when the slot or vehicle is null.
 */
#include "world/colours.h"

#include "config/models.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/vehicles.h"
#include "world/world_common.h"

namespace zeb {

namespace {

constexpr uint32_t kHighestColour = 127;

}  // namespace

void ApplyColours(ConfigSlot* slot, Vehicle* vehicle) {
  if (!slot || !vehicle) return;
  int32_t set = 0;
  for (uint32_t k = 0; k < game::vehicle::kColourCount; ++k) {
    // Unsigned, so that -1 (keep the game's colour) fails the range.
    const uint32_t colour = static_cast<uint32_t>(slot->config.color[k]);
    // Channel and colour share one logged number: colour 45 on the second channel (k = 1) gives
    // 2045. A set colour is at most 127, so it cannot spill into the thousands.
    const int32_t channel = 1000 * static_cast<int32_t>(k + 1);
    if (colour <= kHighestColour) {
      HostSetVehicleColour(vehicle, k, static_cast<uint8_t>(colour));
      ++set;
      LogSlotEvent(slot, "COLOR_CHANNEL_SET", channel + static_cast<int32_t>(colour));
    } else {
      LogSlotEvent(slot, "COLOR_CHANNEL_KEPT", channel + HostVehicleColour(vehicle, k));
    }
  }
  if (set > 0) LogSlotEvent(slot, "COLOR_APPLIED", set);
}

void ApplyBomb(ConfigSlot* slot, Vehicle* vehicle) {
  if (!slot || !vehicle || slot->config.bomb == 0) return;
  // Any non-zero bomb value arms the same timed bomb; the value itself only reaches the log, for
  // other model classes.
  if (GetModelClass(slot->config.model) == kClassTunable) {
    HostArmTimedBomb(vehicle);
    LogSlotEvent(slot, "BOMB_TIMED_APPLIED", 1);
  } else {
    LogSlotEvent(slot, "BOMB_UNSUPPORTED_KIND", slot->config.bomb);
  }
}

}  // namespace zeb
