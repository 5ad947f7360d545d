// Vehicles and peds as the game keeps them: their fields at the game's
// offsets, the vehicle pool with its byte map, pool handles, car generators,
// tow links, the vehicle method table the module calls, and the game's
// vehicle routines (create, destroy, set created-by).
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "sim/addresses.h"
#include "sim/effects_internal.h"
#include "sim/scene_internal.h"

namespace sim {

namespace {

constexpr uint32_t kOperationSlots = addr::kUnimplementedOpsSize / 4;
constexpr uint8_t kFreeEntry = 0x80;
constexpr uint8_t kPlaceholderEntry = 0x7F;  // taken, but no vehicle of the scene

std::string Hex(const void* pointer) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", AddressOf(pointer));
  return text;
}

// ---- The vehicle pool: objects, byte map, size (as the game's pool object) ----
struct PoolObject {
  uint32_t objects;
  uint32_t byteMap;
  int32_t size;
  int32_t firstFree;
};
struct Pool {
  PoolObject object;
  uint8_t byteMap[kVehiclePoolSize];
  uint8_t nextId;
  PoolFault fault;
};
Pool gPool;

int TakePoolEntry() {
  for (int i = 0; i < kVehiclePoolSize; ++i) {
    if (gPool.byteMap[i] & kFreeEntry) {
      gPool.nextId = static_cast<uint8_t>(gPool.nextId % 0x7E + 1);  // 1..0x7E
      gPool.byteMap[i] = gPool.nextId;
      return i;
    }
  }
  return -1;
}

void WritePoolPointer() {
  uint32_t pointer = gPool.fault == PoolFault::NoPool ? 0 : AddressOf(&gPool.object);
  memcpy(GameAt<uint8_t>(addr::kVehiclePool), &pointer, 4);
  gPool.object.byteMap = gPool.fault == PoolFault::NoByteMap ? 0 : AddressOf(gPool.byteMap);
  gPool.object.size = gPool.fault == PoolFault::ZeroSize   ? 0
                      : gPool.fault == PoolFault::HugeSize ? 100001
                                                           : kVehiclePoolSize;
}

// ---- The entities of the scene ----
std::vector<SceneEntity> gEntities;

// ---- The vehicle method table ----
struct OperationTable {
  uint32_t slots[kOperationSlots];
};
OperationTable gVehicleOperations;

float SIM_THISCALL HeightAboveRoad(void* self) { return GeometryOf(Get<uint16_t>(self, layout::kModel)).heightAboveRoad; }

// The tow bar: the middle of the vehicle's rear end.
uint32_t SIM_THISCALL TowBarPosition(void* self, float* out, uint32_t, void*) {
  if (!out) return ByteResult(0);
  Geometry geometry = GeometryOf(Get<uint16_t>(self, layout::kModel));
  Vec3 position = RowOf(self, layout::kPosition), forward = RowOf(self, layout::kForward);
  out[0] = position.x - forward.x * geometry.halfY;
  out[1] = position.y - forward.y * geometry.halfY;
  out[2] = position.z - forward.z * geometry.halfY;
  return ByteResult(1);
}

uint32_t SIM_THISCALL SetTowLink(void* self, void* tractor, uint32_t) {
  if (!tractor || !IsLiveAddress(tractor) || !IsLiveAddress(self)) return ByteResult(0);
  LinkTow(static_cast<Entity*>(tractor), static_cast<Entity*>(self));
  return ByteResult(1);
}

uint32_t SIM_THISCALL BreakTowLink(void* self) {
  void* tractor = Get<void*>(self, layout::kTowedBy);
  if (!tractor) return ByteResult(0);
  if (IsLiveAddress(tractor) && Get<void*>(tractor, layout::kTowing) == self) Set<void*>(tractor, layout::kTowing, nullptr);
  Set<void*>(self, layout::kTowedBy, nullptr);
  return ByteResult(1);
}

template <typename Fn>
uint32_t Slot(Fn* function) {
  return AddressOf(reinterpret_cast<const void*>(function));
}

void BuildVehicleOperations() {
  for (uint32_t i = 0; i < kOperationSlots; ++i) gVehicleOperations.slots[i] = addr::kUnimplementedVehicleOps + 4 * i;
  gVehicleOperations.slots[0xD4 / 4] = Slot(&HeightAboveRoad);
  gVehicleOperations.slots[0xF0 / 4] = Slot(&TowBarPosition);
  gVehicleOperations.slots[0xF4 / 4] = Slot(&SetTowLink);
  gVehicleOperations.slots[0xF8 / 4] = Slot(&BreakTowLink);
}

void InitVehicle(uint8_t* object) {
  Set<uint32_t>(object, layout::kMethodTable, AddressOf(gVehicleOperations.slots));
  Set<float>(object, layout::kPlacementHeading, 0.0f);
  object[layout::kFlags] = 0x04;
  object[layout::kArea] = 0;
  object[layout::kType] = layout::kTypeVehicle;
  object[layout::kFlagsA] = 0xFF;
  object[layout::kFlagsB] = 0;
  memset(object + layout::kColours, 0, 4);
  for (uint32_t i = 0; i < 15; ++i) Set<int16_t>(object, layout::kUpgrades + 2 * i, -1);
  Set<uint16_t>(object, layout::kAlarm, 0);
  Set<uint32_t>(object, layout::kDriver, 0);
  memset(object + layout::kPassengers, 0, 8 * 4);
  memset(object + layout::kPedCreatedBy, 0, 4);  // passenger count and the three boarding bytes
  object[layout::kNitroCount] = 0;
  object[layout::kCreatedBy] = kCreatedRandom;
  object[layout::kBomb] = 0;
  Set<float>(object, layout::kHealth, kFullHealth);
  Set<uint32_t>(object, layout::kTowedBy, 0);
  Set<uint32_t>(object, layout::kTowing, 0);
  Set<int32_t>(object, layout::kWreckState, 0);
  Set<int32_t>(object, layout::kParkedMarker, 0);
}

void InitPed(uint8_t* object) {
  Set<float>(object, layout::kPlacementHeading, 0.0f);
  object[layout::kFlags] = 0;
  object[layout::kArea] = 0;
  object[layout::kType] = layout::kTypePed;
  object[layout::kPedCreatedBy] = kCreatedRandom;
}

bool Occupied(const void* vehicle) {
  if (Get<uint32_t>(vehicle, layout::kDriver)) return true;
  for (uint32_t i = 0; i < 8; ++i) {
    if (Get<uint32_t>(vehicle, layout::kPassengers + 4 * i)) return true;
  }
  const uint8_t* object = static_cast<const uint8_t*>(vehicle);
  return object[layout::kBoarding] || object[layout::kBoarding + 1] || object[layout::kBoarding + 2];
}

uint8_t* Bytes(const Entity* entity) { return reinterpret_cast<uint8_t*>(const_cast<Entity*>(entity)); }

bool IsVehicle(const Entity* entity) { return IsLive(entity) && KindOf(entity) == EntityKind::Vehicle; }

}  // namespace

