// The game's reference mechanism: a pointer the module keeps to a game
// entity is registered, so that the game clears it when it deletes the entity.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kIsEntityValid = 0x533310;
constexpr uint32_t kUnregisterReference = 0x571A00;
constexpr uint32_t kRegisterReference = 0x571B70;
}  // namespace routine
}  // namespace game

inline bool HostIsEntityValid(const void* entity) {
  return (game::Routine<uint8_t ZEB_CDECL(const void*)>(game::routine::kIsEntityValid))(entity) != 0;
}
// The game clears *slot when it deletes the entity.
inline void HostRegisterReference(void* entity, void* slot) {
  game::Routine<void ZEB_THISCALL(void*, void*)>(game::routine::kRegisterReference)(entity, slot);
}
inline void HostUnregisterReference(void* entity, void* slot) {
  game::Routine<void ZEB_THISCALL(void*, void*)>(game::routine::kUnregisterReference)(entity, slot);
}
}  // namespace zeb
