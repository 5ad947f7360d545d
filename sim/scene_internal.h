// What the world files of the simulated game (vehicles.cpp, streaming.cpp,
// ground.cpp, areas.cpp) share with each other and with the routines, the
// entity store and the game memory.
#pragma once

#include <stdint.h>

#include <vector>

#include "sim/internal.h"
#include "sim/scene.h"

namespace sim {

// Game object layout (byte offsets) of entities, vehicles and peds.
namespace layout {
constexpr uint32_t kMethodTable = 0x00;
constexpr uint32_t kPlacement = 0x04;         // 3 floats
constexpr uint32_t kPlacementHeading = 0x10;  // float
constexpr uint32_t kMatrix = 0x14;            // pointer
constexpr uint32_t kFlags = 0x1C;             // byte
constexpr uint32_t kModel = 0x22;             // u16
constexpr uint32_t kArea = 0x2F;              // byte
constexpr uint32_t kType = 0x36;              // byte: type in bits 0..2
constexpr uint8_t kTypeVehicle = 2;
constexpr uint8_t kTypePed = 3;
constexpr uint32_t kFlagsA = 0x428;
constexpr uint32_t kFlagsB = 0x42A;  // bit 0x02: owned by the player
constexpr uint32_t kColours = 0x434;
constexpr uint32_t kUpgrades = 0x43A;  // 15 int16
constexpr uint32_t kAlarm = 0x45C;
constexpr uint32_t kDriver = 0x460;
constexpr uint32_t kPassengers = 0x464;  // 8 pointers
constexpr uint32_t kPedCreatedBy = 0x484;
constexpr uint32_t kBoarding = 0x485;  // 3 bytes
constexpr uint32_t kNitroCount = 0x48A;
constexpr uint32_t kCreatedBy = 0x4A4;
constexpr uint32_t kBomb = 0x4A8;
constexpr uint32_t kHealth = 0x4C0;
constexpr uint32_t kTowedBy = 0x4C4;
constexpr uint32_t kTowing = 0x4C8;
constexpr uint32_t kWreckState = 0x4D8;
constexpr uint32_t kParkedMarker = 0x4F8;
constexpr uint32_t kQueuedRemapTxd = 0x59A;  // int16, -1: none
// Matrix rows, 16 bytes apart.
constexpr uint32_t kRight = 0x00;
constexpr uint32_t kForward = 0x10;
constexpr uint32_t kUp = 0x20;
constexpr uint32_t kPosition = 0x30;
// Model records: the collision model pointer. Collision models: the box,
// the bounding radius and the collision data, whose byte 6 counts lines.
constexpr uint32_t kRecordCollision = 0x14;
constexpr uint32_t kBoxMin = 0x00;
constexpr uint32_t kBoxMax = 0x0C;
constexpr uint32_t kRadius = 0x24;
constexpr uint32_t kCollisionData = 0x2C;
constexpr uint32_t kDataLines = 6;
// Collision points: the point and the normal.
constexpr uint32_t kPointPosition = 0x00;
constexpr uint32_t kPointNormal = 0x10;
constexpr uint32_t kPointSize = 0x2C;
}  // namespace layout

template <typename T>
T Get(const void* object, uint32_t offset) {
  T value;
  __builtin_memcpy(&value, static_cast<const uint8_t*>(object) + offset, sizeof value);
  return value;
}
template <typename T>
void Set(void* object, uint32_t offset, T value) {
  __builtin_memcpy(static_cast<uint8_t*>(object) + offset, &value, sizeof value);
}
inline float* MatrixOf(const void* entity) { return reinterpret_cast<float*>(Get<uint32_t>(entity, layout::kMatrix)); }
inline Vec3 RowOf(const void* entity, uint32_t row) {
  const float* m = MatrixOf(entity);
  const float* r = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(m) + row);
  return Vec3{r[0], r[1], r[2]};
}

