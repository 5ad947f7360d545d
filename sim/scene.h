// What stands in the simulated world and how the game treats it: vehicles
// laid out as the game's (health, occupants, tow links, created-by codes),
// the vehicle pool and the car generators, model streaming and collision,
// the ground under the world, interiors, cutscenes and loading a saved game.
// The scenarios drive all of it; nothing moves on its own.
#pragma once

#include <stdint.h>

#include <vector>

#include "sim/sim.h"

namespace sim {

// ---- Vehicles and peds ---------------------------------------------------------------------
// Created-by codes: vehicles keep them at 0x4A4, peds at 0x484.
constexpr uint8_t kCreatedRandom = 1;
constexpr uint8_t kCreatedMission = 2;
constexpr uint8_t kCreatedParked = 3;
constexpr uint8_t kCreatedPermanent = 4;
constexpr float kFullHealth = 1000.0f;

// Vehicles and peds made by CreateVehicle and CreatePed stand in the world,
// created by traffic (random), with full health and nobody inside.
void SetCreatedBy(Entity* entity, uint8_t createdBy);
uint8_t CreatedBy(const Entity* entity);
void SetPlayerOwned(Entity* vehicle, bool owned);
bool PlayerOwned(const Entity* vehicle);
void SetHealth(Entity* vehicle, float health);
float Health(const Entity* vehicle);
void SetDriver(Entity* vehicle, Entity* ped);
void SetPassenger(Entity* vehicle, int seat, Entity* ped);  // seats 0..7
// One of the three bytes that count people getting in and out (index 0..2).
void SetBoarding(Entity* vehicle, int index, uint8_t value);
// The tractor tows the trailer (0x4C8 of the tractor, 0x4C4 of the trailer).
void LinkTow(Entity* tractor, Entity* trailer);
// The vehicle lets go of the one that tows it: both links are cleared.
void UnlinkTow(Entity* trailer);
Entity* TowedBy(const Entity* vehicle);
Entity* Towing(const Entity* vehicle);
void SetArea(Entity* entity, uint8_t area);
uint8_t AreaOf(const Entity* entity);
// Heading from the matrix (radians, atan2(-forward.x, forward.y)) and the up row.
float HeadingOf(const Entity* entity);
Vec3 UpOf(const Entity* entity);
// The entity is in the game's world lists (vehicles made by the game's
// vehicle routine are not until they are added).
bool InWorld(const Entity* entity);
// Live vehicles in the order they were created.
std::vector<Entity*> LiveVehicles();
// The entity is gone without the game clearing the variables registered for
// it, as when its memory is reused: pointers to it become stale.
void VanishEntity(Entity* entity);

// ---- Tuning on a vehicle: what the game's routines left on it ------------------------------
// Installed upgrades: the non-empty ones of the 15 int16 slots at 0x43A, in
// slot order. The game's add-upgrade routine (0x6E3290) fills them: it
// refuses a model that is no upgrade or is not loaded (an anomaly), a body
// part the car's model does not list, and any upgrade on a vehicle that is no
// car; a part of a kind already installed replaces it. Nitro sets the charge
// byte at 0x48A (1009: 2, 1008: 5, 1010: 10).
std::vector<int32_t> InstalledUpgrades(const Entity* vehicle);
bool HasUpgrade(const Entity* vehicle, int32_t upgrade);
// Installs an upgrade as the game's routine does, loading its model first.
void InstallUpgrade(Entity* vehicle, int32_t upgrade);
// The paint job index (0-based remap, -1 = none) the game's set-remap routine
// stored. The routine queues the paint job's texture dictionary (int16 at
// 0x59A); the get-remap routine (0x6D0B70) answers it only once the car has
// been rendered with it, -1 before. SetRemapIndex sets it as on a car the
// game has already drawn.
int32_t RemapIndexOf(const Entity* vehicle);
void SetRemapIndex(Entity* vehicle, int32_t index);
uint8_t NitroChargesOf(const Entity* vehicle);
// The four body colour bytes at 0x434..0x437 (channel 0..3).
uint8_t ColourOf(const Entity* vehicle, int channel);
void SetColour(Entity* vehicle, int channel, uint8_t colour);
// Bomb type: bits 0..2 of the byte at 0x4A8 (1 = timed).
uint8_t BombTypeOf(const Entity* vehicle);

// ---- Trailers -------------------------------------------------------------------------------
// Tow geometry of the simulated game (the team's own plain figures): the
// articulated trucks 403, 514, 515, the tow truck 525, the tractor 531, the
// tug 583, the utility van 552, the baggage car 485 and the baggage carts
// 606, 607 pull trailers (method 0xF0 with any mode); every other trailer
// offers a tow bar at its rear only with the model check (mode 1). Trailers
// have a coupling point (method 0xEC): the king pin 1 m behind the front of
// the semi trailers 435, 450, 584, 591, the draw bar 0.4 m ahead of the
// small ones. The attach (0xF4) links a free trailer to a free tractor and,
// asked to, moves the trailer's coupling onto the tow bar.
bool TowBarPoint(const Entity* tractor, bool modelCheck, Vec3* out);
bool CouplingPoint(const Entity* trailer, Vec3* out);
// Vehicles of the model made from now on lack the method-table entry at
// `offset` (0xD4, 0xEC, 0xF0, 0xF4, 0xF8).
void RemoveModelOperation(int32_t model, uint32_t offset);
// Frames: the game reads an articulated truck's tow bar (403, 514, 515) from
// a node of its frame, which follows a move or a turn only once 0x532B00
// brings it up to date (0x446F90 does not), or at the next frame's process.
// Idle trailers: every frame's process hitches a trailer that stands
// unhitched to any free tow bar (method 0xF0, mode 0) in its area that comes
// within 0.4 m of its coupling.
// The game's clean-up: while on, every frame's process passes every vehicle
// of the pool through the game's clean-up call (the last trailer call site,
// or the routine itself when the build has none), as the game does. The
// clean-up routine (0x424F80) deletes a vehicle created by traffic or
// parked, not locked (door lock at 0x4F8 at most 1), with nobody in it, when
// it is off screen (not visible, or in another area than the player) and
// farther than kCleanupRange (2D) from the player's centre of the world: his
// position, which inside an interior is the interior's own place. Off by
// default, since it deletes what a scenario may still want to look at.
constexpr float kCleanupRange = 170.0f;
void SetGameCleanup(bool on);

// ---- Car generators and the vehicle pool -------------------------------------------------------
// Makes the vehicle the one of an in-use car-generator record; returns the record index.
int AddCarGenerator(Entity* vehicle);
constexpr int kVehiclePoolSize = 110;
// A larger pool than the game's, for figures with hundreds of chains: call
// right after Start, before any vehicle exists (at most kLargestVehiclePool).
constexpr int kLargestVehiclePool = 1400;
void SetVehiclePoolSize(int size);
int FreeVehicleEntries();
// Occupies or frees pool entries that hold no vehicle until `free` entries
// are free (as far as the vehicles in it allow).
void SetFreeVehicleEntries(int free);
enum class PoolFault { None, NoPool, NoByteMap, ZeroSize, HugeSize };
void BreakVehiclePool(PoolFault fault);

// ---- Models: streaming and collision ------------------------------------------------------------
// A vehicle model is in memory (its record has its collision model) once it
// was requested and loaded, or a vehicle of it exists. Ped models always are.
bool IsModelLoaded(int32_t model);
void UnloadModel(int32_t model);
// 0: requested models load when the game loads all requested models, or with
// the next frame. Otherwise they load only once this much game time has
// passed since their request.
void SetModelLoadDelay(uint32_t ms);
// Overrides of a model's height above the road (method 0xD4) and of its
// collision model's bounding radius.
void SetModelHeightAboveRoad(int32_t model, float height);
void SetModelBoundingRadius(int32_t model, float radius);
// Override of the y extent of a model's collision box (offsets 4 and 16).
void SetModelBoxY(int32_t model, float minY, float maxY);
// While held, the model (an upgrade, or a texture dictionary 20000 + n) is
// requested but never loads.
void HoldModelLoading(int32_t model, bool held);
// The texture dictionary number of paint job p (1..4) of a vehicle model (the
// team's own numbering), -1 when the model has no such paint job; it streams
// as model number (model count + n), 20000 + n unless GameOptions set another
// count, and the streaming table at 0x408B25 marks it loaded.
int32_t PaintjobTxd(int32_t model, int32_t paintjob);
// Changes the texture dictionary the model's record lists for paint job p
// (a record of a modded game: 5000 and above cannot be streamed).
void SetPaintjobTxd(int32_t model, int32_t paintjob, uint16_t txd);
// The synchronous loads (load all requested models 0x40EA10, load scene
// 0x40EB70, load scene collision 0x40ED80) stall the game until the disk has
// delivered: each is charged msPerModel for every model it reads and the two
// scene loads msPerScene besides (2 and 30 ms unless set). The load scene
// also drops every request not yet loaded that is not kept (flag 2) and
// deletes the render objects of what is not drawn (SetUndrawnRenderObjects,
// 400 unless set). Calls counts the calls made from outside the routines.
struct SyncLoads {
  uint32_t calls = 0;
  uint32_t modelsRead = 0;
  uint32_t chargedMs = 0;
  uint32_t requestsDropped = 0;
  uint32_t renderObjectsDropped = 0;
};
void SetLoadCharges(uint32_t msPerModel, uint32_t msPerScene);
void SetUndrawnRenderObjects(uint32_t count);
// The loads of the last frame, of all frames since Start, and the number of
// frames that made at least one.
SyncLoads FrameSyncLoads();
SyncLoads TotalSyncLoads();
uint32_t FramesWithSyncLoads();
// Streaming memory: at most `models` models in memory at once (1000 unless
// set; 0: no limit). To load one more the game frees the oldest loaded model
// that no vehicle uses and that is not kept; a model requested with flag 2 is
// kept until the set-deletable routine (0x409C10) is called for it, whatever
// happens, game loads included. When nothing can be freed the load waits.
void SetStreamingBudget(int32_t models);
int32_t LoadedModelCount();
uint32_t RefusedLoads();
// The models kept by flag 2 right now.
std::vector<int32_t> PinnedModels();
// One of the game's own requests (flags 0).
void RequestModelAsGame(int32_t model);
// While held, no collision counts as loaded. Otherwise collision is loaded
// around the player (250 m, in the player's area) and wherever it was
// requested in an earlier frame.
void HoldCollision(bool held);

// ---- The ground -------------------------------------------------------------------------------------
// The ground is flat at 13 m unless set. A patch replaces it over its
// rectangle (later patches win): a plane through (centre, height) with the
// given slopes (metres of height per metre of x and y), or no ground at all.
struct GroundPatch {
  float minX, minY, maxX, maxY;
  float height;
  float slopeX = 0.0f, slopeY = 0.0f;
  bool solid = true;
  bool normalDown = false;  // the probe reports the normal pointing down
};
void SetGroundHeight(float height);
void AddGroundPatch(const GroundPatch& patch);
// Height of the ground at (x, y); false where there is none.
bool GroundAt(float x, float y, float* height);

// ---- Areas, cutscenes, saved games -------------------------------------------------------------------
// The player walks into interior `area` (1..255) at position: the player's
// area byte, the game's current area (0xB72914) and the entry/exit stack
// (0x96A7C4 = 1, its first entry pointing at nameKey) change.
void EnterInterior(uint8_t area, const Vec3& position, const char* nameKey = "GANG");
void LeaveInterior(const Vec3& position);
// Whether the outside can be seen from the current area (0x53C4A0) besides
// the area being 0; true by default.
void SetExteriorUsable(bool usable);
void SetCutsceneRunning(bool running);
// The player-position routine answers null while withheld.
void WithholdPlayerPosition(bool withheld);
// Loading a saved game: the world's entities and the player character go...
void BeginLoadingSave();
// ...and a new player character stands at Grove Street with the saved clock.
void FinishLoadingSave(uint32_t clock);

}  // namespace sim
