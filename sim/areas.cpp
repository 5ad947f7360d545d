// Where the player is as the game tells it: interiors (the player's area
// byte, the current area and the entry/exit stack), whether the outside can
// be seen, cutscenes, and loading a saved game. Also the scene's reset and
// its per-frame work.
#include <string.h>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/effects_internal.h"
#include "sim/scene_internal.h"

namespace sim {

namespace {

// Keeps where the player is in two places: the game memory at fixed addresses (current area, stack
// position, stack entry), and gAreas, which holds the scenarios' switches and the name key the
// stack entry points at. Entering or leaving an interior moves the player and his vehicle first
// and then writes the area data. Loading a save takes two calls in order: BeginLoadingSave empties
// the scene and takes the player away, FinishLoadingSave sets the clock and brings him back.
struct Areas {
  bool exteriorUsable = true;
  bool positionWithheld = false;
  char nameKey[8];
};
Areas gAreas;

void WriteAreaData(int32_t area, int32_t stackPosition) {
  memcpy(GameAt<uint8_t>(addr::kCurrentArea), &area, 4);
  memcpy(GameAt<uint8_t>(addr::kAreaStackPosition), &stackPosition, 4);
  uint32_t entry = stackPosition ? AddressOf(gAreas.nameKey) : 0;
  // The stack is read 1-based, so position 1 finds its entry at 0x96A71C + 4 = 0x96A720. The entry
  // is a pointer to the name key, null when the stack is empty.
  memcpy(GameAt<uint8_t>(addr::kAreaStackBase + 4 * 1), &entry, 4);
}

void PutPlayer(uint8_t area, const Vec3& position) {
  Entity* player = Player();
  if (!player) return;
  SetArea(player, area);
  if (Entity* vehicle = PlayerVehicle()) SetArea(vehicle, area);
  MovePlayer(position);
}

}  // namespace

void ResetScene() {
  gAreas = Areas();
  memset(gAreas.nameKey, 0, sizeof gAreas.nameKey);
  ResetVehicles();
  ResetStreaming();
  ResetGround();
  ResetGameTexts();
  ResetCaptureSupport();
}

void OnGameProcess() {
  StreamFrame();
  VehiclesFrame();
  BeginEffectsFrame();
}

bool ExteriorVisible() {
  int32_t area;
  memcpy(&area, GameAt<uint8_t>(addr::kCurrentArea), 4);
  return area == 0 && gAreas.exteriorUsable;
}

bool PlayerPositionWithheld() { return gAreas.positionWithheld; }

void EnterInterior(uint8_t area, const Vec3& position, const char* nameKey) {
  memset(gAreas.nameKey, 0, sizeof gAreas.nameKey);
  if (nameKey) memcpy(gAreas.nameKey, nameKey, strnlen(nameKey, sizeof gAreas.nameKey));  // 8 characters, no end
  PutPlayer(area, position);
  WriteAreaData(area, 1);
}

void LeaveInterior(const Vec3& position) {
  PutPlayer(0, position);
  WriteAreaData(0, 0);
}

void SetExteriorUsable(bool usable) { gAreas.exteriorUsable = usable; }

void SetCutsceneRunning(bool running) { *GameAt<uint8_t>(addr::kCutsceneRunning) = running ? 1 : 0; }

void WithholdPlayerPosition(bool withheld) { gAreas.positionWithheld = withheld; }

void BeginLoadingSave() {
  SetPlayerVehicle(nullptr);
  std::vector<Entity*> entities;
  // The pointers are copied first because deleting changes the scene's list; IsLive then skips an
  // entity that went with an earlier one.
  for (const SceneEntity& scene : SceneEntities()) entities.push_back(scene.entity);
  for (Entity* entity : entities) {
    if (IsLive(entity) && entity != Player()) DeleteEntity(entity);
  }
  StreamGameLoad();
  SetPlayerPresent(false);
  WriteAreaData(0, 0);
}

void FinishLoadingSave(uint32_t clock) {
  SetClock(clock);
  SetPlayerPresent(true);
}

}  // namespace sim
