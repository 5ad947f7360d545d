/*
 * Drives the renumber tool from the frame poll and keeps the slot table in step with renamed
 * files. PollRenumberTool settles old runs once, then passes the mode to RunRenumberFiles on a key
 * press. The file work reports its name pairs back through RenameLiveSlots, which changes
 * gSlotTable.
 */
#include "tools/renumber.h"

#include "base/text.h"
#include "config/slots.h"
#include "core/hotkeys.h"
#include "core/messages.h"
#include "core/settings.h"
#include "tools/renumber_files.h"
#include "tools/renumber_plan.h"
#include "tools/tool_log.h"

namespace zeb {

namespace {

bool gRecoveryChecked;

// The first pair whose from-name equals name (A-Z folded), or -1.
int32_t FindPair(const char* const* from, uint32_t count, const char* name) {
  for (uint32_t i = 0; i < count; ++i) {
    if (TextEqualsFolded(from[i], name)) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

// Each slot is looked up once, by the name it held on entry, so chained pairs do not run on: with
// A to B and B to C, a slot on A ends at B.
void RenameLiveSlots(const char* const* from, const char* const* to, uint32_t count) {
  for (int32_t s = 0; s < gSlotTable.slotCount && s < kSlotCapacity; ++s) {
    ConfigSlot& slot = gSlotTable.slots[s];
    if (!SlotInUse(slot)) continue;
    const int32_t pair = FindPair(from, count, slot.fileName);
    if (pair < 0) continue;
    CopyText(slot.fileName, sizeof slot.fileName, to[pair]);
    slot.runtime.reloadArmed = 1;
  }
  PendingLiveSlot& pending = gSlotTable.pendingLiveSlot;
  if (pending.pending && pending.fileName[0] != '\0') {
    const int32_t pair = FindPair(from, count, pending.fileName);
    if (pair >= 0) CopyText(pending.fileName, sizeof pending.fileName, to[pair]);
  }
}

void PollRenumberTool() {
  if (!gRecoveryChecked) {
    // Set before the call, so a recovery that fails is not repeated, with its message, on every
    // frame.
    gRecoveryChecked = true;
    // A car left under a temporary name is invisible in the game: the
    // player is told, whatever the log setting.
    if (!RecoverInterruptedRenumber()) ShowToolMessage(msg::RenumberFailed);
  }
  if ((gSettings.renumberMode != kRenumberKeepOrder && gSettings.renumberMode != kRenumberByName) ||
      !gSettings.renumberHotkey.valid || keyboardUnavailable || gSettings.renumberBlocked) {
    return;
  }
  if (!IsHotkeyNewlyPressed(&gSettings.renumberHotkey, "RENUMBER")) return;
  LogToolHotkey("RENUMBER_HOTKEY", gSettings.renumberHotkey);
  RunRenumberFiles(gSettings.renumberMode);
}

}  // namespace zeb
