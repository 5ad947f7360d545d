// The game's global state the module reads: the clock, the cutscene flag,
// the current area.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kExteriorUsable = 0x53C4A0;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kGameClock = 0xB7CB84;            // u32 ms
constexpr uint32_t kCutsceneRunning = 0xB5F851;      // byte
constexpr uint32_t kCurrentArea = 0xB72914;          // int32

inline uint32_t GameClock() { return *At<volatile uint32_t>(kGameClock); }
}  // namespace game

inline bool HostCutsceneRunning() { return *game::At<const volatile uint8_t>(game::kCutsceneRunning) != 0; }
inline int32_t HostCurrentArea() { return *game::At<const volatile int32_t>(game::kCurrentArea); }
// 0x53C4A0, cdecl () -> byte: the outside world can be seen from the current area.
inline bool HostExteriorUsable() {
  return game::Routine<uint8_t ZEB_CDECL()>(game::routine::kExteriorUsable)() != 0;
}
}  // namespace zeb
