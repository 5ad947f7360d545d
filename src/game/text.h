// Game text: the text object and its lookup, zone and interior names, and
// the on-screen message.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kFindZone = 0x572360;
constexpr uint32_t kShowMessage = 0x588BE0;
constexpr uint32_t kGetText = 0x6A0050;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kAreaStackBase = 0x96A71C;        // 1-based pointer table
constexpr uint32_t kAreaStackPosition = 0x96A7C4;    // int32
constexpr uint32_t kTextObject = 0xC1B340;
}  // namespace game

inline void HostShowMessage(const char* text) {
  game::Routine<void ZEB_CDECL(const char*, uint32_t, uint32_t, uint32_t)>(game::routine::kShowMessage)(text, 1, 0, 0);
}
}  // namespace zeb
