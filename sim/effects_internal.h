// What the effect files of the simulated game (shadows.cpp, vehicle_damage.cpp,
// local_date.cpp) share with the routines, the vehicles and the main loop.
#pragma once

#include <stdint.h>

#include "sim/effects.h"
#include "sim/internal.h"

namespace sim {

// game.cpp Start, after the game memory is built: textures, the stores, the
// calendar and the process environment.
void ResetEffects();
// The main loop, before the frame routine: what another plug-in stored.
void OpenShadowStore();
// The game's process routine, at its start: lasting shadows and alarms age.
void BeginEffectsFrame();
// The render after the frame routine: the game's own shadows are stored, the
// store rendered and emptied.
void RenderEffectsFrame();
// vehicles.cpp: a new vehicle's damage, nitro and body parts.
void InitVehicleEffects(Entity* vehicle);

// The routines (routines.cpp records the calls and forwards them here).
void StoreShadow(const Shadow& shadow);
void AddPermanentShadow(const Shadow& shape, float zDistance, uint32_t time, float scale);
bool ComponentPresentRoutine(void* vehicle, int32_t component);
void FixDoorRoutine(void* vehicle, int32_t node, int32_t door);
void* SpawnFlyingComponentRoutine(void* vehicle, int32_t node, uint32_t collisionType);
void PopDoorRoutine(void* vehicle, int32_t node, int32_t door);
void BlowUpRoutine(void* vehicle);
void SetWheelStatusRoutine(void* damage, int32_t wheel, uint32_t status);
void SetEngineStatusRoutine(void* damage, uint32_t status);
uint32_t GetEngineStatusRoutine(void* damage);
bool IsVisibleRoutine(void* entity);
void NitrousControlRoutine(void* vehicle, uint32_t boostSlot);
struct PadButtons {
  bool carGunFired, lookLeft, lookRight, lookBehind;
};
const PadButtons& Pad();

// shadows.cpp
void ResetEffectsShadows();
void BeginShadowFrame();

// local_date.cpp
void InstallSimulatedDate();
void RestoreProcessEnvironment();

}  // namespace sim
