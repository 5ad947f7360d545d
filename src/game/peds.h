// Peds and the player: the player character, its position and vehicle.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kFindPlayerVehicle = 0x56E0D0;
constexpr uint32_t kFindPlayerPed = 0x56E210;
constexpr uint32_t kPlayerPosition = 0x56E250;
constexpr uint32_t kGetPad = 0x53FB70;
constexpr uint32_t kPadLookLeft = 0x53FDD0;
constexpr uint32_t kPadLookRight = 0x53FE10;
constexpr uint32_t kPadLookBehind = 0x53FE70;
constexpr uint32_t kPadCarGunFired = 0x53FF90;
}  // namespace routine
}  // namespace game

namespace game {
namespace ped {
constexpr uint32_t kCreatedBy = 0x484;  // byte
}  // namespace ped
}  // namespace game

inline Ped* HostFindPlayerPed() {
  return game::Routine<Ped* ZEB_CDECL(int32_t)>(game::routine::kFindPlayerPed)(-1);
}
inline const float* HostPlayerPosition() {
  return game::Routine<const float* ZEB_CDECL(int32_t)>(game::routine::kPlayerPosition)(-1);
}
inline Vehicle* HostFindPlayerVehicle() {
  return game::Routine<Vehicle* ZEB_CDECL(int32_t, uint32_t)>(game::routine::kFindPlayerVehicle)(-1, 0);
}
inline uint8_t HostPedCreatedBy(const void* ped) { return game::Field<uint8_t>(ped, game::ped::kCreatedBy); }
}  // namespace zeb
