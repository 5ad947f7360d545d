// The game's model information: the model table, vehicle and component
// records, the vehicle category tests, upgrades, wheels and paintjobs.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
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
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kModelCountOperand = 0x40CD58;    // int32 inside the code
constexpr uint32_t kModelTableOperand = 0x40CD67;    // pointer inside the code
constexpr uint32_t kLinkedUpgradeList = 0xB4E6D8;
constexpr uint32_t kLinkedUpgradeCount = 0xB4E750;   // u32
static_assert(kLinkedUpgradeCount == kLinkedUpgradeList + 0x78, "count follows the two int16[30] arrays");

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
// Vehicle records: the paint-job texture dictionaries, uint16 each; the one
// of paint job p (1-based) at kRemapTxds + 2p. Usable below kRemapTxdLimit.
constexpr uint32_t kRemapTxds = 0x2F8;
constexpr uint32_t kRemapTxdLimit = 5000;
}  // namespace model_record
// The linked upgrade list at kLinkedUpgradeList pairs left and right parts;
// its count is usable while it lies in 1..30.
constexpr int32_t kLinkedUpgradeCapacity = 30;
namespace model_record {
constexpr uint32_t kCollisionModel = 0x14;  // pointer
}  // namespace model_record
}  // namespace game

// ---- Model information -------------------------------------------------------------
// The game's table of model records, reached through two operands inside its
// code (kModelCountOperand, kModelTableOperand) that are read afresh at every use.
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
// Texture dictionary of paint job p (1..4) of a vehicle record. Only for type 6 records.
inline uint32_t HostRemapTxd(const ModelRecord* record, int32_t paintjob) {
  return game::Field<uint16_t>(record, game::model_record::kRemapTxds + 2 * static_cast<uint32_t>(paintjob));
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
}  // namespace zeb
