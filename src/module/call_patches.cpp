/*
 * Asks the game layer for the nitro and trailer call sites, redirects them to this module's
 * handlers and gives them back on detach. gPatches links the two phases: installers fill it,
 * RestoreAllPatches walks it and empties the counts and flags. FrameFunction runs each installer
 * once, guarded by its own flags, so the nitro count starts from zero.
 */
#include "module/call_patches.h"

#include "core/log.h"
#include "game/call_entries.h"
#include "game/image.h"
#include "game/system.h"
#include "world/nitro_manual.h"
#include "world/trailer_guard.h"

namespace zeb {

PatchRegistry gPatches;

namespace {

uint32_t NitroHandler() { return game::NitroCallEntry(&NitroManualHook); }
uint32_t TrailerHandler() { return game::VehicleCleanupEntry(&TrailerGuardHook); }

}  // namespace

void InstallNitroPatches() {
  uint32_t sites[kMaxNitroPatches];
  uint32_t count = game::FindNitroCallSites(sites, kMaxNitroPatches);
  // The count can exceed the array, which then lacks some sites; patching only part of them is
  // refused.
  if (count == 0 || count > kMaxNitroPatches) {
    LogEvent("NITRO4_HOOK_UNAVAILABLE", static_cast<int32_t>(count));
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    // The slot becomes part of the registry only when the count goes up after a successful patch,
    // so the rollback below skips the one that failed.
    CallPatch* patch = &gPatches.nitroPatches[gPatches.nitroPatchCount];
    if (!PatchCallSite(sites[i], NitroHandler(), patch)) {
      // A half-hooked nitro would treat some calls of a car and not others:
      // put back what was patched and run without the feature.
      for (uint32_t k = 0; k < gPatches.nitroPatchCount; ++k) {
        RestoreCallSite(&gPatches.nitroPatches[k], NitroHandler());
        gPatches.nitroPatches[k].site = 0;
      }
      gPatches.nitroPatchCount = 0;
      LogEvent("NITRO4_HOOK_UNAVAILABLE", static_cast<int32_t>(count));
      return;
    }
    ++gPatches.nitroPatchCount;
  }
  LogEvent("NITRO4_HOOK_INSTALLED", static_cast<int32_t>(gPatches.nitroPatchCount));
}

void InstallTrailerPatch() {
  if (gSystem.VirtualProtect) {
    uint32_t lastSite = 0;
    uint32_t count = game::FindTrailerCallSites(&lastSite);
    // No match or several leave the game's call alone, because the right site would be uncertain.
    if (count == 1 && PatchCallSite(lastSite, TrailerHandler(), &gPatches.trailerPatch)) {
      gPatches.trailerPatchInstalled = true;
    }
  }
  LogEvent("TRAILER_CLEANUP_HOOKS_BITS", gPatches.trailerPatchInstalled ? 4 : 0);
}

void RestoreAllPatches() {
  for (uint32_t i = 0; i < gPatches.nitroPatchCount; ++i) {
    RestoreCallSite(&gPatches.nitroPatches[i], NitroHandler());
    gPatches.nitroPatches[i].site = 0;
  }
  gPatches.nitroPatchCount = 0;
  if (gSystem.VirtualProtect && gPatches.trailerPatch.site != 0 && gPatches.trailerPatchInstalled) {
    RestoreCallSite(&gPatches.trailerPatch, TrailerHandler());
  }
  // Cleared whether or not a restore took place, so a second call skips the trailer site.
  gPatches.trailerPatchInstalled = false;
}

}  // namespace zeb
