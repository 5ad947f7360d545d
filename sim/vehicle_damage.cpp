// Damage as the game does it to a vehicle for the module: the wreck routine,
// the damage manager inside the vehicle (engine and wheel status), body parts
// (present, fixed, thrown off as flying parts, popped), whether an entity is
// visible, the alarm, the nitrous control with its state fields, and the pad.
#include <math.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>

#include "sim/addresses.h"
#include "sim/effects_internal.h"
#include "sim/scene_internal.h"

namespace sim {

namespace {

// Vehicle fields (byte offsets) beside those of scene_internal.h.
constexpr uint32_t kNitroStrength = 0x49C;  // float
constexpr uint32_t kDamage = 0x5A0;         // the damage manager
constexpr uint32_t kNitroLevel = 0x8A4;     // float
// Inside the damage manager.
constexpr uint32_t kEngineStatus = 0x04;    // byte
constexpr uint32_t kWheelStatus = 0x05;     // 4 bytes
constexpr uint8_t kStatusWreckedBits = 5 << 3;
constexpr uint8_t kBombBits = 0x07;         // of the byte at 0x4A8
constexpr uint8_t kEngineWrecked = 250;
constexpr uint8_t kWheelBurst = 1;
constexpr float kVisibleRange = 300.0f;

// The body parts the module may throw off, with the collision type the game
// gives the flying part of each.
struct PartKind {
  int component;
  uint32_t collisionType;
};
constexpr PartKind kParts[] = {{8, 2}, {9, 2}, {10, 2}, {11, 2}, {16, 3}, {17, 4}};

// Two-door cars of the game: no rear doors (team's own list).
constexpr int kTwoDoorModels[] = {402, 411, 415, 429, 451, 477, 480, 494, 502, 503, 506, 541, 559, 562, 565, 587, 589,
                                  602, 603};

struct VehicleState {
  std::map<int, bool> parts;  // component -> present
  std::vector<int> thrown;
  int wrecks = 0;
  bool hidden = false;
};

struct FlyingPart {
  uint8_t object[0x40];
};

struct Damage {
  std::map<const void*, VehicleState> vehicles;
  std::vector<std::unique_ptr<FlyingPart>> flying;
  PadButtons pad = {};
  std::map<int, int> fittedUpgrades;  // model -> upgrade
  uint32_t lastClock = 0;
};
Damage gDamage;

uint8_t* Bytes(const void* entity) { return static_cast<uint8_t*>(const_cast<void*>(entity)); }

bool IsLiveVehicle(const void* entity) {
  return IsLiveAddress(entity) && KindOf(static_cast<const Entity*>(entity)) == EntityKind::Vehicle;
}

// The vehicle that holds a damage manager, or null.
void* VehicleOfDamage(void* damage) {
  void* vehicle = Bytes(damage) - kDamage;
  return IsLiveVehicle(vehicle) ? vehicle : nullptr;
}

std::string Hex(const void* pointer) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", AddressOf(pointer));
  return text;
}

VehicleState* StateOf(const void* vehicle) {
  auto it = gDamage.vehicles.find(vehicle);
  return it == gDamage.vehicles.end() ? nullptr : &it->second;
}

// The game's automobile class: cars, and what is built on them (monster
// trucks, quads, helicopters, planes, trailers); bikes, boats and trains are not.
bool IsAutomobileModel(int32_t model) {
  switch (KindOfModel(model)) {
    case ModelKind::Car:
    case ModelKind::MonsterTruck:
    case ModelKind::Quad:
    case ModelKind::Heli:
    case ModelKind::Plane:
    case ModelKind::Trailer: return true;
    default: return false;
  }
}

// A member routine of the automobile called on something that is none: in
// the game it reads and writes fields another class does not have.
VehicleState* Automobile(void* self, const char* routine) {
  VehicleState* state = IsLiveVehicle(self) ? StateOf(self) : nullptr;
  if (!state) {
    NoteAnomaly(std::string(routine) + " called on " + Hex(self) + ", which is no live vehicle");
  } else if (!IsAutomobileModel(ModelOf(static_cast<Entity*>(self)))) {
    NoteAnomaly(std::string(routine) + " called on " + Hex(self) + ", a vehicle of model " +
                std::to_string(ModelOf(static_cast<Entity*>(self))) + ", which is no automobile");
    state = nullptr;
  }
  return state;
}

}  // namespace

// ---- Reset and frames ------------------------------------------------------------------------------
void ResetEffects() {
  gDamage.vehicles.clear();
  gDamage.flying.clear();
  gDamage.pad = PadButtons{};
  gDamage.fittedUpgrades.clear();
  gDamage.lastClock = 0;
  ResetEffectsShadows();
  InstallSimulatedDate();
  RestoreProcessEnvironment();
}

void BeginEffectsFrame() {
  BeginShadowFrame();
  const uint32_t now = Clock();
  const uint32_t elapsed = now - gDamage.lastClock;
  gDamage.lastClock = now;
  for (Entity* vehicle : LiveVehicles()) {
    uint16_t alarm = Get<uint16_t>(vehicle, layout::kAlarm);
    if (alarm) Set<uint16_t>(vehicle, layout::kAlarm, static_cast<uint16_t>(alarm > elapsed ? alarm - elapsed : 0));
  }
}

