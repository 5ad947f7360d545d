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

// ---- Car generators and the vehicle pool -------------------------------------------------------
// Makes the vehicle the one of an in-use car-generator record; returns the record index.
int AddCarGenerator(Entity* vehicle);
constexpr int kVehiclePoolSize = 110;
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
