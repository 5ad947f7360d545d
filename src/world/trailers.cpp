#include "world/trailers.h"

#include "world/halloween.h"

#include "base/text.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/collision.h"
#include "game/entities.h"
#include "game/image.h"
#include "game/models.h"
#include "game/references.h"
#include "game/streaming.h"
#include "game/vehicles.h"
#include "world/spawn.h"
#include "world/trailer_guard.h"
#include "world/vehicle_pool.h"
#include "world/world_common.h"
#include "world/world_math.h"

namespace zeb {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kArticulatedTrailer = 591;  // artict3: hitched with mode 1, its frame synced
constexpr float kMaxTowBarShiftSquared = 36.0f;
constexpr float kMaxTowBarMissSquared = 0.01f;
// Loose placement: the usable collision boxes and the gap behind the tractor.
constexpr float kMaxBoxLength = 55.0f;
constexpr float kMaxBoxEnd = 35.0f;
constexpr float kMinGap = 2.0f;
constexpr float kMaxGap = 55.0f;
constexpr float kDefaultGap = 6.0f;
constexpr float kDefaultRear = -2.0f;
constexpr float kDefaultFront = 2.0f;
constexpr float kTowBarReach = 100.0f;
constexpr float kLooseProbeEnd = -4.5f;

bool Valid(const Vehicle* vehicle) { return vehicle && HostIsEntityValid(vehicle); }

bool LinkedEitherWay(const Vehicle* trailer, const Vehicle* tractor) {
  return HostVehicleTowedBy(trailer) == tractor || HostVehicleTowing(tractor) == trailer;
}

// Events of trailer index i carry its configured model.
void LogTrailer(const ConfigSlot* slot, int32_t index, const char* code, int32_t value) {
  LogEvent(code, slot->fileName, slot->config.trailerModel[index], slot->config.interior, value);
}

float RadiansOf(float degrees) { return degrees * kDegreesToRadians; }

// A trailer stands straight behind the vehicle in front of it: it takes that
// vehicle's heading (the car's for the first trailer, an angled trailer's for
// the next), or the car's configured heading when that vehicle is gone.
float TractorHeading(const CarConfig& config, const Vehicle* tractor) {
  float position[3], heading = 0.0f;
  if (Valid(tractor) && GetEntityPose(tractor, position, &heading) && IsFiniteFloat(heading)) return heading;
  return RadiansOf(config.angle);
}

void Refresh(Vehicle* vehicle) {
  HostRefreshTransform(vehicle);
  HostRefreshFrame(vehicle);
}

void Turn(Vehicle* vehicle, float heading) {
  HostSetHeading(vehicle, heading);
  Refresh(vehicle);
}

void Move(Vehicle* vehicle, const float* position) {
  HostSetPosition(vehicle, position);
  Refresh(vehicle);
}

float SquaredLength(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Rounds half away from zero, as the angle event asks.
int32_t RoundedMillidegrees(float degrees) {
  float scaled = degrees * 1000.0f;
  return TruncateToInt32(scaled >= 0.0f ? scaled + 0.5f : scaled - 0.5f);
}

// Turns trailer R by the configured angle relative to its tractor T, keeping
// its tow bar on the hitch; every failure puts the trailer back.
void ApplyAngle(const ConfigSlot* slot, int32_t index, Vehicle* trailer, Vehicle* tractor) {
  float tractorPos[3], start[3], b0[3];
  float tractorHeading = 0.0f, startHeading = 0.0f;
  if (!GetEntityPose(tractor, tractorPos, &tractorHeading) || !GetEntityPose(trailer, start, &startHeading) ||
      !HostTrailerTowBarPoint(trailer, b0, tractor)) {
    LogTrailer(slot, index, "TRAILER_ANGLE_SKIP_HITCH", index + 1);
    return;
  }
  float heading = RadiansOf(slot->config.trailerAngle[index]) + tractorHeading;
  while (heading > kPi) heading -= kTwoPi;
  while (heading < -kPi) heading += kTwoPi;
  Turn(trailer, heading);

  float b1[3];
  if (!HostTrailerTowBarPoint(trailer, b1, tractor)) {
    Turn(trailer, startHeading);
    LogTrailer(slot, index, "TRAILER_ANGLE_SKIP_HITCH_POST", index + 1);
    return;
  }
  const float shift[3] = {b0[0] - b1[0], b0[1] - b1[1], b0[2] - b1[2]};
  // Also false for a NaN shift: such a point is no place to move to.
  if (!(SquaredLength(shift) <= kMaxTowBarShiftSquared)) {
    Turn(trailer, startHeading);
    LogTrailer(slot, index, "TRAILER_ANGLE_SKIP_DISPLACEMENT", index + 1);
    return;
  }
  const float moved[3] = {start[0] + shift[0], start[1] + shift[1], start[2] + shift[2]};
  Move(trailer, moved);

  float b2[3];
  const char* skip = nullptr;
  if (!HostTrailerTowBarPoint(trailer, b2, tractor)) {
    skip = "TRAILER_ANGLE_SKIP_VERIFY";
  } else {
    const float miss[3] = {b2[0] - b0[0], b2[1] - b0[1], b2[2] - b0[2]};
    if (SquaredLength(miss) > kMaxTowBarMissSquared || !HostTowLinked(trailer, tractor)) {
      skip = "TRAILER_ANGLE_SKIP_MISMATCH";
    }
  }
  if (skip) {
    Turn(trailer, startHeading);
    Move(trailer, start);
    LogTrailer(slot, index, skip, index + 1);
    return;
  }

  float position[3], finalHeading = 0.0f;
  if (!GetEntityPose(trailer, position, &finalHeading)) return;
  float relative = (finalHeading - tractorHeading) * kRadiansToDegrees;
  while (relative > 180.0f) relative -= 360.0f;
  while (relative < -180.0f) relative += 360.0f;
  LogTrailer(slot, index, "TRAILER_ANGLE_APPLIED_MDEG", RoundedMillidegrees(relative));
}

// The y extent of a vehicle's collision box when it is one a trailer can be
// placed by: at most 55 m long, ends within 35 m of the origin.
bool UsableBox(const Vehicle* vehicle, float* minY, float* maxY) {
  if (!Valid(vehicle)) return false;
  ModelRecord* record = HostModelRecord(HostEntityModel(vehicle));
  if (!record) return false;
  void* collision = HostCollisionModel(record);
  if (!collision || !HostCollisionData(collision)) return false;
  float low = HostCollisionBoxMinY(collision), high = HostCollisionBoxMaxY(collision);
  // Written so that NaN fails every test.
  if (!(high - low <= kMaxBoxLength && high <= kMaxBoxEnd && low >= -kMaxBoxEnd && low < high)) return false;
  *minY = low;
  *maxY = high;
  return true;
}

// Stores and registers a created trailer in the slot.
void KeepTrailer(ConfigSlot* slot, int32_t index, Vehicle* trailer) {
  SlotRuntime& runtime = slot->runtime;
  runtime.trailerVehicles[index] = trailer;
  HostRegisterReference(trailer, &runtime.trailerVehicles[index]);
  runtime.trailersCreated += 1;
}

// A trailer that cannot be hitched stands loose right behind its tractor, on
// the ground, with the tractor's heading. `wrecked`: the 31 October wreck was
// done when the trailer stood at the hitch; a trailer is wrecked once.
void PlaceLoose(ConfigSlot* slot, int32_t index, Vehicle* trailer, Vehicle* tractor, bool wrecked) {
  const CarConfig& config = slot->config;
  const float heading = TractorHeading(config, tractor);
  const uint8_t area = static_cast<uint8_t>(config.interior);
  float height = HostVehicleHeightAboveRoad(trailer);

  float tMin = 0.0f, tMax = 0.0f, rMin = 0.0f, rMax = 0.0f;
  float rear = kDefaultRear, front = kDefaultFront, gap = kDefaultGap;
  if (UsableBox(tractor, &tMin, &tMax)) {
    rear = tMin;
    if (UsableBox(trailer, &rMin, &rMax)) {
      front = rMax;
      gap = rMax - tMin;
      if (gap < kMinGap) gap = kMinGap;
      if (gap > kMaxGap) gap = kMaxGap;
    }
  }

  // A tractor the game has deleted has no matrix to be read.
  const float* matrix = Valid(tractor) ? HostEntityMatrix(tractor) : nullptr;
  float place[3];
  float fallbackZ;
  if (matrix) {
    const float* p = HostMatrixTranslation(matrix);
    const float* f = HostMatrixForward(matrix);
    place[0] = p[0] - gap * f[0];
    place[1] = p[1] - gap * f[1];
    place[2] = p[2] + 1.0f;
    fallbackZ = p[2];
    PlaceVehicle(trailer, place, heading, area);
    float bar[3] = {0.0f, 0.0f, 0.0f};
    bool found = HostTrailerTowBarPoint(trailer, bar, tractor);
    HostRemoveFromWorld(trailer);
    LogEvent(found ? "TRAILER_HITCH_WORLD_OK" : "TRAILER_HITCH_WORLD_FAIL", slot->fileName, HostEntityModel(trailer),
             config.interior, found ? 1 : 0);
    float dx = bar[0] - place[0], dy = bar[1] - place[1];
    if (found && dx > -kTowBarReach && dx < kTowBarReach && dy > -kTowBarReach && dy < kTowBarReach) {
      float along = dx * f[0] + dy * f[1];
      const float hitch[2] = {p[0] + rear * f[0], p[1] + rear * f[1]};
      const float delta[2] = {hitch[0] - bar[0], hitch[1] - bar[1]};
      place[0] += delta[0];
      place[1] += delta[1];
      float colGap = rear - front - (delta[0] * f[0] + delta[1] * f[1]) + gap;
      LogTrailer(slot, index, "TRAILER_HITCH_LOCAL_CM", TruncateToInt32(along * 100.0f));
      LogTrailer(slot, index, "TRAILER_COL_GAP_CM", TruncateToInt32(colGap * 100.0f));
      LogTrailer(slot, index, "TRAILER_LOOSE_HITCH_ALIGNED", 1);
    } else {
      LogTrailer(slot, index, "TRAILER_COL_DISTANCE_CM", TruncateToInt32(gap * 100.0f));
      LogTrailer(slot, index, "TRAILER_LOOSE_HITCH_FALLBACK", 0);
    }
  } else {
    place[0] = config.x;
    place[1] = config.y - gap;
    place[2] = config.z + 1.0f;
    fallbackZ = config.z;
  }

  HostColPoint point;
  FillBytes(&point, 0, sizeof point);
  void* hit = nullptr;
  float z = fallbackZ;
  if (HostVerticalProbe(place, kLooseProbeEnd, &point, &hit, 1, 0, 0, 1, 1, 0, 0)) {
    float ground = HostColPointZ(point);
    z = (height > 0.0f && height < kMaxHeightAboveBase) ? ground + height : ground + 1.0f;
  }
  const float standing[3] = {place[0], place[1], z};
  PlaceVehicle(trailer, standing, heading, area);
  if (!wrecked) HalloweenTrailerWreck(slot, trailer, config.trailerModel[index], index + 1);
  KeepTrailer(slot, index, trailer);
  LogTrailer(slot, index, "TRAILER_LOOSE_CREATED", index + 1);
}

// A trailer that could not be hitched lets go of its tractor and leaves the
// world before it is placed loose.
void Unhitch(Vehicle* trailer, Vehicle* tractor) {
  if (LinkedEitherWay(trailer, tractor)) HostBreakTowLink(trailer);
  HostRemoveFromWorld(trailer);
}

}  // namespace

void BuildTrailerChain(ConfigSlot* slot) {
  if (!slot) return;
  const CarConfig& config = slot->config;
  SlotRuntime& runtime = slot->runtime;
  const int32_t count = config.trailerCount < kMaxTrailers ? config.trailerCount : kMaxTrailers;
  Vehicle* tractor = runtime.vehicle;
  int32_t stoppedAt = -1;

  for (int32_t i = 0; i < count && stoppedAt < 0; ++i) {
    const int32_t model = config.trailerModel[i];
    if (VehiclePoolGuardBlocks(slot->fileName, config.model, config.interior)) {
      LogTrailer(slot, i, "TRAILER_POOL_WAIT", i + 1);
      stoppedAt = i;
      break;
    }
    // Requested at 180 m and waited for by the spawn: nothing is loaded here.
    if (!ModelReady(model)) {
      LogTrailer(slot, i, "TRAILER_MODEL_NOT_READY", i + 1);
      stoppedAt = i;
      break;
    }
    Vehicle* trailer = HostCreateVehicle(model, game::created_by::kParked);
    if (!trailer) {
      LogTrailer(slot, i, "TRAILER_CREATE_FAILED", i + 1);
      stoppedAt = i;
      break;
    }

    bool coloured = false;
    for (uint32_t k = 0; k < game::vehicle::kColourCount; ++k) {
      const uint32_t colour = static_cast<uint32_t>(config.trailerColor[i][k]);
      if (colour > 127) continue;
      HostSetVehicleColour(trailer, k, static_cast<uint8_t>(colour));
      coloured = true;
      LogTrailer(slot, i, "TRAILER_COLOR_CHANNEL_SET", 1000 * static_cast<int32_t>(k + 1) + static_cast<int32_t>(colour));
    }
    if (coloured) LogTrailer(slot, i, "TRAILER_COLOR_APPLIED", i + 1);

    float hitch[3];
    bool hasHitch = false;
    if (Valid(tractor)) {
      hasHitch = HostHitchPoint(tractor, hitch, 0, trailer);
      if (!hasHitch && HostEntityModel(tractor) == kArticulatedTrailer) hasHitch = HostHitchPoint(tractor, hitch, 1, trailer);
    }
    if (!hasHitch) {
      LogTrailer(slot, i, "TRAILER_NATIVE_PAIR_REJECT", i + 1);
      PlaceLoose(slot, i, trailer, tractor, false);
      stoppedAt = i;
      break;
    }

    PlaceVehicle(trailer, hitch, TractorHeading(config, tractor), static_cast<uint8_t>(config.interior));
    HalloweenTrailerWreck(slot, trailer, model, i + 1);

    float towBar[3];
    const char* failure = nullptr;
    if (!Valid(trailer) || !HostTrailerTowBarPoint(trailer, towBar, tractor)) {
      failure = "TRAILER_NO_HITCH";
    } else if (!Valid(tractor) || !HostAttachTrailer(trailer, tractor)) {
      failure = "TRAILER_SET_TOW_LINK_FAILED";
    }
    if (failure) {
      LogTrailer(slot, i, failure, i + 1);
      stoppedAt = i;
      // A trailer the game has already deleted cannot be placed.
      if (!Valid(trailer)) break;
      Unhitch(trailer, tractor);
      PlaceLoose(slot, i, trailer, tractor, true);
      break;
    }

    const bool linked = HostTowLinked(trailer, tractor);
    LogTrailer(slot, i, linked ? "TRAILER_LINK_POINTERS_OK" : "TRAILER_LINK_POINTERS_MISMATCH", i + 1);
    if (config.trailerAngleSet[i] && Valid(trailer) && Valid(tractor)) {
      if (linked) {
        ApplyAngle(slot, i, trailer, tractor);
      } else {
        LogTrailer(slot, i, "TRAILER_ANGLE_SKIP_UNLINKED", i + 1);
      }
    }
    if (model == kArticulatedTrailer && i + 1 < count) {
      Refresh(trailer);
      LogEvent("ARTICT3_RW_FRAME_SYNC", slot->fileName, kArticulatedTrailer, config.interior, i + 1);
    }
    KeepTrailer(slot, i, trailer);
    LogTrailer(slot, i, "TRAILER_CREATED", i + 1);
    tractor = trailer;
  }

  if (stoppedAt < 0) {
    LogSlotEvent(slot, "TRAILER_CHAIN_READY", count);
  } else {
    LogSlotEvent(slot, "TRAILER_CHAIN_STOP", stoppedAt);
  }
  GuardTrailerChain(slot);
}

void WatchTrailers(ConfigSlot* slot) {
  if (!slot) return;
  SlotRuntime& runtime = slot->runtime;
  for (int32_t i = 0; i < runtime.trailersCreated && i < kMaxTrailers; ++i) {
    Vehicle*& entry = runtime.trailerVehicles[i];
    if (!entry) continue;
    if (!HostIsEntityValid(entry)) {
      LogTrailer(slot, i, "TRAILER_REFERENCE_LOST_KEEP_TRACTOR", i + 1);
      entry = nullptr;
    } else if (HostVehicleHealth(entry) <= 0.0f) {
      Vehicle* trailer = entry;
      HostReleaseVehicle(trailer, game::created_by::kRandom);
      HostUnregisterReference(trailer, &entry);
      LogTrailer(slot, i, "TRAILER_WRECK_RELEASE_GTA", i + 1);
      entry = nullptr;
    }
  }
}

}  // namespace zeb
