// The two redirected game call sites and their handlers: the per-vehicle
// nitro calls reach the manual nitro mode, the vehicle clean-up call reaches
// the trailer guard.
#pragma once

#include <stdint.h>

#include "game/patches.h"

namespace zeb {

constexpr uint32_t kMaxNitroPatches = 8;

struct PatchRegistry {
  CallPatch nitroPatches[kMaxNitroPatches];
  uint32_t nitroPatchCount;
  CallPatch trailerPatch;
  bool trailerPatchInstalled;
};
extern PatchRegistry gPatches;

void InstallNitroPatches();
void InstallTrailerPatch();
void RestoreAllPatches();

}  // namespace zeb
