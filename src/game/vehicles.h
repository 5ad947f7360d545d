// Vehicles: their fields, creation, deletion and release, the vehicle pool
// and the car generators.
#pragma once

#include <stdint.h>

#include "game/access.h"
#include "game/entities.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kCreateVehicle = 0x421440;
constexpr uint32_t kCreateTemporaryVehicle = 0x431F80;
constexpr uint32_t kVehicleHandle = 0x54FFC0;
constexpr uint32_t kIsComponentPresent = 0x6A2250;
constexpr uint32_t kFixDoor = 0x6A35A0;
constexpr uint32_t kDoNitroEffect = 0x6A3BD0;
constexpr uint32_t kStopNitroEffect = 0x6A3E60;
constexpr uint32_t kSpawnFlyingComponent = 0x6A8580;
constexpr uint32_t kPopDoor = 0x6ADEF0;
constexpr uint32_t kBlowUpCutscene = 0x6B3BB0;
constexpr uint32_t kSetWheelStatus = 0x6C21A0;
constexpr uint32_t kSetEngineStatus = 0x6C22A0;
constexpr uint32_t kGetEngineStatus = 0x6C22C0;
constexpr uint32_t kGetRemap = 0x6D0B70;
constexpr uint32_t kSetRemap = 0x6D0C00;
constexpr uint32_t kDeleteVehicle = 0x6D2250;
constexpr uint32_t kReleaseVehicle = 0x6D5D70;
constexpr uint32_t kAddUpgrade = 0x6E3290;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kVehiclePool = 0xB74494;          // pointer
constexpr uint32_t kCarGenerators = 0xC27AD0;        // 500 records of 0x20 bytes
namespace vehicle {
constexpr uint32_t kDriver = 0x460;     // ped pointer
}  // namespace vehicle
namespace vehicle {
constexpr uint32_t kFlagsA = 0x428;           // byte, ANDed with kFlagsAParked on placement
constexpr uint8_t kFlagsAParked = 0xA7;
constexpr uint32_t kFlagsB = 0x42A;           // byte
constexpr uint8_t kPlayerOwnedBit = 0x02;     // in kFlagsB
constexpr uint32_t kUpgradeSlots = 0x43A;     // 15 int16 installed upgrade ids
constexpr uint32_t kUpgradeSlotCount = 15;
constexpr uint32_t kColours = 0x434;          // 4 bytes: the body colour indices (signed: negative is none)
constexpr uint32_t kColourCount = 4;
constexpr uint32_t kNitroCharges = 0x48A;     // byte
constexpr uint32_t kBomb = 0x4A8;             // byte: bomb type in bits 0..2
constexpr uint8_t kBombTypeMask = 0x07;
constexpr uint8_t kBombTimed = 1;
constexpr uint32_t kPassengers = 0x464;       // 8 ped pointers
constexpr uint32_t kPassengerCount = 8;
constexpr uint32_t kBoardingBytes = 0x485;    // 3 bytes: people getting in and out
constexpr uint32_t kBoardingByteCount = 3;
constexpr uint32_t kCreatedBy = 0x4A4;        // byte
constexpr uint32_t kHealth = 0x4C0;           // float
constexpr uint32_t kTowedBy = 0x4C4;          // vehicle pointer: the vehicle that tows this one
constexpr uint32_t kTowing = 0x4C8;           // vehicle pointer: the vehicle this one tows
constexpr uint32_t kDoorLock = 0x4F8;         // int32: the door lock status
constexpr int32_t kDoorsUnlocked = 1;         // what a parked car gets: anyone may get in
// int16: the paint job's texture dictionary the set-remap routine queued (-1
// none). The get-remap routine answers only after the car's first render.
constexpr uint32_t kQueuedRemapTxd = 0x59A;
constexpr uint32_t kAlarm = 0x45C;            // u16: ms the alarm still sounds
constexpr uint32_t kNitroStrength = 0x49C;    // float, read by the manual nitro
constexpr uint32_t kWreckState = 0x4D8;       // int32, saved and put back around a wreck
constexpr uint32_t kDamageBlock = 0x5A0;      // the damage manager object inside the vehicle
constexpr uint32_t kNitroLevel = 0x8A4;       // float: about -0.000001 while held by hand, else 1.0
// Method table entries (thiscall).
constexpr uint32_t kHeightAboveRoadOperation = 0xD4;  // () -> float in ST0
constexpr uint32_t kTowHitchOperation = 0xEC;         // (vector* out, bool defaultPos, vehicle* tractor) -> bool
constexpr uint32_t kTowBarOperation = 0xF0;           // (vector* out, bool checkModel, vehicle* trailer) -> bool
constexpr uint32_t kSetTowLinkOperation = 0xF4;       // (vehicle* tractor, bool placeAtTowBar) -> bool
constexpr uint32_t kBreakTowLinkOperation = 0xF8;     // () -> bool
}  // namespace vehicle
// Created-by codes of vehicles (0x4A4) and peds (0x484).
namespace created_by {
constexpr uint8_t kRandom = 1;
constexpr uint8_t kMission = 2;
constexpr uint8_t kParked = 3;
constexpr uint8_t kPermanent = 4;
}  // namespace created_by
// The vehicle pool object that kVehiclePool points at.
namespace vehicle_pool {
constexpr uint32_t kByteMap = 0x04;  // pointer to one byte per entry
constexpr uint32_t kSize = 0x08;     // int32 number of entries
constexpr uint8_t kFreeBit = 0x80;   // in a byte-map entry
}  // namespace vehicle_pool
// Records of the car-generator array at kCarGenerators.
namespace car_generator {
constexpr uint32_t kCount = 500;
constexpr uint32_t kSize = 0x20;
constexpr uint32_t kVehicleHandle = 0x18;  // int16
constexpr uint32_t kInUse = 0x1D;          // byte, nonzero in use
}  // namespace car_generator
}  // namespace game

