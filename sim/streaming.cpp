// Model streaming and collision as the game does them for the module: a
// model is requested, then loaded (by the load-all call, by the game's own
// streaming in a later frame, or after a delay the scenario sets), and only
// a loaded vehicle model has its collision model in its record. Collision of
// the world streams around the player and wherever it was requested.
//
// What it costs the game: the load-all call and the two scene loads read from
// the disk before they return, so each is charged a time for what it reads
// and counted per frame; the load scene also throws away the requests not yet
// loaded and the render objects of everything not drawn. The models share a
// budget of memory: past it the game frees the oldest model nothing uses,
// unless it was requested with the game-required flag (2), which keeps it
// until the set-deletable routine hands it back, game loads included.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "sim/addresses.h"
#include "sim/scene_internal.h"
#include "sim/vehicle_models.h"

namespace sim {

namespace {

// A collision model and its collision data, laid out as the game's.
struct CollisionModel {
  alignas(4) uint8_t model[0x30];
  alignas(4) uint8_t data[0x30];
};

struct Request {
  uint32_t requestedAt;
  bool loaded;
  uint64_t loadedOrder;  // when it was loaded, for the memory manager's oldest first
};

struct CollisionRequestRecord {
  int32_t area;
  float x, y;
  uint32_t clock;
};

// The game's streaming table (the operand at 0x408B25 points at it): one
// 20-byte entry per model number, byte 16 of which is 1 while the model is in
// memory. It covers the models and the texture dictionaries above them.
constexpr uint32_t kStreamEntrySize = 20;
constexpr uint32_t kStreamLoadState = 16;
// The texture dictionaries follow the models: room for the team's numbering.
constexpr int32_t kTxdEntries = 5500;
int32_t gStreamEntries;
std::vector<uint8_t> gStreamTable;

constexpr int32_t kGameRequired = 2;          // request flag: kept once loaded
constexpr uint32_t kDefaultMsPerModel = 2;
constexpr uint32_t kDefaultMsPerScene = 30;
constexpr int32_t kDefaultBudget = 1000;      // models in memory at once
constexpr uint32_t kDefaultUndrawnObjects = 400;

struct BoxOverride {
  float minY, maxY;
};

struct Streaming {
  std::map<int32_t, Request> requests;
  std::map<int32_t, BoxOverride> boxOverride;
  std::set<int32_t> held;
  std::map<int32_t, std::unique_ptr<CollisionModel>> collisions;
  std::map<const void*, int32_t> modelOfCollision;
  std::map<int32_t, float> heightOverride, radiusOverride;
  std::vector<CollisionRequestRecord> collisionRequests;
  uint32_t loadDelay = 0;
  bool collisionHeld = false;
  std::set<int32_t> pinned;  // requested with flag 2, not handed back
  int32_t budget = kDefaultBudget;
  uint64_t loads = 0;        // models loaded so far, for their order
  uint32_t refusedLoads = 0;
  uint32_t msPerModel = kDefaultMsPerModel, msPerScene = kDefaultMsPerScene;
  uint32_t undrawnObjects = kDefaultUndrawnObjects;
  SyncLoads frame, total;
  uint32_t framesWithLoads = 0;
  int depth = 0;             // nesting of the synchronous loads
};
Streaming gStreaming;

constexpr float kStreamedRange = 250.0f;  // collision around the player and around a request
constexpr uint8_t kBodyLines = 2;         // line tests of every body's collision data

uint8_t* RecordOf(int32_t model) {
  if (model < 0 || model >= ModelTableCount()) return nullptr;
  uint32_t address;
  memcpy(&address, reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(ModelTableAddress())) + 4 * model, 4);
  return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
}

bool HasCollision(ModelKind kind) { return IsVehicleKind(kind) || kind == ModelKind::Ped; }

// Box half widths, lengths, bottom, top and radius by kind: the team's own
// rough sizes of the game's vehicles.
// The small trailers (baggage carts, stairs, farm and utility trailers) are
// much shorter than the articulated ones: the team's own rough sizes.
bool IsSmallTrailer(int32_t model) { return model == 606 || model == 607 || model == 608 || model == 610 || model == 611; }

Geometry KindGeometry(ModelKind kind) {
  switch (kind) {
    case ModelKind::Car: return {1.0f, 2.5f, -1.0f, 1.1f, 2.9f, 1.0f};
    case ModelKind::Bike: return {0.4f, 1.1f, -0.6f, 0.9f, 1.4f, 0.6f};
    case ModelKind::Bmx: return {0.3f, 0.9f, -0.5f, 0.7f, 1.1f, 0.5f};
    case ModelKind::Quad: return {0.7f, 1.1f, -0.6f, 0.8f, 1.5f, 0.6f};
    case ModelKind::MonsterTruck: return {1.6f, 3.0f, -1.8f, 1.5f, 3.8f, 1.8f};
    case ModelKind::Trailer: return {1.3f, 5.5f, -1.5f, 2.5f, 6.0f, 1.5f};
    case ModelKind::Heli: return {2.0f, 6.0f, -1.2f, 2.5f, 7.0f, 1.2f};
    case ModelKind::Plane: return {6.0f, 6.0f, -1.5f, 2.5f, 9.0f, 1.5f};
    case ModelKind::Boat: return {1.5f, 5.0f, -1.0f, 1.5f, 5.5f, 1.0f};
    case ModelKind::Train: return {1.5f, 9.0f, -1.5f, 3.0f, 10.0f, 1.5f};
    case ModelKind::Ped: return {0.35f, 0.35f, -1.0f, 0.9f, 1.0f, 1.0f};
    default: return {0.5f, 0.5f, -0.5f, 0.5f, 1.0f, 0.5f};
  }
}

CollisionModel* CollisionOf(int32_t model) {
  auto it = gStreaming.collisions.find(model);
  if (it != gStreaming.collisions.end()) return it->second.get();
  auto collision = std::make_unique<CollisionModel>();
  memset(collision.get(), 0, sizeof *collision);
  Geometry geometry = GeometryOf(model);
  float box[6] = {-geometry.halfX, -geometry.halfY, geometry.minZ, geometry.halfX, geometry.halfY, geometry.maxZ};
  auto boxOverride = gStreaming.boxOverride.find(model);
  if (boxOverride != gStreaming.boxOverride.end()) {
    box[1] = boxOverride->second.minY;
    box[4] = boxOverride->second.maxY;
  }
  memcpy(collision->model + layout::kBoxMin, box, sizeof box);
  Set<float>(collision->model, layout::kRadius, geometry.radius);
  Set<uint32_t>(collision->model, layout::kCollisionData, AddressOf(collision->data));
  collision->data[layout::kDataLines] = kBodyLines;
  CollisionModel* raw = collision.get();
  gStreaming.modelOfCollision[raw->model] = model;
  gStreaming.collisions[model] = std::move(collision);
  return raw;
}

void AttachCollision(int32_t model, bool attached) {
  uint8_t* record = RecordOf(model);
  if (!record || !HasCollision(KindOfModel(model))) return;
  Set<uint32_t>(record, layout::kRecordCollision, attached ? AddressOf(CollisionOf(model)->model) : 0);
}

// Whether a live vehicle uses the model: its own, an installed upgrade or the
// texture dictionary of its paint job.
bool ModelInUse(int32_t model) {
  for (const SceneEntity& scene : SceneEntities()) {
    if (scene.kind != EntityKind::Vehicle) continue;
    if (ModelOf(scene.entity) == model || HasUpgrade(scene.entity, model)) return true;
    if (model >= ModelTableCount() && VehicleRemapTxdModel(scene.entity) == model) return true;
  }
  return false;
}

size_t LoadedCount() {
  size_t loaded = 0;
  for (const auto& entry : gStreaming.requests) loaded += entry.second.loaded ? 1 : 0;
  return loaded;
}

// Makes room for one more model: frees the oldest loaded one that is neither
// kept nor used. False when there is none.
bool MakeRoom() {
  if (gStreaming.budget <= 0 || LoadedCount() < static_cast<size_t>(gStreaming.budget)) return true;
  int32_t oldest = -1;
  uint64_t order = UINT64_MAX;
  for (const auto& entry : gStreaming.requests) {
    const Request& request = entry.second;
    if (!request.loaded || request.loadedOrder >= order || gStreaming.pinned.count(entry.first)) continue;
    if (ModelInUse(entry.first)) continue;
    oldest = entry.first;
    order = request.loadedOrder;
  }
  if (oldest < 0) return false;
  UnloadModel(oldest);
  return true;
}

// Loads what is due; returns how many models were read.
uint32_t LoadDue(bool all) {
  const uint32_t now = Clock();
  std::vector<int32_t> due;
  for (auto& entry : gStreaming.requests) {
    Request& request = entry.second;
    if (request.loaded) continue;
    if (gStreaming.held.count(entry.first)) continue;
    if (gStreaming.loadDelay == 0 ? all : now - request.requestedAt >= gStreaming.loadDelay) due.push_back(entry.first);
  }
  uint32_t read = 0;
  for (int32_t model : due) {
    if (!MakeRoom()) {
      ++gStreaming.refusedLoads;
      continue;
    }
    MarkModelLoaded(model);
    ++read;
  }
  return read;
}

void AddLoads(SyncLoads* to, const SyncLoads& add) {
  to->calls += add.calls;
  to->modelsRead += add.modelsRead;
  to->chargedMs += add.chargedMs;
  to->requestsDropped += add.requestsDropped;
  to->renderObjectsDropped += add.renderObjectsDropped;
}

void Charge(const SyncLoads& cost) {
  AddLoads(&gStreaming.frame, cost);
  AddLoads(&gStreaming.total, cost);
}

float HorizontalDistance(float ax, float ay, float bx, float by) { return hypotf(ax - bx, ay - by); }

}  // namespace

