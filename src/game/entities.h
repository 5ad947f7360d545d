// Entities of the game world (vehicles, peds, objects): their model, area,
// type, matrix and placement.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kSetPosition = 0x420B80;
constexpr uint32_t kSetHeading = 0x43E0C0;
constexpr uint32_t kRefreshTransform = 0x446F90;
constexpr uint32_t kRefreshFrame = 0x532B00;
constexpr uint32_t kIsVisible = 0x536BC0;
constexpr uint32_t kAddToWorld = 0x563220;
constexpr uint32_t kRemoveFromWorld = 0x563280;
}  // namespace routine
}  // namespace game

namespace game {
namespace entity {
constexpr uint32_t kMatrix = 0x14;      // pointer to the matrix
constexpr uint32_t kModelId = 0x22;     // u16
}  // namespace entity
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
}  // namespace game

// Model id of any entity (u16 at 0x22).
inline int32_t HostEntityModel(const void* entity) { return game::Field<uint16_t>(entity, game::entity::kModelId); }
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
// 0x532B00, thiscall (this).
inline void HostRefreshFrame(void* entity) {
  game::Routine<void ZEB_THISCALL(void*)>(game::routine::kRefreshFrame)(entity);
}
// 0x563280, cdecl (entity).
inline void HostRemoveFromWorld(void* entity) {
  game::Routine<void ZEB_CDECL(void*)>(game::routine::kRemoveFromWorld)(entity);
}
// 0x536BC0, thiscall (this) -> byte: the entity is visible.
inline bool HostIsVisible(void* entity) {
  return game::Routine<uint8_t ZEB_THISCALL(void*)>(game::routine::kIsVisible)(entity) != 0;
}
// 0x563220, cdecl (entity).
inline void HostAddToWorld(void* entity) { game::Routine<void ZEB_CDECL(void*)>(game::routine::kAddToWorld)(entity); }
}  // namespace zeb
