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
// Simple records (type 1) that serve as upgrade components: the kind in bits
// 2..6 and a flag in bit 0 of this byte.
constexpr uint32_t kComponentKindByte = 0x13;
// Vehicle records (type 6): the upgrade components listed as fitting the
// vehicle, int16 each; <= 0 or not below the model count is an empty entry.
constexpr uint32_t kVehicleUpgrades = 0x2D6;
constexpr uint32_t kVehicleUpgradeCount = 18;
}  // namespace model_record
// The linked upgrade list at kLinkedUpgradeList pairs left and right parts;
// its count is usable while it lies in 1..30.
constexpr int32_t kLinkedUpgradeCapacity = 30;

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

// ---- Model information -------------------------------------------------------------
// The game's table of model records, reached through two operands inside its
// code (kModelCountOperand, kModelTableOperand) that are read afresh at every use.
struct ModelRecord;

inline int32_t HostModelCount() { return *game::At<const volatile int32_t>(game::kModelCountOperand); }
inline ModelRecord* const* HostModelArray() {
  return *game::At<ModelRecord* const* const volatile>(game::kModelTableOperand);
}
// The record of a model id when every check passes: the id lies in 0..count-1,
// the array, the record, the record's method table and its type operation
// (offset 0x10) are all present. Null otherwise.
inline ModelRecord* HostModelRecord(int32_t modelId) {
  if (modelId < 0 || modelId >= HostModelCount()) return nullptr;
  ModelRecord* const* table = HostModelArray();
  if (!table) return nullptr;
  ModelRecord* record = table[modelId];
  if (!record) return nullptr;
  void* const* methods = game::Field<void* const*>(record, 0);
  if (!methods || !methods[game::model_record::kGetTypeOperation / 4]) return nullptr;
  return record;
}
// Type of a record that passed HostModelRecord (thiscall, byte result).
inline uint8_t HostModelType(ModelRecord* record) {
  void* const* methods = game::Field<void* const*>(record, 0);
  void* operation = methods[game::model_record::kGetTypeOperation / 4];
  return reinterpret_cast<uint8_t(ZEB_THISCALL*)(ModelRecord*)>(operation)(record);
}
// Entry i (0..17) of a vehicle record's upgrade list. Only for type 6 records.
inline int32_t HostVehicleUpgradeEntry(const ModelRecord* record, uint32_t index) {
  return game::Field<int16_t>(record, game::model_record::kVehicleUpgrades + 2 * index);
}
// Kind byte of a component record. Only for type 1 records.
inline uint8_t HostComponentKindByte(const ModelRecord* record) {
  return game::Field<uint8_t>(record, game::model_record::kComponentKindByte);
}
// 0x4C5940, cdecl (name, int* outId) -> record or null.
inline bool HostModelByName(const char* name, int32_t* outId) {
  return game::Routine<void* ZEB_CDECL(const char*, int32_t*)>(game::routine::kModelByName)(name, outId) != nullptr;
}
// The game's vehicle category tests: cdecl (model id) -> byte.
inline bool HostModelTest(uint32_t routine, int32_t modelId) {
  return game::Routine<uint8_t ZEB_CDECL(int32_t)>(routine)(modelId) != 0;
}
inline bool HostModelIsBoat(int32_t id) { return HostModelTest(game::routine::kIsBoat, id); }              // 0x4C5A70
inline bool HostModelIsCar(int32_t id) { return HostModelTest(game::routine::kIsCar, id); }                // 0x4C5AA0
inline bool HostModelIsTrain(int32_t id) { return HostModelTest(game::routine::kIsTrain, id); }            // 0x4C5AD0
inline bool HostModelIsHeli(int32_t id) { return HostModelTest(game::routine::kIsHeli, id); }              // 0x4C5B00
inline bool HostModelIsPlane(int32_t id) { return HostModelTest(game::routine::kIsPlane, id); }            // 0x4C5B30
inline bool HostModelIsBike(int32_t id) { return HostModelTest(game::routine::kIsBike, id); }              // 0x4C5B60
inline bool HostModelIsMonsterTruck(int32_t id) { return HostModelTest(game::routine::kIsMonsterTruck, id); }  // 0x4C5BC0
inline bool HostModelIsQuadBike(int32_t id) { return HostModelTest(game::routine::kIsQuadBike, id); }      // 0x4C5BF0
inline bool HostModelIsBmx(int32_t id) { return HostModelTest(game::routine::kIsBmx, id); }                // 0x4C5C20
inline bool HostModelIsTrailer(int32_t id) { return HostModelTest(game::routine::kIsTrailer, id); }        // 0x4C5C50