bool IsVehicleKind(ModelKind kind) {
  switch (kind) {
    case ModelKind::Car:
    case ModelKind::Bike:
    case ModelKind::Bmx:
    case ModelKind::Quad:
    case ModelKind::MonsterTruck:
    case ModelKind::Heli:
    case ModelKind::Plane:
    case ModelKind::Boat:
    case ModelKind::Train:
    case ModelKind::Trailer:
      return true;
    default:
      return false;
  }
}

Geometry GeometryOf(int32_t model) {
  Geometry geometry = KindGeometry(KindOfModel(model));
  if (IsSmallTrailer(model)) geometry = {0.9f, 1.6f, -0.8f, 1.2f, 2.0f, 0.8f};
  auto height = gStreaming.heightOverride.find(model);
  if (height != gStreaming.heightOverride.end()) geometry.heightAboveRoad = height->second;
  auto radius = gStreaming.radiusOverride.find(model);
  if (radius != gStreaming.radiusOverride.end()) geometry.radius = radius->second;
  return geometry;
}

int32_t ModelOfCollision(const void* collisionModel) {
  auto it = gStreaming.modelOfCollision.find(collisionModel);
  return it == gStreaming.modelOfCollision.end() ? -1 : it->second;
}

void ResetStreaming() {
  gStreamEntries = ModelTableCount() + kTxdEntries;
  gStreamTable.assign(static_cast<size_t>(gStreamEntries) * kStreamEntrySize, 0);
  gStreaming.pinned.clear();
  gStreaming.budget = kDefaultBudget;
  gStreaming.loads = 0;
  gStreaming.refusedLoads = 0;
  gStreaming.msPerModel = kDefaultMsPerModel;
  gStreaming.msPerScene = kDefaultMsPerScene;
  gStreaming.undrawnObjects = kDefaultUndrawnObjects;
  gStreaming.frame = SyncLoads();
  gStreaming.total = SyncLoads();
  gStreaming.framesWithLoads = 0;
  gStreaming.depth = 0;
  gStreaming.requests.clear();
  gStreaming.collisions.clear();
  gStreaming.modelOfCollision.clear();
  gStreaming.heightOverride.clear();
  gStreaming.radiusOverride.clear();
  gStreaming.collisionRequests.clear();
  gStreaming.boxOverride.clear();
  gStreaming.held.clear();
  gStreaming.loadDelay = 0;
  gStreaming.collisionHeld = false;
  // The model table was built afresh: no vehicle model is in memory, ped
  // models always are.
  for (int32_t model = 0; model < ModelTableCount(); ++model) {
    ModelKind kind = KindOfModel(model);
    if (HasCollision(kind)) AttachCollision(model, kind == ModelKind::Ped);
  }
}

