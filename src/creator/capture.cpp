#include "creator/capture.h"

#include "base/text.h"
#include "config/models.h"
#include "config/number_format.h"
#include "config/slots.h"
#include "config/variants.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/settings.h"
#include "creator/output.h"
#include "game/collision.h"
#include "game/entities.h"
#include "game/models.h"
#include "game/references.h"
#include "game/state.h"
#include "game/streaming.h"
#include "game/vehicles.h"
#include "world/neon.h"
#include "world/nitro_manual.h"
#include "world/spawn.h"
#include "world/vehicle_pool.h"

namespace zeb {

namespace {

constexpr float kRadiansToDegrees = 57.2958f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kMaxHeightAboveBase = 5.0f;
constexpr int32_t kComponentIdLimit = 0x8000;
constexpr uint8_t kKindMask = 0x7C;  // component kind in bits 2..6 of the kind byte
constexpr int32_t kKindHydraulics = 16;
constexpr int32_t kKindStereo = 17;
constexpr int32_t kNitroX2 = 1009, kNitroX5 = 1008, kNitroX10 = 1010;
constexpr int32_t kNitroManualMode = 4;
constexpr int32_t kNeonMatch = 255;
constexpr ModelClass kClassBoat = 4;
// Closer than this (horizontally, and less than the height apart) two cars
// of the same interior stand in each other.
constexpr float kSameSpotDistance = 2.0f;
constexpr float kSameSpotHeight = 3.0f;
// The on-foot probe vehicle is made here, well below any ground of the map:
// the game clears deletable vehicles and people around a vehicle it makes
// for a script, and nothing stands down there.
const float kProbeVehiclePlace[3] = {0.0f, 0.0f, -90.0f};
// Component kinds the car file has no key for (hood vents, bull bars, misc
// parts): such a part is not saved.
const int32_t kKindsWithoutKey[] = {1, 2, 10, 11, 20, 21};

// Thousandths toward zero for a log value; what lies outside 32 bits (or is no
// number) reads as the processor's conversion gives it.
int32_t Thousandths(float value) {
  const float scaled = value * 1000.0f;
  if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

bool ModelReady(int32_t modelId) {
  ModelRecord* record = HostModelRecord(modelId);
  if (!record) return false;
  void* collision = HostCollisionModel(record);
  return collision && HostCollisionData(collision);
}

// The kind of a component id that is a valid simple record, else -1.
int32_t ComponentKind(int32_t id) {
  if (id <= 0 || id >= kComponentIdLimit || id >= HostModelCount()) return -1;
  ModelRecord* record = HostModelRecord(id);
  if (!record || HostModelType(record) != game::model_record::kTypeSimple) return -1;
  return (HostComponentKindByte(record) & kKindMask) >> 2;
}

struct CaptureInput {
  Ped* player;
  Vehicle* vehicle;
  bool driving;
  int32_t entryModel;
};

// One press's capture. The trailer entities are only valid during the press:
// the record is emptied when the press is over (see CaptureVehicle).
struct Capture {
  CarConfig car;
  int16_t components[game::vehicle::kUpgradeSlotCount];
  uint32_t componentCount;
  Vehicle* trailers[kMaxTrailers];
};
Capture pressCapture;  // one press at a time; kept off the game's stack

bool Listed(const int16_t* list, uint32_t count, int32_t id) {
  for (uint32_t i = 0; i < count; ++i) {
    if (list[i] == id) return true;
  }
  return false;
}

// Puts z on the ground under the captured place, for every class of vehicle,
// as the spawn puts a car there; a boat the player drives stays on the water
// it floats on. False (the press fails) when the height or the ground cannot
// be had.
bool PlaceOnGround(const CaptureInput& in, Capture* capture, float* pos) {
  const int32_t model = capture->car.model;
  const int32_t interior = capture->car.interior;
  HostRequestCollision(pos, interior);
  // One press may load what it lacks at once: the collision around an
  // outside place (interiors have theirs with the area).
  if (interior == 0 && !HostIsCollisionLoaded(pos, interior)) HostLoadSceneCollision(pos);
  if (!HostIsCollisionLoaded(pos, interior)) {
    LogEvent("CREATOR_Z_COLLISION_WAIT", nullptr, model, interior, kAbsent);
    return false;
  }
  float height = 0.0f;
  if (in.driving) {
    height = HostVehicleHeightAboveRoad(in.vehicle);
  } else {
    if (!ModelReady(model)) {
      HostRequestModel(model, game::kRequestFlags);
      HostLoadRequestedModels();
    }
    if (!ModelReady(model)) {
      LogEvent("CREATOR_Z_MODEL_COLLISION_WAIT", nullptr, model, interior, kAbsent);
      return false;
    }
    // The game's temporary vehicle does not check its allocation: a full pool
    // would crash it, so the guard that keeps room for the game decides first.
    if (VehiclePoolGuardBlocks(nullptr, model, interior)) {
      LogEvent("CREATOR_Z_PROBE_FAILED", nullptr, model, interior, kAbsent);
      return false;
    }
    Vehicle* probe = HostCreateTemporaryVehicle(model, kProbeVehiclePlace);
    if (!probe) {
      LogEvent("CREATOR_Z_PROBE_FAILED", nullptr, model, interior, kAbsent);
      return false;
    }
    height = HostVehicleHeightAboveRoad(probe);
    HostDeleteVehicle(probe);
  }
  // A height that is no number counts as none.
  if (!IsFiniteFloat(height)) height = 0.0f;
  if (height <= 0.0f || height > kMaxHeightAboveBase) {
    LogEvent("CREATOR_Z_HEIGHT_INVALID", nullptr, model, interior, Thousandths(height));
    return false;
  }
  float groundZ = 0.0f;
  void* hit = nullptr;
  const bool found = ProbeGround(pos, height, &groundZ, &hit, nullptr) != 0;
  // The probe sees no water: a boat afloat has the sea bed below it, or
  // nothing within reach.
  if (in.driving && GetModelClass(model) == kClassBoat && (!found || groundZ + height < pos[2])) {
    LogEvent("CREATOR_Z_ON_WATER", nullptr, model, interior, Thousandths(pos[2]));
    return true;
  }
  if (!found) {
    LogEvent("CREATOR_Z_LOCAL_GROUND_MISS", nullptr, model, interior, Thousandths(height));
    return false;
  }
  pos[2] = groundZ + height;
  LogEvent(in.driving ? "CREATOR_Z_NATIVE_DRIVER" : "CREATOR_Z_NATIVE_ONFOOT", nullptr, model, interior,
           Thousandths(groundZ));
  return true;
}

bool AlreadyVisited(Vehicle* const* visited, int32_t count, const Vehicle* vehicle) {
  for (int32_t i = 0; i < count; ++i) {
    if (visited[i] == vehicle) return true;
  }
  return false;
}

// The chain of trailers behind the vehicle, at most ten; returns the count.
int32_t CaptureTrailerChain(Vehicle* vehicle, Capture* capture) {
  if (!vehicle) {
    LogEvent("TRAILER_CAPTURE_INVALID_ARGS", 0);
    return 0;
  }
  if (!HostIsEntityValid(vehicle)) {
    LogEvent("TRAILER_CAPTURE_ROOT_INVALID", 0);
    return 0;
  }
  LogEvent("TRAILER_CAPTURE_ROOT", nullptr, HostEntityModel(vehicle), kAbsent, HostVehicleTowing(vehicle) ? 1 : 0);
  float pos[3];
  float previousHeading = 0.0f;
  GetEntityPose(vehicle, pos, &previousHeading);
  Vehicle* visited[kMaxTrailers + 1] = {vehicle};
  int32_t visitedCount = 1;
  Vehicle* current = vehicle;
  int32_t count = 0;
  CarConfig& car = capture->car;
  while (count < kMaxTrailers) {
    Vehicle* next = HostVehicleTowing(current);
    if (!next) {
      LogEvent("TRAILER_CAPTURE_STOP_NO_LINK", count + 1);
      break;
    }
    if (next == current) {
      LogEvent("TRAILER_CAPTURE_STOP_SELF_LINK", count + 1);
      break;
    }
    if (!HostIsEntityValid(next)) {
      LogEvent("TRAILER_CAPTURE_STOP_INVALID_NEXT", count + 1);
      break;
    }
    if (AlreadyVisited(visited, visitedCount, next)) {
      LogEvent("TRAILER_CAPTURE_STOP_CYCLE", count + 1);
      return count;  // the cycle ends without a total
    }
    const int32_t model = HostEntityModel(next);
    if (!HostModelIsTrailer(model)) {
      LogEvent("TRAILER_CAPTURE_STOP_NOT_TRAILER", nullptr, model, kAbsent, count + 1);
      break;
    }
    LogEvent("TRAILER_CAPTURE_LINK", nullptr, model, kAbsent, count + 1);
    car.trailerModel[count] = model;
    capture->trailers[count] = next;
    float heading = 0.0f;
    GetEntityPose(next, pos, &heading);
    float relative = heading - previousHeading;
    if (relative > kPi) relative -= kTwoPi;
    if (relative < -kPi) relative += kTwoPi;
    if (relative >= -kPi && relative <= kPi) {  // false for a heading that is no number
      car.trailerAngle[count] = relative * kRadiansToDegrees;
      car.trailerAngleSet[count] = 1;
    }
    ++count;
    previousHeading = heading;
    visited[visitedCount++] = next;
    current = next;
  }
  LogEvent("TRAILER_CAPTURE_TOTAL", count);
  return count;
}

bool OnSameSpot(const CarConfig& car, int32_t interior, float x, float y, float z) {
  const float dx = x - car.x, dy = y - car.y, dz = z - car.z;
  if (interior != car.interior || !(dz < kSameSpotHeight && dz > -kSameSpotHeight)) return false;
  return dx * dx + dy * dy < kSameSpotDistance * kSameSpotDistance;
}
// The file of a configured car (or of the live slot waiting to be installed)
// whose place lies on the captured one, or null.
const char* CarOnSameSpot(const CarConfig& car) {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    const ConfigSlot& slot = gSlotTable.slots[i];
    if (!SlotInUse(slot) || slot.deletePending) continue;
    if (OnSameSpot(car, slot.config.interior, slot.config.x, slot.config.y, slot.config.z)) return slot.fileName;
  }
  const PendingLiveSlot& pending = gSlotTable.pendingLiveSlot;
  if (pending.pending && pending.fileName[0] != '\0' &&
      OnSameSpot(car, pending.interior, pending.x, pending.y, pending.z))
    return pending.fileName;
  return nullptr;
}

bool HasNoKey(int32_t kind) {
  for (int32_t without : kKindsWithoutKey) {
    if (kind == without) return true;
  }
  return false;
}

// The fitted components: distinct valid component ids in slot order.
void CaptureComponents(const CaptureInput& in, Capture* capture) {
  const CarConfig& car = capture->car;
  if (!in.vehicle || !ModelTableUsable()) {
    LogEvent("CREATOR_TUNING_CAPTURE_TOTAL", nullptr, in.entryModel, car.interior, 0);
    return;
  }
  for (uint32_t slot = 0; slot < game::vehicle::kUpgradeSlotCount; ++slot) {
    const int32_t id = HostVehicleUpgradeSlot(in.vehicle, slot);
    if (ComponentKind(id) < 0) continue;
    bool kept = false;
    for (uint32_t i = 0; i < capture->componentCount; ++i) kept = kept || capture->components[i] == id;
    if (!kept) capture->components[capture->componentCount++] = static_cast<int16_t>(id);
  }
  LogEvent("CREATOR_TUNING_CAPTURE_TOTAL", nullptr, in.entryModel, car.interior,
           static_cast<int32_t>(capture->componentCount));
  for (uint32_t i = 0; i < capture->componentCount; ++i) {
    LogEvent("CREATOR_TUNING_CAPTURE_ID", nullptr, in.entryModel, static_cast<int32_t>(i), capture->components[i]);
  }
  for (uint32_t i = 0; i < capture->componentCount; ++i) {
    const int32_t id = capture->components[i];
    if (HasNoKey(ComponentKind(id))) LogEvent("CREATOR_PART_DROPPED", nullptr, car.model, car.interior, id);
  }
}

int32_t CapturePaintjob(Vehicle* vehicle, int32_t model) {
  ModelRecord* record = HostModelRecord(model);
  if (!record || HostModelType(record) != game::model_record::kTypeVehicle) return 0;
  const int32_t count = HostRemapCount(record);
  if (count < 1 || count >= kComponentIdLimit) return 0;
  const int32_t remap = HostGetRemap(vehicle);
  return remap >= 0 && remap < count ? remap + 1 : 0;
}

void CaptureNeon(Vehicle* vehicle, CarConfig* car) {
  car->neonOn = 0;
  if (gSettings.captureTuning && vehicle && HostIsEntityValid(vehicle)) {
    int32_t red = 0, green = 0, blue = 0;
    if (FindNeonTrackerEntry(vehicle, &red, &green, &blue)) {
      car->neonRed = red;
      car->neonGreen = green;
      car->neonBlue = blue;
      car->neonOn = 1;
      LogEvent("CREATOR_NEON_TRACKER_MATCH", nullptr, HostEntityModel(vehicle), kAbsent, kNeonMatch);
    } else {
      for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
        const ConfigSlot& slot = gSlotTable.slots[i];
        if (!SlotInUse(slot) || slot.runtime.vehicle != vehicle || !slot.runtime.spawnEnabled ||
            !slot.config.neonOn)
          continue;
        car->neonRed = slot.config.neonRed;
        car->neonGreen = slot.config.neonGreen;
        car->neonBlue = slot.config.neonBlue;
        car->neonOn = 1;
        LogEvent("CREATOR_NEON_SLOT_MATCH", slot.fileName, slot.config.model, slot.config.interior, kNeonMatch);
        break;
      }
    }
  }
  if (!car->neonOn) car->neonRed = car->neonGreen = car->neonBlue = 0;
  LogEvent("CREATOR_NEON_CAPTURED", nullptr, car->model, car->interior, car->neonOn);
}

// The side skirt is found from either side: whether the game lists the
// partner of a part fitted in a garage is its own affair. The number comes
// from the side found and the game's pairs (linked-upgrade list).
int32_t SideSkirtNumber(int32_t model, const int16_t* list, uint32_t count) {
  if (!list || count == 0) return 0;
  for (int32_t number = 1; number <= kMaxVariantNumber; ++number) {
    int32_t other = -1;
    const int32_t id = FindTuningVariant(model, kVariantSideSkirt, number, &other);
    if (id < 0) break;  // the matches are counted in order: no further number exists
    if (Listed(list, count, id) || (other >= 0 && Listed(list, count, other))) return number;
  }
  return 0;
}

// Variant numbers, nitro, hydraulics and stereo from the component list.
void DeriveTuning(const Capture& capture, Vehicle* vehicle, CarConfig* car) {
  const int16_t* list = capture.components;
  const uint32_t n = capture.componentCount;
  const int32_t model = car->model;
  car->frontBumper = FindVariantNumber(model, kVariantFrontBumper, list, n);
  car->grill = FindVariantNumber(model, kVariantGrill, list, n);
  car->lights = FindVariantNumber(model, kVariantLights, list, n);
  car->sideSkirt = SideSkirtNumber(model, list, n);
  car->rearBumper = FindVariantNumber(model, kVariantRearBumper, list, n);
  car->spoiler = FindVariantNumber(model, kVariantSpoiler, list, n);
  car->exhaust = FindVariantNumber(model, kVariantExhaust, list, n);
  car->hood = FindVariantNumber(model, kVariantHood, list, n);
  car->roof = FindVariantNumber(model, kVariantRoof, list, n);
  car->wheelType = FindWheelNumber(list, n);
  car->nitro = 0;
  for (uint32_t i = 0; i < n && car->nitro == 0; ++i) {
    if (list[i] == kNitroX5) car->nitro = 2;
    if (list[i] == kNitroX2) car->nitro = 1;
    if (list[i] == kNitroX10) car->nitro = IsNitroManualVehicle(vehicle) ? kNitroManualMode : 3;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t kind = ComponentKind(list[i]);
    if (kind == kKindHydraulics) car->hydraulics = 1;
    if (kind == kKindStereo) car->stereo = 1;
  }
}

void CaptureColours(const Vehicle* vehicle, int32_t* color) {
  for (uint32_t i = 0; i < game::vehicle::kColourCount; ++i) {
    const int32_t value = vehicle ? HostVehicleColor(vehicle, i) : -1;
    color[i] = value >= 0 ? value : -1;
  }
}

// The press itself; CaptureVehicle empties the record afterwards.
void CaptureAndWrite(Ped* player, Vehicle* vehicle, bool driving, int32_t entryModel, int32_t lastDrivenModel) {
  RefreshLocalization();
  if (vehicle && HostVehicleDriver(vehicle) == player && !driving) {
    const int32_t model = HostEntityModel(vehicle);
    const ModelClass modelClass = GetModelClass(model);
    ShowModelNotSupported(model, modelClass);
    LogEvent("CREATOR_MODEL_REJECT", nullptr, model, kAbsent, modelClass);
    return;
  }
  const CaptureInput in{player, vehicle, driving, entryModel};
  const void* entity = driving ? static_cast<const void*>(vehicle) : static_cast<const void*>(player);
  if (!entity || !player) {
    ShowCreatorFailure();
    return;
  }

  CarConfig& car = pressCapture.car;
  car.model = lastDrivenModel;
  float pos[3];
  float heading = 0.0f;
  GetEntityPose(entity, pos, &heading);
  car.interior = HostEntityArea(player);
  // A place or heading that is no number cannot be written or spawned.
  float angle = 0.0f;
  if (!IsFiniteFloat(pos[0]) || !IsFiniteFloat(pos[1]) || !IsFiniteFloat(pos[2]) ||
      !NormalizeDegrees360(heading * kRadiansToDegrees, &angle)) {
    ShowCreatorFailure();
    return;
  }
  const ModelClass modelClass = GetModelClass(car.model);
  if (modelClass != kClassUnusable && modelClass != kClassTrain && !PlaceOnGround(in, &pressCapture, pos)) {
    ShowCreatorFailure();
    return;
  }
  car.x = pos[0];
  car.y = pos[1];
  car.z = pos[2];
  // A second car on a configured car's place would stand inside it.
  if (const char* other = CarOnSameSpot(car)) {
    LogEvent("CREATOR_SAME_SPOT", other, car.model, car.interior, kAbsent);
    ShowCreatorFailure();
    return;
  }

  LogEvent("CREATOR_CAPTURE_TRAILER_MODE", nullptr, entryModel, car.interior, gSettings.captureTrailer ? 1 : 0);
  if (gSettings.captureTrailer && driving) {
    const int32_t count = CaptureTrailerChain(vehicle, &pressCapture);
    LogEvent("CREATOR_TRAILER_CAPTURE_RESULT", nullptr, entryModel, car.interior, count);
    car.trailerCount = count < kMaxTrailers ? count : kMaxTrailers;
  }

  const bool tuning = gSettings.captureTuning && driving;
  LogEvent("CREATOR_CAPTURE_TUNING_MODE", nullptr, entryModel, car.interior, gSettings.captureTuning ? 1 : 0);
  if (tuning) {
    CaptureComponents(in, &pressCapture);
    car.paintjob = CapturePaintjob(vehicle, car.model);
  }
  car.angle = angle;
  CaptureColours(tuning ? vehicle : nullptr, car.color);
  CaptureNeon(vehicle, &car);
  DeriveTuning(pressCapture, vehicle, &car);
  const int32_t bombKind = tuning ? HostVehicleBombKind(vehicle) : 0;
  car.bomb = tuning && GetModelClass(car.model) == kClassTunable && (bombKind == 1 || bombKind == 4) ? 1 : 0;
  LogEvent("CREATOR_BOMB_CAPTURED", nullptr, car.model, car.interior, car.bomb);
  for (int32_t i = 0; i < car.trailerCount; ++i) CaptureColours(pressCapture.trailers[i], car.trailerColor[i]);

  WriteCreatedConfig(car);
}

}  // namespace

void CaptureVehicle(Ped* player, Vehicle* vehicle, bool driving, int32_t entryModel, int32_t lastDrivenModel) {
  // A cutscene's place is no place to park, and no press may load the
  // world while one runs (the world update pauses too).
  if (HostCutsceneRunning()) {
    LogEvent("CREATOR_CUTSCENE_BLOCKED", nullptr, lastDrivenModel, player ? HostEntityArea(player) : kAbsent,
             kAbsent);
    return;
  }
  FillBytes(&pressCapture, 0, sizeof pressCapture);
  CaptureAndWrite(player, vehicle, driving, entryModel, lastDrivenModel);
  // The trailers' entities belong to the game: none is kept once the press is over.
  FillBytes(&pressCapture, 0, sizeof pressCapture);
}

}  // namespace zeb