// ---- Hooks ----------------------------------------------------------------------------------------
void ResetVehicles() {
  gEntities.clear();
  memset(&gPool, 0, sizeof gPool);
  memset(gPool.byteMap, kFreeEntry, sizeof gPool.byteMap);
  gPool.fault = PoolFault::None;
  BuildVehicleOperations();
}

void OnEntityCreated(Entity* entity, EntityKind kind) {
  uint8_t* object = Bytes(entity);
  int poolIndex = -1;
  if (kind == EntityKind::Vehicle) {
    InitVehicle(object);
    InitVehicleEffects(entity);
    poolIndex = TakePoolEntry();
    MarkModelLoaded(ModelOf(entity));
  } else if (kind == EntityKind::Ped) {
    InitPed(object);
  }
  gEntities.push_back(SceneEntity{entity, kind, true, poolIndex});
}

void OnEntityDeleted(Entity* entity, EntityKind kind) {
  for (auto it = gEntities.begin(); it != gEntities.end(); ++it) {
    if (it->entity != entity) continue;
    if (it->poolIndex >= 0) gPool.byteMap[it->poolIndex] = kFreeEntry;
    gEntities.erase(it);
    break;
  }
  for (SceneEntity& other : gEntities) {
    if (other.kind != EntityKind::Vehicle) continue;
    uint8_t* object = Bytes(other.entity);
    // The game tidies up behind a vehicle it deletes itself: tow partners let
    // go, seats held by a deleted ped are empty.
    if (kind == EntityKind::Vehicle) {
      if (Get<Entity*>(object, layout::kTowedBy) == entity) Set<Entity*>(object, layout::kTowedBy, nullptr);
      if (Get<Entity*>(object, layout::kTowing) == entity) Set<Entity*>(object, layout::kTowing, nullptr);
    } else {
      for (uint32_t i = 0; i < 8; ++i) {
        if (Get<Entity*>(object, layout::kPassengers + 4 * i) == entity) {
          Set<Entity*>(object, layout::kPassengers + 4 * i, nullptr);
        }
      }
    }
  }
}

