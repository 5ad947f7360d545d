// Effects: the shadow store and lasting ground shadows.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kAddPermanentShadow = 0x706F60;
constexpr uint32_t kStoreShadow = 0x707390;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kShadowCount = 0xC403DC;          // u16
constexpr uint32_t kHeadLightsTexture = 0xC403F8;   // the game's "headlight" shadow texture
constexpr uint32_t kHeadLightsTexture2 = 0xC403FC;  // its "headlight1" shadow texture
constexpr uint32_t kBloodPoolTexture = 0xC40400;
}  // namespace game

// ---- Shadows ----------------------------------------------------------------------------------
// Number of shadows stored for rendering in this frame (u16 at 0xC403DC). The
// store has 48 places in the unmodified game and is emptied after each
// render; the game stores its own shadows (vehicles, peds, head-light pools
// at night) in the render that follows the frame routine, so whatever the
// module stores in its frame stage takes places before the game's own.
inline uint32_t HostShadowCount() { return *game::At<const volatile uint16_t>(game::kShadowCount); }
inline void HostSetShadowCount(uint32_t count) {
  *game::At<volatile uint16_t>(game::kShadowCount) = static_cast<uint16_t>(count);
}
// A head-light shadow texture: "headlight1" (0xC403FC), else "headlight"
// (0xC403F8); null when neither.
inline void* HostHeadLightsTexture() {
  void* first = *game::At<void* const volatile>(game::kHeadLightsTexture2);
  return first ? first : *game::At<void* const volatile>(game::kHeadLightsTexture);
}
inline void* HostBloodPoolTexture() { return *game::At<void* const volatile>(game::kBloodPoolTexture); }

// The shape and look of one shadow as the shadow routines take them.
struct HostShadow {
  uint32_t type;
  void* texture;
  const float* position;  // x, y, z
  float frontX, frontY, sideX, sideY;
  uint32_t intensity;
  uint32_t red, green, blue;
};

// 0x707390, cdecl (uint8 type, texture, const vector* position, float frontX,
// frontY, sideX, sideY, int16 intensity, uint8 r, g, b, float zDistance, bool
// drawOnWater, float scale, realtime shadow*, bool drawOnBuildings): stores one
// shadow to be rendered in this frame. The last five words go as given.
inline void HostStoreShadow(const HostShadow& s, float zDistance, uint32_t drawOnWater, float scale,
                            uint32_t drawOnBuildings) {
  game::Routine<void ZEB_CDECL(uint32_t, void*, const float*, float, float, float, float, uint32_t, uint32_t, uint32_t,
                               uint32_t, float, uint32_t, float, void*, uint32_t)>(game::routine::kStoreShadow)(
      s.type, s.texture, s.position, s.frontX, s.frontY, s.sideX, s.sideY, s.intensity, s.red, s.green, s.blue,
      zDistance, drawOnWater, scale, nullptr, drawOnBuildings);
}

// 0x706F60, cdecl (uint8 type, texture, vector* position, float topX, topY,
// rightX, rightY, int16 intensity, uint8 r, g, b, float zDistance, uint32
// time ms, float scale): a ground shadow that lasts. The game casts it only
// onto ground whose triangles reach above position z - zDistance: with a
// zDistance of 0 and the position above the ground it is never seen. Its own
// footprints lie 0.1 above the ground with a zDistance of 4.0. The lasting
// shadows have 48 places, shared with the game's own.
inline void HostAddPermanentShadow(const HostShadow& s, float zDistance, uint32_t time, float scale) {
  game::Routine<void ZEB_CDECL(uint32_t, void*, const float*, float, float, float, float, uint32_t, uint32_t, uint32_t,
                               uint32_t, float, uint32_t, float)>(game::routine::kAddPermanentShadow)(
      s.type, s.texture, s.position, s.frontX, s.frontY, s.sideX, s.sideY, s.intensity, s.red, s.green, s.blue,
      zDistance, time, scale);
}

}  // namespace zeb