// 0x4C74D0, thiscall on the linked upgrade list (int16 id in a 4-byte slot) ->
// int16 id of the part for the other side, -1 when none.
inline int32_t HostFindOtherUpgrade(int32_t componentId) {
  return game::Routine<int16_t ZEB_THISCALL(void*, int32_t)>(game::routine::kFindOtherUpgrade)(
      game::At<void>(game::kLinkedUpgradeList), componentId);
}
inline int32_t HostLinkedUpgradeCount() { return *game::At<const volatile int32_t>(game::kLinkedUpgradeCount); }
// 0x4C8740, cdecl (wheel set) -> number of wheels in the set.
inline int32_t HostWheelUpgradeCount(int32_t wheelSet) {
  return game::Routine<int32_t ZEB_CDECL(int32_t)>(game::routine::kWheelUpgradeCount)(wheelSet);
}
// 0x4C8750, cdecl (wheel set, index) -> wheel model id.
inline int32_t HostWheelUpgrade(int32_t wheelSet, int32_t index) {
  return game::Routine<int32_t ZEB_CDECL(int32_t, int32_t)>(game::routine::kWheelUpgrade)(wheelSet, index);
}
// 0x4C86B0, thiscall on a vehicle record -> number of paintjobs.
inline int32_t HostRemapCount(ModelRecord* record) {
  return game::Routine<int32_t ZEB_THISCALL(ModelRecord*)>(game::routine::kRemapCount)(record);
}

// ---- World: entities, vehicles, placement -----------------------------------------------
namespace game {
namespace entity {
constexpr uint32_t kPlacementPosition = 0x04;  // 3 floats, used while the entity has no matrix
constexpr uint32_t kPlacementHeading = 0x10;   // float, radians
constexpr uint32_t kFlags = 0x1C;              // byte; bit 0x04 is cleared when a vehicle is placed
constexpr uint8_t kFlagsPlacementClear = 0x04;
constexpr uint32_t kArea = 0x2F;               // byte: 0 outside, else the interior
constexpr uint32_t kTypeAndStatus = 0x36;      // byte: type in bits 0..2, status in bits 3..7
constexpr uint8_t kTypeMask = 0x07;
constexpr uint8_t kTypeVehicle = 2;
constexpr uint8_t kTypePed = 3;
constexpr uint8_t kStatusParked = 0x20;        // status 4 in bits 3..7
}  // namespace entity
// Matrix rows, 16 bytes apart: right, forward, up, then the translation.
namespace matrix {
constexpr uint32_t kRight = 0x00;
constexpr uint32_t kForward = 0x10;
constexpr uint32_t kUp = 0x20;
constexpr uint32_t kTranslation = 0x30;
}  // namespace matrix
namespace vehicle {
constexpr uint32_t kFlagsA = 0x428;           // byte, ANDed with kFlagsAParked on placement
constexpr uint8_t kFlagsAParked = 0xA7;
constexpr uint32_t kFlagsB = 0x42A;           // byte
constexpr uint8_t kPlayerOwnedBit = 0x02;     // in kFlagsB
constexpr uint32_t kUpgradeSlots = 0x43A;     // 15 int16 installed upgrade ids
constexpr uint32_t kUpgradeSlotCount = 15;
constexpr uint32_t kPassengers = 0x464;       // 8 ped pointers
constexpr uint32_t kPassengerCount = 8;
constexpr uint32_t kBoardingBytes = 0x485;    // 3 bytes: people getting in and out
constexpr uint32_t kBoardingByteCount = 3;
constexpr uint32_t kCreatedBy = 0x4A4;        // byte
constexpr uint32_t kHealth = 0x4C0;           // float
constexpr uint32_t kTowedBy = 0x4C4;          // vehicle pointer: the vehicle that tows this one
constexpr uint32_t kTowing = 0x4C8;           // vehicle pointer: the vehicle this one tows
constexpr uint32_t kParkedMarker = 0x4F8;     // int32, 1 for a placed parked car
// Method table entries (thiscall).
constexpr uint32_t kHeightAboveRoadOperation = 0xD4;  // () -> float in ST0
constexpr uint32_t kBreakTowLinkOperation = 0xF8;     // () -> bool
}  // namespace vehicle
namespace ped {
constexpr uint32_t kCreatedBy = 0x484;  // byte
}  // namespace ped
// Created-by codes of vehicles (0x4A4) and peds (0x484).
namespace created_by {
constexpr uint8_t kRandom = 1;
constexpr uint8_t kMission = 2;
constexpr uint8_t kParked = 3;
constexpr uint8_t kPermanent = 4;
}  // namespace created_by
namespace model_record {
constexpr uint32_t kCollisionModel = 0x14;  // pointer
}  // namespace model_record
namespace collision_model {
constexpr uint32_t kBoxMinY = 0x04;         // float
constexpr uint32_t kBoxMaxY = 0x10;         // float
constexpr uint32_t kBoundingRadius = 0x24;  // float
constexpr uint32_t kData = 0x2C;            // pointer to the collision data
constexpr uint32_t kDataLineCount = 6;      // byte of the collision data
}  // namespace collision_model
// A collision point as the vertical probe and the contact test fill it.
namespace col_point {
constexpr uint32_t kSize = 0x2C;
constexpr uint32_t kPoint = 0x00;   // 3 floats
constexpr uint32_t kNormal = 0x10;  // 3 floats
}  // namespace col_point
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

// A method-table entry of an object, null when the table or the entry is missing.
inline void* Operation(const void* object, uint32_t offset) {
  void* const* methods = Field<void* const*>(object, 0);
  return methods ? methods[offset / 4] : nullptr;
}
}  // namespace game