void WriteSceneData() { WritePoolPointer(); }

const std::vector<SceneEntity>& SceneEntities() { return gEntities; }

SceneEntity* FindSceneEntity(const void* entity) {
  for (SceneEntity& scene : gEntities) {
    if (scene.entity == entity) return &scene;
  }
  return nullptr;
}

// ---- The game's vehicle routines ---------------------------------------------------------------------
void* NewGameVehicle(int32_t model, uint32_t createdBy) {
  if (!IsVehicleKind(KindOfModel(model))) {
    NoteAnomaly("vehicle created for model " + std::to_string(model) + ", which is no vehicle model");
    return nullptr;
  }
  if (!StreamIsLoaded(model)) {
    NoteAnomaly("vehicle created for model " + std::to_string(model) + ", which is not loaded");
    return nullptr;
  }
  if (FreeVehicleEntries() == 0) return nullptr;
  Entity* vehicle = CreateVehicle(model, Vec3{0.0f, 0.0f, 0.0f});
  SetInWorld(vehicle, false);  // the caller adds it to the world
  Bytes(vehicle)[layout::kCreatedBy] = static_cast<uint8_t>(createdBy);
  return vehicle;
}

void DestroyVehicle(void* pointer) {
  Entity* vehicle = static_cast<Entity*>(pointer);
  if (!IsVehicle(vehicle)) {
    NoteAnomaly("destroying " + Hex(pointer) + ", which is no live vehicle");
    return;
  }
  Entity* towedBy = TowedBy(vehicle);
  Entity* towing = Towing(vehicle);
  if (towedBy || towing) {
    NoteAnomaly("vehicle " + Hex(vehicle) + " destroyed while linked by tow bar to " +
                Hex(towedBy ? towedBy : towing) + ", whose link would point at a deleted vehicle");
  }
  if (Occupied(vehicle)) NoteAnomaly("vehicle " + Hex(vehicle) + " destroyed with people in it");
  std::vector<Entity*> occupants;
  if (Entity* driver = Get<Entity*>(vehicle, layout::kDriver)) occupants.push_back(driver);
  for (uint32_t i = 0; i < 8; ++i) {
    if (Entity* passenger = Get<Entity*>(vehicle, layout::kPassengers + 4 * i)) occupants.push_back(passenger);
  }
  if (Get<Entity*>(vehicle, layout::kDriver) == Player()) SetPlayerVehicle(nullptr);
  DeleteEntity(vehicle);
  for (Entity* occupant : occupants) {
    if (occupant != Player() && IsLive(occupant)) DeleteEntity(occupant);
  }
}

void SetVehicleCreatedByRoutine(void* vehicle, int32_t createdBy) {
  if (!IsVehicle(static_cast<Entity*>(vehicle))) {
    NoteAnomaly("created-by set on " + Hex(vehicle) + ", which is no live vehicle");
    return;
  }
  static_cast<uint8_t*>(vehicle)[layout::kCreatedBy] = static_cast<uint8_t>(createdBy);
}

int32_t VehicleHandle(const void* vehicle) {
  SceneEntity* scene = FindSceneEntity(vehicle);
  if (!scene || scene->poolIndex < 0) return -1;
  return (scene->poolIndex << 8) | gPool.byteMap[scene->poolIndex];
}

void SetEntityHeading(void* entity, float radians) {
  if (!IsLiveAddress(entity)) {
    NoteAnomaly("heading set on " + Hex(entity) + ", which is no live entity");
    return;
  }
  Set<float>(entity, layout::kPlacementHeading, radians);
  float* m = MatrixOf(entity);
  const float c = cosf(radians), s = sinf(radians);
  const float rows[12] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0};
  memcpy(m, rows, sizeof rows);
}

void SetInWorld(void* entity, bool inWorld) {
  SceneEntity* scene = FindSceneEntity(entity);
  if (!scene) {
    NoteAnomaly(std::string(inWorld ? "adding " : "removing ") + Hex(entity) + ", which is no live entity");
    return;
  }
  scene->inWorld = inWorld;
}