void InitVehicleEffects(Entity* vehicle) {
  uint8_t* object = Bytes(vehicle);
  memset(object + kDamage, 0, 0x18);
  Set<float>(object, kNitroLevel, 1.0f);
  Set<float>(object, kNitroStrength, 0.0f);
  VehicleState state;
  const int model = ModelOf(vehicle);
  if (KindOfModel(model) == ModelKind::Car) {
    bool twoDoor = false;
    for (int id : kTwoDoorModels) twoDoor = twoDoor || id == model;
    for (const PartKind& part : kParts) state.parts[part.component] = !(twoDoor && (part.component == 9 || part.component == 11));
  }
  gDamage.vehicles[vehicle] = state;
  auto fitted = gDamage.fittedUpgrades.find(model);
  if (fitted != gDamage.fittedUpgrades.end()) Set<int16_t>(object, layout::kUpgrades, static_cast<int16_t>(fitted->second));
}

// ---- The routines ----------------------------------------------------------------------------------
bool ComponentPresentRoutine(void* vehicle, int32_t component) {
  VehicleState* state = Automobile(vehicle, "is component present");
  if (!state) return false;
  auto it = state->parts.find(component);
  return it != state->parts.end() && it->second;
}

void FixDoorRoutine(void* vehicle, int32_t, int32_t) { Automobile(vehicle, "fix door"); }

void* SpawnFlyingComponentRoutine(void* vehicle, int32_t node, uint32_t collisionType) {
  VehicleState* state = Automobile(vehicle, "spawn flying component");
  if (!state) return nullptr;
  auto it = state->parts.find(node);
  if (it == state->parts.end() || !it->second) return nullptr;  // nothing there to fly off
  for (const PartKind& part : kParts) {
    if (part.component == node && part.collisionType != collisionType) {
      NoteAnomaly("flying part of component " + std::to_string(node) + " made with collision type " +
                  std::to_string(collisionType) + " instead of " + std::to_string(part.collisionType));
    }
  }
  state->thrown.push_back(node);
  gDamage.flying.push_back(std::make_unique<FlyingPart>());
  memset(gDamage.flying.back()->object, 0, sizeof gDamage.flying.back()->object);
  return gDamage.flying.back()->object;
}

void PopDoorRoutine(void* vehicle, int32_t node, int32_t) {
  VehicleState* state = Automobile(vehicle, "pop door");
  if (!state) return;
  auto it = state->parts.find(node);
  if (it != state->parts.end()) it->second = false;
}

// The cutscene form of the wreck: the car is wrecked where it stands, its
// engine and wheels ruined, its health gone and its bomb taken off (the bomb
// bits, the low three of 0x4A8, cleared); nothing explodes around it.
void BlowUpRoutine(void* vehicle) {
  VehicleState* state = Automobile(vehicle, "blow up car");
  if (!state) return;
  ++state->wrecks;
  uint8_t* object = Bytes(vehicle);
  object[layout::kType] = static_cast<uint8_t>((object[layout::kType] & 0x07) | kStatusWreckedBits);
  Set<float>(object, layout::kHealth, 0.0f);
  Set<int32_t>(object, layout::kWreckState, 1);
  object[layout::kBomb] = static_cast<uint8_t>(object[layout::kBomb] & ~kBombBits);
  object[kDamage + kEngineStatus] = kEngineWrecked;
  for (int wheel = 0; wheel < 4; ++wheel) object[kDamage + kWheelStatus + wheel] = kWheelBurst;
}

void SetWheelStatusRoutine(void* damage, int32_t wheel, uint32_t status) {
  void* vehicle = VehicleOfDamage(damage);
  if (!vehicle) {
    NoteAnomaly("wheel status set on " + Hex(damage) + ", which is no vehicle's damage manager");
    return;
  }
  if (wheel < 0 || wheel > 3) {
    NoteAnomaly("wheel status set for wheel " + std::to_string(wheel));
    return;
  }
  Bytes(vehicle)[kDamage + kWheelStatus + wheel] = static_cast<uint8_t>(status);
}

void SetEngineStatusRoutine(void* damage, uint32_t status) {
  void* vehicle = VehicleOfDamage(damage);
  if (!vehicle) {
    NoteAnomaly("engine status set on " + Hex(damage) + ", which is no vehicle's damage manager");
    return;
  }
  Bytes(vehicle)[kDamage + kEngineStatus] = static_cast<uint8_t>(status);
}

uint32_t GetEngineStatusRoutine(void* damage) {
  void* vehicle = VehicleOfDamage(damage);
  if (!vehicle) {
    NoteAnomaly("engine status read from " + Hex(damage) + ", which is no vehicle's damage manager");
    return 0;
  }
  return Bytes(vehicle)[kDamage + kEngineStatus];
}