inline Ped* HostVehicleDriver(const Vehicle* vehicle) { return game::Field<Ped*>(vehicle, game::vehicle::kDriver); }
// ---- Vehicles -------------------------------------------------------------------------------
inline float HostVehicleHealth(const Vehicle* vehicle) { return game::Field<float>(vehicle, game::vehicle::kHealth); }
inline uint8_t HostVehicleCreatedBy(const Vehicle* vehicle) {
  return game::Field<uint8_t>(vehicle, game::vehicle::kCreatedBy);
}
inline bool HostVehiclePlayerOwned(const Vehicle* vehicle) {
  return (game::Field<uint8_t>(vehicle, game::vehicle::kFlagsB) & game::vehicle::kPlayerOwnedBit) != 0;
}
inline Ped* HostVehiclePassenger(const Vehicle* vehicle, uint32_t index) {
  return game::Field<Ped*>(vehicle, game::vehicle::kPassengers + 4 * index);
}
inline uint8_t HostVehicleBoardingByte(const Vehicle* vehicle, uint32_t index) {
  return game::Field<uint8_t>(vehicle, game::vehicle::kBoardingBytes + index);
}
inline Vehicle* HostVehicleTowedBy(const Vehicle* vehicle) {
  return game::Field<Vehicle*>(vehicle, game::vehicle::kTowedBy);
}
inline Vehicle* HostVehicleTowing(const Vehicle* vehicle) { return game::Field<Vehicle*>(vehicle, game::vehicle::kTowing); }
inline int32_t HostVehicleUpgradeSlot(const Vehicle* vehicle, uint32_t index) {
  return game::Field<int16_t>(vehicle, game::vehicle::kUpgradeSlots + 2 * index);
}
// One of the vehicle's 15 upgrade slots holds the upgrade.
inline bool HostVehicleHasUpgrade(const Vehicle* vehicle, int32_t upgrade) {
  for (uint32_t i = 0; i < game::vehicle::kUpgradeSlotCount; ++i) {
    if (HostVehicleUpgradeSlot(vehicle, i) == upgrade) return true;
  }
  return false;
}
// Colour index `index` (0..3) of the vehicle, read as the signed byte it is; negative: none.
inline int32_t HostVehicleColor(const Vehicle* vehicle, uint32_t index) {
  return static_cast<int8_t>(game::Field<uint8_t>(vehicle, game::vehicle::kColours + index));
}
// The bomb kind fitted to the vehicle (the low three bits of its bomb byte).
inline int32_t HostVehicleBombKind(const Vehicle* vehicle) {
  return game::Field<uint8_t>(vehicle, game::vehicle::kBomb) & game::vehicle::kBombTypeMask;
}
inline uint8_t HostVehicleColour(const Vehicle* vehicle, uint32_t channel) {
  return game::Field<uint8_t>(vehicle, game::vehicle::kColours + channel);
}
inline void HostSetVehicleColour(Vehicle* vehicle, uint32_t channel, uint8_t colour) {
  game::Field<uint8_t>(vehicle, game::vehicle::kColours + channel) = colour;
}
inline uint8_t HostVehicleNitroCharges(const Vehicle* vehicle) {
  return game::Field<uint8_t>(vehicle, game::vehicle::kNitroCharges);
}
// Arms the timed bomb; the other bits of the byte are kept.
inline void HostArmTimedBomb(Vehicle* vehicle) {
  uint8_t& bomb = game::Field<uint8_t>(vehicle, game::vehicle::kBomb);
  bomb = static_cast<uint8_t>((bomb & ~game::vehicle::kBombTypeMask) | game::vehicle::kBombTimed);
}
// Two vehicles are linked when each points at the other.
inline bool HostTowLinked(const Vehicle* trailer, const Vehicle* tractor) {
  return trailer && tractor && HostVehicleTowedBy(trailer) == tractor && HostVehicleTowing(tractor) == trailer;
}
// Placement of a parked vehicle, before its position and heading are set:
// clears bit 0x04 of the flags byte at 0x1C and sets the area byte.
inline void HostBeginParkedPlacement(Vehicle* vehicle, uint8_t area) {
  game::Field<uint8_t>(vehicle, game::entity::kFlags) &= static_cast<uint8_t>(~game::entity::kFlagsPlacementClear);
  game::Field<uint8_t>(vehicle, game::entity::kArea) = area;
}
// The status writes that make a placed vehicle a parked one (0x36, 0x428,
// 0x42A, 0x4A4 = 3, the door lock at 0x4F8 = 1 unlocked), in this order.
inline void HostMarkParked(Vehicle* vehicle) {
  uint8_t& typeAndStatus = game::Field<uint8_t>(vehicle, game::entity::kTypeAndStatus);
  typeAndStatus = static_cast<uint8_t>((typeAndStatus & game::entity::kTypeMask) | game::entity::kStatusParked);
  game::Field<uint8_t>(vehicle, game::vehicle::kFlagsA) &= game::vehicle::kFlagsAParked;
  game::Field<uint8_t>(vehicle, game::vehicle::kFlagsB) |= game::vehicle::kPlayerOwnedBit;
  game::Field<uint8_t>(vehicle, game::vehicle::kCreatedBy) = game::created_by::kParked;
  game::Field<int32_t>(vehicle, game::vehicle::kDoorLock) = game::vehicle::kDoorsUnlocked;
}
// 0x421440, cdecl (int model, uint8 createdBy in a 4-byte slot) -> vehicle or null.
inline Vehicle* HostCreateVehicle(int32_t modelId, uint32_t createdBy) {
  return game::Routine<Vehicle* ZEB_CDECL(int32_t, uint32_t)>(game::routine::kCreateVehicle)(modelId, createdBy);
}
// 0x431F80, cdecl (int model, vector by value as three floats, bool mission
// clean-up in a 4-byte slot) -> vehicle at the position. The game does not
// check its allocation: with a full vehicle pool it crashes, so only call it
// after the pool guard found room. It clears deletable vehicles and people
// around the position to make room.
inline Vehicle* HostCreateTemporaryVehicle(int32_t modelId, const float* position) {
  return game::Routine<Vehicle* ZEB_CDECL(int32_t, float, float, float, uint32_t)>(
      game::routine::kCreateTemporaryVehicle)(modelId, position[0], position[1], position[2], 0);
}
// The paint job's texture dictionary the last set remap queued, -1 for none.
inline int32_t HostVehicleQueuedRemapTxd(const Vehicle* vehicle) {
  return game::Field<int16_t>(vehicle, game::vehicle::kQueuedRemapTxd);
}
// 0x6D0B70, thiscall (this) -> the zero-based paint job the car was last drawn
// with, negative for none (still -1 right after a set remap).
inline int32_t HostGetRemap(Vehicle* vehicle) {
  return game::Routine<int32_t ZEB_THISCALL(Vehicle*)>(game::routine::kGetRemap)(vehicle);
}
// 0x6D2250, cdecl (vehicle): the vehicle leaves the game with its driver and passengers.
inline void HostDeleteVehicle(Vehicle* vehicle) {
  game::Routine<void ZEB_CDECL(Vehicle*)>(game::routine::kDeleteVehicle)(vehicle);
}
// 0x6D5D70, thiscall (this, int createdBy): hands the vehicle to the game's own management.
inline void HostReleaseVehicle(Vehicle* vehicle, int32_t createdBy) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t)>(game::routine::kReleaseVehicle)(vehicle, createdBy);
}
// 0x54FFC0, cdecl (vehicle) -> pool handle.
inline int32_t HostVehicleHandle(const Vehicle* vehicle) {
  return game::Routine<int32_t ZEB_CDECL(const Vehicle*)>(game::routine::kVehicleHandle)(vehicle);
}
// Method table entry 0xD4, thiscall () -> float in ST0: height of the body
// above its base; 0 when the table or the entry is missing.
inline float HostVehicleHeightAboveRoad(Vehicle* vehicle) {
  void* operation = game::Operation(vehicle, game::vehicle::kHeightAboveRoadOperation);
  if (!operation) return 0.0f;
  return reinterpret_cast<float(ZEB_THISCALL*)(Vehicle*)>(operation)(vehicle);
}
// Method table entry 0xF8, thiscall () -> byte: the vehicle lets go of the
// vehicle that tows it. Skipped when the entry is missing.
inline void HostBreakTowLink(Vehicle* vehicle) {
  void* operation = game::Operation(vehicle, game::vehicle::kBreakTowLinkOperation);
  if (operation) reinterpret_cast<uint8_t(ZEB_THISCALL*)(Vehicle*)>(operation)(vehicle);
}

