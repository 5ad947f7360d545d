// What the simulated game draws and breaks for the module: the shadow store
// the game renders each frame and the lasting ground shadows, the damage of a
// vehicle (the wreck, the damage manager, body parts thrown off), whether an
// entity is visible, the alarm, the nitro and the pad. Nothing happens on its
// own; the scenarios set the state and read what the module did.
#pragma once

#include <stdint.h>

#include <vector>

#include "sim/sim.h"

namespace sim {

// ---- Shadows -----------------------------------------------------------------------------------------
// One shadow as the shadow routines were given it.
struct Shadow {
  uint32_t type;
  uint32_t texture;
  Vec3 position;
  float frontX, frontY, sideX, sideY;
  uint32_t intensity, red, green, blue;  // the full argument words
  // Store routine only: zDistance, drawOnWater, scale, realtime shadow, drawOnBuildings.
  float zDistance;
  uint32_t drawOnWater;
  float scale;
  uint32_t realtimeShadow;
  uint32_t drawOnBuildings;
};
// The store of shadows to be rendered: a fixed number of places and the count
// at 0xC403DC. It is empty when the frame routine starts (the module's frame
// stage stores first); in the render that follows the frame routine the game
// stores its own shadows behind those, renders the store and empties it.
constexpr int kShadowStoreCapacity = 48;
// The store's places (until the next Start).
void SetShadowStoreCapacity(int capacity);
// Shadows the game stores itself in each render (0 by default): vehicles,
// peds, head-light pools at night. Those that find the store full are lost.
void SetGameShadowsPerFrame(uint32_t count);
// Of the game's own shadows, how many found the store full in the last
// render, and in all renders since Start.
uint32_t GameShadowsLostLastFrame();
uint32_t GameShadowsLost();
// Shadows already in the store when each frame routine starts, as another
// plug-in's frame hook would leave them (0 by default). A value of 0xFFFF or
// more leaves the count at 0xFFFF with nothing stored.
void SetShadowsStoredBeforeFrame(uint32_t count);
// How far the count moves for each stored shadow (1; other values make a
// store that does not behave as the game's).
void SetShadowStoreStep(uint32_t step);
// The shadows rendered at the end of the last frame, in the order stored.
const std::vector<Shadow>& RenderedShadows();
// Calls of the store routine since Start, whether they found a place or not
// (the game's own shadows not counted).
uint32_t ShadowStoreCalls();
// Textures: the game's two head-light shadow textures, "headlight" (0xC403F8)
// and "headlight1" (0xC403FC), and the blood pool texture (0xC40400) exist
// after Start; a missing one reads null.
void SetShadowTextures(bool headLights, bool headLights2, bool bloodPool);
uint32_t HeadLightsTexture();
uint32_t HeadLightsTexture2();
uint32_t BloodPoolTexture();

// Lasting ground shadows: each stays for its lifetime in game time. The game
// casts one only onto ground whose triangles reach above its position's z
// minus its z distance: a spot given no z distance above the ground is
// never seen.
struct PermanentShadow {
  Shadow shape;  // the store-only fields are 0
  float zDistance;
  uint32_t lifetime;
  float scale;
  uint32_t storedAt;  // game clock
  bool drawn;         // cast onto the ground (decided when it was stored)
};
constexpr int kPermanentShadowCapacity = 48;
// The lasting shadows that are still there.
const std::vector<PermanentShadow>& PermanentShadows();

// ---- Damage and body parts ------------------------------------------------------------------------
// Body parts by the game's component ids: doors 8 (right front), 9 (right
// rear), 10 (left front), 11 (left rear), bonnet 16, boot 17. A car made by
// the game has its bonnet, boot and doors (two-door models have no rear
// doors); other vehicles have none of these.
bool HasComponent(const Entity* vehicle, int component);
void SetComponent(Entity* vehicle, int component, bool present);
// Body parts thrown off the vehicle (each a flying part the game made).
std::vector<int> ThrownParts(const Entity* vehicle);
// How many times the game's wreck routine ran on the vehicle.
int WreckCount(const Entity* vehicle);
// The vehicle's status (bits 3..7 of byte 0x36): 4 parked, 5 wrecked, ...
uint8_t StatusOf(const Entity* vehicle);
uint32_t EngineStatus(const Entity* vehicle);
uint8_t WheelStatus(const Entity* vehicle, int wheel);
int32_t WreckState(const Entity* vehicle);  // the int32 at 0x4D8

// Visibility: an entity in the world within 300 m of the player is visible
// unless hidden (behind a wall, say).
void SetHidden(Entity* entity, bool hidden);

// The alarm: ms it still sounds (16-bit at 0x45C); the game counts it down.
uint32_t AlarmOf(const Entity* vehicle);

// Turns the vehicle over onto its roof (or back): its up and right rows change sign.
void TurnOver(Entity* vehicle);
// Writes one row of the entity's matrix as it is, numbers that are not finite included.
enum class MatrixRow { Right, Forward, Up, Position };
void SetMatrixRow(Entity* entity, MatrixRow row, const Vec3& value);
Vec3 MatrixRowOf(const Entity* entity, MatrixRow row);

// ---- Nitro and pad ---------------------------------------------------------------------------------
// The nitro state the game's nitrous control reads and writes: the boosts
// left (signed byte at 0x48A, -1 endless), the level (float at 0x8A4: 1.0
// ready, below 0 burning) and the strength (float at 0x49C).
void SetNitro(Entity* vehicle, int8_t boosts, float strength);
float NitroLevel(const Entity* vehicle);
int8_t NitroBoosts(const Entity* vehicle);
// Every vehicle of the model the game makes from now on (until the next
// Start) comes with the upgrade in its first upgrade slot (0x43A).
void FitUpgradeToNewVehicles(int model, int upgrade);
// The pad of player 0: the car-gun button and the three look buttons.
void SetPad(bool carGunFired, bool lookLeft = false, bool lookRight = false, bool lookBehind = false);

}  // namespace sim
