// Every fact about the 1.0 US game executable that the module relies on:
// routine addresses with their calling conventions, data addresses and
// object offsets. Nothing outside src/host knows a game address; the rest of
// the module calls the named wrappers below.
//
// Conventions of the game (an MSVC build): member routines are thiscall
// (object in ECX, callee pops); everything else is cdecl. Every bool, 8-bit
// or 16-bit argument takes a full 4-byte stack slot, so the wrappers pass
// them as 32-bit words. Byte results are read from the low byte only.
#pragma once

#include <stdint.h>

#define ZEB_CDECL __attribute__((cdecl))
#define ZEB_THISCALL __attribute__((thiscall))

namespace zeb {
namespace game {

// A game routine at a fixed address, typed by its signature.
template <typename Fn>
inline Fn* Routine(uint32_t address) { return reinterpret_cast<Fn*>(static_cast<uintptr_t>(address)); }

template <typename T>
inline T* At(uint32_t address) { return reinterpret_cast<T*>(static_cast<uintptr_t>(address)); }

// Reads a field of a game object at a byte offset.
template <typename T>
inline T& Field(void* object, uint32_t offset) { return *reinterpret_cast<T*>(static_cast<uint8_t*>(object) + offset); }
template <typename T>
inline const T& Field(const void* object, uint32_t offset) {
  return *reinterpret_cast<const T*>(static_cast<const uint8_t*>(object) + offset);
}

// ---- Executable image -------------------------------------------------------
constexpr uint32_t kImageBase = 0x400000;
constexpr uint32_t kHeaderOffsetField = 0x40003C;  // e_lfanew
constexpr uint32_t kMaxHeaderOffset = 0x1000;
constexpr uint32_t kMinImageSize = 0x81B345;
constexpr uint32_t kFirstCodeValue = 0x401000;     // decides the build
constexpr uint32_t kFirstCodeCompact = 0x53EC8B55; // HostVersion 1001
constexpr uint32_t kFirstCodeHoodlum = 0x16197BE9; // HostVersion 1002
constexpr int32_t kVersionCompact = 1001;
constexpr int32_t kVersionHoodlum = 1002;

// ---- Frame call site ---------------------------------------------------------
// The main loop's 5-byte relative call to the game's process routine.
constexpr uint32_t kFrameCallSite = 0x53E981;
constexpr uint32_t kGameProcess = 0x53BEE0;  // its target in the unmodified game

// ---- Searched call sites -------------------------------------------------------
constexpr uint32_t kNitroSearchFirst = 0x6B0000;
constexpr uint32_t kNitroSearchLast = 0x6B3FFB;
constexpr uint32_t kNitrousControl = 0x6A3EA0;       // thiscall (vehicle, int8 boost)
constexpr uint32_t kTrailerSearchFirst = 0x42CD10;
constexpr uint32_t kTrailerSearchLast = 0x42CE3B;
constexpr uint32_t kPossiblyRemoveVehicle = 0x424F80;  // cdecl (vehicle)

// ---- Data --------------------------------------------------------------------
constexpr uint32_t kGameClock = 0xB7CB84;            // u32 ms
constexpr uint32_t kModelCountOperand = 0x40CD58;    // int32 inside the code
constexpr uint32_t kModelTableOperand = 0x40CD67;    // pointer inside the code
constexpr uint32_t kStreamingInfoOperand = 0x408B25; // pointer inside the code
constexpr uint32_t kAreaStackBase = 0x96A71C;        // 1-based pointer table
constexpr uint32_t kAreaStackPosition = 0x96A7C4;    // int32
constexpr uint32_t kLinkedUpgradeList = 0xB4E6D8;
constexpr uint32_t kLinkedUpgradeCount = 0xB4E750;   // u32
constexpr uint32_t kCutsceneRunning = 0xB5F851;      // byte
constexpr uint32_t kCurrentArea = 0xB72914;          // int32
constexpr uint32_t kVehiclePool = 0xB74494;          // pointer
constexpr uint32_t kTextObject = 0xC1B340;
constexpr uint32_t kCarGenerators = 0xC27AD0;        // 500 records of 0x20 bytes
constexpr uint32_t kShadowCount = 0xC403DC;          // u16
constexpr uint32_t kHeadlightShadowTexture2 = 0xC403F8;
constexpr uint32_t kHeadlightShadowTexture1 = 0xC403FC;
constexpr uint32_t kBloodPoolTexture = 0xC40400;

static_assert(kLinkedUpgradeCount == kLinkedUpgradeList + 0x78, "count follows the two int16[30] arrays");

inline uint32_t GameClock() { return *At<volatile uint32_t>(kGameClock); }

// ---- Routines (addresses) ------------------------------------------------------
namespace routine {
constexpr uint32_t kIsUpgradeModelLoaded = 0x407820;
constexpr uint32_t kRequestModel = 0x4087E0;
constexpr uint32_t kRequestUpgradeModel = 0x408C70;
constexpr uint32_t kLoadRequestedModels = 0x40EA10;
constexpr uint32_t kLoadScene = 0x40EB70;
constexpr uint32_t kLoadSceneCollision = 0x40ED80;
constexpr uint32_t kRequestCollision = 0x410C00;
constexpr uint32_t kIsCollisionLoaded = 0x410CE0;
constexpr uint32_t kContactPoints = 0x4185C0;
constexpr uint32_t kSetPosition = 0x420B80;
constexpr uint32_t kCreateVehicle = 0x421440;
constexpr uint32_t kCreateTemporaryVehicle = 0x431F80;
constexpr uint32_t kSetHeading = 0x43E0C0;
constexpr uint32_t kRefreshTransform = 0x446F90;
constexpr uint32_t kModelByName = 0x4C5940;
constexpr uint32_t kIsBoat = 0x4C5A70;
constexpr uint32_t kIsCar = 0x4C5AA0;
constexpr uint32_t kIsTrain = 0x4C5AD0;
constexpr uint32_t kIsHeli = 0x4C5B00;
constexpr uint32_t kIsPlane = 0x4C5B30;
constexpr uint32_t kIsBike = 0x4C5B60;
constexpr uint32_t kIsMonsterTruck = 0x4C5BC0;
constexpr uint32_t kIsQuadBike = 0x4C5BF0;
constexpr uint32_t kIsBmx = 0x4C5C20;
constexpr uint32_t kIsTrailer = 0x4C5C50;
constexpr uint32_t kFindOtherUpgrade = 0x4C74D0;
constexpr uint32_t kRemapCount = 0x4C86B0;
constexpr uint32_t kWheelUpgradeCount = 0x4C8740;
constexpr uint32_t kWheelUpgrade = 0x4C8750;
constexpr uint32_t kRefreshFrame = 0x532B00;
constexpr uint32_t kIsEntityValid = 0x533310;
constexpr uint32_t kIsVisible = 0x536BC0;
constexpr uint32_t kExteriorUsable = 0x53C4A0;
constexpr uint32_t kGetPad = 0x53FB70;
constexpr uint32_t kPadLookLeft = 0x53FDD0;
constexpr uint32_t kPadLookRight = 0x53FE10;
constexpr uint32_t kPadLookBehind = 0x53FE70;
constexpr uint32_t kPadCarGunFired = 0x53FF90;
constexpr uint32_t kVehicleHandle = 0x54FFC0;
constexpr uint32_t kAddToWorld = 0x563220;
constexpr uint32_t kRemoveFromWorld = 0x563280;
constexpr uint32_t kVerticalProbe = 0x5674E0;
constexpr uint32_t kFindEntitiesInRange = 0x568B80;
constexpr uint32_t kFindPlayerVehicle = 0x56E0D0;
constexpr uint32_t kFindPlayerPed = 0x56E210;
constexpr uint32_t kPlayerPosition = 0x56E250;
constexpr uint32_t kUnregisterReference = 0x571A00;
constexpr uint32_t kRegisterReference = 0x571B70;
constexpr uint32_t kFindZone = 0x572360;
constexpr uint32_t kShowMessage = 0x588BE0;
constexpr uint32_t kGetText = 0x6A0050;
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
constexpr uint32_t kAddPermanentShadow = 0x706F60;
constexpr uint32_t kStoreShadow = 0x707390;
}  // namespace routine

// ---- Game object layouts (byte offsets) -------------------------------------------
namespace entity {
constexpr uint32_t kMatrix = 0x14;      // pointer to the matrix
constexpr uint32_t kModelId = 0x22;     // u16
}  // namespace entity
namespace vehicle {
constexpr uint32_t kDriver = 0x460;     // ped pointer
}  // namespace vehicle
namespace model_record {
constexpr uint32_t kGetTypeOperation = 0x10;  // in the method table: thiscall, returns the type byte
constexpr uint8_t kTypeSimple = 1;
constexpr uint8_t kTypeVehicle = 6;
}  // namespace model_record

}  // namespace game

// ---- Shared host operations -------------------------------------------------------
// Opaque game objects; their fields are reached through game::Field.
struct Entity;
struct Vehicle;
struct Ped;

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
inline Ped* HostFindPlayerPed() {
  return game::Routine<Ped* ZEB_CDECL(int32_t)>(game::routine::kFindPlayerPed)(-1);
}
inline const float* HostPlayerPosition() {
  return game::Routine<const float* ZEB_CDECL(int32_t)>(game::routine::kPlayerPosition)(-1);
}
inline Vehicle* HostFindPlayerVehicle() {
  return game::Routine<Vehicle* ZEB_CDECL(int32_t, uint32_t)>(game::routine::kFindPlayerVehicle)(-1, 0);
}
inline void HostRequestModel(int32_t modelId, int32_t flags) {
  game::Routine<void ZEB_CDECL(int32_t, int32_t)>(game::routine::kRequestModel)(modelId, flags);
}
inline void HostLoadRequestedModels() {
  game::Routine<void ZEB_CDECL(uint32_t)>(game::routine::kLoadRequestedModels)(0);
}
inline void HostShowMessage(const char* text) {
  game::Routine<void ZEB_CDECL(const char*, uint32_t, uint32_t, uint32_t)>(game::routine::kShowMessage)(text, 1, 0, 0);
}

// The game's routine whose call the nitro patch sites hold.
inline void HostNitrousControl(Vehicle* vehicle, int32_t boost) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t)>(game::kNitrousControl)(vehicle, boost);
}
// The game's vehicle clean-up routine whose call the trailer patch site holds.
inline void HostPossiblyRemoveVehicle(Vehicle* vehicle) {
  game::Routine<void ZEB_CDECL(Vehicle*)>(game::kPossiblyRemoveVehicle)(vehicle);
}

// Model id of any entity (u16 at 0x22).
inline int32_t HostEntityModel(const void* entity) { return game::Field<uint16_t>(entity, game::entity::kModelId); }
inline Ped* HostVehicleDriver(const Vehicle* vehicle) { return game::Field<Ped*>(vehicle, game::vehicle::kDriver); }

}  // namespace zeb