struct HostColPoint {
  alignas(4) uint8_t bytes[game::col_point::kSize];
};

// ---- Game state ---------------------------------------------------------------------------
inline bool HostCutsceneRunning() { return *game::At<const volatile uint8_t>(game::kCutsceneRunning) != 0; }
inline int32_t HostCurrentArea() { return *game::At<const volatile int32_t>(game::kCurrentArea); }
// 0x53C4A0, cdecl () -> byte: the outside world can be seen from the current area.
inline bool HostExteriorUsable() {
  return game::Routine<uint8_t ZEB_CDECL()>(game::routine::kExteriorUsable)() != 0;
}

// ---- Entities -------------------------------------------------------------------------------
inline uint8_t HostEntityArea(const void* entity) { return game::Field<uint8_t>(entity, game::entity::kArea); }
inline uint8_t HostEntityType(const void* entity) {
  return game::Field<uint8_t>(entity, game::entity::kTypeAndStatus) & game::entity::kTypeMask;
}
inline bool HostIsVehicleType(const void* entity) { return HostEntityType(entity) == game::entity::kTypeVehicle; }
inline bool HostIsPedType(const void* entity) { return HostEntityType(entity) == game::entity::kTypePed; }
// The entity's matrix (rows at game::matrix offsets), or null.
inline float* HostEntityMatrix(const void* entity) { return game::Field<float*>(entity, game::entity::kMatrix); }
inline const float* HostMatrixRow(const float* matrix, uint32_t rowOffset) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(matrix) + rowOffset);
}
inline float* HostMatrixRow(float* matrix, uint32_t rowOffset) {
  return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(matrix) + rowOffset);
}
// The rows of a matrix, 3 floats each.
inline float* HostMatrixRight(float* matrix) { return HostMatrixRow(matrix, game::matrix::kRight); }
inline float* HostMatrixForward(float* matrix) { return HostMatrixRow(matrix, game::matrix::kForward); }
inline const float* HostMatrixForward(const float* matrix) { return HostMatrixRow(matrix, game::matrix::kForward); }
inline float* HostMatrixUp(float* matrix) { return HostMatrixRow(matrix, game::matrix::kUp); }
inline const float* HostMatrixTranslation(const float* matrix) {
  return HostMatrixRow(matrix, game::matrix::kTranslation);
}
inline const float* HostPlacementPosition(const void* entity) {
  return &game::Field<float>(entity, game::entity::kPlacementPosition);
}
inline float HostPlacementHeading(const void* entity) {
  return game::Field<float>(entity, game::entity::kPlacementHeading);
}
// Where the entity stands: its matrix translation, or its placement position
// when it has no matrix (3 floats).
inline const float* HostEntityPosition(const void* entity) {
  const float* matrix = HostEntityMatrix(entity);
  return matrix ? HostMatrixRow(matrix, game::matrix::kTranslation) : HostPlacementPosition(entity);
}
// 0x420B80, thiscall (this, float x, float y, float z): three floats, not a pointer.
inline void HostSetPosition(void* entity, const float* position) {
  game::Routine<void ZEB_THISCALL(void*, float, float, float)>(game::routine::kSetPosition)(
      entity, position[0], position[1], position[2]);
}
// 0x43E0C0, thiscall (this, float radians).
inline void HostSetHeading(void* entity, float radians) {
  game::Routine<void ZEB_THISCALL(void*, float)>(game::routine::kSetHeading)(entity, radians);
}
// 0x446F90, thiscall (this).
inline void HostRefreshTransform(void* entity) {
  game::Routine<void ZEB_THISCALL(void*)>(game::routine::kRefreshTransform)(entity);
}
// 0x563220, cdecl (entity).
inline void HostAddToWorld(void* entity) { game::Routine<void ZEB_CDECL(void*)>(game::routine::kAddToWorld)(entity); }
inline uint8_t HostPedCreatedBy(const void* ped) { return game::Field<uint8_t>(ped, game::ped::kCreatedBy); }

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
// Placement of a parked vehicle, before its position and heading are set:
// clears bit 0x04 of the flags byte at 0x1C and sets the area byte.
inline void HostBeginParkedPlacement(Vehicle* vehicle, uint8_t area) {
  game::Field<uint8_t>(vehicle, game::entity::kFlags) &= static_cast<uint8_t>(~game::entity::kFlagsPlacementClear);
  game::Field<uint8_t>(vehicle, game::entity::kArea) = area;
}
// The status writes that make a placed vehicle a parked one (0x36, 0x428,
// 0x42A, 0x4A4 = 3, 0x4F8 = 1), in this order.
inline void HostMarkParked(Vehicle* vehicle) {
  uint8_t& typeAndStatus = game::Field<uint8_t>(vehicle, game::entity::kTypeAndStatus);
  typeAndStatus = static_cast<uint8_t>((typeAndStatus & game::entity::kTypeMask) | game::entity::kStatusParked);
  game::Field<uint8_t>(vehicle, game::vehicle::kFlagsA) &= game::vehicle::kFlagsAParked;
  game::Field<uint8_t>(vehicle, game::vehicle::kFlagsB) |= game::vehicle::kPlayerOwnedBit;
  game::Field<uint8_t>(vehicle, game::vehicle::kCreatedBy) = game::created_by::kParked;
  game::Field<int32_t>(vehicle, game::vehicle::kParkedMarker) = 1;
}
// 0x421440, cdecl (int model, uint8 createdBy in a 4-byte slot) -> vehicle or null.
inline Vehicle* HostCreateVehicle(int32_t modelId, uint32_t createdBy) {
  return game::Routine<Vehicle* ZEB_CDECL(int32_t, uint32_t)>(game::routine::kCreateVehicle)(modelId, createdBy);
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

// ---- Collision and streaming ------------------------------------------------------------------
// The collision model of a model record, or null.
inline void* HostCollisionModel(const ModelRecord* record) {
  return game::Field<void*>(record, game::model_record::kCollisionModel);
}
inline float HostCollisionRadius(const void* collisionModel) {
  return game::Field<float>(collisionModel, game::collision_model::kBoundingRadius);
}
inline uint8_t* HostCollisionData(const void* collisionModel) {
  return game::Field<uint8_t*>(collisionModel, game::collision_model::kData);
}
// Byte 6 of collision data: the number of line tests of the body.
inline uint8_t& HostCollisionLineCount(uint8_t* collisionData) {
  return collisionData[game::collision_model::kDataLineCount];
}
// 0x410C00, cdecl (const vector* position, int area).
inline void HostRequestCollision(const float* position, int32_t area) {
  game::Routine<void ZEB_CDECL(const float*, int32_t)>(game::routine::kRequestCollision)(position, area);
}
// 0x410CE0, cdecl (const vector* position, int area) -> byte.
inline bool HostIsCollisionLoaded(const float* position, int32_t area) {
  return game::Routine<uint8_t ZEB_CDECL(const float*, int32_t)>(game::routine::kIsCollisionLoaded)(position, area) != 0;
}
// 0x40ED80 and 0x40EB70, cdecl (const vector* point).
inline void HostLoadSceneCollision(const float* position) {
  game::Routine<void ZEB_CDECL(const float*)>(game::routine::kLoadSceneCollision)(position);
}
inline void HostLoadScene(const float* position) {
  game::Routine<void ZEB_CDECL(const float*)>(game::routine::kLoadScene)(position);
}
// 0x5674E0, cdecl (const vector* origin, float endZ, colpoint* out, entity** outEntity,
// bool buildings, vehicles, peds, objects, dummies, seeThrough, storedpoly* outPoly) -> byte.
inline bool HostVerticalProbe(const float* origin, float endZ, HostColPoint* out, void** outEntity,
                              uint32_t buildings, uint32_t vehicles, uint32_t peds, uint32_t objects,
                              uint32_t dummies, uint32_t seeThrough, uint32_t outPoly) {
  return game::Routine<uint8_t ZEB_CDECL(const float*, float, HostColPoint*, void**, uint32_t, uint32_t, uint32_t,
                                         uint32_t, uint32_t, uint32_t, uint32_t)>(game::routine::kVerticalProbe)(
             origin, endZ, out, outEntity, buildings, vehicles, peds, objects, dummies, seeThrough, outPoly) != 0;
}
inline float HostColPointZ(const HostColPoint& point) {
  return game::Field<float>(point.bytes, game::col_point::kPoint + 8);
}
inline const float* HostColPointNormal(const HostColPoint& point) {
  return &game::Field<float>(point.bytes, game::col_point::kNormal);
}
// 0x568B80, cdecl (const vector* point, float radius, bool only2D, int16* outCount,
// int16 maxCount, entity** outList, bool buildings, vehicles, peds, objects, dummies).
inline void HostFindEntitiesInRange(const float* point, float radius, uint32_t only2D, int16_t* outCount,
                                    int32_t maxCount, void** outList, uint32_t buildings, uint32_t vehicles,
                                    uint32_t peds, uint32_t objects, uint32_t dummies) {
  game::Routine<void ZEB_CDECL(const float*, float, uint32_t, int16_t*, int32_t, void**, uint32_t, uint32_t, uint32_t,
                               uint32_t, uint32_t)>(game::routine::kFindEntitiesInRange)(
      point, radius, only2D, outCount, maxCount, outList, buildings, vehicles, peds, objects, dummies);
}
// 0x4185C0, cdecl (matrix A, col model A, matrix B, col model B, colpoint[32]
// sphere hits, colpoint* line hits, float* max touch distance, bool returnAll) -> count.
inline int32_t HostContactPoints(const float* matrixA, void* modelA, const float* matrixB, void* modelB,
                                 HostColPoint* sphereHits, HostColPoint* lineHits, float* maxTouchDistance,
                                 uint32_t returnAll) {
  return game::Routine<int32_t ZEB_CDECL(const float*, void*, const float*, void*, HostColPoint*, HostColPoint*,
                                         float*, uint32_t)>(game::routine::kContactPoints)(
      matrixA, modelA, matrixB, modelB, sphereHits, lineHits, maxTouchDistance, returnAll);
}

}  // namespace zeb
