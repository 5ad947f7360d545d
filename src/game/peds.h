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
// The manual nitro's controls on pad 0: 0x53FB70 (cdecl, pad number) gives the
// pad or null; on it (thiscall, no arguments) the car-gun button 0x53FF90
// (16-bit, nonzero) and none of the look buttons 0x53FDD0, 0x53FE10, 0x53FE70
// (bytes, all 0).
inline bool HostNitroControlsHeld() {
  void* pad = game::Routine<void* ZEB_CDECL(int32_t)>(game::routine::kGetPad)(0);
  if (!pad) return false;
  if (game::Routine<int16_t ZEB_THISCALL(void*)>(game::routine::kPadCarGunFired)(pad) == 0) return false;
  return game::Routine<uint8_t ZEB_THISCALL(void*)>(game::routine::kPadLookLeft)(pad) == 0 &&
         game::Routine<uint8_t ZEB_THISCALL(void*)>(game::routine::kPadLookRight)(pad) == 0 &&
         game::Routine<uint8_t ZEB_THISCALL(void*)>(game::routine::kPadLookBehind)(pad) == 0;
}
inline uint8_t HostPedCreatedBy(const void* ped) { return game::Field<uint8_t>(ped, game::ped::kCreatedBy); }
}  // namespace zeb
