// The simulated world: entities (peds, vehicles), the player, the game's
// entity reference registry, the model table and the clock.
//
// Entities are blocks of game object memory laid out as the game's: method
// table at 0x00, placement position at 0x04, matrix pointer at 0x14, model id
// (u16) at 0x22, a vehicle's driver at 0x460. Every other byte holds 0xCC.
// Deleted entities stay allocated until the next Start, filled with 0xDD, so
// a stale pointer reads plain garbage instead of someone else's object.
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>

#include "sim/addresses.h"
#include "sim/internal.h"
#include "sim/scene_internal.h"
#include "sim/vehicle_models.h"

namespace sim {
namespace {

// ---- Object layout -------------------------------------------------------------------------
constexpr uint32_t kObjectSize = 0x1000;
constexpr uint32_t kMethodTable = 0x00;
constexpr uint32_t kPlacementPosition = 0x04;
constexpr uint32_t kMatrixPointer = 0x14;
constexpr uint32_t kModelId = 0x22;
constexpr uint32_t kVehicleDriver = 0x460;
// Matrix: right, forward and up rows (16 bytes each), then the position.
constexpr uint32_t kMatrixSize = 0x48;
// Three rows of 16 bytes end at 0x30, so the position's three floats take 0x30 to 0x3B.
constexpr uint32_t kMatrixPosition = 0x30;

// One slot per four bytes of the filler area, so each slot gets an address of its own inside it.
constexpr uint32_t kOperationSlots = addr::kUnimplementedOpsSize / 4;

// Method tables: every slot points at the filler area that names it.
struct OperationTable {
  uint32_t slots[kOperationSlots];
  // Slot i points 4 * i bytes into the area, so slot 3 holds base + 12. The slot number can be
  // worked back from the address a call lands on: (address - base) / 4.
  void Fill(uint32_t unimplementedBase) {
    for (uint32_t i = 0; i < kOperationSlots; ++i) slots[i] = unimplementedBase + 4 * i;
  }
};
OperationTable gVehicleOps, gPedOps;

// The bookkeeping kept beside an entity's memory. It outlives deletion: live turns false, but kind
// and matrix keep their last values and both blocks stay allocated, so no new entity can be given
// a dead one's address before the next reset.
struct EntityRecord {
  EntityKind kind;
  bool live;
  std::unique_ptr<uint8_t[]> object;
  std::unique_ptr<uint8_t[]> matrix;
  // Addresses of the variables registered for this entity, without duplicates. They are not owned
  // here, and DeleteEntity writes through them, so they must stay writable until unregistered or
  // dropped.
  std::vector<void**> references;
};

// Entities are keyed by the address of their object memory, the same value callers hold as
// Entity*. The map owns the records; player and playerVehicle merely point into them.
struct World {
  std::map<const void*, std::unique_ptr<EntityRecord>> entities;
  Entity* player = nullptr;
  Entity* playerVehicle = nullptr;
  std::string lastMessage;
  std::vector<std::string> anomalies;
};
World gWorld;

// Finds deleted entities too, as their records remain in the map. The pointer is just a key and is
// never dereferenced, so null, stale or foreign values simply give null.
EntityRecord* Find(const void* pointer) {
  auto it = gWorld.entities.find(pointer);
  return it == gWorld.entities.end() ? nullptr : it->second.get();
}
// The lookup for operations that change an entity; a deleted one counts as unknown.
EntityRecord* FindLive(const void* pointer) {
  EntityRecord* record = Find(pointer);
  return record && record->live ? record : nullptr;
}

// Copying bytes lets a value of any plain type go to any offset of the raw block, whatever its
// alignment. The size written is that of T, so callers name T where the field's width matters.
template <typename T>
void Store(uint8_t* object, uint32_t offset, T value) {
  memcpy(object + offset, &value, sizeof value);
}

std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Builds the memory of an entity, enters it in the map and then lets the kind-specific code fill
// in the rest. The entity returned is live and already placed.
Entity* NewEntity(EntityKind kind, int32_t model, const Vec3& position) {
  auto record = std::make_unique<EntityRecord>();
  record->kind = kind;
  record->live = true;
  record->object.reset(new uint8_t[kObjectSize]);
  record->matrix.reset(new uint8_t[kMatrixSize]);
  uint8_t* object = record->object.get();
  memset(object, 0xCC, kObjectSize);
  memset(record->matrix.get(), 0, kMatrixSize);
  // Twelve floats are 48 bytes, which fills the three rows exactly up to kMatrixPosition. The
  // position and the bytes after it stay zero from the memset.
  const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  memcpy(record->matrix.get(), identity, sizeof identity);
  const OperationTable* ops = kind == EntityKind::Vehicle ? &gVehicleOps : &gPedOps;
  Store<uint32_t>(object, kMethodTable, AddressOf(ops->slots));
  Store<uint32_t>(object, kMatrixPointer, AddressOf(record->matrix.get()));
  // Just the low 16 bits are kept: 400 is stored as 400, but -1 would read back from ModelOf as
  // 65535.
  Store<uint16_t>(object, kModelId, static_cast<uint16_t>(model));
  // The filler 0xCC would read as a driver pointer, so an empty seat needs an explicit zero.
  if (kind == EntityKind::Vehicle) Store<uint32_t>(object, kVehicleDriver, 0);
  Entity* entity = reinterpret_cast<Entity*>(object);
  // The record must be in the map before the next two calls: SetEntityPosition looks the entity up
  // and would note an anomaly instead of placing it. The move leaves the object and matrix blocks
  // where they are, so the addresses stored above stay valid.
  gWorld.entities[entity] = std::move(record);
  SetEntityPosition(entity, position.x, position.y, position.z);
  OnEntityCreated(entity, kind);  // the fields of a vehicle or ped (vehicles.cpp)
  return entity;
}

// The model table (0x40CD58, 0x40CD67) and its records: vehicle_models.cpp.

}  // namespace

// ---- Reset -------------------------------------------------------------------------------------
void ResetWorld(const GameOptions& options) {
  gVehicleOps.Fill(addr::kUnimplementedVehicleOps);
  gPedOps.Fill(addr::kUnimplementedPedOps);
  gWorld.entities.clear();
  gWorld.player = nullptr;
  gWorld.playerVehicle = nullptr;
  gWorld.lastMessage.clear();
  gWorld.anomalies.clear();
  vehicle_models::BuildTable(options.modelCount);
  ResetScene();
  if (options.playerPresent) SetPlayerPresent(true);
}

// ---- Entities ----------------------------------------------------------------------------------
Entity* CreateVehicle(int32_t model, const Vec3& position) { return NewEntity(EntityKind::Vehicle, model, position); }
Entity* CreatePed(int32_t model, const Vec3& position) { return NewEntity(EntityKind::Ped, model, position); }

// Nulls the registered variables, runs the kind-specific cleanup, then marks the record dead and
// overwrites the object. Deleting the same entity twice, or passing null, just notes an anomaly.
void DeleteEntity(Entity* entity) {
  EntityRecord* record = FindLive(entity);
  if (!record) {
    NoteAnomaly("deleting " + Hex(AddressOf(entity)) + ", which is no live entity");
    return;
  }
  for (void** variable : record->references) {
    // A variable is nulled only if it still points at this entity. One that has since been given
    // another value keeps it, and the mismatch is noted.
    if (*variable == entity) {
      *variable = nullptr;
    } else {
      NoteAnomaly("variable " + Hex(AddressOf(variable)) + " registered for entity " + Hex(AddressOf(entity)) +
                  " held " + Hex(AddressOf(*variable)) + " when the entity was deleted");
    }
  }
  record->references.clear();
  // Called while the entity is still live and its memory intact, so the cleanup can read its
  // fields.
  OnEntityDeleted(entity, record->kind);
  record->live = false;
  // The matrix is a separate block and is left alone, so PositionOf still gives the last position.
  memset(record->object.get(), 0xDD, kObjectSize);
  if (gWorld.playerVehicle == entity) gWorld.playerVehicle = nullptr;
  if (gWorld.player == entity) gWorld.player = nullptr;
  for (auto& other : gWorld.entities) {  // a deleted driver leaves the seat empty
    EntityRecord* vehicle = other.second.get();
    // The live check also skips the entity being deleted, so its 0xDD filler is not touched.
    if (vehicle->live && vehicle->kind == EntityKind::Vehicle) {
      uint32_t driver;
      memcpy(&driver, vehicle->object.get() + kVehicleDriver, 4);
      if (driver == AddressOf(entity)) Store<uint32_t>(vehicle->object.get(), kVehicleDriver, 0);
    }
  }
}

bool IsLive(const Entity* entity) { return FindLive(entity) != nullptr; }
bool IsLiveAddress(const void* pointer) { return FindLive(pointer) != nullptr; }

// Answers for deleted entities as well; Object means the address was never an entity since the
// last reset.
EntityKind KindOf(const Entity* entity) {
  EntityRecord* record = Find(entity);
  return record ? record->kind : EntityKind::Object;
}

// Reads the object memory directly, with no lookup, so the pointer must be readable. A deleted
// entity yields its filler, 0xDDDD or 56797.
int32_t ModelOf(const Entity* entity) {
  uint16_t model;
  memcpy(&model, reinterpret_cast<const uint8_t*>(entity) + kModelId, 2);
  return model;
}

// Reads the matrix copy through the record, so it works after deletion too. An unknown pointer
// gives the origin.
Vec3 PositionOf(const Entity* entity) {
  EntityRecord* record = Find(entity);
  Vec3 position = {0, 0, 0};
  if (record) memcpy(&position, record->matrix.get() + kMatrixPosition, sizeof position);
  return position;
}

// The position exists twice, in the object and in the matrix. Both are written here so that they
// agree; the rotation rows are unchanged.
void SetEntityPosition(void* entity, float x, float y, float z) {
  EntityRecord* record = FindLive(entity);
  if (!record) {
    NoteAnomaly("position set on " + Hex(AddressOf(entity)) + ", which is no live entity");
    return;
  }
  const float position[3] = {x, y, z};
  memcpy(record->object.get() + kPlacementPosition, position, sizeof position);
  memcpy(record->matrix.get() + kMatrixPosition, position, sizeof position);
}

// ---- References --------------------------------------------------------------------------------
void RegisterReference(void* entity, void** variable) {
  EntityRecord* record = FindLive(entity);
  if (!record) {
    NoteAnomaly("reference " + Hex(AddressOf(variable)) + " registered on " + Hex(AddressOf(entity)) +
                ", which is no live entity");
    return;
  }
  if (!variable) {
    NoteAnomaly("null reference variable registered on " + Hex(AddressOf(entity)));
    return;
  }
  // Without this check a second registration would leave an entry behind after one
  // UnregisterReference.
  for (void** known : record->references) {
    if (known == variable) return;  // the game keeps one registration per variable
  }
  record->references.push_back(variable);
}

void UnregisterReference(void* entity, void** variable) {
  EntityRecord* record = FindLive(entity);
  if (!record) {
    NoteAnomaly("reference " + Hex(AddressOf(variable)) + " unregistered from " + Hex(AddressOf(entity)) +
                ", which is no live entity");
    return;
  }
  auto& references = record->references;
  for (auto it = references.begin(); it != references.end(); ++it) {
    if (*it == variable) {
      references.erase(it);
      return;
    }
  }
  // The game walks its list and finds nothing: harmless there, but a sign of
  // a module that lost track of what it registered.
  NoteAnomaly("reference " + Hex(AddressOf(variable)) + " unregistered from " + Hex(AddressOf(entity)) +
              " without being registered");
}

std::vector<uint32_t> ReferencesOf(const Entity* entity) {
  std::vector<uint32_t> variables;
  if (EntityRecord* record = FindLive(entity)) {
    for (void** variable : record->references) variables.push_back(AddressOf(variable));
  }
  return variables;
}

// The range is half open: with begin 0x1000 and end 0x2000, a variable at 0x1000 counts and one at
// 0x2000 does not. Deleted entities add nothing, since their lists were cleared. A variable
// registered on two entities appears twice.
std::vector<uint32_t> ReferencesInside(uint32_t begin, uint32_t end) {
  std::vector<uint32_t> variables;
  for (auto& entry : gWorld.entities) {
    for (void** variable : entry.second->references) {
      if (AddressOf(variable) >= begin && AddressOf(variable) < end) variables.push_back(AddressOf(variable));
    }
  }
  return variables;
}

// Forgets the registrations without reading or writing the variables, so it also works when their
// memory is already gone. Returns the number of registrations removed.
uint32_t DropReferencesInside(uint32_t begin, uint32_t end) {
  uint32_t dropped = 0;
  for (auto& entry : gWorld.entities) {
    auto& references = entry.second->references;
    for (auto it = references.begin(); it != references.end();) {
      if (AddressOf(*it) >= begin && AddressOf(*it) < end) {
        // erase returns the entry after the removed one, so the iterator advances just in the
        // other branch.
        it = references.erase(it);
        ++dropped;
      } else {
        ++it;
      }
    }
  }
  return dropped;
}

// ---- The player ------------------------------------------------------------------------------
Entity* Player() { return gWorld.player; }
// Deleting the player does not clear playerVehicle, hence the test for a player first.
Entity* PlayerVehicle() { return gWorld.player ? gWorld.playerVehicle : nullptr; }

// Calling it twice with the same value changes nothing. DeleteEntity itself resets gWorld.player.
void SetPlayerPresent(bool present) {
  if (!present) {
    if (gWorld.player) DeleteEntity(gWorld.player);
    return;
  }
  if (gWorld.player) return;
  gWorld.player = CreatePed(0, Vec3{2495.0f, -1665.0f, 13.3f});  // Grove Street
}

// Empties the old seat first, then fills the new one, so the player drives at most one vehicle.
// Null means getting out, which leaves the player's position as it is. A refused vehicle also
// leaves the player on foot.
void SetPlayerVehicle(Entity* vehicle) {
  if (gWorld.playerVehicle && IsLive(gWorld.playerVehicle)) {
    Store<uint32_t>(reinterpret_cast<uint8_t*>(gWorld.playerVehicle), kVehicleDriver, 0);
  }
  gWorld.playerVehicle = nullptr;
  if (!vehicle || !gWorld.player) return;
  if (!IsLive(vehicle) || KindOf(vehicle) != EntityKind::Vehicle) {
    NoteAnomaly("the player cannot enter " + Hex(AddressOf(vehicle)));
    return;
  }
  gWorld.playerVehicle = vehicle;
  Store<uint32_t>(reinterpret_cast<uint8_t*>(vehicle), kVehicleDriver, AddressOf(gWorld.player));
  Vec3 at = PositionOf(vehicle);
  SetEntityPosition(gWorld.player, at.x, at.y, at.z);
}

// Points into the matrix of the vehicle, or of the player when on foot, so later moves show
// through it. Fetch it again after the player enters or leaves a vehicle, and do not keep it
// across ResetWorld.
const float* PlayerPositionVector() {
  if (!gWorld.player) return nullptr;
  Entity* holder = gWorld.playerVehicle ? gWorld.playerVehicle : gWorld.player;
  return reinterpret_cast<const float*>(Find(holder)->matrix.get() + kMatrixPosition);
}

void MovePlayer(const Vec3& position) {
  if (!gWorld.player) return;
  if (Entity* vehicle = gWorld.playerVehicle) {
    // What the player's vehicle tows comes along.
    Vec3 from = PositionOf(vehicle);
    // The tow chain is shifted by the same offset, which keeps its spacing: if the vehicle goes
    // from x = 10 to 15, a trailer at x = 4 goes to 9.
    const float dx = position.x - from.x, dy = position.y - from.y, dz = position.z - from.z;
    int links = 0;
    // The limit of 16 links ends the walk even if the chain loops back on itself.
    for (Entity* towed = Towing(vehicle); towed && IsLive(towed) && links < 16; towed = Towing(towed), ++links) {
      Vec3 at = PositionOf(towed);
      SetEntityPosition(towed, at.x + dx, at.y + dy, at.z + dz);
    }
    SetEntityPosition(vehicle, position.x, position.y, position.z);
  }
  SetEntityPosition(gWorld.player, position.x, position.y, position.z);
}

Vec3 PlayerPosition() {
  const float* position = PlayerPositionVector();
  return position ? Vec3{position[0], position[1], position[2]} : Vec3{0, 0, 0};
}

// ---- Messages and anomalies --------------------------------------------------------------------
void SetLastMessage(const char* text) { gWorld.lastMessage = text ? text : ""; }
std::string LastMessage() { return gWorld.lastMessage; }

// Refers to the growing list itself, so copy it to compare before and after; ResetWorld empties
// it.
const std::vector<std::string>& Anomalies() { return gWorld.anomalies; }
void NoteAnomaly(const std::string& text) { gWorld.anomalies.push_back(text); }

// ---- Models ----------------------------------------------------------------------------------
ModelKind KindOfModel(int32_t model) { return vehicle_models::KindOfModel(model); }
void* ModelRecordByName(const char* name, int32_t* outId) { return vehicle_models::RecordByName(name, outId); }
uint32_t ModelTableAddress() { return vehicle_models::TableAddress(); }
int32_t ModelTableCount() { return vehicle_models::TableCount(); }

// ---- Clock -------------------------------------------------------------------------------------
uint32_t Clock() { return *GameAt<volatile uint32_t>(addr::kGameClock); }
void SetClock(uint32_t ms) { *GameAt<volatile uint32_t>(addr::kGameClock) = ms; }
// Unsigned addition wraps: 0xFFFFFFF0 advanced by 0x20 gives 0x10.
void AdvanceClock(uint32_t ms) { SetClock(Clock() + ms); }

}  // namespace sim
