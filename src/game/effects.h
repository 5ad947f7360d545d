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
constexpr uint32_t kHeadlightShadowTexture2 = 0xC403F8;
constexpr uint32_t kHeadlightShadowTexture1 = 0xC403FC;
constexpr uint32_t kBloodPoolTexture = 0xC40400;
}  // namespace game

// ---- Shadows ----------------------------------------------------------------------------------
// Number of shadows stored for rendering in this frame (u16 at 0xC403DC).
inline uint32_t HostShadowCount() { return *game::At<const volatile uint16_t>(game::kShadowCount); }
inline void HostSetShadowCount(uint32_t count) {
  *game::At<volatile uint16_t>(game::kShadowCount) = static_cast<uint16_t>(count);
}
// The head-light shadow texture: the one at 0xC403FC, else the one at 0xC403F8; null when neither.
inline void* HostHeadlightShadowTexture() {
  void* first = *game::At<void* const volatile>(game::kHeadlightShadowTexture1);
  return first ? first : *game::At<void* const volatile>(game::kHeadlightShadowTexture2);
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
// rightX, rightY, int16 intensity, uint8 r, g, b, float drawDistance, uint32
// lifetime ms, float upDistance): a ground shadow that lasts.
inline void HostAddPermanentShadow(const HostShadow& s, float drawDistance, uint32_t lifetime, float upDistance) {
  game::Routine<void ZEB_CDECL(uint32_t, void*, const float*, float, float, float, float, uint32_t, uint32_t, uint32_t,
                               uint32_t, float, uint32_t, float)>(game::routine::kAddPermanentShadow)(
      s.type, s.texture, s.position, s.frontX, s.frontY, s.sideX, s.sideY, s.intensity, s.red, s.green, s.blue,
      drawDistance, lifetime, upDistance);
}

}  // namespace zeb
