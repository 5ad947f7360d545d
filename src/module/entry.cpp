// The DLL entry: attach binds the system, recognises the game and hooks the
// frame call; detach puts the game's code back.
#include "config/slots.h"
#include "core/paths.h"
#include "core/settings.h"
#include "game/call_entries.h"
#include "game/frame_hook.h"
#include "game/image.h"
#include "game/system.h"
#include "module/call_patches.h"
#include "module/frame.h"
#include "module/session.h"

namespace zeb {
namespace {

constexpr uint32_t kReasonDetach = 0;
constexpr uint32_t kReasonAttach = 1;
constexpr char kModuleExportName[] = "zeb.asi";

uint32_t FrameFunctionAddress() { return game::FrameEntry(&FrameFunction); }

bool Attach(void* module) {
  if (!BindSystemFunctions()) return false;
  if (gSystem.DisableThreadLibraryCalls) gSystem.DisableThreadLibraryCalls(module);
  if (!RecordModuleDirectory(module)) return false;
  LoadSettings();
  if (!gSettings.enabled) return true;
  HostVersion = RecogniseExecutable();
  if (HostVersion == 0) return true;
  if (!InstallFrameHook(FrameFunctionAddress(), kModuleExportName)) return false;
  // The game's code now calls into the module, and other plug-ins may chain
  // that call or the call sites patched later: the module stays until the
  // process ends, so that none of them ever calls freed code.
  PinModuleInProcess(reinterpret_cast<const void*>(static_cast<uintptr_t>(FrameFunctionAddress())));
  return true;
}

void Detach(void* reserved) {
  RestoreAllPatches();
  if (!reserved) {
    // The module goes while the game goes on: the game must not write into
    // variables of an unloaded module later.
    ReleaseFeatureTables();
    DropAllSlotReferences();
  }
  RemoveFrameHook(FrameFunctionAddress());
}

}  // namespace
}  // namespace zeb

extern "C" int ZEB_WINAPI DllEntry(void* module, uint32_t reason, void* reserved) {
  if (reason == zeb::kReasonAttach) return zeb::Attach(module) ? 1 : 0;
  if (reason == zeb::kReasonDetach) zeb::Detach(reserved);
  return 1;
}