// Method table entry 0xEC, thiscall (vector* out, bool 1, vehicle* tractor)
// -> byte: the coupling point of a trailer towards the vehicle that tows it.
// False when the table or the entry is missing.
inline bool HostTrailerTowBarPoint(Vehicle* trailer, float* out, Vehicle* tractor) {
  void* operation = game::Operation(trailer, game::vehicle::kTowHitchOperation);
  if (!operation) return false;
  return reinterpret_cast<uint8_t(ZEB_THISCALL*)(Vehicle*, float*, uint32_t, Vehicle*)>(operation)(trailer, out, 1,
                                                                                                  tractor) != 0;
}
// Method table entry 0xF0, thiscall (vector* out, bool mode, vehicle* trailer)
// -> byte: the point of a towing vehicle where a trailer hitches.
inline bool HostHitchPoint(Vehicle* tractor, float* out, uint32_t mode, Vehicle* trailer) {
  void* operation = game::Operation(tractor, game::vehicle::kTowBarOperation);
  if (!operation) return false;
  return reinterpret_cast<uint8_t(ZEB_THISCALL*)(Vehicle*, float*, uint32_t, Vehicle*)>(operation)(tractor, out, mode,
                                                                                                  trailer) != 0;
}
// Method table entry 0xF4, called on the trailer, thiscall (vehicle* tractor,
// bool 1) -> byte: links the two.
inline bool HostAttachTrailer(Vehicle* trailer, Vehicle* tractor) {
  void* operation = game::Operation(trailer, game::vehicle::kSetTowLinkOperation);
  if (!operation) return false;
  return reinterpret_cast<uint8_t(ZEB_THISCALL*)(Vehicle*, Vehicle*, uint32_t)>(operation)(trailer, tractor, 1) != 0;
}
// 0x6E3290, thiscall (this, int model).
inline void HostAddUpgrade(Vehicle* vehicle, int32_t upgrade) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t)>(game::routine::kAddUpgrade)(vehicle, upgrade);
}
// 0x6D0C00, thiscall (this, int index; -1 = none).
inline void HostSetRemap(Vehicle* vehicle, int32_t index) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t)>(game::routine::kSetRemap)(vehicle, index);
}

