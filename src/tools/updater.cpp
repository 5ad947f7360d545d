/*
 * Runs the car file update on a hotkey in two passes over the parked-cars folder: the first
 * counts, and the second follows only if there is something to change. A listed file is read into
 * a record, rendered again and compared with its own bytes. A difference leads to a backup and a
 * rewrite, while new names are collected in a plan and carried out once the listing is closed.
 * Text, record, plan and backup folder name are shared buffers, so files are handled one at a
 * time.
 */
#include "tools/updater.h"

#include "base/text.h"
#include "config/game_text_lookups.h"
#include "config/models.h"
#include "config/writer.h"
#include "core/hotkeys.h"
#include "core/log.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "game/system.h"
#include "tools/backup_names.h"
#include "tools/backups.h"
#include "tools/renumber_plan.h"
#include "tools/tool_files.h"
#include "tools/tool_log.h"
#include "tools/updater_record.h"
#include "tools/updater_renames.h"

namespace zeb {

namespace {

constexpr uint32_t kUpdaterFileLimit = 65536;  // files of this size or larger are skipped

// Holds one file at a time and is overwritten by the next.
char gText[kUpdaterFileLimit + 1];
UpdaterRecord gRecord;
UpdaterRenamePlan gPlan;
char gBackupFolder[kPathCapacity];

// Values of UPDATER_SKIPPED_NOT_CAR_TEXT.
int32_t NotCarTextValue(UpdaterRead read) {
  switch (read) {
    case UpdaterRead::Utf16Text:
      return 1;
    case UpdaterRead::NulByte:
      return 2;
    default:
      return 3;
  }
}

void LogFile(const char* code, const char* name, int32_t value) { LogEvent(code, name, kAbsent, kAbsent, value); }

// The output lands in the writer's module-wide buffer, which the next render overwrites.
bool Render(uint32_t* length) {
  return RenderUpdaterRecord(gRecord, ModuleWriterLookups(), gSettings.localization, length);
}

// The rename target of a numbered file after the model of its record.
RenameTarget FindRenameTarget(const char* name, char* target) {
  target[0] = '\0';
  int32_t model = 0;
  uint8_t byName = 0;
  if (!ResolveModel(gRecord.coreText[kCoreModel], &model, &byName)) return RenameTarget::None;
  ModelClass modelClass = GetModelClass(model);
  if (modelClass == 0 || modelClass == 10) return RenameTarget::None;
  char vehicle[kVehicleFileNameCapacity];
  if (!MakeVehicleFileName(model, vehicle)) return RenameTarget::None;
  return MakeRenameTarget(name, vehicle, target);
}

// The backup of one file before its change; the pass's folder is made on the
// first change.
bool BackUp(const char* name) {
  if (gBackupFolder[0] == '\0') {
    if (!MakeBackupFolder(kUpdaterBackupPrefix, gBackupFolder)) return false;
    LogFile("UPDATER_BACKUP_CREATED", BackupFolderOwnName(gBackupFolder), 0);
  }
  return CopyIntoBackup(gBackupFolder, name);
}

void ProcessFile(const FindData& entry, bool apply, UpdaterCounts* counts) {
  const char* name = entry.fileName;
  if (entry.sizeHigh != 0 || entry.sizeLow >= kUpdaterFileLimit) {
    ++counts->problems;
    LogFile("UPDATER_SKIPPED_TOO_LARGE", name, static_cast<int32_t>(entry.sizeLow));
    return;
  }
  // A numbered name that a rename plan could only hold cut would be moved
  // under another file's name: such a file is left out.
  char target[kToolNameCapacity];
  // The empty vehicle name is enough here, since just the length of the current name is being
  // asked about; target is filled again further down.
  if (MakeRenameTarget(name, "", target) == RenameTarget::NameTooLong) {
    ++counts->problems;
    LogNameTooLong("UPDATER_NAME_TOO_LONG", name);
    return;
  }
  char path[kPathCapacity];
  uint32_t length = 0;
  if (!ParkedCarsPath(path, name) || !ReadWholeFile(path, gText, sizeof gText, entry.sizeLow, &length)) {
    ++counts->problems;
    LogFile("UPDATER_READ_FAILED", name, 0);
    return;
  }
  UpdaterRead read = ReadUpdaterRecord(gText, length, GameModelQueries(), &gRecord);
  if (read == UpdaterRead::TooManySections) {
    ++counts->problems;
    LogFile("UPDATER_PARSE_FAILED", name, 0);
    return;
  }
  if (read != UpdaterRead::Read) {
    // Not a car (desktop.ini, notes in UTF-16): nothing the updater could
    // repair, so no problem of the run either.
    LogFile("UPDATER_SKIPPED_NOT_CAR_TEXT", name, NotCarTextValue(read));
    return;
  }
  uint32_t rendered = 0;
  if (!Render(&rendered)) {
    ++counts->problems;
    LogFile("UPDATER_PARSE_FAILED", name, 0);
    return;
  }
  // Different lengths settle it at once; with equal lengths the first differing byte does. A file
  // that already matches its own rendering is not rewritten.
  bool rewrite = rendered != length;
  const char* text = RenderedCarIni();
  for (uint32_t i = 0; !rewrite && i < length; ++i) rewrite = text[i] != gText[i];

  // Without a usable model the part values were not taken into the record, so a rewrite could not
  // carry them over. The file is left as it is, in both passes.
  if (gRecord.sectionSeen[kSeenTuning] > 0 && !gRecord.tuningValid) {
    ++counts->problems;
    LogFile("UPDATER_TUNING_MODEL_UNAVAILABLE", name, 0);
    return;
  }
  const bool rename = FindRenameTarget(name, target) == RenameTarget::Differs;
  if (!rewrite && !rename) return;
  // Counted before anything is tried: a failure below takes the change back and adds a problem. A
  // file with a rename conflict thus moves changes from 1 to 0 and problems from 0 to 1.
  ++counts->changes;
  if (!apply) return;

  if (rename) {
    char targetPath[kPathCapacity];
    // The target is checked before backup and rewrite, so a conflict leaves the file wholly
    // unchanged. A name that exists now is a conflict even if its holder is itself planned to
    // move, because moves come later.
    RenameCheck check = CheckRenamePlan(gPlan, target);
    if (!ParkedCarsPath(targetPath, target) || EntryExists(targetPath) || check == RenameCheck::PlannedTwice) {
      ++counts->problems;
      --counts->changes;
      LogRenamePair("UPDATER_RENAME_CONFLICT", name, target);
      return;
    }
    if (check == RenameCheck::PlanFull) {
      ++counts->problems;
      --counts->changes;
      LogRenamePair("UPDATER_RENAME_LIMIT", name, target);
      return;
    }
  }
  // Copied even when just the name changes; without a copy the file is not touched.
  if (!BackUp(name)) {
    ++counts->problems;
    --counts->changes;
    LogFile("UPDATER_BACKUP_FAILED", name, 0);
    return;
  }
  if (rewrite) {
    // The log value 1 tells a failure here from one in the comparison render, which logs 0.
    if (!Render(&rendered)) {
      ++counts->problems;
      --counts->changes;
      LogFile("UPDATER_PARSE_FAILED", name, 1);
      return;
    }
    if (!WriteParkedCarsFile(name, RenderedCarIni(), rendered)) {
      ++counts->problems;
      --counts->changes;
      LogFile("UPDATER_WRITE_FAILED", name, 0);
      return;
    }
    // Essential repair has set Enabled to 0 in the text just written, hence the separate log code.
    if (gRecord.essentialRepair) {
      LogFile("UPDATER_REPAIRED_DISABLED", name, 1);
    } else {
      LogFile("UPDATER_REPAIRED", name, 0);
    }
  }
  // The move waits until the listing is over, as a file renamed during it could be listed again
  // under its new name. The result needs no check: the plan was found to have room above.
  if (rename) AddPlannedRename(&gPlan, name, target);
}

// The changes were counted while planning, so a move that works adds nothing and one that fails
// takes its change back, even if the file's text was rewritten.
void CarryOutRenames(UpdaterCounts* counts) {
  for (uint32_t i = 0; i < gPlan.count; ++i) {
    const UpdaterRenamePair& pair = gPlan.pairs[i];
    char oldPath[kPathCapacity], newPath[kPathCapacity];
    if (!ParkedCarsPath(oldPath, pair.oldName) || !ParkedCarsPath(newPath, pair.newName) || EntryExists(newPath)) {
      ++counts->problems;
      --counts->changes;
      LogRenamePair("UPDATER_RENAME_CONFLICT", pair.oldName, pair.newName);
      continue;
    }
    // The move never replaces a target, so a name taken since the check
    // above fails here instead.
    if (gSystem.MoveFileA && gSystem.MoveFileA(oldPath, newPath)) {
      LogRenamePair("UPDATER_RENAMED", pair.oldName, pair.newName);
    } else {
      ++counts->problems;
      --counts->changes;
      LogRenamePair("UPDATER_RENAME_FAILED", pair.oldName, pair.newName);
    }
  }
}

void RunUpdater() {
  LogToolHotkey("UPDATER_HOTKEY", gSettings.updaterHotkey);
  UpdaterCounts counts;
  if (!RunUpdaterPass(false, &counts)) return;
  // A listing that failed is a problem even when it showed no file.
  if (counts.files == 0 && counts.problems == 0) {
    LogEvent("UPDATER_NO_FILES", 0);
    ShowToolMessage(msg::UpdaterNoFiles);
    return;
  }
  if (counts.changes == 0) {
    if (counts.problems > 0) {
      LogEvent("UPDATER_DONE_WITH_ERRORS", counts.problems);
      ShowToolMessage(msg::UpdaterWithProblems);
    } else {
      LogEvent("UPDATER_NO_CHANGES", counts.files);
      ShowToolMessage(msg::UpdaterNotNeeded);
    }
    return;
  }
  // Must be cleared before the apply pass, or the copies would go into the folder of an earlier
  // run.
  gBackupFolder[0] = '\0';
  // The pass starts its counts at zero, so problems seen in the scan are not added twice.
  if (!RunUpdaterPass(true, &counts)) {
    ShowToolMessage(msg::UpdaterWithProblems);
    return;
  }
  if (counts.problems > 0) {
    LogEvent("UPDATER_DONE_WITH_ERRORS", counts.problems);
    ShowToolMessage(msg::UpdaterWithProblems);
  } else {
    LogEvent("UPDATER_DONE", counts.changes);
    ShowToolMessage(msg::UpdaterDone);
  }
}

}  // namespace

bool RunUpdaterPass(bool apply, UpdaterCounts* counts) {
  counts->files = counts->changes = counts->problems = 0;
  if (apply) gPlan.count = 0;
  FindData data;
  SysHandle find = nullptr;
  switch (StartCarListing(&data, &find)) {
    case ToolListing::Started:
      break;
    case ToolListing::PatternTooLong:
      return false;
    case ToolListing::NoFiles:
      return true;
    case ToolListing::Failed:
      // Files may be there that the listing does not show: a problem, not "no INI".
      ++counts->problems;
      LogEvent("UPDATER_LIST_FAILED", static_cast<int32_t>(LastSystemError()));
      return true;
  }
  bool listingFailed = false;
  do {
    // In a do-while loop, continue goes on to the condition, so the next entry is still fetched.
    if (data.attributes & sys::kAttributeDirectory) continue;
    if (TextEqualsFolded(data.fileName, "example.ini") || !ListedNameIsIni(data.fileName)) continue;
    ++counts->files;
    ProcessFile(data, apply, counts);
  } while (NextCarListing(find, &data, &listingFailed));
  gSystem.FindClose(find);
  if (listingFailed) {
    // Files listed before the failure have been handled already, and their planned renames still
    // go ahead below.
    ++counts->problems;
    LogEvent("UPDATER_LIST_FAILED", static_cast<int32_t>(LastSystemError()));
  }
  if (apply) CarryOutRenames(counts);
  return true;
}

void PollUpdaterTool() {
  if (!gSettings.updaterEnabled || !gSettings.updaterHotkey.valid || keyboardUnavailable ||
      gSettings.updaterBlocked) {
    return;
  }
  if (!IsHotkeyNewlyPressed(&gSettings.updaterHotkey, "UPDATER")) return;
  RunUpdater();
}

}  // namespace zeb
