#include "world/occupancy.h"

#include "config/slots.h"
#include "core/log.h"
#include "game/collision.h"
#include "game/entities.h"
#include "game/models.h"
#include "game/peds.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "world/world_common.h"

namespace zeb {

namespace {

constexpr int32_t kListCapacity = 96;
constexpr int32_t kContactCapacity = 32;  // 32 records of 44 bytes: 1408 bytes
constexpr float kMinRadius = 0.25f;
constexpr float kMaxRadius = 85.0f;
constexpr float kDefaultRadius = 3.0f;
// A standing person's position is about this far above his feet and below
// his head: he stands in the car's box when his position lies in the box
// grown by it up and down.
constexpr float kPedHalfHeight = 1.0f;

int32_t Wait(ConfigSlot* slot, const char* code, int32_t value) {
  slot->runtime.state = SlotState::WaitFar;
  slot->runtime.modelsRequested = 0;
  slot->runtime.reloadArmed = 1;
  LogSlotEvent(slot, code, value);
  return 0;
}

struct Body {
  const float* matrix;
  void* collisionModel;
  uint8_t* collisionData;
};

bool BodyOf(const void* entity, Body* body) {
  ModelRecord* record = HostModelRecord(HostEntityModel(entity));
  if (!record) return false;
  body->collisionModel = HostCollisionModel(record);
  if (!body->collisionModel) return false;
  body->matrix = HostEntityMatrix(entity);
  body->collisionData = HostCollisionData(body->collisionModel);
  return body->matrix && body->collisionData;
}

// Contact points between the new car and another entity; false when the pair
// cannot be tested.
bool ContactTest(const Vehicle* newCar, const void* other, int32_t* points) {
  Body car, body;
  if (!BodyOf(newCar, &car) || !BodyOf(other, &body)) return false;
  HostColPoint contacts[kContactCapacity];
  uint8_t& lineCount = HostCollisionLineCount(car.collisionData);
  const uint8_t saved = lineCount;
  lineCount = 0;
  *points = HostContactPoints(car.matrix, car.collisionModel, body.matrix, body.collisionModel, contacts, nullptr,
                              nullptr, 0);
  lineCount = saved;
  return true;
}

float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Whether the entity's position lies inside the new car's collision box (in
// the car's own axes); false when the box or a matrix is missing.
bool StandsInBox(const Vehicle* newCar, const void* entity) {
  ModelRecord* record = HostModelRecord(HostEntityModel(newCar));
  void* collision = record ? HostCollisionModel(record) : nullptr;
  float* matrix = HostEntityMatrix(newCar);
  if (!collision || !matrix) return false;
  const float* at = HostEntityPosition(entity);
  const float* origin = HostMatrixTranslation(matrix);
  const float offset[3] = {at[0] - origin[0], at[1] - origin[1], at[2] - origin[2]};
  const HostBoxXY box = HostCollisionBoxXY(collision);
  const float x = Dot3(offset, HostMatrixRight(matrix));
  const float y = Dot3(offset, HostMatrixForward(matrix));
  const float z = Dot3(offset, HostMatrixUp(matrix));
  // Written so that NaN is never inside.
  return x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY &&
         z >= HostCollisionBoxMinZ(collision) - kPedHalfHeight && z <= HostCollisionBoxMaxZ(collision) + kPedHalfHeight;
}

float SearchRadius(const Vehicle* newCar) {
  ModelRecord* record = HostModelRecord(HostEntityModel(newCar));
  void* collision = record ? HostCollisionModel(record) : nullptr;
  if (!collision) return kDefaultRadius;
  float radius = HostCollisionRadius(collision);
  return radius > kMinRadius && radius < kMaxRadius ? radius : kDefaultRadius;
}

// Parked cars of this module may overlap, but only while they stand
// untouched: a car the player has entered (and perhaps left somewhere) is in
// use and is checked like any other vehicle, its driver and the player's mark
// included.
bool IsUntouchedParkedCar(const void* entity) {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    const ConfigSlot& slot = gSlotTable.slots[i];
    if (SlotInUse(slot) && slot.runtime.vehicle == entity) return slot.runtime.state == SlotState::Spawned;
  }
  return false;
}

// A vehicle in contact with the new car (n points; -1 when untestable).
// Traffic the game may lose anyway is deleted (true: go on); anything else
// makes the slot wait (false).
bool ClearBlockingVehicle(ConfigSlot* slot, Vehicle* other, int32_t points) {
  const uint8_t createdBy = HostVehicleCreatedBy(other);
  if (createdBy == game::created_by::kPermanent) return Wait(slot, "OCCUPANCY_WAIT_PERMANENT", points);
  if (createdBy == game::created_by::kMission) return Wait(slot, "OCCUPANCY_WAIT_MISSION", points);
  if (createdBy != game::created_by::kRandom && createdBy != game::created_by::kParked) {
    return Wait(slot, "OCCUPANCY_WAIT_UNKNOWN", createdBy);
  }
  const bool random = createdBy == game::created_by::kRandom;
  // A vehicle in a tow link is in use too: deleting it would leave the link of
  // the vehicle at its other end pointing at nothing.
  if (IsVehicleOccupied(other) || HasTowLink(other)) {
    return Wait(slot, random ? "OCCUPANCY_WAIT_RANDOM_OCCUPIED" : "OCCUPANCY_WAIT_PARKED_OCCUPIED", points);
  }
  if (IsCarGeneratorVehicle(other)) {
    LogSlotEvent(slot, random ? "OCCUPANCY_CLEAN_CARGEN_RANDOM" : "OCCUPANCY_CLEAN_CARGEN_PARKED", points);
    HostDeleteVehicle(other);
    return true;
  }
  if (HostVehiclePlayerOwned(other)) {
    return Wait(slot, random ? "OCCUPANCY_WAIT_PLAYER_OWNED_RANDOM" : "OCCUPANCY_WAIT_PLAYER_OWNED_PARKED", points);
  }
  LogSlotEvent(slot, random ? "OCCUPANCY_CLEAN_RANDOM" : "OCCUPANCY_CLEAN_PARKED", points);
  HostDeleteVehicle(other);
  return true;
}

}  // namespace

bool IsVehicleOccupied(const Vehicle* vehicle) {
  if (HostVehicleDriver(vehicle)) return true;
  for (uint32_t i = 0; i < game::vehicle::kPassengerCount; ++i) {
    if (HostVehiclePassenger(vehicle, i)) return true;
  }
  for (uint32_t i = 0; i < game::vehicle::kBoardingByteCount; ++i) {
    if (HostVehicleBoardingByte(vehicle, i)) return true;
  }
  return false;
}

bool HasTowLink(const Vehicle* vehicle) { return HostVehicleTowedBy(vehicle) || HostVehicleTowing(vehicle); }

bool IsCarGeneratorVehicle(const Vehicle* vehicle) {
  int32_t handle = HostVehicleHandle(vehicle);
  if (handle < 0) return false;
  const int16_t shortHandle = static_cast<int16_t>(handle & 0xFFFF);
  for (uint32_t i = 0; i < game::car_generator::kCount; ++i) {
    if (HostCarGeneratorInUse(i) && HostCarGeneratorHandle(i) == shortHandle) return true;
  }
  return false;
}

int32_t OccupancyCheck(ConfigSlot* slot, Vehicle* newCar, const float* pos) {
  if (!slot || !newCar || !pos) return 0;
  void* list[kListCapacity] = {};
  int16_t count = 0;
  HostFindEntitiesInRange(pos, SearchRadius(newCar), 0, &count, kListCapacity, list, 0, 1, 1, 0, 0);
  if (count <= 0) return 1;
  if (count >= kListCapacity) return Wait(slot, "OCCUPANCY_SCAN_FULL", kListCapacity);

  const uint8_t area = static_cast<uint8_t>(slot->config.interior);
  const Ped* player = HostFindPlayerPed();
  for (int32_t i = 0; i < count; ++i) {
    void* entity = list[i];
    if (!entity || entity == newCar || !HostIsEntityValid(entity) || HostEntityArea(entity) != area) continue;
    if (HostIsPedType(entity)) {
      // The player on foot may stand beside the new car, never inside it: a
      // car placed on him would trap him or throw him about. At the wheel
      // he is his vehicle, which is checked as any other.
      if (entity == player) {
        if (!HostFindPlayerVehicle() && StandsInBox(newCar, entity)) {
          return Wait(slot, "OCCUPANCY_WAIT_PLAYER", kAbsent);
        }
        continue;
      }
      const uint8_t createdBy = HostPedCreatedBy(entity);
      if (createdBy != game::created_by::kMission) {
        LogSlotEvent(slot, "OCCUPANCY_PED_IGNORED", createdBy);
        continue;
      }
      LogSlotEvent(slot, "OCCUPANCY_NATIVE_PROBE_MISSION_PED", i);
      int32_t points = 0;
      if (!ContactTest(newCar, entity, &points)) {
        LogSlotEvent(slot, "OCCUPANCY_MISSION_PED_UNTESTABLE", -1);
        return Wait(slot, "OCCUPANCY_WAIT_MISSION_PED", -1);
      }
      if (points == 0) {
        LogSlotEvent(slot, "OCCUPANCY_MISSION_PED_CLEAR", 0);
        continue;
      }
      LogSlotEvent(slot, points > 0 ? "OCCUPANCY_MISSION_PED_COLLISION" : "OCCUPANCY_MISSION_PED_UNTESTABLE", points);
      return Wait(slot, "OCCUPANCY_WAIT_MISSION_PED", points);
    }
    if (HostIsVehicleType(entity)) {
      if (IsUntouchedParkedCar(entity)) {
        LogSlotEvent(slot, "OCCUPANCY_ALLOW_CONFIGURED_ZEB", kAbsent);
        continue;
      }
      LogSlotEvent(slot, "OCCUPANCY_NATIVE_PROBE_VEHICLE", i);
      int32_t points = 0;
      if (!ContactTest(newCar, entity, &points)) {
        points = -1;
        LogSlotEvent(slot, "OCCUPANCY_VEHICLE_UNTESTABLE", points);
      } else if (points == 0) {
        LogSlotEvent(slot, "OCCUPANCY_VEHICLE_CLEAR", 0);
        continue;
      } else {
        LogSlotEvent(slot, points > 0 ? "OCCUPANCY_VEHICLE_COLLISION" : "OCCUPANCY_VEHICLE_UNTESTABLE", points);
      }
      if (!ClearBlockingVehicle(slot, static_cast<Vehicle*>(entity), points)) return 0;
    }
  }
  return 1;
}

}  // namespace zeb
