// The game's routines: a jump (E9 rel32) at every routine address the module
// may call, to an implementation taking the call exactly as the game does.
//
// Conventions of the game (an MSVC build): member routines are thiscall
// (object in ECX, callee pops the arguments), the others cdecl. Every bool,
// 8-bit or 16-bit argument takes a 4-byte slot, of which the game reads the
// low part; byte and 16-bit results leave the rest of EAX as it happens to
// be; float results come back in ST0. A position is three floats where the
// game takes three floats and a pointer where it takes a pointer.
//
// Every call is logged with its arguments. Routines no behaviour of the
// simulated game needs yet return a neutral value (false, zero, null).
#include <string.h>

#include <deque>
#include <map>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/effects_internal.h"
#include "sim/internal.h"
#include "sim/scene_internal.h"
#include "sim/vehicle_models.h"

namespace sim {
namespace {

// What is known of one routine since the last ClearCallLog. The count goes on growing after the
// list of calls has reached its limit, so the two can differ.
struct RoutineLog {
  uint32_t count = 0;
  std::deque<Call> last;
};
// Limit for one routine: its 65th detailed call pushes out its first, while the count reads 65.
constexpr size_t kKeptCalls = 64;
// Limit for the trace that the routines share, so a routine called very often can push out the
// calls of the others.
constexpr size_t kTracedCalls = 4096;
// Keyed by the routine's address in the game. An entry comes into being with the first call, so a
// routine that was not called has none.
std::map<uint32_t, RoutineLog> gLog;
std::deque<TracedCall> gTrace;
// Number of the latest call, counted over the routines together. It also advances while details
// are off, so the numbers in the trace can have gaps.
uint32_t gSequence;
bool gDetailsKept = true;  // off: calls are counted only (SetCallDetailsKept)

// The log stores arguments as 32-bit words: a pointer goes in as its address, and what it points
// to is not kept.
uint32_t A(const void* pointer) { return AddressOf(pointer); }
// Keeps the bits of a signed argument, so -1 appears in the log as 0xFFFFFFFF.
uint32_t U(int32_t value) { return static_cast<uint32_t>(value); }

// ---- Streaming (streaming.cpp) ----------------------------------------------------------------
// The partner of a linked upgrade (the other side skirt), or -1.
int32_t LinkedPartner(int32_t model) {
  // Searches the linked list at its fixed place in game memory, through the same function that
  // answers the game's own find-other-upgrade routine. WriteGameData fills that list, so it must
  // have run before.
  return vehicle_models::FindOtherUpgrade(GameAt<void>(addr::kLinkedUpgradeList), model);
}
// True only when the upgrade and its linked partner, if any, are both loaded.
uint32_t SIM_CDECL IsUpgradeModelLoaded(int32_t model) {
  RecordCall(addr::kIsUpgradeModelLoaded, 0, {U(model)});
  int32_t partner = LinkedPartner(model);
  // A negative partner means the upgrade has no pair; its own state then decides alone.
  return ByteResult(StreamIsLoaded(model) && (partner < 0 || StreamIsLoaded(partner)));
}
void SIM_CDECL RequestModel(int32_t model, int32_t flags) {
  RecordCall(addr::kRequestModel, 0, {U(model), U(flags)});
  StreamRequest(model, flags);
}
void SIM_CDECL RequestUpgradeModel(int32_t model, int32_t flags) {
  RecordCall(addr::kRequestUpgradeModel, 0, {U(model), U(flags)});
  // Goes straight to the streaming code and not through RequestModel above, so one upgrade request
  // leaves one entry in the log and none under kRequestModel.
  StreamRequest(model, flags);
  int32_t partner = LinkedPartner(model);
  // The partner is requested with the same flags, because IsUpgradeModelLoaded stays false until
  // both halves of a pair are loaded.
  if (partner >= 0) StreamRequest(partner, flags);
}
void SIM_CDECL SetModelDeletable(int32_t model) {
  RecordCall(addr::kSetModelDeletable, 0, {U(model)});
  StreamSetDeletable(model);
}
void SIM_CDECL LoadAllRequestedModels(uint32_t onlyPriority) {
  // The priority flag reaches the log but not the loader, so its value makes no difference to what
  // StreamLoadAll does.
  RecordCall(addr::kLoadAllRequestedModels, 0, {onlyPriority});
  StreamLoadAll();
}
void SIM_CDECL LoadScene(const float* point) {
  // The point is given twice on purpose: as an address among the arguments, and as the pointer
  // from which RecordCall copies the coordinates. The caller's vector may have changed or be gone
  // when the log is read.
  RecordCall(addr::kLoadScene, 0, {A(point)}, point);
  StreamLoadScene();
}
void SIM_CDECL LoadSceneCollision(const float* point) {
  RecordCall(addr::kLoadSceneCollision, 0, {A(point)}, point);
  StreamLoadSceneCollision();
}
void SIM_CDECL RequestCollision(const float* position, int32_t area) {
  RecordCall(addr::kRequestCollision, 0, {A(position), U(area)}, position);
  CollisionRequest(position, area);
}
uint32_t SIM_CDECL HasCollisionLoaded(const float* position, int32_t area) {
  RecordCall(addr::kHasCollisionLoaded, 0, {A(position), U(area)}, position);
  return ByteResult(CollisionLoaded(position, area));
}

// ---- Collision and world queries (ground.cpp) ------------------------------------------------
int32_t SIM_CDECL ProcessColModels(const void* matrixA, void* colA, const void* matrixB, void* colB,
                                   void* sphereHits, void* lineHits, float* maxTouch, uint32_t returnAll) {
  RecordCall(addr::kProcessColModels, 0,
             {A(matrixA), A(colA), A(matrixB), A(colB), A(sphereHits), A(lineHits), A(maxTouch), returnAll});
  // The matrices, models and sphere buffer take part in the answer; lineHits, maxTouch and
  // returnAll are just logged, so nothing is written through the first two.
  return ContactPoints(static_cast<const float*>(matrixA), colA, static_cast<const float*>(matrixB), colB,
                       sphereHits);
}
uint32_t SIM_CDECL ProcessVerticalLine(const float* origin, float endZ, void* outPoint, void** outEntity,
                                       uint32_t buildings, uint32_t vehicles, uint32_t peds, uint32_t objects,
                                       uint32_t dummies, uint32_t seeThrough, void* outPoly) {
  RecordCall(addr::kWorldProcessVerticalLine, 0,
             {A(origin), Bits(endZ), A(outPoint), A(outEntity), buildings, vehicles, peds, objects, dummies,
              seeThrough, A(outPoly)},
             origin);
  // Of the entity switches the probe receives buildings alone. The remaining ones, seeThrough and
  // outPoly can be checked in the log but do not alter the result.
  return ByteResult(VerticalProbe(origin, endZ, outPoint, outEntity, buildings));
}
void SIM_CDECL FindObjectsColliding(const float* point, float radius, uint32_t only2D, int16_t* outCount,
                                    uint32_t maxCount, void** outList, uint32_t buildings, uint32_t vehicles,
                                    uint32_t peds, uint32_t objects, uint32_t dummies) {
  RecordCall(addr::kWorldFindObjectsColliding, 0,
             {A(point), Bits(radius), only2D, A(outCount), maxCount, A(outList), buildings, vehicles, peds, objects,
              dummies},
             point);
  // Flags are tested by their low byte, since a caller may leave rubbish above it: 0xCCCCCC00
  // counts as false and 0xCCCCCC01 as true. The log keeps the full word as it was passed.
  int16_t count = FindEntitiesNear(point, radius, (only2D & 0xFF) != 0, maxCount, outList, (vehicles & 0xFF) != 0,
                                   (peds & 0xFF) != 0);
  // The count is optional for the caller; the list has been handled by the search before this
  // test.
  if (outCount) *outCount = count;
}
void* SIM_CDECL FindSmallestZone(const float* point, uint32_t flag) {
  RecordCall(addr::kFindSmallestZone, 0, {A(point), flag}, point);
  return FindZoneRecord(point);
}

// ---- Entities and placement ------------------------------------------------------------------
void SIM_THISCALL PlaceableSetPosition(void* self, float x, float y, float z) {
  RecordCall(addr::kPlaceableSetPosition, A(self), {Bits(x), Bits(y), Bits(z)});
  SetEntityPosition(self, x, y, z);
}
void SIM_THISCALL PlaceableSetHeading(void* self, float radians) {
  RecordCall(addr::kPlaceableSetHeading, A(self), {Bits(radians)});
  SetEntityHeading(self, radians);
}
// Has no effect beyond its log entry, unlike the frame update below, which also refreshes the
// vehicle's frame.
void SIM_THISCALL EntityUpdateRwMatrix(void* self) { RecordCall(addr::kEntityUpdateRwMatrix, A(self), {}); }
void SIM_THISCALL EntityUpdateRwFrame(void* self) {
  RecordCall(addr::kEntityUpdateRwFrame, A(self), {});
  RefreshVehicleFrame(self);
}
uint32_t SIM_CDECL IsEntityPointerValid(const void* entity) {
  RecordCall(addr::kIsEntityPointerValid, 0, {A(entity)});
  return ByteResult(IsLiveAddress(entity) ? 1 : 0);
}
uint32_t SIM_THISCALL EntityIsVisible(void* self) {
  RecordCall(addr::kEntityIsVisible, A(self), {});
  return ByteResult(IsVisibleRoutine(self) ? 1 : 0);
}
void SIM_THISCALL RegisterReferenceRoutine(void* self, void** variable) {
  // Logs where the caller's pointer variable lies, not the entity it holds. That address is what
  // pairs a registration with its later clean-up.
  RecordCall(addr::kRegisterReference, A(self), {A(variable)});
  RegisterReference(self, variable);
}
void SIM_THISCALL CleanUpOldReference(void* self, void** variable) {
  RecordCall(addr::kCleanUpOldReference, A(self), {A(variable)});
  UnregisterReference(self, variable);
}
void SIM_CDECL WorldAdd(void* entity) {
  RecordCall(addr::kWorldAdd, 0, {A(entity)});
  SetInWorld(entity, true);
}
void SIM_CDECL WorldRemove(void* entity) {
  RecordCall(addr::kWorldRemove, 0, {A(entity)});
  SetInWorld(entity, false);
}

// ---- Vehicles ----------------------------------------------------------------------------------
void* SIM_CDECL NewVehicleForModel(int32_t model, uint32_t createdBy) {
  RecordCall(addr::kNewVehicleForModel, 0, {U(model), createdBy});
  // Masks the slot to the byte the game would read, while the log entry above keeps the caller's
  // whole word.
  return NewGameVehicle(model, createdBy & 0xFF);
}
void SIM_CDECL PossiblyRemoveVehicle(void* vehicle) {
  // DriveTrailerSite ends up here as long as the site still holds its original call: the stub
  // pushes the vehicle again, calls the game address, and the jump there leads to this function.
  RecordCall(addr::kPossiblyRemoveVehicle, 0, {A(vehicle)});
  PossiblyRemoveVehicleRoutine(vehicle);
}
void* SIM_CDECL CreateCarForScript(int32_t model, float x, float y, float z, uint32_t missionCleanup) {
  // The position is logged as float bits; Call::FloatArg turns them back, with x at index 1
  // because the model comes first. The clean-up flag goes no further than the log.
  RecordCall(addr::kCreateCarForScript, 0, {U(model), Bits(x), Bits(y), Bits(z), missionCleanup});
  return CreateTemporaryVehicle(model, x, y, z);
}
int32_t SIM_CDECL PoolVehicleHandle(void* vehicle) {
  RecordCall(addr::kPoolVehicleHandle, 0, {A(vehicle)});
  return VehicleHandle(vehicle);
}
uint32_t SIM_THISCALL IsComponentPresent(void* self, int32_t component) {
  RecordCall(addr::kIsComponentPresent, A(self), {U(component)});
  return ByteResult(ComponentPresentRoutine(self, component) ? 1 : 0);
}
void SIM_THISCALL FixDoor(void* self, int32_t node, int32_t door) {
  RecordCall(addr::kFixDoor, A(self), {U(node), U(door)});
  FixDoorRoutine(self, node, door);
}
void SIM_THISCALL DoNitroEffect(void* self, float power) { RecordCall(addr::kDoNitroEffect, A(self), {Bits(power)}); }
void SIM_THISCALL StopNitroEffect(void* self) { RecordCall(addr::kStopNitroEffect, A(self), {}); }
void SIM_THISCALL NitrousControl(void* self, uint32_t boost) {
  // For a call from a placed nitro site, self is the ECX the stub received and left untouched.
  // This routine pops its one argument itself, which is why that stub has no stack correction
  // after the call, while the cdecl trailer stub has one.
  RecordCall(addr::kNitrousControl, A(self), {boost});
  NitrousControlRoutine(self, boost);
}
void* SIM_THISCALL SpawnFlyingComponent(void* self, int32_t node, uint32_t collisionType) {
  RecordCall(addr::kSpawnFlyingComponent, A(self), {U(node), collisionType});
  return SpawnFlyingComponentRoutine(self, node, collisionType);
}
void SIM_THISCALL PopDoor(void* self, int32_t node, int32_t door, uint32_t showEffect) {
  RecordCall(addr::kPopDoor, A(self), {U(node), U(door), showEffect});
  // showEffect is not handed on, so a door comes off the same way with or without the effect; a
  // test that cares about the flag has to read it from the log.
  PopDoorRoutine(self, node, door);
}
// The four arguments have no influence on the explosion, yet they must stay in the signature. The
// callee pops them, 16 bytes in total, and with one parameter fewer the caller's stack would be
// off by four bytes on return.
void SIM_THISCALL BlowUpCarCutscene(void* self, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  RecordCall(addr::kBlowUpCarCutscene, A(self), {a, b, c, d});
  BlowUpRoutine(self);
}
void SIM_THISCALL SetWheelStatus(void* self, int32_t wheel, uint32_t status) {
  RecordCall(addr::kSetWheelStatus, A(self), {U(wheel), status});
  SetWheelStatusRoutine(self, wheel, status);
}
void SIM_THISCALL SetEngineStatus(void* self, uint32_t status) {
  RecordCall(addr::kSetEngineStatus, A(self), {status});
  SetEngineStatusRoutine(self, status);
}
uint32_t SIM_THISCALL GetEngineStatus(void* self) {
  RecordCall(addr::kGetEngineStatus, A(self), {});
  return GetEngineStatusRoutine(self);
}
int32_t SIM_THISCALL GetRemapIndex(void* self) {
  RecordCall(addr::kGetRemapIndex, A(self), {});
  return VehicleRemap(self);
}
void SIM_THISCALL SetRemap(void* self, int32_t index) {
  RecordCall(addr::kSetRemap, A(self), {U(index)});
  SetVehicleRemap(self, index);
}
void SIM_CDECL DestroyVehicleAndOccupants(void* vehicle) {
  RecordCall(addr::kDestroyVehicleAndOccupants, 0, {A(vehicle)});
  DestroyVehicle(vehicle);
}
void SIM_THISCALL SetCreatedBy(void* self, int32_t createdBy) {
  RecordCall(addr::kSetCreatedBy, A(self), {U(createdBy)});
  SetVehicleCreatedByRoutine(self, createdBy);
}
void SIM_THISCALL AddVehicleUpgradeRoutine(void* self, int32_t model) {
  RecordCall(addr::kAddVehicleUpgrade, A(self), {U(model)});
  AddVehicleUpgrade(self, model);
}

// ---- Model information ---------------------------------------------------------------------------
void* SIM_CDECL ModelInfoByName(const char* name, int32_t* outId) {
  RecordCall(addr::kModelInfoByName, 0, {A(name), A(outId)});
  return ModelRecordByName(name, outId);
}
// One body for the model kind queries. The address is a template parameter because the game passes
// nothing that tells the queries apart, and each instance must log under its own routine.
template <uint32_t kAddress, ModelKind kKind>
uint32_t SIM_CDECL ModelIs(int32_t model) {
  RecordCall(kAddress, 0, {U(model)});
  // The kinds are compared for equality and do not include one another: a model of kind Quad gets
  // a yes from the quad bike query and a no from the car query.
  return ByteResult(KindOfModel(model) == kKind ? 1 : 0);
}
uint32_t SIM_THISCALL FindOtherUpgrade(void* self, uint32_t upgrade) {
  RecordCall(addr::kFindOtherUpgrade, A(self), {upgrade});
  // Searches the list the caller passed in ECX, whereas LinkedPartner uses the fixed address. The
  // whole 32-bit word serves as the model number here, without masking.
  return WordResult(vehicle_models::FindOtherUpgrade(self, static_cast<int32_t>(upgrade)));
}
int32_t SIM_THISCALL NumberOfRemaps(void* self) {
  RecordCall(addr::kNumberOfRemaps, A(self), {});
  return vehicle_models::NumberOfRemaps(self);
}
int32_t SIM_CDECL WheelUpgradesInSet(int32_t set) {
  RecordCall(addr::kWheelUpgradesInSet, 0, {U(set)});
  return vehicle_models::WheelUpgradesInSet(set);
}
int32_t SIM_CDECL WheelUpgradeOfSet(int32_t set, int32_t index) {
  RecordCall(addr::kWheelUpgradeOfSet, 0, {U(set), U(index)});
  return vehicle_models::WheelUpgradeOfSet(set, index);
}

// ---- Game, player, pads, text -------------------------------------------------------------------
void SIM_CDECL GameProcess() {
  // Logged before the frame's work starts, so calls made from within OnGameProcess get higher
  // sequence numbers than the frame itself, and GameProcessRuns already includes the frame that is
  // running.
  RecordCall(addr::kGameProcess, 0, {});
  OnGameProcess();
}
uint32_t SIM_CDECL CanSeeOutsideFromArea() {
  RecordCall(addr::kCanSeeOutsideFromArea, 0, {});
  return ByteResult(ExteriorVisible());
}
// One block stands for the pad whatever number is asked for. Its bytes do not carry the buttons:
// the pad routines below take them from Pad(), so changing this block does not press anything.
uint8_t gPad[0x200];
void* SIM_CDECL GetPad(int32_t number) {
  RecordCall(addr::kGetPad, 0, {U(number)});
  return gPad;
}
// The object is logged but not consulted, so a wrong pad pointer shows up in the log and not in
// the answer. The other pad queries work the same way.
uint32_t SIM_THISCALL PadLookLeft(void* self) {
  RecordCall(addr::kPadLookLeft, A(self), {});
  return ByteResult(Pad().lookLeft ? 1 : 0);
}
uint32_t SIM_THISCALL PadLookRight(void* self) {
  RecordCall(addr::kPadLookRight, A(self), {});
  return ByteResult(Pad().lookRight ? 1 : 0);
}
uint32_t SIM_THISCALL PadLookBehindForCar(void* self) {
  RecordCall(addr::kPadLookBehindForCar, A(self), {});
  return ByteResult(Pad().lookBehind ? 1 : 0);
}
uint32_t SIM_THISCALL PadCarGunFired(void* self) {
  RecordCall(addr::kPadCarGunFired, A(self), {});
  // A 16-bit result, unlike the look queries above, which answer with a byte; the caller may rely
  // on the low 16 bits.
  return WordResult(Pad().carGunFired ? 1 : 0);
}
// The player routines answer for player -1 (the current one) and 0.
bool IsLocalPlayer(int32_t player) { return player == -1 || player == 0; }
// Player numbers other than -1 and 0 get null. includeRemote does not influence which vehicle is
// returned.
void* SIM_CDECL FindPlayerVehicle(int32_t player, uint32_t includeRemote) {
  RecordCall(addr::kFindPlayerVehicle, 0, {U(player), includeRemote});
  return IsLocalPlayer(player) ? PlayerVehicle() : nullptr;
}
void* SIM_CDECL FindPlayerPed(int32_t player) {
  RecordCall(addr::kFindPlayerPed, 0, {U(player)});
  return IsLocalPlayer(player) ? Player() : nullptr;
}
const float* SIM_CDECL FindPlayerCentreOfWorld(int32_t player) {
  RecordCall(addr::kFindPlayerCentreOfWorld, 0, {U(player)});
  // The game reads the player character's position without a test.
  if (IsLocalPlayer(player) && !Player()) CrashAsTheGame("find player centre of world (0x56E250) without a player character");
  // Null has two causes here: a player number other than -1 and 0, or a position that is being
  // withheld, which lets a scenario have a player character without a centre of world.
  return IsLocalPlayer(player) && !PlayerPositionWithheld() ? PlayerPositionVector() : nullptr;
}
void SIM_CDECL SetHelpMessage(const char* text, uint32_t quick, uint32_t permanent, uint32_t addToBrief) {
  // The text is logged as an address, so its wording has to be taken from what SetLastMessage
  // receives; the three flags are found in the log alone.
  RecordCall(addr::kSetHelpMessage, 0, {A(text), quick, permanent, addToBrief});
  SetLastMessage(text);
}
const char* SIM_THISCALL TextGet(void* self, const char* key) {
  RecordCall(addr::kTextGet, A(self), {A(key)});
  // A lookup on a wrong object is noted as an anomaly but still answered, since the text depends
  // on the key and not on self.
  if (AddressOf(self) != addr::kTextObject) NoteAnomaly("text lookup on " + std::to_string(AddressOf(self)) + ", which is not the game's text object");
  return GameTextFor(key);
}

// ---- Shadows (shadows.cpp) ---------------------------------------------------------------------------
Vec3 ShadowPosition(const float* position) {
  // A null position is noted and replaced by the origin, so the call still goes on to store a
  // shadow. RecordCall accepts the null too and then leaves the logged point unset.
  if (!position) {
    NoteAnomaly("shadow stored without a position");
    return Vec3{0, 0, 0};
  }
  return Vec3{position[0], position[1], position[2]};
}
void SIM_CDECL AddPermanentShadow(uint32_t type, void* texture, const float* position, float topX, float topY,
                                  float rightX, float rightY, uint32_t intensity, uint32_t r, uint32_t g, uint32_t b,
                                  float zDistance, uint32_t time, float scale) {
  RecordCall(addr::kAddPermanentShadow, 0,
             {type, A(texture), A(position), Bits(topX), Bits(topY), Bits(rightX), Bits(rightY), intensity, r, g, b,
              Bits(zDistance), time, Bits(scale)},
             position);
  // The last five fields are placeholders. Distance, time and scale of a permanent shadow travel
  // as separate arguments, and the fields for water, realtime shadow and buildings have no
  // counterpart in this call.
  Shadow shape = {type & 0xFF, A(texture), ShadowPosition(position), topX, topY, rightX, rightY, intensity, r, g, b, 0.0f, 0, 0.0f, 0, 0};
  // The qualifier selects the function declared directly in sim; the routine being defined here
  // has the same name inside the unnamed namespace.
  sim::AddPermanentShadow(shape, zDistance, time, scale);
}
void SIM_CDECL StoreShadowToBeRendered(uint32_t type, void* texture, const float* position, float topX, float topY,
                                       float rightX, float rightY, uint32_t intensity, uint32_t r, uint32_t g,
                                       uint32_t b, float zDistance, uint32_t drawOnWater, float scale,
                                       void* realtimeShadow, uint32_t drawOnBuildings) {
  RecordCall(addr::kStoreShadowToBeRendered, 0,
             {type, A(texture), A(position), Bits(topX), Bits(topY), Bits(rightX), Bits(rightY), intensity, r, g, b,
              Bits(zDistance), drawOnWater, Bits(scale), A(realtimeShadow), drawOnBuildings},
             position);
  // The values are matched to the fields by position, so a change to the order of the fields in
  // Shadow must be repeated here and in AddPermanentShadow.
  Shadow shadow = {type & 0xFF, A(texture), ShadowPosition(position), topX, topY, rightX, rightY, intensity, r, g, b,
                   zDistance, drawOnWater, scale, A(realtimeShadow), drawOnBuildings};
  sim::StoreShadow(shadow);
}

// Ties an address in the game to the function that answers there and to the name used in reports.
struct Routine {
  uint32_t address;
  const char* name;
  const void* implementation;
};
// Turns functions of differing signatures and calling conventions into one pointer type so that
// they fit in one table. This discards the type: the compiler does not notice when an
// implementation's convention or argument list differs from what callers of the address use.
template <typename Fn>
const void* Impl(Fn* function) {
  return reinterpret_cast<const void*>(function);
}

// A new routine needs a row here to be reachable; at an address without a jump the filler bytes
// remain and execution stops. Addresses must be unique and at least five bytes apart, because each
// jump takes five bytes and a later row overwrites an earlier one. Otherwise the order of the rows
// does not matter to the jumps.
const Routine kRoutines[] = {
    {addr::kIsUpgradeModelLoaded, "streaming: has vehicle upgrade loaded", Impl(&IsUpgradeModelLoaded)},
    {addr::kRequestModel, "streaming: request model", Impl(&RequestModel)},
    {addr::kRequestUpgradeModel, "streaming: request vehicle upgrade", Impl(&RequestUpgradeModel)},
    {addr::kSetModelDeletable, "streaming: set model is deletable", Impl(&SetModelDeletable)},
    {addr::kLoadAllRequestedModels, "streaming: load all requested models", Impl(&LoadAllRequestedModels)},
    {addr::kLoadScene, "streaming: load scene", Impl(&LoadScene)},
    {addr::kLoadSceneCollision, "streaming: load scene collision", Impl(&LoadSceneCollision)},
    {addr::kRequestCollision, "collision store: request collision", Impl(&RequestCollision)},
    {addr::kHasCollisionLoaded, "collision store: has collision loaded", Impl(&HasCollisionLoaded)},
    {addr::kProcessColModels, "collision: process col models", Impl(&ProcessColModels)},
    {addr::kPlaceableSetPosition, "placeable: set position", Impl(&PlaceableSetPosition)},
    {addr::kNewVehicleForModel, "car control: new vehicle for a model", Impl(&NewVehicleForModel)},
    {addr::kPossiblyRemoveVehicle, "car control: possibly remove vehicle", Impl(&PossiblyRemoveVehicle)},
    {addr::kCreateCarForScript, "car control: create car for script", Impl(&CreateCarForScript)},
    {addr::kPlaceableSetHeading, "placeable: set heading", Impl(&PlaceableSetHeading)},
    {addr::kEntityUpdateRwMatrix, "entity: update RW matrix", Impl(&EntityUpdateRwMatrix)},
    {addr::kModelInfoByName, "model info: look up by name", Impl(&ModelInfoByName)},
    {addr::kModelIsBoat, "model info: is boat", Impl(&ModelIs<addr::kModelIsBoat, ModelKind::Boat>)},
    {addr::kModelIsCar, "model info: is car", Impl(&ModelIs<addr::kModelIsCar, ModelKind::Car>)},
    {addr::kModelIsTrain, "model info: is train", Impl(&ModelIs<addr::kModelIsTrain, ModelKind::Train>)},
    {addr::kModelIsHeli, "model info: is helicopter", Impl(&ModelIs<addr::kModelIsHeli, ModelKind::Heli>)},
    {addr::kModelIsPlane, "model info: is plane", Impl(&ModelIs<addr::kModelIsPlane, ModelKind::Plane>)},
    {addr::kModelIsBike, "model info: is bike", Impl(&ModelIs<addr::kModelIsBike, ModelKind::Bike>)},
    {addr::kModelIsMonsterTruck, "model info: is monster truck",
     Impl(&ModelIs<addr::kModelIsMonsterTruck, ModelKind::MonsterTruck>)},
    {addr::kModelIsQuadBike, "model info: is quad bike", Impl(&ModelIs<addr::kModelIsQuadBike, ModelKind::Quad>)},
    {addr::kModelIsBmx, "model info: is BMX", Impl(&ModelIs<addr::kModelIsBmx, ModelKind::Bmx>)},
    {addr::kModelIsTrailer, "model info: is trailer", Impl(&ModelIs<addr::kModelIsTrailer, ModelKind::Trailer>)},
    {addr::kFindOtherUpgrade, "linked upgrade list: find other upgrade", Impl(&FindOtherUpgrade)},
    {addr::kNumberOfRemaps, "vehicle model info: number of remaps", Impl(&NumberOfRemaps)},
    {addr::kWheelUpgradesInSet, "vehicle model info: number of wheel upgrades", Impl(&WheelUpgradesInSet)},
    {addr::kWheelUpgradeOfSet, "vehicle model info: wheel upgrade of a set", Impl(&WheelUpgradeOfSet)},
    {addr::kEntityUpdateRwFrame, "entity: update RW frame", Impl(&EntityUpdateRwFrame)},
    {addr::kIsEntityPointerValid, "is entity pointer valid", Impl(&IsEntityPointerValid)},
    {addr::kEntityIsVisible, "entity: is visible", Impl(&EntityIsVisible)},
    {addr::kGameProcess, "game: process", Impl(&GameProcess)},
    {addr::kCanSeeOutsideFromArea, "game: can see outside from current area", Impl(&CanSeeOutsideFromArea)},
    {addr::kGetPad, "pad: get pad", Impl(&GetPad)},
    {addr::kPadLookLeft, "pad: look left", Impl(&PadLookLeft)},
    {addr::kPadLookRight, "pad: look right", Impl(&PadLookRight)},
    {addr::kPadLookBehindForCar, "pad: look behind for car", Impl(&PadLookBehindForCar)},
    {addr::kPadCarGunFired, "pad: car gun fired", Impl(&PadCarGunFired)},
    {addr::kPoolVehicleHandle, "pools: vehicle handle", Impl(&PoolVehicleHandle)},
    {addr::kWorldAdd, "world: add entity", Impl(&WorldAdd)},
    {addr::kWorldRemove, "world: remove entity", Impl(&WorldRemove)},
    {addr::kWorldProcessVerticalLine, "world: process vertical line", Impl(&ProcessVerticalLine)},
    {addr::kWorldFindObjectsColliding, "world: find objects colliding", Impl(&FindObjectsColliding)},
    {addr::kFindPlayerVehicle, "find player vehicle", Impl(&FindPlayerVehicle)},
    {addr::kFindPlayerPed, "find player ped", Impl(&FindPlayerPed)},
    {addr::kFindPlayerCentreOfWorld, "find player centre of world", Impl(&FindPlayerCentreOfWorld)},
    {addr::kCleanUpOldReference, "entity: clean up old reference", Impl(&CleanUpOldReference)},
    {addr::kRegisterReference, "entity: register reference", Impl(&RegisterReferenceRoutine)},
    {addr::kFindSmallestZone, "zones: find smallest zone for position", Impl(&FindSmallestZone)},
    {addr::kSetHelpMessage, "hud: set help message", Impl(&SetHelpMessage)},
    {addr::kTextGet, "text: get", Impl(&TextGet)},
    {addr::kIsComponentPresent, "automobile: is component present", Impl(&IsComponentPresent)},
    {addr::kFixDoor, "automobile: fix door", Impl(&FixDoor)},
    {addr::kDoNitroEffect, "automobile: do nitro effect", Impl(&DoNitroEffect)},
    {addr::kStopNitroEffect, "automobile: stop nitro effect", Impl(&StopNitroEffect)},
    {addr::kNitrousControl, "automobile: nitrous control", Impl(&NitrousControl)},
    {addr::kSpawnFlyingComponent, "automobile: spawn flying component", Impl(&SpawnFlyingComponent)},
    {addr::kPopDoor, "automobile: pop door", Impl(&PopDoor)},
    {addr::kBlowUpCarCutscene, "automobile: blow up car (cutscene form)", Impl(&BlowUpCarCutscene)},
    {addr::kSetWheelStatus, "damage manager: set wheel status", Impl(&SetWheelStatus)},
    {addr::kSetEngineStatus, "damage manager: set engine status", Impl(&SetEngineStatus)},
    {addr::kGetEngineStatus, "damage manager: get engine status", Impl(&GetEngineStatus)},
    {addr::kGetRemapIndex, "vehicle: get remap index", Impl(&GetRemapIndex)},
    {addr::kSetRemap, "vehicle: set remap", Impl(&SetRemap)},
    {addr::kDestroyVehicleAndOccupants, "vehicle: destroy vehicle with driver and passengers",
     Impl(&DestroyVehicleAndOccupants)},
    {addr::kSetCreatedBy, "vehicle: set created-by", Impl(&SetCreatedBy)},
    {addr::kAddVehicleUpgrade, "vehicle: add upgrade", Impl(&AddVehicleUpgradeRoutine)},
    {addr::kAddPermanentShadow, "shadows: add permanent shadow", Impl(&AddPermanentShadow)},
    {addr::kStoreShadowToBeRendered, "shadows: store shadow to be rendered", Impl(&StoreShadowToBeRendered)},
};

}  // namespace

// Expects the game span to be writable and already filled, since filling it afterwards would wipe
// the jumps out. BuildGameMemory keeps that order and flushes the instruction cache once the
// remaining code is in place.
void WriteRoutineJumps() {
  for (const Routine& routine : kRoutines) {
    uint8_t* code = GameAt<uint8_t>(routine.address);
    // The processor adds the displacement to the address after the five-byte jump. From 0x424F80
    // to a function at 0xC60000, for example, it is 0xC60000 - 0x424F80 - 5 = 0x83B07B. For a
    // target below the routine the unsigned subtraction wraps round, which gives the right
    // negative value.
    uint32_t displacement = AddressOf(routine.implementation) - routine.address - 5;
    // A jump and not a call: the return address, the stack arguments and ECX stay as the caller
    // left them, so the implementation receives them directly and returns straight to the caller.
    code[0] = 0xE9;
    // Copied bytewise because the operand starts one byte after the routine's address and need not
    // be aligned.
    memcpy(code + 1, &displacement, 4);
  }
  // Data written into the pad block in one scenario must not be seen in the next one.
  memset(gPad, 0, sizeof gPad);
}

void ClearCallLog() {
  gLog.clear();
  gTrace.clear();
  // Numbering starts again at 1, so a number taken from LastCallSequence before the clearing must
  // not be used with CallTrace afterwards.
  gSequence = 0;
  // Details come back on here, so a scenario that switched them off does not silence the log of
  // the one after it.
  gDetailsKept = true;
}

// Meant for stretches with very many calls. While off, CallCount and LastCallSequence still
// advance, but Calls and CallTrace go on showing what was kept earlier, without a sign that newer
// calls exist.
void SetCallDetailsKept(bool kept) { gDetailsKept = kept; }

// Called first thing by the routines above, before they do their work, so a call is on record even
// if the work then fails. The trace therefore shows calls in the order they were entered: an outer
// call comes before those it causes.
void RecordCall(uint32_t routine, uint32_t self, std::initializer_list<uint32_t> args, const float* point) {
  RoutineLog& log = gLog[routine];
  ++log.count;
  ++gSequence;
  // The return comes after both counters, which is what keeps the counts right while details are
  // off.
  if (!gDetailsKept) return;
  // The arguments are copied into a vector because the array behind an initializer list ends with
  // the caller's statement.
  Call call{self, std::vector<uint32_t>(args)};
  call.sequence = gSequence;
  // Routines without a position, and callers that pass a null one, leave the point as Call
  // initialises it.
  if (point) memcpy(call.point, point, sizeof call.point);
  log.last.push_back(call);
  if (log.last.size() > kKeptCalls) log.last.pop_front();
  // The trace gets a copy of its own, so a call dropped from the routine's list can still be found
  // in the trace, and the other way round.
  gTrace.push_back(TracedCall{routine, call});
  if (gTrace.size() > kTracedCalls) gTrace.pop_front();
}

// Returns the calls numbered first or higher, oldest first. To see what a step caused, take
// LastCallSequence before it and pass that plus one: after 10 calls, 11 leaves the earlier ones
// out. Calls already pushed out of the trace are missing without notice.
std::vector<TracedCall> CallTrace(uint32_t first) {
  std::vector<TracedCall> calls;
  for (const TracedCall& traced : gTrace) {
    if (traced.call.sequence >= first) calls.push_back(traced);
  }
  return calls;
}

// Zero when nothing has been recorded since the last ClearCallLog.
uint32_t LastCallSequence() { return gSequence; }

// Matches just the first byte of a routine; an address further inside it gives null, as does an
// unknown one. RoutineName is the variant that can be printed without a test.
const char* FindRoutineName(uint32_t address) {
  for (const Routine& routine : kRoutines) {
    if (routine.address == address) return routine.name;
  }
  return nullptr;
}

float Call::FloatArg(size_t index) const {
  float value = 0;
  // Reads the stored bits as a float without converting: the word 0x3F800000 gives 1.0, but an
  // integer argument 1 gives a tiny number, not 1.0. An index past the arguments gives 0, which
  // looks the same as a logged 0.0.
  if (index < args.size()) memcpy(&value, &args[index], 4);
  return value;
}

uint32_t CallCount(uint32_t routine) {
  // Looks the entry up with find because the index operator would create one, and a query should
  // not alter the log.
  auto it = gLog.find(routine);
  return it == gLog.end() ? 0 : it->second.count;
}

// Returns copies, oldest first, that later calls do not change. After 100 detailed calls it holds
// numbers 37 to 100 of that routine, so use CallCount for totals and not the size of this list.
std::vector<Call> Calls(uint32_t routine) {
  auto it = gLog.find(routine);
  if (it == gLog.end()) return {};
  return std::vector<Call>(it->second.last.begin(), it->second.last.end());
}

const char* RoutineName(uint32_t routine) {
  const char* name = FindRoutineName(routine);
  return name ? name : "(no routine)";
}

// Lists the addresses in table order, so a check that walks them covers a new row without being
// changed.
std::vector<uint32_t> RoutineAddresses() {
  std::vector<uint32_t> addresses;
  for (const Routine& routine : kRoutines) addresses.push_back(routine.address);
  return addresses;
}

// Counts entries into the process routine, whether they came through the main loop's call site or
// from a direct call, since the last ClearCallLog.
uint32_t GameProcessRuns() { return CallCount(addr::kGameProcess); }

}  // namespace sim
