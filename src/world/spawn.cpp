#include "world/spawn.h"

#include "base/text.h"
#include "config/models.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/collision.h"
#include "game/entities.h"
#include "game/models.h"
#include "game/references.h"
#include "game/streaming.h"
#include "game/vehicles.h"
#include "world/colours.h"
#include "world/distance_rules.h"
#include "world/halloween.h"
#include "world/neon.h"
#include "world/nitro_manual.h"
#include "world/occupancy.h"
#include "world/trailers.h"
#include "world/tuning.h"
#include "world/world_common.h"
#include "world/world_math.h"

namespace zeb {

namespace {

constexpr float kDegenerate = 1e-6f;
constexpr int32_t kNitroManualMode = 4;
constexpr int32_t kNitroX10Upgrade = 1010;

// Classes whose cars stand on the ground: probed and aligned to the slope.
// Boats, helicopters and planes keep the configured height and orientation.
bool IsGroundClass(ModelClass modelClass) {
  return modelClass == 1 || modelClass == 2 || modelClass == 3 || modelClass == 7 || modelClass == 8 ||
         modelClass == 9;
}

// The collision at the place is requested and waited for, outside as in an
// interior: the game's scene loads would stall the frame for the disk and
// throw away what the game itself was streaming.
bool CollisionReady(const ConfigSlot* slot, const float* pos) {
  int32_t interior = slot->config.interior;
  HostRequestCollision(pos, interior);
  if (HostIsCollisionLoaded(pos, interior)) return true;
  LogSlotEvent(slot, interior != 0 ? "INTERIOR_COLLISION_WAIT" : "EXTERIOR_COLLISION_WAIT", kAbsent);
  return false;
}

// The car and trailer models are in memory. They were requested at 180 m;
// each attempt asks again, so that a request the game dropped is renewed.
// A trailer model without a record is left to the chain, which stops there.
bool ModelsStreamed(ConfigSlot* slot) {
  const CarConfig& config = slot->config;
  RequestKeptModel(slot, config.model);
  if (!ModelReady(config.model)) return false;
  const int32_t trailers = config.trailerCount < kMaxTrailers ? config.trailerCount : kMaxTrailers;
  bool ready = true;
  for (int32_t i = 0; i < trailers; ++i) {
    const int32_t model = config.trailerModel[i];
    if (!HostModelRecord(model)) continue;
    RequestKeptModel(slot, model);
    ready = ready && ModelReady(model);
  }
  return ready;
}

void LogGroundMiss(const ConfigSlot* slot, float height) {
  LogSlotEvent(slot, slot->config.interior != 0 ? "INTERIOR_LOCAL_GROUND_MISS" : "EXTERIOR_LOCAL_GROUND_MISS",
               TruncateToInt32(height * 1000.0f));
}

// After a ground miss the height above base of the model is known: the
// ground is probed again before any vehicle is made, so that a place without
// ground costs a waiting slot one probe per tick instead of a vehicle made
// and deleted. False (the miss logged) while there is still no ground.
bool GroundFoundAgain(ConfigSlot* slot, const float* pos) {
  SlotRuntime& runtime = slot->runtime;
  if (runtime.groundMissModel != slot->config.model || runtime.groundMissModel == 0) return true;
  float groundZ = 0.0f;
  if (ProbeGround(pos, runtime.groundMissHeight, &groundZ, nullptr, nullptr)) {
    runtime.groundMissModel = 0;
    return true;
  }
  LogGroundMiss(slot, runtime.groundMissHeight);
  return false;
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Scales v to length 1; false when its squared length or length is at most
// 1e-6 (or not a number).
bool Normalise(float* v) {
  float squared = Dot(v, v);
  if (!(squared > kDegenerate)) return false;
  float length = SquareRoot(squared);
  if (!(length > kDegenerate)) return false;
  v[0] /= length;
  v[1] /= length;
  v[2] /= length;
  return true;
}

// A configured place the game's routines can be given: finite coordinates
// and heading within the world's bounds. The distance gates never let any
// other place reach the spawn; this keeps it so for every caller.
bool UsablePlace(const CarConfig& config) {
  const float values[4] = {config.x, config.y, config.z, config.angle};
  for (float value : values) {
    if (!IsFiniteFloat(value) || value > kPositionLimit || value < -kPositionLimit) return false;
  }
  return true;
}

void WriteRow(float* row, const float* v) {
  row[0] = v[0];
  row[1] = v[1];
  row[2] = v[2];
}

}  // namespace

int32_t ProbeGround(const float* pos, float height, float* groundZ, void** hitEntity, float* normal) {
  if (!(height > 0.0f && height <= kMaxHeightAboveBase) || !pos || !groundZ) return 0;
  HostColPoint point;
  FillBytes(&point, 0, sizeof point);
  void* entity = nullptr;
  if (!HostVerticalProbe(pos, -(height + 1.0f), &point, &entity, 1, 0, 0, 1, 1, 0, 0)) return 0;
  *groundZ = HostColPointZ(point);
  if (hitEntity) *hitEntity = entity;
  if (normal) {
    const float* hitNormal = HostColPointNormal(point);
    normal[0] = hitNormal[0];
    normal[1] = hitNormal[1];
    normal[2] = hitNormal[2];
  }
  return 1;
}

void PlaceVehicle(Vehicle* vehicle, const float* pos, float headingRadians, uint8_t area) {
  if (!vehicle || !pos) return;
  HostBeginParkedPlacement(vehicle, area);
  HostSetPosition(vehicle, pos);
  HostSetHeading(vehicle, headingRadians);
  HostMarkParked(vehicle);
  HostAddToWorld(vehicle);
  HostRefreshTransform(vehicle);
}

int32_t AlignToSlope(Vehicle* vehicle, const float* normal) {
  if (!vehicle || !normal) return 0;
  float* matrix = HostEntityMatrix(vehicle);
  if (!matrix) return 0;
  float up[3] = {normal[0], normal[1], normal[2]};
  if (!Normalise(up)) return 0;
  if (up[2] < 0.0f) {
    up[0] = -up[0];
    up[1] = -up[1];
    up[2] = -up[2];
  }
  const float* forwardRow = HostMatrixForward(matrix);
  float forward[3] = {forwardRow[0], forwardRow[1], forwardRow[2]};
  float along = Dot(forward, up);
  forward[0] -= along * up[0];
  forward[1] -= along * up[1];
  forward[2] -= along * up[2];
  if (!Normalise(forward)) return 0;
  float right[3] = {forward[1] * up[2] - forward[2] * up[1], forward[2] * up[0] - forward[0] * up[2],
                    forward[0] * up[1] - forward[1] * up[0]};
  if (!Normalise(right)) return 0;
  WriteRow(HostMatrixRight(matrix), right);
  WriteRow(HostMatrixForward(matrix), forward);
  WriteRow(HostMatrixUp(matrix), up);
  HostRefreshTransform(vehicle);
  return 1;
}

int32_t GetEntityPose(const void* entity, float* position, float* headingRadians) {
  if (!entity || !position || !headingRadians) return 0;
  const float* matrix = HostEntityMatrix(entity);
  if (matrix) {
    const float* translation = HostMatrixTranslation(matrix);
    const float* forward = HostMatrixForward(matrix);
    position[0] = translation[0];
    position[1] = translation[1];
    position[2] = translation[2];
    *headingRadians = ArcTangent2(-forward[0], forward[1]);
  } else {
    const float* placement = HostPlacementPosition(entity);
    position[0] = placement[0];
    position[1] = placement[1];
    position[2] = placement[2];
    *headingRadians = HostPlacementHeading(entity);
  }
  return 1;
}

void SpawnAttempt(ConfigSlot* slot) {
  if (!slot) return;
  const CarConfig& config = slot->config;
  SlotRuntime& runtime = slot->runtime;
  float pos[3] = {config.x, config.y, config.z};
  ModelClass modelClass = GetModelClass(config.model);
  // Only vehicle models that may be placed are ever created: the game would
  // build a vehicle of another model's record.
  if (modelClass == kClassUnusable || modelClass == kClassTrain) return;
  if (!UsablePlace(config)) return;

  if (!CollisionReady(slot, pos)) return;
  if (!ModelsStreamed(slot)) return;
  ResolvedTuning tuning;
  if (TuningStreamReady(slot, &tuning) != 1) return;
  if (IsGroundClass(modelClass) && !GroundFoundAgain(slot, pos)) return;

  Vehicle* vehicle = HostCreateVehicle(config.model, game::created_by::kParked);
  if (!vehicle) {
    LogSlotEvent(slot, "NATIVE_PARKED_CREATE_FAIL", kAbsent);
    return;
  }

  const bool inside = config.interior != 0;
  const bool onGround = IsGroundClass(modelClass);
  float normal[3] = {0.0f, 0.0f, 1.0f};
  if (onGround) {
    float height = HostVehicleHeightAboveRoad(vehicle);
    float groundZ = 0.0f;
    void* hitEntity = nullptr;
    if (height > 0.0f && height <= kMaxHeightAboveBase && ProbeGround(pos, height, &groundZ, &hitEntity, normal)) {
      pos[2] = groundZ + height;
      LogSlotEvent(slot, inside ? "INTERIOR_LOCAL_GROUND_OK" : "EXTERIOR_LOCAL_GROUND_OK",
                   TruncateToInt32(groundZ * 1000.0f));
    } else {
      LogGroundMiss(slot, height);
      runtime.groundMissModel = config.model;
      runtime.groundMissHeight = height;
      HostDeleteVehicle(vehicle);
      return;
    }
  }

  const float heading = config.angle * kDegreesToRadians;
  HostSetPosition(vehicle, pos);
  HostSetHeading(vehicle, heading);
  if (!OccupancyCheck(slot, vehicle, pos)) {
    HostDeleteVehicle(vehicle);
    return;
  }

  ApplyTuning(slot, vehicle, &tuning);
  ApplyColours(slot, vehicle);
  ApplyBomb(slot, vehicle);
  PlaceVehicle(vehicle, pos, heading, static_cast<uint8_t>(config.interior));
  if (onGround) {
    int32_t applied = AlignToSlope(vehicle, normal);
    LogSlotEvent(slot, applied ? "SLOPE_ALIGN_APPLIED" : "SLOPE_ALIGN_SKIPPED", TruncateToInt32(normal[2] * 1000.0f));
  }
  // The matrix refresh leaves the car's frame where it was created: points
  // the game reads from frame nodes (a truck's tow bar) follow the placed car
  // only once the frame is brought up to date.
  HostRefreshFrame(vehicle);
  if (modelClass == kClassTunable) HalloweenSpawnCheck(slot, vehicle);

  LogSlotEvent(slot, "NATIVE_PARKED_ADDED", game::created_by::kParked);
  runtime.vehicle = vehicle;
  HostRegisterReference(vehicle, &runtime.vehicle);
  if (config.neonOn && HostIsEntityValid(vehicle)) TrackNeon(slot, vehicle);
  if (config.nitro == kNitroManualMode && modelClass == kClassTunable && HostIsEntityValid(vehicle) &&
      HostVehicleHasUpgrade(vehicle, kNitroX10Upgrade)) {
    TrackNitroManual(slot, vehicle);
  }
  runtime.spawnCount += 1;
  if (config.trailerCount > 0) BuildTrailerChain(slot);
  // The car and its trailers hold their models now.
  HandBackKeptModels(slot);
  runtime.modelsRequested = 0;
  LogSlotEvent(slot, "SPAWN", runtime.spawnCount);
  runtime.state = SlotState::Spawned;
}

}  // namespace zeb
