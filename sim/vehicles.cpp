// Vehicles and peds as the game keeps them: their fields at the game's
// offsets, the vehicle pool with its byte map, pool handles, car generators,
// tow links, the vehicle method table the module calls, and the game's
// vehicle routines (create, destroy, set created-by).
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/effects_internal.h"
#include "sim/scene_internal.h"
#include "sim/vehicle_models.h"

namespace sim {

namespace {

constexpr uint32_t kOperationSlots = addr::kUnimplementedOpsSize / 4;
constexpr uint8_t kFreeEntry = 0x80;
constexpr uint8_t kPlaceholderEntry = 0x7F;  // taken, but no vehicle of the scene
// Door lock values (the int32 at 0x4F8) above this lock the vehicle.
constexpr int32_t kDoorsUnlocked = 1;
// An idle trailer hitches itself to a tow bar this close to its coupling.
constexpr float kHitchReach = 0.4f;
constexpr int32_t kStreamableTxds = 5000;     // texture dictionaries the streaming has entries for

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
  uint8_t byteMap[kLargestVehiclePool];
  int size;  // entries in use of byteMap
  uint8_t nextId;
  PoolFault fault;
};
Pool gPool;

int TakePoolEntry() {
  for (int i = 0; i < gPool.size; ++i) {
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
                                                           : gPool.size;
}

// ---- The entities of the scene ----
std::vector<SceneEntity> gEntities;

// ---- The vehicle method table ----
struct OperationTable {
  uint32_t slots[kOperationSlots];
};
OperationTable gVehicleOperations;
// Models whose vehicles get a table with some entries missing (RemoveModelOperation).
std::map<int32_t, std::unique_ptr<OperationTable>> gModelOperations;

// Paint jobs set on vehicles and the ones they were rendered with.
std::map<const void*, int32_t> gRemaps, gAppliedRemaps;
bool gGameCleanup;

// The vehicle's frame as its render objects see it: the translation and
// forward row of the matrix when the frame was last brought up to date
// (0x532B00, or the game's own processing of the vehicles in the world).
// Points the game reads from frame nodes (an articulated truck's tow bar)
// follow it, not the matrix.
struct FrameNode {
  Vec3 position, forward;
};
std::map<const void*, FrameNode> gFrames;

void SyncFrame(const void* vehicle) {
  if (!MatrixOf(vehicle)) return;
  gFrames[vehicle] = FrameNode{RowOf(vehicle, layout::kPosition), RowOf(vehicle, layout::kForward)};
}

// ---- Tow geometry: the team's own plain figures, not the game's models ----
// Vehicles that pull trailers: the articulated trucks (Linerunner, Tanker,
// Roadtrain), the tow truck, the farm tractor, the airport tug, the utility
// van and the baggage car. Baggage carts hitch to each other in a row.
bool PullsTrailers(int32_t model) {
  switch (model) {
    case 403: case 514: case 515: case 525: case 531: case 583: case 552: case 485: case 606: case 607:
      return true;
    default:
      return false;
  }
}
bool IsArticulatedTruck(int32_t model) { return model == 403 || model == 514 || model == 515; }
bool IsSemiTrailer(int32_t model) { return model == 435 || model == 450 || model == 584 || model == 591; }

Vec3 Offset(const Vec3& position, const Vec3& forward, float distance) {
  return Vec3{position.x + forward.x * distance, position.y + forward.y * distance, position.z + forward.z * distance};
}
Vec3 Along(const void* vehicle, float distance) {
  return Offset(RowOf(vehicle, layout::kPosition), RowOf(vehicle, layout::kForward), distance);
}
// Along the vehicle as its frame last stood.
Vec3 AlongFrame(const void* vehicle, float distance) {
  auto it = gFrames.find(vehicle);
  if (it == gFrames.end()) return Along(vehicle, distance);
  return Offset(it->second.position, it->second.forward, distance);
}

// Tow bar of a towing vehicle: the fifth wheel of an articulated truck 1 m
// behind its middle, the rear end of anything else. A trailer offers one at
// its rear only when asked with the model check (mode 1), so that chains of
// articulated trailers need the second request. The fifth wheel is a node of
// the truck's frame: it is where the frame last stood, which after a move or
// a turn is stale until the frame is brought up to date.
bool TowBarOf(const void* vehicle, uint32_t mode, Vec3* out) {
  int32_t model = Get<uint16_t>(vehicle, layout::kModel);
  bool offers = PullsTrailers(model) || ((mode & 0xFF) != 0 && KindOfModel(model) == ModelKind::Trailer);
  if (!offers || !MatrixOf(vehicle)) return false;
  *out = IsArticulatedTruck(model) ? AlongFrame(vehicle, -1.0f) : Along(vehicle, -GeometryOf(model).halfY);
  return true;
}

// Coupling point of a trailer: the king pin 1 m behind the front of a semi
// trailer, the end of the draw bar 0.4 m ahead of a small trailer.
bool CouplingOf(const void* vehicle, Vec3* out) {
  int32_t model = Get<uint16_t>(vehicle, layout::kModel);
  if (KindOfModel(model) != ModelKind::Trailer || !MatrixOf(vehicle)) return false;
  float half = GeometryOf(model).halfY;
  *out = Along(vehicle, IsSemiTrailer(model) ? half - 1.0f : half + 0.4f);
  return true;
}

uint32_t SIM_THISCALL TowHitchPosition(void* self, float* out, uint32_t, void*) {
  Vec3 point;
  if (!out || !CouplingOf(self, &point)) return ByteResult(0);
  out[0] = point.x;
  out[1] = point.y;
  out[2] = point.z;
  return ByteResult(1);
}

float SIM_THISCALL HeightAboveRoad(void* self) { return GeometryOf(Get<uint16_t>(self, layout::kModel)).heightAboveRoad; }

uint32_t SIM_THISCALL TowBarPosition(void* self, float* out, uint32_t mode, void*) {
  Vec3 point;
  if (!out || !TowBarOf(self, mode, &point)) return ByteResult(0);
  out[0] = point.x;
  out[1] = point.y;
  out[2] = point.z;
  return ByteResult(1);
}

// The trailer hitches to the tractor: both must be free and fit each other;
// with placeAtTowBar the trailer is moved so that its coupling sits on the
// tow bar.
uint32_t SIM_THISCALL SetTowLink(void* self, void* tractor, uint32_t placeAtTowBar) {
  if (!tractor || !IsLiveAddress(tractor) || !IsLiveAddress(self) || tractor == self) return ByteResult(0);
  if (Get<void*>(self, layout::kTowedBy) || Get<void*>(tractor, layout::kTowing)) return ByteResult(0);
  Vec3 bar, coupling;
  if (!TowBarOf(tractor, 1, &bar) || !CouplingOf(self, &coupling)) return ByteResult(0);
  LinkTow(static_cast<Entity*>(tractor), static_cast<Entity*>(self));
  if (placeAtTowBar & 0xFF) {
    Vec3 at = RowOf(self, layout::kPosition);
    SetEntityPosition(self, at.x + bar.x - coupling.x, at.y + bar.y - coupling.y, at.z + bar.z - coupling.z);
  }
  return ByteResult(1);
}

uint32_t SIM_THISCALL BreakTowLink(void* self) {
  void* tractor = Get<void*>(self, layout::kTowedBy);
  if (!tractor) return ByteResult(0);
  if (IsLiveAddress(tractor) && Get<void*>(tractor, layout::kTowing) == self) Set<void*>(tractor, layout::kTowing, nullptr);
  Set<void*>(self, layout::kTowedBy, nullptr);
  return ByteResult(1);
}

float Distance(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return sqrtf(dx * dx + dy * dy + dz * dz);
}

// What the game's trailer processing does with a trailer that stands
// unhitched: it hitches itself to the first free tow bar in its area that
// comes within reach of its coupling, whoever brought it there.
void HitchIdleTrailers() {
  std::vector<Entity*> trailers, tractors;
  for (const SceneEntity& scene : gEntities) {
    if (scene.kind != EntityKind::Vehicle || !scene.inWorld) continue;
    if (KindOfModel(ModelOf(scene.entity)) == ModelKind::Trailer) trailers.push_back(scene.entity);
    if (PullsTrailers(ModelOf(scene.entity))) tractors.push_back(scene.entity);
  }
  for (Entity* trailer : trailers) {
    Vec3 coupling;
    if (TowedBy(trailer) || Health(trailer) <= 0.0f || !CouplingOf(trailer, &coupling)) continue;
    for (Entity* tractor : tractors) {
      Vec3 bar;
      if (tractor == trailer || Towing(tractor) || AreaOf(tractor) != AreaOf(trailer) ||
          !TowBarOf(tractor, 0, &bar) || Distance(bar, coupling) > kHitchReach) {
        continue;
      }
      LinkTow(tractor, trailer);
      break;
    }
  }
}

template <typename Fn>
uint32_t Slot(Fn* function) {
  return AddressOf(reinterpret_cast<const void*>(function));
}

void BuildVehicleOperations() {
  for (uint32_t i = 0; i < kOperationSlots; ++i) gVehicleOperations.slots[i] = addr::kUnimplementedVehicleOps + 4 * i;
  gVehicleOperations.slots[0xD4 / 4] = Slot(&HeightAboveRoad);
  gVehicleOperations.slots[0xEC / 4] = Slot(&TowHitchPosition);
  gVehicleOperations.slots[0xF0 / 4] = Slot(&TowBarPosition);
  gVehicleOperations.slots[0xF4 / 4] = Slot(&SetTowLink);
  gVehicleOperations.slots[0xF8 / 4] = Slot(&BreakTowLink);
}

void InitVehicle(uint8_t* object) {
  auto own = gModelOperations.find(Get<uint16_t>(object, layout::kModel));
  const OperationTable* table = own != gModelOperations.end() ? own->second.get() : &gVehicleOperations;
  Set<uint32_t>(object, layout::kMethodTable, AddressOf(table->slots));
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
  Set<int16_t>(object, layout::kQueuedRemapTxd, -1);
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
  gModelOperations.clear();
  gRemaps.clear();
  gFrames.clear();
  gAppliedRemaps.clear();
  gGameCleanup = false;
  memset(&gPool, 0, sizeof gPool);
  memset(gPool.byteMap, kFreeEntry, sizeof gPool.byteMap);
  gPool.size = kVehiclePoolSize;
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
    SyncFrame(entity);
  } else if (kind == EntityKind::Ped) {
    InitPed(object);
  }
  gEntities.push_back(SceneEntity{entity, kind, true, poolIndex});
}

void OnEntityDeleted(Entity* entity, EntityKind kind) {
  gRemaps.erase(entity);
  gFrames.erase(entity);
  gAppliedRemaps.erase(entity);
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

// The kind of an upgrade as the vehicle's slots tell them apart: the kind
// bits, and for kind 12 the flag that separates front bumpers from lamps.
int32_t SlotKind(int32_t upgrade) {
  int32_t kindByte = vehicle_models::ComponentKindByte(upgrade);
  if (kindByte < 0) return -1;
  int32_t kind = (kindByte >> 2) & 0x1F;
  return kind == 12 ? kind * 2 + (kindByte & 1) : kind * 2;
}

// Nitro, hydraulics, stereo and wheels fit every car; body parts only the
// cars that list them.
bool FitsEveryCar(int32_t upgrade) {
  int32_t kindByte = vehicle_models::ComponentKindByte(upgrade);
  int32_t kind = (kindByte >> 2) & 0x1F;
  return kind == 15 || kind == 16 || kind == 17 || kind == 18;
}

// Puts the upgrade into the slot of a part of its kind (replacing it) or the
// first free one; false when all 15 are taken.
bool ListUpgrade(void* vehicle, int32_t upgrade, int32_t slotKind) {
  int free = -1;
  for (uint32_t i = 0; i < 15; ++i) {
    int16_t installed = Get<int16_t>(vehicle, layout::kUpgrades + 2 * i);
    if (installed >= 0 && SlotKind(installed) == slotKind) {
      free = static_cast<int>(i);  // a part of the same kind is replaced
      break;
    }
    if (installed < 0 && free < 0) free = static_cast<int>(i);
  }
  if (free < 0) return false;
  Set<int16_t>(vehicle, layout::kUpgrades + 2 * free, static_cast<int16_t>(upgrade));
  return true;
}

void AddVehicleUpgrade(void* vehicle, int32_t upgrade) {
  Entity* entity = static_cast<Entity*>(vehicle);
  if (!IsVehicle(entity)) {
    NoteAnomaly("upgrade " + std::to_string(upgrade) + " added to " + Hex(vehicle) + ", which is no live vehicle");
    return;
  }
  int32_t slotKind = SlotKind(upgrade);
  if (slotKind < 0) {
    NoteAnomaly("upgrade " + std::to_string(upgrade) + " added, which is no upgrade model");
    return;
  }
  if (!StreamIsLoaded(upgrade)) {
    NoteAnomaly("upgrade " + std::to_string(upgrade) + " added before it was loaded");
    return;
  }
  int32_t model = ModelOf(entity);
  if (KindOfModel(model) != ModelKind::Car) return;
  if (!FitsEveryCar(upgrade) && !vehicle_models::VehicleListsUpgrade(model, upgrade)) return;
  if (!ListUpgrade(vehicle, upgrade, slotKind)) return;
  // Whether the game lists the other side of a side skirt by itself is not
  // known: a switch of the scenarios (SetSideSkirtPartnerListed).
  if (SideSkirtPartnerListed()) {
    int32_t partner = vehicle_models::FindOtherUpgrade(GameAt<void>(addr::kLinkedUpgradeList), upgrade);
    if (partner > 0 && SlotKind(partner) >= 0) ListUpgrade(vehicle, partner, SlotKind(partner));
  }
  // Nitro charges: 1009 two shots, 1008 five, 1010 ten.
  if (upgrade == 1009) Bytes(entity)[layout::kNitroCount] = 2;
  if (upgrade == 1008) Bytes(entity)[layout::kNitroCount] = 5;
  if (upgrade == 1010) Bytes(entity)[layout::kNitroCount] = 10;
}

void SetVehicleRemap(void* vehicle, int32_t index) {
  Entity* entity = static_cast<Entity*>(vehicle);
  if (!IsVehicle(entity)) {
    NoteAnomaly("paint job set on " + Hex(vehicle) + ", which is no live vehicle");
    return;
  }
  int32_t count = vehicle_models::PaintjobCount(ModelOf(entity));
  if (index < -1 || index >= count) {
    NoteAnomaly("paint job " + std::to_string(index) + " set on a model with " + std::to_string(count));
    return;
  }
  // The texture dictionary is queued; the render shows it once its textures
  // are in memory.
  const int32_t txd = index < 0 ? -1 : vehicle_models::RecordRemapTxd(ModelOf(entity), index + 1);
  if (txd >= kStreamableTxds) {
    NoteAnomaly("paint job " + std::to_string(index) + " set with texture dictionary " + std::to_string(txd) +
                ", which the game cannot stream: the car would be drawn with textures never loaded");
  }
  gRemaps[vehicle] = index;
  Set<int16_t>(vehicle, layout::kQueuedRemapTxd, static_cast<int16_t>(txd));
}

// The paint job the car was last rendered with: what the get-remap routine answers.
int32_t VehicleRemap(const void* vehicle) {
  auto it = gAppliedRemaps.find(vehicle);
  return it == gAppliedRemaps.end() ? -1 : it->second;
}

int32_t VehicleRemapTxdModel(const void* vehicle) {
  const int16_t txd = Get<int16_t>(vehicle, layout::kQueuedRemapTxd);
  return txd < 0 ? -1 : ModelTableCount() + txd;
}

void RenderVehiclesFrame() {
  for (const SceneEntity& scene : gEntities) {
    if (scene.kind != EntityKind::Vehicle || !scene.inWorld) continue;
    auto queued = gRemaps.find(scene.entity);
    if (queued == gRemaps.end()) continue;
    const int32_t txd = VehicleRemapTxdModel(scene.entity);
    if (txd < 0 || StreamIsLoaded(txd)) gAppliedRemaps[scene.entity] = queued->second;
  }
}

// The game's clean-up of one vehicle: a vehicle it may delete (random or
// parked, not locked, nobody in it) goes when it is off screen and farther
// than kCleanupRange (2D) from the player's centre of the world, which
// inside an interior is the interior's own place.
void PossiblyRemoveVehicleRoutine(void* vehicle) {
  Entity* entity = static_cast<Entity*>(vehicle);
  if (!IsVehicle(entity)) {
    NoteAnomaly("clean-up asked to remove " + Hex(vehicle) + ", which is no live vehicle");
    return;
  }
  uint8_t createdBy = CreatedBy(entity);
  if (createdBy != kCreatedRandom && createdBy != kCreatedParked) return;
  if (Get<int32_t>(vehicle, layout::kParkedMarker) > kDoorsUnlocked) return;  // the door lock
  if (Occupied(vehicle) || entity == PlayerVehicle()) return;
  const float* centre = PlayerPositionVector();
  if (!centre) return;
  bool onScreen = IsVisibleRoutine(vehicle) && AreaOf(entity) == AreaOf(Player());
  if (onScreen) return;
  Vec3 at = PositionOf(entity);
  if (hypotf(at.x - centre[0], at.y - centre[1]) <= kCleanupRange) return;
  // The game takes the vehicle out of its tow links and deletes it.
  DeleteEntity(entity);
}

void RefreshVehicleFrame(void* vehicle) {
  if (IsVehicle(static_cast<Entity*>(vehicle))) SyncFrame(vehicle);
}

void VehiclesFrame() {
  // Whatever moved or turned in the world has its frame brought up to date.
  for (const SceneEntity& scene : gEntities) {
    if (scene.kind == EntityKind::Vehicle && scene.inWorld) SyncFrame(scene.entity);
  }
  HitchIdleTrailers();
  if (!gGameCleanup) return;
  // The clean-up runs through its call site, so that whatever the call now
  // reaches gets it; a build without the site calls the routine itself.
  std::vector<Entity*> vehicles = LiveVehicles();
  for (Entity* vehicle : vehicles) {
    if (!IsLive(vehicle)) continue;
    if (TrailerSites().empty()) {
      reinterpret_cast<void(SIM_CDECL*)(Entity*)>(static_cast<uintptr_t>(addr::kPossiblyRemoveVehicle))(vehicle);
    } else {
      DriveTrailerSite(TrailerSites().back(), vehicle);
    }
  }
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
void UnlinkTow(Entity* trailer) { BreakTowLink(trailer); }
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

std::vector<int32_t> InstalledUpgrades(const Entity* vehicle) {
  std::vector<int32_t> upgrades;
  for (uint32_t i = 0; i < 15; ++i) {
    int16_t upgrade = Get<int16_t>(vehicle, layout::kUpgrades + 2 * i);
    if (upgrade >= 0) upgrades.push_back(upgrade);
  }
  return upgrades;
}
bool HasUpgrade(const Entity* vehicle, int32_t upgrade) {
  for (int32_t installed : InstalledUpgrades(vehicle)) {
    if (installed == upgrade) return true;
  }
  return false;
}
void InstallUpgrade(Entity* vehicle, int32_t upgrade) {
  MarkModelLoaded(upgrade);
  AddVehicleUpgrade(vehicle, upgrade);
}
void SetPaintjobTxd(int32_t model, int32_t paintjob, uint16_t txd) {
  vehicle_models::SetRecordRemapTxd(model, paintjob, txd);
}
int32_t RemapIndexOf(const Entity* vehicle) {
  auto it = gRemaps.find(vehicle);
  return it == gRemaps.end() ? -1 : it->second;
}
void SetRemapIndex(Entity* vehicle, int32_t index) {
  SetVehicleRemap(vehicle, index);
  if (IsVehicle(vehicle)) gAppliedRemaps[vehicle] = index;
}
uint8_t NitroChargesOf(const Entity* vehicle) { return Bytes(vehicle)[layout::kNitroCount]; }
uint8_t ColourOf(const Entity* vehicle, int channel) { return Bytes(vehicle)[layout::kColours + (channel & 3)]; }
void SetColour(Entity* vehicle, int channel, uint8_t colour) { Bytes(vehicle)[layout::kColours + (channel & 3)] = colour; }
uint8_t BombTypeOf(const Entity* vehicle) { return Bytes(vehicle)[layout::kBomb] & 0x07; }
bool TowBarPoint(const Entity* tractor, bool modelCheck, Vec3* out) { return TowBarOf(tractor, modelCheck ? 1 : 0, out); }
bool CouplingPoint(const Entity* trailer, Vec3* out) { return CouplingOf(trailer, out); }
void SetGameCleanup(bool on) { gGameCleanup = on; }

void RemoveModelOperation(int32_t model, uint32_t offset) {
  std::unique_ptr<OperationTable>& table = gModelOperations[model];
  if (!table) {
    table = std::make_unique<OperationTable>();
    *table = gVehicleOperations;
  }
  if (offset / 4 < kOperationSlots) table->slots[offset / 4] = 0;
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
  for (int i = 0; i < gPool.size; ++i) {
    if (gPool.byteMap[i] & kFreeEntry) ++free;
  }
  return free;
}

void SetVehiclePoolSize(int size) {
  if (size < 1 || size > kLargestVehiclePool || !LiveVehicles().empty()) {
    NoteAnomaly("vehicle pool resized to " + std::to_string(size) + " with vehicles in it or out of range");
    return;
  }
  gPool.size = size;
  WritePoolPointer();
}

void SetFreeVehicleEntries(int free) {
  for (int i = gPool.size - 1; i >= 0 && FreeVehicleEntries() > free; --i) {
    if (gPool.byteMap[i] & kFreeEntry) gPool.byteMap[i] = kPlaceholderEntry;
  }
  for (int i = 0; i < gPool.size && FreeVehicleEntries() < free; ++i) {
    if (gPool.byteMap[i] == kPlaceholderEntry) gPool.byteMap[i] = kFreeEntry;
  }
}

void BreakVehiclePool(PoolFault fault) {
  gPool.fault = fault;
  WritePoolPointer();
}

}  // namespace sim