void StreamRequest(int32_t model, int32_t flags) {
  // A number below the model count with no record behind it (a texture
  // dictionary numbered as in the unmodified game under a limit adjuster)
  // streams nothing: the game would read garbage or wait for ever.
  if (model < 0 || model >= gStreamEntries || (model < ModelTableCount() && !RecordOf(model))) {
    NoteAnomaly("model number " + std::to_string(model) + " requested, which has no model record or texture "
                "dictionary behind it");
    return;
  }
  gStreaming.requests.emplace(model, Request{Clock(), false, 0});
  if (flags & kGameRequired) gStreaming.pinned.insert(model);
}

void StreamSetDeletable(int32_t model) { gStreaming.pinned.erase(model); }

void StreamLoadAll() {
  const bool outer = gStreaming.depth++ == 0;
  const uint32_t read = LoadDue(true);
  --gStreaming.depth;
  Charge(SyncLoads{outer ? 1u : 0u, read, read * gStreaming.msPerModel, 0, 0});
}

// The load scene: the requests not yet loaded and not kept go, the render
// objects of what is not drawn are deleted, everything around the point is
// read twice over.
void StreamLoadScene() {
  const bool outer = gStreaming.depth++ == 0;
  uint32_t dropped = 0;
  for (auto it = gStreaming.requests.begin(); it != gStreaming.requests.end();) {
    if (!it->second.loaded && !gStreaming.pinned.count(it->first)) {
      it = gStreaming.requests.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  Charge(SyncLoads{outer ? 1u : 0u, 0, gStreaming.msPerScene, dropped, gStreaming.undrawnObjects});
  StreamLoadAll();
  StreamLoadAll();
  --gStreaming.depth;
}

void StreamLoadSceneCollision() {
  const bool outer = gStreaming.depth++ == 0;
  Charge(SyncLoads{outer ? 1u : 0u, 0, gStreaming.msPerScene, 0, 0});
  StreamLoadAll();
  --gStreaming.depth;
}

void BeginStreamingFrame() { gStreaming.frame = SyncLoads(); }
void EndStreamingFrame() {
  if (gStreaming.frame.calls > 0) ++gStreaming.framesWithLoads;
}

void StreamGameLoad() {
  // Behind the loading screen the game empties its request list and frees
  // every model that is not kept.
  for (auto it = gStreaming.requests.begin(); it != gStreaming.requests.end();) {
    const int32_t model = it->first;
    ++it;
    if (!gStreaming.pinned.count(model)) UnloadModel(model);
  }
}

void StreamFrame() {
  LoadDue(true);
  // The line tests of a body are the game's own data: whoever switches them
  // off for a test must switch them on again.
  for (auto& entry : gStreaming.collisions) {
    uint8_t& lines = entry.second->data[layout::kDataLines];
    if (lines == kBodyLines) continue;
    NoteAnomaly("collision data of model " + std::to_string(entry.first) + " left with " + std::to_string(lines) +
                " line tests instead of " + std::to_string(kBodyLines));
    lines = kBodyLines;
  }
}

bool StreamIsLoaded(int32_t model) {
  if (KindOfModel(model) == ModelKind::Ped) return true;
  auto it = gStreaming.requests.find(model);
  return it != gStreaming.requests.end() && it->second.loaded;
}

void WriteStreamingTable() {
  uint32_t table = AddressOf(gStreamTable.data());
  memcpy(GameAt<uint8_t>(addr::kStreamingInfoOperand), &table, 4);
}

static void SetStreamState(int32_t model, bool loaded) {
  if (model >= 0 && model < gStreamEntries) gStreamTable[model * kStreamEntrySize + kStreamLoadState] = loaded ? 1 : 0;
}

void MarkModelLoaded(int32_t model) {
  SetStreamState(model, true);
  Request& request = gStreaming.requests.emplace(model, Request{Clock(), false, 0}).first->second;
  if (!request.loaded) request.loadedOrder = ++gStreaming.loads;
  request.loaded = true;
  AttachCollision(model, true);
}

void CollisionRequest(const float* position, int32_t area) {
  if (!position) {
    NoteAnomaly("collision requested for a null position");
    return;
  }
  gStreaming.collisionRequests.push_back(CollisionRequestRecord{area, position[0], position[1], Clock()});
}

bool CollisionLoaded(const float* position, int32_t area) {
  if (!position) {
    NoteAnomaly("collision asked for a null position");
    return false;
  }
  if (gStreaming.collisionHeld) return false;
  Entity* player = Player();
  if (player && AreaOf(player) == area) {
    Vec3 at = PlayerPosition();
    if (HorizontalDistance(at.x, at.y, position[0], position[1]) <= kStreamedRange) return true;
  }
  for (const CollisionRequestRecord& request : gStreaming.collisionRequests) {
    if (request.area == area && request.clock < Clock() &&
        HorizontalDistance(request.x, request.y, position[0], position[1]) <= kStreamedRange) {
      return true;
    }
  }
  return false;
}

// ---- For the scenarios ----------------------------------------------------------------------------
bool IsModelLoaded(int32_t model) { return StreamIsLoaded(model); }

void UnloadModel(int32_t model) {
  if (KindOfModel(model) == ModelKind::Ped) return;
  gStreaming.requests.erase(model);
  SetStreamState(model, false);
  AttachCollision(model, false);
}

void HoldModelLoading(int32_t model, bool held) {
  if (held) {
    gStreaming.held.insert(model);
  } else {
    gStreaming.held.erase(model);
  }
}

void SetModelBoxY(int32_t model, float minY, float maxY) {
  gStreaming.boxOverride[model] = BoxOverride{minY, maxY};
  auto it = gStreaming.collisions.find(model);
  if (it == gStreaming.collisions.end()) return;
  Set<float>(it->second->model, layout::kBoxMin + 4, minY);
  Set<float>(it->second->model, layout::kBoxMax + 4, maxY);
}

void SetModelLoadDelay(uint32_t ms) { gStreaming.loadDelay = ms; }

void SetModelHeightAboveRoad(int32_t model, float height) { gStreaming.heightOverride[model] = height; }

void SetModelBoundingRadius(int32_t model, float radius) {
  gStreaming.radiusOverride[model] = radius;
  auto it = gStreaming.collisions.find(model);
  if (it != gStreaming.collisions.end()) Set<float>(it->second->model, layout::kRadius, radius);
}

void HoldCollision(bool held) { gStreaming.collisionHeld = held; }

int32_t PaintjobTxd(int32_t model, int32_t paintjob) { return vehicle_models::PaintjobTxd(model, paintjob); }

void SetLoadCharges(uint32_t msPerModel, uint32_t msPerScene) {
  gStreaming.msPerModel = msPerModel;
  gStreaming.msPerScene = msPerScene;
}
void SetUndrawnRenderObjects(uint32_t count) { gStreaming.undrawnObjects = count; }
SyncLoads FrameSyncLoads() { return gStreaming.frame; }
SyncLoads TotalSyncLoads() { return gStreaming.total; }
uint32_t FramesWithSyncLoads() { return gStreaming.framesWithLoads; }

void SetStreamingBudget(int32_t models) { gStreaming.budget = models; }
int32_t LoadedModelCount() { return static_cast<int32_t>(LoadedCount()); }
uint32_t RefusedLoads() { return gStreaming.refusedLoads; }
std::vector<int32_t> PinnedModels() { return std::vector<int32_t>(gStreaming.pinned.begin(), gStreaming.pinned.end()); }

void RequestModelAsGame(int32_t model) {
  if (model < 0 || model >= gStreamEntries) return;
  gStreaming.requests.emplace(model, Request{Clock(), false, 0});
}

}  // namespace sim
