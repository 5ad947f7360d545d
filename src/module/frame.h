// The module's per-frame entry, reached from the game's main loop.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

struct FrameState {
  bool startupFilesDone;
  bool nitroPatchTried;
  bool trailerPatchTried;
  bool fileReportDone;
  uint32_t lastWorldUpdate;
  uint32_t lastRescan;
  int32_t lastDrivenModel;  // last supported model the player drove
  Ped* player;
  uint32_t now;
};
extern FrameState gFrame;

constexpr int32_t kInitialDrivenModel = 400;

// Replaces the game's call to its process routine; cdecl, no arguments.
void FrameFunction();
// Clears the paced timers and the driven model (world reload).
void ResetFrameTimers();

}  // namespace zeb
