// What the per-slot work of a world tick or a distance pass needs to know
// about the player, read once per call, and the distance rules applied to it.
#pragma once

#include <stdint.h>

#include "config/car_config.h"
#include "game/access.h"
#include "world/distance_rules.h"

namespace zeb {

struct TickContext {
  Ped* player;
  float playerX, playerY;
  int32_t playerArea;   // the player's area byte: 0 outside, else the interior
  bool exteriorReady;   // outside, the game's current area is 0 and the exterior can be used
  bool exteriorStable;  // exteriorReady for at least 200 ms (only the world tick computes it)
  Vehicle* playerVehicle;
};

// Fills the context; false when there is no player character or no usable
// player position (null pointer or coordinates that are not finite).
bool ReadTickContext(TickContext* context);

inline float SlotSquaredDistance(const CarConfig& config, const TickContext& context) {
  return PlaceSquaredDistance(config, context.playerX, context.playerY);
}
inline bool IsSlotFar(const CarConfig& config, const TickContext& context, float squaredDistance) {
  return IsFarFromPlace(config.interior, context.playerArea, context.exteriorReady, squaredDistance);
}
// The vehicle stands in the player's area within 160 m of the player: taking
// it out of the world would make it vanish before the player's eyes.
bool IsNearPlayer(const Vehicle* vehicle, const TickContext& context);

}  // namespace zeb
