// The main loop of the simulated game: start, frames and the clock.
#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/effects_internal.h"
#include "sim/internal.h"
#include "sim/scene_internal.h"

namespace sim {

void Start(const GameOptions& options) {
  InstallFaultReporter();
  UnloadLeftModules();
  ResetWorld(options);
  BuildGameMemory(options);
  EnsureGameFiles();
  ResetEffects();
  ClearCallLog();
}

void RunFrame(uint32_t elapsedMs) {
  AdvanceClock(elapsedMs);
  OpenShadowStore();
  BeginStreamingFrame();
  // The main loop executes the instruction at 0x53E981 and goes on after it:
  // the simulated loop calls the address, and the return placed after the
  // five bytes brings it back.
  reinterpret_cast<void(SIM_CDECL*)()>(static_cast<uintptr_t>(addr::kFrameCallSite))();
  RenderEffectsFrame();
  RenderVehiclesFrame();
  EndStreamingFrame();
}

void RunFrames(int count, uint32_t elapsedMs) {
  for (int i = 0; i < count; ++i) RunFrame(elapsedMs);
}

}  // namespace sim
