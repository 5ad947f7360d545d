// The DLL entry: attach binds the system, recognises the game and hooks the
// frame call; detach puts the game's code back.
#include "core/settings.h"
#include "core/text.h"
#include "host/frame.h"
#include "host/game.h"
#include "host/module.h"
#include "host/patches.h"
#include "host/session.h"
#include "host/system.h"
#include "world/lifecycle.h"

namespace zeb {

char ModuleDirectory[kPathCapacity];
int32_t HostVersion;
// originalTarget starts as the game's own process routine.
FrameHook gFrameHook = {0, {0, 0, 0, 0}, game::kGameProcess, 0};

namespace {

constexpr uint32_t kReasonDetach = 0;
constexpr uint32_t kReasonAttach = 1;
constexpr uint32_t kCallLength = 5;
constexpr char kModuleExportName[] = "zeb.asi";

// PE header facts checked on the game's image.
constexpr uint16_t kDosSignature = 0x5A4D;
constexpr uint32_t kPeSignature = 0x4550;
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kOptionalMagic32 = 0x10B;
constexpr uint32_t kMachineOffset = 4;         // from the PE signature
constexpr uint32_t kOptionalMagicOffset = 24;
constexpr uint32_t kImageBaseOffset = 52;
constexpr uint32_t kImageSizeOffset = 80;

uint32_t FrameFunctionAddress() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&FrameFunction)); }

bool RecordModuleDirectory(void* module) {
  ModuleDirectory[0] = '\0';
  uint32_t length = gSystem.GetModuleFileNameA(module, ModuleDirectory, kPathCapacity - 1);
  ModuleDirectory[kPathCapacity - 1] = '\0';
  // A name that fills the buffer may have been cut: better no directory than a wrong one.
  if (length == 0 || length >= kPathCapacity - 1) {
    ModuleDirectory[0] = '\0';
    return false;
  }
  int32_t separator = -1;
  for (uint32_t i = 0; ModuleDirectory[i] != '\0'; ++i) {
    if (ModuleDirectory[i] == '\\' || ModuleDirectory[i] == '/') separator = static_cast<int32_t>(i);
  }
  if (separator <= 0) {
    ModuleDirectory[0] = '\0';
    return false;
  }
  ModuleDirectory[separator] = '\0';
  return true;
}

int32_t RecogniseExecutable() {
  if (FirstLoadedModule() != game::At<void>(game::kImageBase)) return 0;
  if (*game::At<const uint16_t>(game::kImageBase) != kDosSignature) return 0;
  uint32_t headerOffset = *game::At<const uint32_t>(game::kHeaderOffsetField);
  if (headerOffset > game::kMaxHeaderOffset) return 0;
  const uint8_t* nt = game::At<const uint8_t>(game::kImageBase + headerOffset);
  if (game::Field<uint32_t>(nt, 0) != kPeSignature) return 0;
  if (game::Field<uint16_t>(nt, kMachineOffset) != kMachineI386) return 0;
  if (game::Field<uint16_t>(nt, kOptionalMagicOffset) != kOptionalMagic32) return 0;
  if (game::Field<uint32_t>(nt, kImageBaseOffset) != game::kImageBase) return 0;
  if (game::Field<uint32_t>(nt, kImageSizeOffset) < game::kMinImageSize) return 0;
  uint32_t firstCode = *game::At<const uint32_t>(game::kFirstCodeValue);
  if (firstCode == game::kFirstCodeCompact) return game::kVersionCompact;
  if (firstCode == game::kFirstCodeHoodlum) return game::kVersionHoodlum;
  return 0;
}

bool InstallFrameHook() {
  const uint8_t* site = game::At<const uint8_t>(game::kFrameCallSite);
  if (site[0] != 0xE8) return false;
  gFrameHook.siteWasCall = 1;
  CopyBytes(gFrameHook.savedDisplacement, site + 1, 4);
  int32_t displacement;
  CopyBytes(&displacement, site + 1, 4);
  uint32_t target = game::kFrameCallSite + kCallLength + static_cast<uint32_t>(displacement);
  // The call already reaches this module's frame function, or that of another
  // copy of the module loaded under another file name: one copy is enough.
  if (target == FrameFunctionAddress() || IsInsideModuleNamed(target, kModuleExportName)) return false;
  gFrameHook.originalTarget = target;
  uint8_t call[kCallLength];
  MakeCall(game::kFrameCallSite, FrameFunctionAddress(), call);
  if (!WriteCode(game::kFrameCallSite, call, kCallLength)) return false;
  gFrameHook.hookInstalled = 1;
  return true;
}

void RemoveFrameHook() {
  if (!gSystem.VirtualProtect || !gFrameHook.hookInstalled) return;
  if (IsCallTo(game::kFrameCallSite, FrameFunctionAddress())) {
    uint8_t call[kCallLength] = {0xE8};
    CopyBytes(call + 1, gFrameHook.savedDisplacement, 4);
    WriteCode(game::kFrameCallSite, call, kCallLength);
  }
  gFrameHook.hookInstalled = 0;
}

bool Attach(void* module) {
  if (!BindSystemFunctions()) return false;
  if (gSystem.DisableThreadLibraryCalls) gSystem.DisableThreadLibraryCalls(module);
  if (!RecordModuleDirectory(module)) return false;
  LoadSettings();
  if (!gSettings.enabled) return true;
  HostVersion = RecogniseExecutable();
  if (HostVersion == 0) return true;
  return InstallFrameHook();
}

void Detach(void* reserved) {
  RestoreAllPatches();
  if (!reserved) {
    // The module goes while the game goes on: the game must not write into
    // variables of an unloaded module later.
    ReleaseFeatureTables();
    DropAllSlotReferences();
  }
  RemoveFrameHook();
}

}  // namespace
}  // namespace zeb

extern "C" int ZEB_WINAPI DllEntry(void* module, uint32_t reason, void* reserved) {
  if (reason == zeb::kReasonAttach) return zeb::Attach(module) ? 1 : 0;
  if (reason == zeb::kReasonDetach) zeb::Detach(reserved);
  return 1;
}