// The vehicle pool: its byte map and entry count, when the pool and its map exist.
struct HostPoolView {
  const uint8_t* byteMap;
  int32_t size;
};
inline bool HostVehiclePool(HostPoolView* view) {
  const uint8_t* pool = *game::At<const uint8_t* const volatile>(game::kVehiclePool);
  if (!pool) return false;
  view->byteMap = game::Field<const uint8_t*>(pool, game::vehicle_pool::kByteMap);
  view->size = game::Field<int32_t>(pool, game::vehicle_pool::kSize);
  return view->byteMap != nullptr;
}
inline bool HostPoolEntryFree(uint8_t entry) { return (entry & game::vehicle_pool::kFreeBit) != 0; }

// Record `index` (0..499) of the car-generator array.
inline bool HostCarGeneratorInUse(uint32_t index) {
  return *game::At<const uint8_t>(game::kCarGenerators + index * game::car_generator::kSize +
                                  game::car_generator::kInUse) != 0;
}
inline int16_t HostCarGeneratorHandle(uint32_t index) {
  return *game::At<const int16_t>(game::kCarGenerators + index * game::car_generator::kSize +
                                  game::car_generator::kVehicleHandle);
}

// ---- Manual nitro -----------------------------------------------------------------------------
inline float HostVehicleNitroStrength(const Vehicle* vehicle) {
  return game::Field<float>(vehicle, game::vehicle::kNitroStrength);
}
inline void HostSetVehicleNitroLevel(Vehicle* vehicle, float level) {
  game::Field<float>(vehicle, game::vehicle::kNitroLevel) = level;
}
// 0x6A3BD0, thiscall (this, float power).
inline void HostDoNitroEffect(Vehicle* vehicle, float power) {
  game::Routine<void ZEB_THISCALL(Vehicle*, float)>(game::routine::kDoNitroEffect)(vehicle, power);
}
// 0x6A3E60, thiscall (this).
inline void HostStopNitroEffect(Vehicle* vehicle) {
  game::Routine<void ZEB_THISCALL(Vehicle*)>(game::routine::kStopNitroEffect)(vehicle);
}