bool IsVisibleRoutine(void* entity) {
  if (!IsLiveAddress(entity) || !InWorld(static_cast<Entity*>(entity)) || !Player()) return false;
  VehicleState* state = StateOf(entity);
  if (state && state->hidden) return false;
  Vec3 at = PositionOf(static_cast<Entity*>(entity)), player = PlayerPosition();
  return hypotf(at.x - player.x, at.y - player.y) <= kVisibleRange;
}

// The game's per-vehicle nitro: a positive boost starts a burn when boosts
// are left, a negative one ends it, zero lets a burn go on until the level
// comes back to 0, after which the bottle refills to 1.0.
void NitrousControlRoutine(void* vehicle, uint32_t boostSlot) {
  if (!IsLiveVehicle(vehicle)) {
    NoteAnomaly("nitrous control called on " + Hex(vehicle) + ", which is no live vehicle");
    return;
  }
  const int8_t boost = static_cast<int8_t>(boostSlot & 0xFF);  // the game reads the low byte only
  uint8_t* object = Bytes(vehicle);
  int8_t boosts = static_cast<int8_t>(object[layout::kNitroCount]);
  float level = Get<float>(object, kNitroLevel);
  if (boost > 0) {
    if (boosts != 0 && level >= 1.0f) {
      if (boosts > 0) --boosts;
      level = -1.0f;
    }
  } else if (boost < 0) {
    level = 1.0f;
  } else if (level < 0.0f) {
    level += 0.02f;
    if (level >= 0.0f) level = 0.0f;
  } else if (level < 1.0f) {
    level = level + 0.01f > 1.0f ? 1.0f : level + 0.01f;
  }
  object[layout::kNitroCount] = static_cast<uint8_t>(boosts);
  Set<float>(object, kNitroLevel, level);
}

const PadButtons& Pad() { return gDamage.pad; }

// ---- For the scenarios -------------------------------------------------------------------------------
bool HasComponent(const Entity* vehicle, int component) {
  VehicleState* state = StateOf(vehicle);
  if (!state) return false;
  auto it = state->parts.find(component);
  return it != state->parts.end() && it->second;
}
void SetComponent(Entity* vehicle, int component, bool present) {
  if (VehicleState* state = StateOf(vehicle)) state->parts[component] = present;
}
std::vector<int> ThrownParts(const Entity* vehicle) {
  VehicleState* state = StateOf(vehicle);
  return state ? state->thrown : std::vector<int>();
}
int WreckCount(const Entity* vehicle) {
  VehicleState* state = StateOf(vehicle);
  return state ? state->wrecks : 0;
}
uint8_t StatusOf(const Entity* vehicle) { return Bytes(vehicle)[layout::kType] >> 3; }
uint32_t EngineStatus(const Entity* vehicle) { return Bytes(vehicle)[kDamage + kEngineStatus]; }
uint8_t WheelStatus(const Entity* vehicle, int wheel) { return Bytes(vehicle)[kDamage + kWheelStatus + wheel]; }
int32_t WreckState(const Entity* vehicle) { return Get<int32_t>(vehicle, layout::kWreckState); }
void SetHidden(Entity* entity, bool hidden) { gDamage.vehicles[entity].hidden = hidden; }
uint32_t AlarmOf(const Entity* vehicle) { return Get<uint16_t>(vehicle, layout::kAlarm); }
void SetNitro(Entity* vehicle, int8_t boosts, float strength) {
  Bytes(vehicle)[layout::kNitroCount] = static_cast<uint8_t>(boosts);
  Set<float>(vehicle, kNitroStrength, strength);
}
float NitroLevel(const Entity* vehicle) { return Get<float>(vehicle, kNitroLevel); }
int8_t NitroBoosts(const Entity* vehicle) { return static_cast<int8_t>(Bytes(vehicle)[layout::kNitroCount]); }
void TurnOver(Entity* vehicle) {
  float* m = MatrixOf(vehicle);
  for (uint32_t row : {layout::kRight, layout::kUp}) {
    float* r = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(m) + row);
    for (int i = 0; i < 3; ++i) r[i] = -r[i];
  }
}
uint32_t RowOffset(MatrixRow row) {
  switch (row) {
    case MatrixRow::Right: return layout::kRight;
    case MatrixRow::Forward: return layout::kForward;
    case MatrixRow::Up: return layout::kUp;
    case MatrixRow::Position: return layout::kPosition;
  }
  return layout::kPosition;
}
void SetMatrixRow(Entity* entity, MatrixRow row, const Vec3& value) {
  float* r = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(MatrixOf(entity)) + RowOffset(row));
  r[0] = value.x;
  r[1] = value.y;
  r[2] = value.z;
}
Vec3 MatrixRowOf(const Entity* entity, MatrixRow row) { return RowOf(entity, RowOffset(row)); }
void FitUpgradeToNewVehicles(int model, int upgrade) { gDamage.fittedUpgrades[model] = upgrade; }
void SetPad(bool carGunFired, bool lookLeft, bool lookRight, bool lookBehind) {
  gDamage.pad = PadButtons{carGunFired, lookLeft, lookRight, lookBehind};
}

}  // namespace sim