// ---- For the scenarios ---------------------------------------------------------------------------------
void SetCreatedBy(Entity* entity, uint8_t createdBy) {
  Bytes(entity)[KindOf(entity) == EntityKind::Ped ? layout::kPedCreatedBy : layout::kCreatedBy] = createdBy;
}
uint8_t CreatedBy(const Entity* entity) {
  return Bytes(entity)[KindOf(entity) == EntityKind::Ped ? layout::kPedCreatedBy : layout::kCreatedBy];
}
void SetPlayerOwned(Entity* vehicle, bool owned) {
  uint8_t& flags = Bytes(vehicle)[layout::kFlagsB];
  flags = owned ? (flags | 0x02) : (flags & ~0x02);
}
bool PlayerOwned(const Entity* vehicle) { return (Bytes(vehicle)[layout::kFlagsB] & 0x02) != 0; }
void SetHealth(Entity* vehicle, float health) { Set<float>(vehicle, layout::kHealth, health); }
float Health(const Entity* vehicle) { return Get<float>(vehicle, layout::kHealth); }
void SetDriver(Entity* vehicle, Entity* ped) { Set<Entity*>(vehicle, layout::kDriver, ped); }
void SetPassenger(Entity* vehicle, int seat, Entity* ped) {
  if (seat >= 0 && seat < 8) Set<Entity*>(vehicle, layout::kPassengers + 4 * seat, ped);
}
void SetBoarding(Entity* vehicle, int index, uint8_t value) {
  if (index >= 0 && index < 3) Bytes(vehicle)[layout::kBoarding + index] = value;
}
void LinkTow(Entity* tractor, Entity* trailer) {
  Set<Entity*>(tractor, layout::kTowing, trailer);
  Set<Entity*>(trailer, layout::kTowedBy, tractor);
}
Entity* TowedBy(const Entity* vehicle) { return Get<Entity*>(vehicle, layout::kTowedBy); }
Entity* Towing(const Entity* vehicle) { return Get<Entity*>(vehicle, layout::kTowing); }
void SetArea(Entity* entity, uint8_t area) { Bytes(entity)[layout::kArea] = area; }
uint8_t AreaOf(const Entity* entity) { return Bytes(entity)[layout::kArea]; }
float HeadingOf(const Entity* entity) {
  Vec3 forward = RowOf(entity, layout::kForward);
  return atan2f(-forward.x, forward.y);
}
Vec3 UpOf(const Entity* entity) { return RowOf(entity, layout::kUp); }
bool InWorld(const Entity* entity) {
  SceneEntity* scene = FindSceneEntity(entity);
  return scene && scene->inWorld;
}

std::vector<Entity*> LiveVehicles() {
  std::vector<Entity*> vehicles;
  for (const SceneEntity& scene : gEntities) {
    if (scene.kind == EntityKind::Vehicle) vehicles.push_back(scene.entity);
  }
  return vehicles;
}

void VanishEntity(Entity* entity) {
  // The game forgets the registrations without clearing the variables.
  for (uint32_t variable : ReferencesOf(entity)) DropReferencesInside(variable, variable + 4);
  DeleteEntity(entity);
}

int AddCarGenerator(Entity* vehicle) {
  uint8_t* records = GameAt<uint8_t>(addr::kCarGenerators);
  for (uint32_t i = 0; i < addr::kCarGeneratorCount; ++i) {
    uint8_t* record = records + i * addr::kCarGeneratorSize;
    if (record[0x1D]) continue;
    Set<int16_t>(record, 0x18, static_cast<int16_t>(VehicleHandle(vehicle) & 0xFFFF));
    record[0x1D] = 1;
    return static_cast<int>(i);
  }
  return -1;
}

int FreeVehicleEntries() {
  int free = 0;
  for (uint8_t entry : gPool.byteMap) {
    if (entry & kFreeEntry) ++free;
  }
  return free;
}

void SetFreeVehicleEntries(int free) {
  for (int i = kVehiclePoolSize - 1; i >= 0 && FreeVehicleEntries() > free; --i) {
    if (gPool.byteMap[i] & kFreeEntry) gPool.byteMap[i] = kPlaceholderEntry;
  }
  for (int i = 0; i < kVehiclePoolSize && FreeVehicleEntries() < free; ++i) {
    if (gPool.byteMap[i] == kPlaceholderEntry) gPool.byteMap[i] = kFreeEntry;
  }
}

void BreakVehiclePool(PoolFault fault) {
  gPool.fault = fault;
  WritePoolPointer();
}

}  // namespace sim
