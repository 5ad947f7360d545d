/*
 * Redirects the main loop's relative call to a handler while keeping the previous destination
 * callable. Installing records the old displacement and target in gFrameHook, CallFrameTarget
 * calls through that target, and removal writes the displacement back.
 */
#include "game/frame_hook.h"

#include "base/text.h"
#include "game/image.h"
#include "game/patches.h"
#include "game/system.h"

namespace zeb {

// originalTarget starts as the game's own process routine.
FrameHook gFrameHook = {0, {0, 0, 0, 0}, game::kGameProcess, 0};

bool InstallFrameHook(uint32_t handler, const char* exportName) {
  const uint8_t* site = game::At<const uint8_t>(game::kFrameCallSite);
  if (site[0] != 0xE8) return false;
  gFrameHook.siteWasCall = 1;
  CopyBytes(gFrameHook.savedDisplacement, site + 1, 4);
  int32_t displacement;
  CopyBytes(&displacement, site + 1, 4);
  // The displacement counts from the byte after the call: in the unmodified game it is -0x2AA6,
  // and 0x53E986 - 0x2AA6 gives 0x53BEE0.
  uint32_t target = game::kFrameCallSite + kCallLength + static_cast<uint32_t>(displacement);
  if (target == handler || IsInsideModuleNamed(target, exportName)) return false;
  // Set before the site is rewritten, so the first redirected frame already has its target.
  gFrameHook.originalTarget = target;
  uint8_t call[kCallLength];
  MakeCall(game::kFrameCallSite, handler, call);
  if (!WriteCode(game::kFrameCallSite, call, kCallLength)) return false;
  gFrameHook.hookInstalled = 1;
  return true;
}

void RemoveFrameHook(uint32_t handler) {
  if (!gSystem.VirtualProtect || !gFrameHook.hookInstalled) return;
  if (IsCallTo(game::kFrameCallSite, handler)) {
    uint8_t call[kCallLength] = {0xE8};
    CopyBytes(call + 1, gFrameHook.savedDisplacement, 4);
    WriteCode(game::kFrameCallSite, call, kCallLength);
  }
  gFrameHook.hookInstalled = 0;
}

void CallFrameTarget() {
  reinterpret_cast<void(ZEB_CDECL*)()>(static_cast<uintptr_t>(gFrameHook.originalTarget))();
}

}  // namespace zeb
