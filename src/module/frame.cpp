#include "module/frame.h"

#include "config/models.h"
#include "config/slots.h"
#include "core/hotkeys.h"
#include "core/log.h"
#include "core/settings.h"
#include "creator/capture.h"
#include "game/entities.h"
#include "game/frame_hook.h"
#include "game/peds.h"
#include "game/state.h"
#include "game/vehicles.h"
#include "module/call_patches.h"
#include "module/session.h"
#include "module/startup_files.h"
#include "tools/renumber.h"
#include "tools/updater.h"
#include "world/halloween.h"
#include "world/lifecycle.h"
#include "world/neon.h"

namespace zeb {

// lastDrivenModel starts at 400; module data holds it so that no constructor runs.
FrameState gFrame = {false, false, false, false, 0, 0, kInitialDrivenModel, nullptr, 0};

namespace {

constexpr uint32_t kWorldUpdateInterval = 200;  // ms of game time
constexpr uint32_t kRescanInterval = 1000;

// Stage 10: tracks the model the player drives and polls the creator hotkey.
void CreatorStage() {
  if (!gFrame.player || !gSettings.creatorEnabled) return;
  Vehicle* vehicle = HostFindPlayerVehicle();
  int32_t entryModel = -1;
  if (vehicle && HostVehicleDriver(vehicle) == gFrame.player) entryModel = HostEntityModel(vehicle);
  ModelClass modelClass = GetModelClass(entryModel);
  bool driving = modelClass != 0 && modelClass != 10;
  if (driving) gFrame.lastDrivenModel = entryModel;

  Hotkey* hotkey = &gSettings.creatorHotkey;
  if (!hotkey->valid || keyboardUnavailable || gSettings.creatorBlocked) return;
  if (!IsHotkeyNewlyPressed(hotkey, "CREATOR")) return;
  WriteCreatorHotkeyLine(*hotkey);
  CaptureVehicle(gFrame.player, vehicle, driving, entryModel, gFrame.lastDrivenModel);
}

// Stages 2 and 9. In the frame that brings a new session (a saved game
// loaded, a new player character, the clock gone back) the slots are the old
// world's until stage 13 reloads it: their cars are gone or the game's, and
// no distance rule applies to them.
void DistanceStage() {
  if (SessionChangeDue(HostFindPlayerPed(), game::GameClock())) return;
  DistancePass();
}

}  // namespace

void ResetFrameTimers() {
  gFrame.lastWorldUpdate = 0;
  gFrame.lastRescan = 0;
  gFrame.lastDrivenModel = kInitialDrivenModel;
}

void FrameFunction() {
  if (!gFrame.startupFilesDone) {  // 1
    gFrame.startupFilesDone = true;
    RunStartupFiles();
  }
  DistanceStage();    // 2
  CallFrameTarget();  // 3
  HalloweenFrame();   // 4
  if (!logHeaderWritten) {  // 5
    logHeaderWritten = true;
    if (gSettings.debugMode == 1) {
      WriteSessionHeader();
      WriteSettingsReport();
      WriteHotkeyConflictLines();
    }
  }
  if (!gFrame.nitroPatchTried) {  // 6
    gFrame.nitroPatchTried = true;
    InstallNitroPatches();
  }
  if (!gFrame.trailerPatchTried) {  // 7
    gFrame.trailerPatchTried = true;
    InstallTrailerPatch();
  }
  if (!gFrame.fileReportDone && gSettings.debugMode == 1 && logHeaderWritten) {  // 8
    gFrame.fileReportDone = true;
    WriteStartupFileReport();
  }
  DistanceStage();  // 9

  gFrame.player = HostFindPlayerPed();  // 10
  gFrame.now = game::GameClock();
  CreatorStage();

  InstallPendingLiveSlot();  // 11
  PollRenumberTool();        // 12
  PollUpdaterTool();

  if (!CheckSessionChange(gFrame.player, gFrame.now)) return;  // 13

  if (!initialScanDone) {  // 14
    if (!ModelTableUsable()) return;
    RunInitialScan();
    gFrame.lastRescan = gFrame.now;
    return;
  }
  if (gFrame.now - gFrame.lastRescan >= kRescanInterval) {
    gFrame.lastRescan = gFrame.now;
    RunRescan();
  }

  DrawNeon();  // 15

  if (gFrame.now - gFrame.lastWorldUpdate >= kWorldUpdateInterval) {  // 16
    gFrame.lastWorldUpdate = gFrame.now;
    WorldUpdate();
  }
}

}  // namespace zeb
