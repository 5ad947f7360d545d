#include "tools/renumber.h"

#include "base/text.h"
#include "config/slots.h"
#include "core/hotkeys.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "game/system.h"
#include "tools/backup_names.h"
#include "tools/backups.h"
#include "tools/renumber_journal.h"
#include "tools/renumber_plan.h"
#include "tools/tool_files.h"
#include "tools/tool_log.h"

namespace zeb {

namespace {

// Outcome values of RENUMBER_FAILED.
enum RenumberFailure : int32_t {
  kFailedTable = 1,       // pattern too long, more than 999 numbered files
  kFailedTempName = 2,    // a temporary name is taken or its path too long
  kFailedBackup = 3,      // backup folder, a copy or the journal failed
  kFailedFirstPhase = 4,  // a rename to a temporary name failed
  kFailedSecondPhase = 5, // a rename to a new name failed
  kFailedListing = 6,     // the folder could not be listed
};

// Outcome values of the recovery lines.
enum RecoveryOutcome : int32_t {
  kRecoveryUndone = 1,    // the run had not finished its first phase: files back under their old names
  kRecoveryFinished = 2,  // the run was in its second phase: files moved on to their new names
  kRecoveryRowByRow = 3,  // a rollback had failed part-way: the files left over moved back one by one
};
enum RecoveryFailure : int32_t {
  kRecoveryNoJournal = 1,  // temporary files, but no journal that matches them
  kRecoveryRenames = 3,    // a rename of the recovery failed; the files stay where the journal finds them
};

RenumberTable gRenumber;
// The journal of the running (or recovered) run, and where it lies.
char gJournal[kRenumberJournalCapacity];
char gJournalPath[kPathCapacity];
bool gRecoveryChecked;

// Byte order, bytes unsigned.
bool TextLess(const char* a, const char* b) {
  for (;; ++a, ++b) {
    uint8_t x = static_cast<uint8_t>(*a), y = static_cast<uint8_t>(*b);
    if (x != y) return x < y;
    if (x == 0) return false;
  }
}

void ShowOutcome(const LocalizedText& text) { ShowMessage(SelectText(text)); }

void Fail(int32_t value, const char* file) {
  LogEvent("RENUMBER_FAILED", file, kAbsent, kAbsent, value);
  if (value != kFailedTable) ShowOutcome(msg::RenumberFailed);
}

void RemoveJournal() {
  if (gJournalPath[0] != '\0') DeleteToolFile(gJournalPath);
  gJournalPath[0] = '\0';
}

// Rows last..0 back from their temporary to their old names. True when every
// rename succeeded.
bool MoveTempsBack(uint32_t end) {
  bool all = true;
  for (uint32_t i = end; i > 0; --i) {
    const RenumberEntry& row = gRenumber.rows[i - 1];
    if (!RenameInParkedCars(row.tempName, row.oldName)) all = false;
  }
  return all;
}

// The rollback of the second phase after row `failed` was refused.
bool UndoRenumber(uint32_t count, uint32_t failed) {
  bool all = true;
  for (uint32_t i = failed; i > 0; --i) {
    const RenumberEntry& row = gRenumber.rows[i - 1];
    if (!RenameInParkedCars(row.newName, row.tempName)) all = false;
  }
  return MoveTempsBack(count) && all;
}

void ApplyRenumberToSlots(uint32_t count) {
  for (int32_t s = 0; s < gSlotTable.slotCount && s < kSlotCapacity; ++s) {
    ConfigSlot& slot = gSlotTable.slots[s];
    if (!SlotInUse(slot)) continue;
    int32_t row = FindRenumberRow(gRenumber, slot.fileName);
    if (row < 0 || static_cast<uint32_t>(row) >= count) continue;
    CopyText(slot.fileName, sizeof slot.fileName, gRenumber.rows[row].newName);
    slot.runtime.reloadArmed = 1;
  }
  PendingLiveSlot& pending = gSlotTable.pendingLiveSlot;
  if (pending.pending && pending.fileName[0] != '\0') {
    int32_t row = FindRenumberRow(gRenumber, pending.fileName);
    if (row >= 0) CopyText(pending.fileName, sizeof pending.fileName, gRenumber.rows[row].newName);
  }
}

// ---- Recovery ------------------------------------------------------------------

bool AnyTempFilePresent() {
  char pattern[kPathCapacity];
  return ParkedCarsPath(pattern, "__ZEB_RENUMBER_*.tmp") && EntryExists(pattern);
}

// Reads folder\journal into gRenumber; false when it is missing or not whole.
bool ReadJournal(const char* folder) {
  char path[kPathCapacity];
  gRenumber.count = 0;
  if (!JoinToolPath(path, folder, kRenumberJournalName) || !gSystem.FindFirstFileA) return false;
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(path, &data);
  if (!IsValidHandle(find)) return false;
  gSystem.FindClose(find);
  uint32_t length = 0;
  if (data.sizeHigh != 0 || !ReadWholeFile(path, gJournal, sizeof gJournal, data.sizeLow, &length)) return false;
  return ParseRenumberJournal(gJournal, length, &gRenumber);
}

bool gTempPresent[kRenumberRowLimit];

// Where the run of the journal in gRenumber stopped, when the folder shows it:
// its temporary files form one of the two patterns and every other row's
// file stands under the name that pattern says. Any other pattern comes from
// rollback renames that failed: it is accepted when every row without its
// temporary file stands under its old or its new name.
InterruptedPhase MatchJournal(uint32_t* next) {
  const uint32_t count = gRenumber.count;
  for (uint32_t i = 0; i < count; ++i) gTempPresent[i] = ParkedCarsEntryExists(gRenumber.rows[i].tempName);
  InterruptedPhase phase = FindInterruptedPhase(gTempPresent, count, next);
  for (uint32_t i = 0; i < count; ++i) {
    if (gTempPresent[i]) continue;
    const RenumberEntry& row = gRenumber.rows[i];
    bool atOld = ParkedCarsEntryExists(row.oldName);
    bool atNew = ParkedCarsEntryExists(row.newName);
    if (phase == InterruptedPhase::First && !atOld) return InterruptedPhase::None;
    if (phase == InterruptedPhase::Second && !atNew) return InterruptedPhase::None;
    if (phase == InterruptedPhase::Unclear && !atOld && !atNew) return InterruptedPhase::None;
  }
  return phase;
}

// The newest renumber backup folder whose journal matches the folder, into
// best (own name); false when there is none.
bool FindMatchingJournal(char* best) {
  best[0] = '\0';
  char pattern[kPathCapacity];
  if (!ParkedCarsPath(pattern, kRenumberBackupPrefix)) return false;
  uint32_t p = TextLength(pattern);
  if (!AppendChar(pattern, sizeof pattern, &p, '*') || !gSystem.FindFirstFileA) return false;
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(pattern, &data);
  if (!IsValidHandle(find)) return false;
  do {
    if (!(data.attributes & sys::kAttributeDirectory)) continue;
    // Folder names carry the time: a later run's name sorts after an earlier one's.
    if (best[0] != '\0' && !TextLess(best, data.fileName)) continue;
    char folder[kPathCapacity];
    uint32_t next = 0;
    if (!ParkedCarsPath(folder, data.fileName) || !ReadJournal(folder)) continue;
    InterruptedPhase phase = MatchJournal(&next);
    if (phase != InterruptedPhase::None) CopyText(best, kPathCapacity, data.fileName);
  } while (gSystem.FindNextFileA(find, &data));
  gSystem.FindClose(find);
  return best[0] != '\0';
}

bool RecoveryRename(const char* from, const char* to) {
  if (!RenameInParkedCars(from, to)) return false;
  LogRenamePair("RENUMBER_RECOVERY_MOVED", from, to);
  return true;
}

}  // namespace

void RecoverInterruptedRenumber() {
  if (ParkedCarsFolder[0] == '\0' || !AnyTempFilePresent()) return;
  char own[kPathCapacity];
  char folder[kPathCapacity];
  if (!FindMatchingJournal(own) || !ParkedCarsPath(folder, own) || !ReadJournal(folder)) {
    LogEvent("RENUMBER_RECOVERY_FAILED", kRecoveryNoJournal);
    return;
  }
  uint32_t next = 0;
  const uint32_t count = gRenumber.count;
  InterruptedPhase phase = MatchJournal(&next);
  bool all = true;
  int32_t outcome = kRecoveryUndone;
  if (phase == InterruptedPhase::First) {
    for (uint32_t i = next; i > 0; --i) {
      const RenumberEntry& row = gRenumber.rows[i - 1];
      if (!RecoveryRename(row.tempName, row.oldName)) all = false;
    }
  } else if (phase == InterruptedPhase::Unclear) {
    // A rollback that did not finish: each file left under its temporary
    // name goes back to its old name, or to its new one when the old is taken.
    outcome = kRecoveryRowByRow;
    for (uint32_t i = count; i > 0; --i) {
      const RenumberEntry& row = gRenumber.rows[i - 1];
      if (!gTempPresent[i - 1]) continue;
      if (!RecoveryRename(row.tempName, row.oldName) && !RecoveryRename(row.tempName, row.newName)) all = false;
    }
  } else {
    // The second phase was under way: every file has its backup and its new
    // name is known, so the run is finished as it would have finished.
    outcome = kRecoveryFinished;
    for (uint32_t i = next; i < count && all; ++i) {
      const RenumberEntry& row = gRenumber.rows[i];
      if (!RecoveryRename(row.tempName, row.newName)) {
        // The run's own rollback from that row on.
        outcome = kRecoveryUndone;
        for (uint32_t k = i; k > 0; --k) {
          const RenumberEntry& back = gRenumber.rows[k - 1];
          if (!RecoveryRename(back.newName, back.tempName)) all = false;
        }
        for (uint32_t k = count; k > 0; --k) {
          const RenumberEntry& back = gRenumber.rows[k - 1];
          if (!RecoveryRename(back.tempName, back.oldName)) all = false;
        }
        break;
      }
    }
  }
  if (!all) {
    LogEvent("RENUMBER_RECOVERY_FAILED", own, kAbsent, kAbsent, kRecoveryRenames);
    return;
  }
  char journal[kPathCapacity];
  if (JoinToolPath(journal, folder, kRenumberJournalName)) DeleteToolFile(journal);
  LogEvent("RENUMBER_RECOVERED", own, kAbsent, kAbsent, outcome);
}

namespace {

void RunRenumber() {
  LogToolHotkey("RENUMBER_HOTKEY", gSettings.renumberHotkey);
  const int32_t mode = gSettings.renumberMode;

  // A run cut off earlier is settled first, so that its files take part.
  RecoverInterruptedRenumber();
  gRenumber.count = 0;
  gJournalPath[0] = '\0';

  FindData data;
  SysHandle find = nullptr;
  switch (StartCarListing(&data, &find)) {
    case ToolListing::Started:
      break;
    case ToolListing::PatternTooLong:
      Fail(kFailedTable, nullptr);
      return;
    case ToolListing::NoFiles:
      LogEvent("RENUMBER_NO_FILES", 0);
      ShowOutcome(msg::RenumberNoFiles);
      return;
    case ToolListing::Failed:
      Fail(kFailedListing, nullptr);
      return;
  }
  bool listingFailed = false;
  do {
    if (data.attributes & sys::kAttributeDirectory) continue;
    RenumberListing added = AddRenumberRow(&gRenumber, data.fileName);
    if (added == RenumberListing::NameTooLong) LogNameTooLong("RENUMBER_NAME_TOO_LONG", data.fileName);
    if (added == RenumberListing::TableFull) {
      gSystem.FindClose(find);
      Fail(kFailedTable, nullptr);
      return;
    }
  } while (NextCarListing(find, &data, &listingFailed));
  gSystem.FindClose(find);
  if (listingFailed) {
    Fail(kFailedListing, nullptr);
    return;
  }
  const uint32_t count = gRenumber.count;
  if (count == 0) {
    LogEvent("RENUMBER_NO_FILES", 0);
    ShowOutcome(msg::RenumberNoFiles);
    return;
  }

  SortRenumberRows(&gRenumber, mode);
  AssignRenumberNames(&gRenumber);
  for (uint32_t i = 0; i < count; ++i) {
    char path[kPathCapacity];
    if (!ParkedCarsPath(path, gRenumber.rows[i].tempName) || EntryExists(path)) {
      Fail(kFailedTempName, nullptr);
      return;
    }
  }
  const uint32_t changes = CountRenumberChanges(gRenumber);
  if (changes == 0) {
    LogEvent("RENUMBER_NO_CHANGES", 1);
    ShowOutcome(msg::RenumberNotNeeded);
    return;
  }
  LogEvent("RENUMBER_START", mode);

  // Backup of every file, then the journal of the names: nothing is moved
  // before both are on the disk.
  char folder[kPathCapacity];
  if (!MakeBackupFolder(kRenumberBackupPrefix, folder)) {
    Fail(kFailedBackup, nullptr);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!CopyIntoBackup(folder, gRenumber.rows[i].oldName)) {
      Fail(kFailedBackup, nullptr);
      return;
    }
  }
  uint32_t length = 0;
  if (!BuildRenumberJournal(gRenumber, gJournal, sizeof gJournal, &length) ||
      !JoinToolPath(gJournalPath, folder, kRenumberJournalName) ||
      !WriteNewFileFlushed(gJournalPath, gJournal, length)) {
    gJournalPath[0] = '\0';
    Fail(kFailedBackup, nullptr);
    return;
  }
  LogNamedCount("RENUMBER_BACKUP folder=", BackupFolderOwnName(folder), " files=", static_cast<int32_t>(count));

  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (!RenameInParkedCars(row.oldName, row.tempName)) {
      // The journal stays while a temporary file may be left.
      if (MoveTempsBack(i)) RemoveJournal();
      Fail(kFailedFirstPhase, row.oldName);
      return;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (!RenameInParkedCars(row.tempName, row.newName)) {
      if (UndoRenumber(count, i)) RemoveJournal();
      Fail(kFailedSecondPhase, row.oldName);
      return;
    }
  }
  RemoveJournal();

  ApplyRenumberToSlots(count);
  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (RenumberRowChanges(row)) LogRenamePair("RENUMBER_MAP", row.oldName, row.newName);
  }
  LogEvent("RENUMBER_DONE", static_cast<int32_t>(changes));
  ShowOutcome(msg::RenumberDone);
}

}  // namespace

void PollRenumberTool() {
  if (!gRecoveryChecked) {
    gRecoveryChecked = true;
    RecoverInterruptedRenumber();
  }
  if ((gSettings.renumberMode != kRenumberKeepOrder && gSettings.renumberMode != kRenumberByName) ||
      !gSettings.renumberHotkey.valid || keyboardUnavailable || gSettings.renumberBlocked) {
    return;
  }
  if (!IsHotkeyNewlyPressed(&gSettings.renumberHotkey, "RENUMBER")) return;
  RunRenumber();
}

}  // namespace zeb
