/*
 * Compares the player pointer and game clock with those of the last frame and reloads the module's
 * world data when they show a new session. CheckSessionChange acts on the result and stores the
 * new values; SessionChangeDue makes the same test without changing gSession, so the distance
 * stage can ask earlier in the frame. The two conditions must be kept in step.
 */
#include "module/session.h"

#include "config/slots.h"
#include "core/log.h"
#include "core/settings.h"
#include "module/frame.h"
#include "world/halloween.h"
#include "world/lifecycle.h"
#include "world/neon.h"
#include "world/nitro_manual.h"
#include "world/trailer_guard.h"

namespace zeb {

SessionWatch gSession;

void ReleaseFeatureTables() {
  ReleaseTrailerGuardTable();
  ReleaseNitroManualTable();
  ReleaseNeonTable();
  ReleaseOilHandoffTable();
}

bool CheckSessionChange(Ped* player, uint32_t now) {
  // Before the first player appears there is nothing to reload, so only the clock is followed.
  if (!gSession.sessionSeen && !player) {
    gSession.lastClock = now;
    return false;
  }
  if (gSession.sessionSeen && !player) {
    // The reload waits until a player is back; until then each frame stops at this stage.
    gSession.playerWasAbsent = true;
    gSession.lastPlayer = nullptr;
    ResetExteriorReadiness();
    gSession.lastClock = now;
    return false;
  }
  if (gSession.sessionSeen) {
    if (gSession.playerWasAbsent) {
      WorldReload("player returned after load");
      gSession.playerWasAbsent = false;
    } else if (gSession.lastPlayer && gSession.lastPlayer != player) {
      WorldReload("player pointer changed");
    } else if (gSession.lastClock != 0 && now < gSession.lastClock) {
      WorldReload("game timer reset");
    }
  }
  gSession.sessionSeen = true;
  gSession.lastPlayer = player;
  gSession.lastClock = now;
  return true;
}

bool SessionChangeDue(const Ped* player, uint32_t now) {
  if (!gSession.sessionSeen || !player) return false;
  return gSession.playerWasAbsent || (gSession.lastPlayer && gSession.lastPlayer != player) ||
         (gSession.lastClock != 0 && now < gSession.lastClock);
}

void WorldReload(const char* reason) {
  ReleaseFeatureTables();
  if (halloweenOwner && !halloweenDisabled) {
    halloweenDisabled = true;
    LogEvent("HALLOWEEN_EASTER_EGG_DISABLED_RELOAD", 1);
  }
  // Logged before the table is emptied, so the line carries the old session's slot count.
  LogEvent(reason ? reason : "WORLD_RELOAD", gSlotTable.slotCount);
  // The cars and trailers stay in the game's hands; the table forgets them
  // and the next frames scan the folder again.
  EmptySlotTable();
  ResetFrameTimers();
  LoadToolSettings();
  WriteHotkeyConflictLines();
  ResetExteriorReadiness();
  cutscenePaused = false;
}

}  // namespace zeb