// ---- Hooks of the entity store and the game memory ---------------------------------------------
// world.cpp: a new entity has its object and matrix; an entity is about to be
// deleted (its fields are still there).
void OnEntityCreated(Entity* entity, EntityKind kind);
void OnEntityDeleted(Entity* entity, EntityKind kind);
// world.cpp ResetWorld, after the model table is built and before the player exists.
void ResetScene();
// memory.cpp WriteGameData: the data the scene keeps in game memory (the pool pointer).
void WriteSceneData();
// The game's process routine: what the game does by itself each frame.
void OnGameProcess();

// ---- vehicles.cpp -------------------------------------------------------------------------------
struct SceneEntity {
  Entity* entity;
  EntityKind kind;
  bool inWorld;
  int poolIndex;  // -1: none
};
// Live entities in creation order.
const std::vector<SceneEntity>& SceneEntities();
SceneEntity* FindSceneEntity(const void* entity);
void* NewGameVehicle(int32_t model, uint32_t createdBy);
void DestroyVehicle(void* vehicle);
void SetVehicleCreatedByRoutine(void* vehicle, int32_t createdBy);
int32_t VehicleHandle(const void* vehicle);
void SetEntityHeading(void* entity, float radians);
void SetInWorld(void* entity, bool inWorld);
void ResetVehicles();
// The game's upgrade, paint-job and clean-up routines on a vehicle.
void AddVehicleUpgrade(void* vehicle, int32_t upgrade);
void SetVehicleRemap(void* vehicle, int32_t index);
int32_t VehicleRemap(const void* vehicle);
// The streaming number of the texture dictionary the vehicle's set remap
// queued (the model count + its index), -1 without one.
int32_t VehicleRemapTxdModel(const void* vehicle);
// The render that follows the frame: vehicles in the world show the paint
// job queued for them once its textures are in memory.
void RenderVehiclesFrame();
void PossiblyRemoveVehicleRoutine(void* vehicle);
// 0x532B00 on a vehicle: its frame follows its matrix again.
void RefreshVehicleFrame(void* vehicle);
// The game's processing of the vehicles, part of each frame's process:
// frames brought up to date, idle trailers hitched, the clean-up.
void VehiclesFrame();

// ---- streaming.cpp ------------------------------------------------------------------------------
bool IsVehicleKind(ModelKind kind);
struct Geometry {
  float halfX, halfY, minZ, maxZ;  // box around the entity's origin
  float radius;                    // bounding radius
  float heightAboveRoad;
};
Geometry GeometryOf(int32_t model);
// The model of a collision model the simulated game made, or -1.
int32_t ModelOfCollision(const void* collisionModel);
void StreamRequest(int32_t model, int32_t flags);
// 0x409C10: the model may be freed again.
void StreamSetDeletable(int32_t model);
// The synchronous loads: 0x40EA10, 0x40EB70, 0x40ED80.
void StreamLoadAll();
void StreamLoadScene();
void StreamLoadSceneCollision();
// The main loop's frame: the per-frame load counters start afresh and are
// totalled at its end.
void BeginStreamingFrame();
void EndStreamingFrame();
// A saved game is loaded: requests and models not kept go.
void StreamGameLoad();
bool StreamIsLoaded(int32_t model);
void MarkModelLoaded(int32_t model);
// Writes the streaming table's address into the operand at 0x408B25.
void WriteStreamingTable();
void StreamFrame();
void CollisionRequest(const float* position, int32_t area);
bool CollisionLoaded(const float* position, int32_t area);
void ResetStreaming();

// ---- ground.cpp ----------------------------------------------------------------------------------
bool VerticalProbe(const float* origin, float endZ, void* outPoint, void** outEntity, uint32_t buildings);
int16_t FindEntitiesNear(const float* point, float radius, bool only2D, uint32_t maxCount, void** list,
                         bool vehicles, bool peds);
int32_t ContactPoints(const float* matrixA, const void* collisionA, const float* matrixB, const void* collisionB,
                      void* sphereHits);
void ResetGround();

// ---- areas.cpp ------------------------------------------------------------------------------------
bool ExteriorVisible();
bool PlayerPositionWithheld();
void ResetAreas();

}  // namespace sim