// ---- Wreck, damage and body parts -------------------------------------------------------------
// What a wreck changes and the module puts back: the status bits of byte
// 0x36, the health, the int32 at 0x4D8, the bomb bits of 0x4A8 (the wreck
// takes a fitted bomb off) and the damage block's engine status.
struct HostWreckSave {
  uint8_t typeAndStatus;
  float health;
  int32_t wreckState;
  uint8_t bombBits;
  uint32_t engineStatus;
};
inline void* HostDamageBlock(Vehicle* vehicle) { return &game::Field<uint8_t>(vehicle, game::vehicle::kDamageBlock); }
// 0x6C22C0, thiscall on the damage block () -> uint32.
inline uint32_t HostGetEngineStatus(Vehicle* vehicle) {
  return game::Routine<uint32_t ZEB_THISCALL(void*)>(game::routine::kGetEngineStatus)(HostDamageBlock(vehicle));
}
// 0x6C22A0, thiscall on the damage block (uint32 status).
inline void HostSetEngineStatus(Vehicle* vehicle, uint32_t status) {
  game::Routine<void ZEB_THISCALL(void*, uint32_t)>(game::routine::kSetEngineStatus)(HostDamageBlock(vehicle), status);
}
// 0x6C21A0, thiscall on the damage block (int wheel, uint status).
inline void HostSetWheelStatus(Vehicle* vehicle, int32_t wheel, uint32_t status) {
  game::Routine<void ZEB_THISCALL(void*, int32_t, uint32_t)>(game::routine::kSetWheelStatus)(HostDamageBlock(vehicle),
                                                                                            wheel, status);
}
inline HostWreckSave HostSaveWreckState(Vehicle* vehicle) {
  HostWreckSave save;
  save.typeAndStatus = game::Field<uint8_t>(vehicle, game::entity::kTypeAndStatus);
  save.health = HostVehicleHealth(vehicle);
  save.wreckState = game::Field<int32_t>(vehicle, game::vehicle::kWreckState);
  save.bombBits = static_cast<uint8_t>(HostVehicleBombKind(vehicle));
  save.engineStatus = HostGetEngineStatus(vehicle);
  return save;
}
// Puts back what HostSaveWreckState kept (the type bits of 0x36 stay as they
// are now), then sets the four wheels' status to 0.
inline void HostRestoreWreckState(Vehicle* vehicle, const HostWreckSave& save) {
  uint8_t& typeAndStatus = game::Field<uint8_t>(vehicle, game::entity::kTypeAndStatus);
  typeAndStatus = static_cast<uint8_t>((save.typeAndStatus & ~game::entity::kTypeMask) |
                                       (typeAndStatus & game::entity::kTypeMask));
  game::Field<float>(vehicle, game::vehicle::kHealth) = save.health;
  game::Field<int32_t>(vehicle, game::vehicle::kWreckState) = save.wreckState;
  uint8_t& bomb = game::Field<uint8_t>(vehicle, game::vehicle::kBomb);
  bomb = static_cast<uint8_t>((bomb & ~game::vehicle::kBombTypeMask) | save.bombBits);
  HostSetEngineStatus(vehicle, save.engineStatus);
  for (int32_t wheel = 0; wheel < 4; ++wheel) HostSetWheelStatus(vehicle, wheel, 0);
}
// 0x6B3BB0, thiscall (this, bool, bool, bool, bool): the game's wreck of the
// car without its extras, called with 1, 1, 1, 0. It also clears the bomb
// bits (the low three of 0x4A8).
inline void HostWreckVehicle(Vehicle* vehicle) {
  game::Routine<void ZEB_THISCALL(Vehicle*, uint32_t, uint32_t, uint32_t, uint32_t)>(game::routine::kBlowUpCutscene)(
      vehicle, 1, 1, 1, 0);
}
// 0x6A2250, thiscall (this, int component) -> byte.
inline bool HostIsComponentPresent(Vehicle* vehicle, int32_t component) {
  return game::Routine<uint8_t ZEB_THISCALL(Vehicle*, int32_t)>(game::routine::kIsComponentPresent)(vehicle,
                                                                                                     component) != 0;
}
// 0x6A35A0, thiscall (this, int node, int door).
inline void HostFixDoor(Vehicle* vehicle, int32_t node, int32_t door) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t, int32_t)>(game::routine::kFixDoor)(vehicle, node, door);
}
// 0x6A8580, thiscall (this, int node, uint32 collision type) -> object or null.
inline bool HostSpawnFlyingComponent(Vehicle* vehicle, int32_t node, uint32_t collisionType) {
  return game::Routine<void* ZEB_THISCALL(Vehicle*, int32_t, uint32_t)>(game::routine::kSpawnFlyingComponent)(
             vehicle, node, collisionType) != nullptr;
}
// 0x6ADEF0, thiscall (this, int node, int door, bool showEffect).
inline void HostPopDoor(Vehicle* vehicle, int32_t node, int32_t door, uint32_t showEffect) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t, int32_t, uint32_t)>(game::routine::kPopDoor)(vehicle, node, door,
                                                                                                 showEffect);
}
inline void HostSetVehicleAlarm(Vehicle* vehicle, uint16_t milliseconds) {
  game::Field<uint16_t>(vehicle, game::vehicle::kAlarm) = milliseconds;
}
}  // namespace zeb
