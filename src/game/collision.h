// Collision: collision models, probes of the ground, entities in range and
// contact tests, and the streaming of collision around a place.
#pragma once

#include <stdint.h>

#include "game/access.h"
#include "game/models.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kRequestCollision = 0x410C00;
constexpr uint32_t kIsCollisionLoaded = 0x410CE0;
constexpr uint32_t kContactPoints = 0x4185C0;
constexpr uint32_t kLoadScene = 0x40EB70;
constexpr uint32_t kLoadSceneCollision = 0x40ED80;
constexpr uint32_t kVerticalProbe = 0x5674E0;
constexpr uint32_t kFindEntitiesInRange = 0x568B80;
}  // namespace routine
}  // namespace game

namespace game {
namespace collision_model {
constexpr uint32_t kBoxMinX = 0x00;         // float
constexpr uint32_t kBoxMinY = 0x04;         // float
constexpr uint32_t kBoxMinZ = 0x08;         // float
constexpr uint32_t kBoxMaxX = 0x0C;         // float
constexpr uint32_t kBoxMaxY = 0x10;         // float
constexpr uint32_t kBoxMaxZ = 0x14;         // float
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
}  // namespace game

struct HostColPoint {
  alignas(4) uint8_t bytes[game::col_point::kSize];
};

// ---- Collision and streaming ------------------------------------------------------------------
// The collision model of a model record, or null.
inline void* HostCollisionModel(const ModelRecord* record) {
  return game::Field<void*>(record, game::model_record::kCollisionModel);
}
// The y extent of a collision model's bounding box.
inline float HostCollisionBoxMinY(const void* collisionModel) {
  return game::Field<float>(collisionModel, game::collision_model::kBoxMinY);
}
inline float HostCollisionBoxMaxY(const void* collisionModel) {
  return game::Field<float>(collisionModel, game::collision_model::kBoxMaxY);
}
// The x and y extent of a collision model's bounding box.
struct HostBoxXY {
  float minX, minY, maxX, maxY;
};
inline HostBoxXY HostCollisionBoxXY(const void* collisionModel) {
  return HostBoxXY{game::Field<float>(collisionModel, game::collision_model::kBoxMinX),
                   game::Field<float>(collisionModel, game::collision_model::kBoxMinY),
                   game::Field<float>(collisionModel, game::collision_model::kBoxMaxX),
                   game::Field<float>(collisionModel, game::collision_model::kBoxMaxY)};
}
// The z extent of a collision model's bounding box.
inline float HostCollisionBoxMinZ(const void* collisionModel) {
  return game::Field<float>(collisionModel, game::collision_model::kBoxMinZ);
}
inline float HostCollisionBoxMaxZ(const void* collisionModel) {
  return game::Field<float>(collisionModel, game::collision_model::kBoxMaxZ);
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
