#include "tools/renumber_files.h"

#include "base/text.h"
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
  kFailedTable = 1,       // pattern too long, more than 999 numbered files or numbers
  kFailedTempName = 2,    // a temporary name does not fit, or a run's temporary file is left
  kFailedBackup = 3,      // backup folder, a copy or the journal failed
  kFailedFirstPhase = 4,  // a rename to a temporary name failed
  kFailedSecondPhase = 5, // a rename to a new name failed
  kFailedListing = 6,     // the folder could not be listed
};

// Values of RENUMBER_RECOVERED.
enum RecoveryOutcome : int32_t {
  kRecoveryUndone = 1,    // every file back under its old name
  kRecoveryFinished = 2,  // every file under its new name
  kRecoveryRowByRow = 3,  // each file under its old or its new name, as its moves allowed
};
// Values of RENUMBER_RECOVERY_FAILED.
enum RecoveryFailure : int32_t {
  kRecoveryNoJournal = 1,  // no whole journal of the run beside its temporary files
  kRecoveryNotPlain = 2,   // the journal names something other than files in the folder: nothing moved
  kRecoveryRenames = 3,    // a file could be put under neither of its names
};

// Where a row's file is.
enum class Place : uint8_t { Unknown = 0, Old, Temp, New };

// Runs whose temporary files one recovery settles; more wait for the next.
constexpr uint32_t kRecoveryRunLimit = 64;
constexpr uint32_t kFolderNameCapacity = 64;

RenumberTable gRenumber;
char gJournal[kRenumberJournalCapacity];
char gJournalPath[kPathCapacity];
Place gPlace[kRenumberRowLimit];
Place gStart[kRenumberRowLimit];
uint16_t gChain[kRenumberRowLimit];
const char* gFrom[kRenumberRowLimit];
const char* gTo[kRenumberRowLimit];
char gRuns[kRecoveryRunLimit][kRenumberRunIdCapacity];
bool gLogMoves;  // a recovery logs each of its moves

void Fail(int32_t value, const char* file) {
  LogEvent("RENUMBER_FAILED", file, kAbsent, kAbsent, value);
  if (value != kFailedTable) ShowToolMessage(msg::RenumberFailed);
}

const char* NameAt(uint32_t i, Place place) {
  const RenumberEntry& row = gRenumber.rows[i];
  switch (place) {
    case Place::Old:
      return row.oldName;
    case Place::Temp:
      return row.tempName;
    case Place::New:
      return row.newName;
    default:
      return nullptr;
  }
}

bool MoveRow(uint32_t i, Place to) {
  const char* from = NameAt(i, gPlace[i]);
  const char* target = NameAt(i, to);
  if (!from || !target || !RenameInParkedCars(from, target)) return false;
  if (gLogMoves) LogRenamePair("RENUMBER_RECOVERY_MOVED", from, target);
  gPlace[i] = to;
  return true;
}

// The two phases, from wherever the rows are: every row at its old name to
// its temporary name, then every row at its temporary name to its new one.
// After the first phase no row holds an old name, and the new names that
// equal old names are those of rows, so the second finds them free.
bool CarryForward(uint32_t count, uint32_t* failed, bool* secondPhase) {
  for (uint32_t i = 0; i < count; ++i) {
    if (gPlace[i] == Place::Old && !MoveRow(i, Place::Temp)) {
      *failed = i;
      *secondPhase = false;
      return false;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (gPlace[i] == Place::Temp && !MoveRow(i, Place::New)) {
      *failed = i;
      *secondPhase = true;
      return false;
    }
  }
  return true;
}

// The rollback, of a run and of a recovery alike: rows under a changed new
// name back to their temporary names (last first), then every row under its
// temporary name to its old name, or to its new one where the old is
// refused. A row that can take neither stays where it is. True when no row
// is left under its temporary name.
bool RollBack(uint32_t count) {
  for (uint32_t i = count; i > 0; --i) {
    if (gPlace[i - 1] == Place::New && RenumberRowChanges(gRenumber.rows[i - 1])) MoveRow(i - 1, Place::Temp);
  }
  bool settled = true;
  for (uint32_t i = count; i > 0; --i) {
    if (gPlace[i - 1] != Place::Temp) continue;
    if (!MoveRow(i - 1, Place::Old) && !MoveRow(i - 1, Place::New)) settled = false;
  }
  return settled;
}

void ReportUnsettled(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (gPlace[i] == Place::Temp) LogTwoNames("RENUMBER_FILE_UNSETTLED", "file=", row.tempName, "car=", row.oldName);
  }
}

// Live slots follow the rows whose file went from one car name to another:
// every row (a finished run, as each slot reads its file again) or only
// those that moved.
void FollowRows(uint32_t count, bool allRows) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const bool carNames = (gStart[i] == Place::Old || gStart[i] == Place::New) &&
                          (gPlace[i] == Place::Old || gPlace[i] == Place::New);
    if (!carNames || (!allRows && gStart[i] == gPlace[i])) continue;
    gFrom[n] = NameAt(i, gStart[i]);
    gTo[n] = NameAt(i, gPlace[i]);
    ++n;
  }
  if (n > 0) RenameLiveSlots(gFrom, gTo, n);
}

// The listing puts '?' for each character the ANSI code page lacks.
bool HasWildcard(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '?' || *p == '*') return true;
  }
  return false;
}

void RemoveJournal() {
  if (gJournalPath[0] != '\0') DeleteToolFile(gJournalPath);
  gJournalPath[0] = '\0';
}

// ---- Recovery ------------------------------------------------------------------

// The own name of a run's backup folder.
bool RunFolderName(const char* runId, char* own) {
  uint32_t p = 0;
  own[0] = '\0';
  return AppendText(own, kFolderNameCapacity, &p, kRenumberBackupPrefix) && AppendChar(own, kFolderNameCapacity, &p, '_') &&
         AppendText(own, kFolderNameCapacity, &p, runId);
}

// Reads the journal of run `runId` from its folder into gRenumber.
JournalRead ReadRunJournal(const char* folder, const char* runId) {
  ClearRenumberTable(&gRenumber);
  char path[kPathCapacity];
  if (!JoinToolPath(path, folder, kRenumberJournalName) || !gSystem.FindFirstFileA || !gSystem.FindClose) {
    return JournalRead::Damaged;
  }
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(path, &data);
  if (!IsValidHandle(find)) return JournalRead::Damaged;
  gSystem.FindClose(find);
  uint32_t length = 0;
  if ((data.attributes & sys::kAttributeDirectory) || data.sizeHigh != 0 ||
      !ReadWholeFile(path, gJournal, sizeof gJournal, data.sizeLow, &length)) {
    return JournalRead::Damaged;
  }
  JournalRead read = ParseRenumberJournal(gJournal, length, &gRenumber);
  // A journal settles only the run it names.
  if (read == JournalRead::Valid && !TextEquals(gRenumber.runId, runId)) {
    ClearRenumberTable(&gRenumber);
    return JournalRead::Damaged;
  }
  return read;
}

// Whether the folder's file `name` holds the bytes of row's backup copy.
bool HoldsRowFile(const char* backupFolder, uint32_t row, const char* name) {
  char here[kPathCapacity], copy[kPathCapacity];
  return ParkedCarsFileExists(name) && ParkedCarsPath(here, name) &&
         JoinToolPath(copy, backupFolder, gRenumber.rows[row].oldName) && SameFileContent(here, copy);
}

// Row `row` at its new name. When that name is another row's old name and
// that row was taken to be there (same bytes), that row must be at its own
// new name instead: the chain is followed to a name no row claims.
bool ClaimNewName(const char* backupFolder, uint32_t count, uint32_t row) {
  uint32_t length = 0;
  uint32_t current = row;
  while (length < count) {
    const char* name = gRenumber.rows[current].newName;
    if (!HoldsRowFile(backupFolder, current, name)) return false;
    gChain[length++] = static_cast<uint16_t>(current);
    const int32_t holder = FindRenumberRow(gRenumber, name);
    if (holder < 0 || static_cast<uint32_t>(holder) == current || gPlace[holder] != Place::Old) {
      for (uint32_t k = 0; k < length; ++k) gPlace[gChain[k]] = Place::New;
      return true;
    }
    current = static_cast<uint32_t>(holder);
  }
  return false;
}

// Where each row's file is: its temporary name (the run's own), else its
// old or its new name where that file holds the bytes of its backup copy.
void LocateRows(const char* backupFolder, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    gPlace[i] = ParkedCarsFileExists(gRenumber.rows[i].tempName) ? Place::Temp : Place::Unknown;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (gPlace[i] == Place::Unknown && HoldsRowFile(backupFolder, i, gRenumber.rows[i].oldName)) gPlace[i] = Place::Old;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (gPlace[i] == Place::Unknown) ClaimNewName(backupFolder, count, i);
  }
  for (uint32_t i = 0; i < count; ++i) gStart[i] = gPlace[i];
}

// Whether every row can be finished: each was found, and each new name still
// to be taken is free or the old name of a row that moves away first.
bool CanFinish(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (gPlace[i] == Place::Unknown) return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (gPlace[i] == Place::New || (gPlace[i] == Place::Old && !RenumberRowChanges(row))) continue;
    if (!ParkedCarsEntryExists(row.newName)) continue;
    const int32_t holder = FindRenumberRow(gRenumber, row.newName);
    if (holder >= 0 && static_cast<uint32_t>(holder) != i && gPlace[holder] == Place::Old) continue;
    return false;
  }
  return true;
}

int32_t RecoveryOutcomeOf(uint32_t count) {
  bool allOld = true, allNew = true;
  for (uint32_t i = 0; i < count; ++i) {
    const bool same = !RenumberRowChanges(gRenumber.rows[i]);
    const bool atOld = gPlace[i] == Place::Old || (same && gPlace[i] == Place::New);
    const bool atNew = gPlace[i] == Place::New || (same && gPlace[i] == Place::Old);
    allOld = allOld && atOld;
    allNew = allNew && atNew;
  }
  return allNew ? kRecoveryFinished : allOld ? kRecoveryUndone : kRecoveryRowByRow;
}

// Settles one run from its journal: finished when every row can be,
// otherwise undone. True when none of its files is left under a temporary name.
bool SettleRun(const char* runId) {
  char own[kFolderNameCapacity], folder[kPathCapacity];
  if (!RunFolderName(runId, own) || !ParkedCarsPath(folder, own)) {
    LogEvent("RENUMBER_RECOVERY_FAILED", own, kAbsent, kAbsent, kRecoveryNoJournal);
    return false;
  }
  const JournalRead read = ReadRunJournal(folder, runId);
  if (read != JournalRead::Valid) {
    LogEvent("RENUMBER_RECOVERY_FAILED", own, kAbsent, kAbsent,
             read == JournalRead::NameNotPlain ? kRecoveryNotPlain : kRecoveryNoJournal);
    return false;
  }
  const uint32_t count = gRenumber.count;
  LocateRows(folder, count);
  gLogMoves = true;
  uint32_t failed = 0;
  bool secondPhase = false;
  bool settled = CanFinish(count) && CarryForward(count, &failed, &secondPhase);
  if (!settled) settled = RollBack(count);
  gLogMoves = false;
  FollowRows(count, false);
  if (!settled) {
    ReportUnsettled(count);
    LogEvent("RENUMBER_RECOVERY_FAILED", own, kAbsent, kAbsent, kRecoveryRenames);
    return false;
  }
  char journal[kPathCapacity];
  if (JoinToolPath(journal, folder, kRenumberJournalName)) DeleteToolFile(journal);
  LogEvent("RENUMBER_RECOVERED", own, kAbsent, kAbsent, RecoveryOutcomeOf(count));
  return true;
}

}  // namespace

bool RecoverInterruptedRenumber() {
  char pattern[kPathCapacity];
  if (ParkedCarsFolder[0] == '\0' || !ParkedCarsPath(pattern, kRenumberTempPattern) || !gSystem.FindFirstFileA ||
      !gSystem.FindNextFileA || !gSystem.FindClose) {
    return true;
  }
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(pattern, &data);
  if (!IsValidHandle(find)) return true;
  // The runs are gathered first: files are moved only once the listing is closed.
  uint32_t runs = 0;
  bool settled = true;
  do {
    if ((data.attributes & sys::kAttributeDirectory) || !EndsWithFolded(data.fileName, ".tmp")) continue;
    char runId[kRenumberRunIdCapacity];
    uint32_t number = 0;
    if (!ParseRenumberTempName(data.fileName, runId, &number)) {
      // No run's journal can name it.
      LogEvent("RENUMBER_RECOVERY_FAILED", data.fileName, kAbsent, kAbsent, kRecoveryNoJournal);
      settled = false;
      continue;
    }
    bool known = false;
    for (uint32_t r = 0; r < runs && !known; ++r) known = TextEquals(gRuns[r], runId);
    if (known) continue;
    if (runs == kRecoveryRunLimit) {
      settled = false;
      continue;
    }
    CopyText(gRuns[runs++], kRenumberRunIdCapacity, runId);
  } while (gSystem.FindNextFileA(find, &data));
  gSystem.FindClose(find);
  for (uint32_t r = 0; r < runs; ++r) {
    if (!SettleRun(gRuns[r])) settled = false;
  }
  return settled;
}

void RunRenumberFiles(int32_t mode) {
  // A run left unsettled is settled first, so that its files take part; while
  // a file of any run stays under a temporary name, no run starts.
  const bool settled = RecoverInterruptedRenumber();
  ClearRenumberTable(&gRenumber);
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
      ShowToolMessage(msg::RenumberNoFiles);
      return;
    case ToolListing::Failed:
      Fail(kFailedListing, nullptr);
      return;
  }
  bool listingFailed = false;
  do {
    if (data.attributes & sys::kAttributeDirectory) continue;
    switch (AddRenumberRow(&gRenumber, data.fileName)) {
      case RenumberListing::NameTooLong:
        LogNameTooLong("RENUMBER_NAME_TOO_LONG", data.fileName);
        break;
      case RenumberListing::NameUnreadable:
        LogFileError("RENUMBER_NAME_UNREADABLE", data.fileName,
                     HasWildcard(data.fileName) ? "name_not_in_ansi_code_page" : "name_not_plain");
        break;
      case RenumberListing::TableFull:
        gSystem.FindClose(find);
        Fail(kFailedTable, nullptr);
        return;
      default:
        break;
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
    ShowToolMessage(msg::RenumberNoFiles);
    return;
  }
  if (!settled) {
    Fail(kFailedTempName, nullptr);
    return;
  }

  SortRenumberRows(&gRenumber, mode);
  if (!AssignRenumberNumbers(&gRenumber)) {
    Fail(kFailedTable, nullptr);
    return;
  }
  // The temporary names carry the run's identity, known once its backup
  // folder exists; the longest one must fit in a path before anything is made.
  char longest[kToolNameCapacity], path[kPathCapacity];
  if (!MakeRenumberTempName("00000000_000000_00", kRenumberRowLimit, longest) || !ParkedCarsPath(path, longest)) {
    Fail(kFailedTempName, nullptr);
    return;
  }
  const uint32_t changes = CountRenumberChanges(gRenumber);
  if (changes == 0) {
    LogEvent("RENUMBER_NO_CHANGES", 1);
    ShowToolMessage(msg::RenumberNotNeeded);
    return;
  }
  LogEvent("RENUMBER_START", mode);

  // Backup of every file, then the journal of the names: nothing is moved
  // before both are on the disk.
  char folder[kPathCapacity];
  char runId[kRenumberRunIdCapacity];
  if (!MakeBackupFolder(kRenumberBackupPrefix, folder) ||
      !RenumberRunIdOfFolder(BackupFolderOwnName(folder), runId) || !AssignRenumberTempNames(&gRenumber, runId)) {
    Fail(kFailedBackup, nullptr);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!CopyIntoBackup(folder, gRenumber.rows[i].oldName)) {
      Fail(kFailedBackup, gRenumber.rows[i].oldName);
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

  for (uint32_t i = 0; i < count; ++i) gPlace[i] = gStart[i] = Place::Old;
  uint32_t failed = 0;
  bool secondPhase = false;
  if (!CarryForward(count, &failed, &secondPhase)) {
    // The journal stays while a file is left under its temporary name: the
    // next start, or the next press, settles it.
    if (RollBack(count)) {
      RemoveJournal();
    } else {
      ReportUnsettled(count);
    }
    FollowRows(count, false);
    Fail(secondPhase ? kFailedSecondPhase : kFailedFirstPhase, gRenumber.rows[failed].oldName);
    return;
  }
  RemoveJournal();

  FollowRows(count, true);
  for (uint32_t i = 0; i < count; ++i) {
    const RenumberEntry& row = gRenumber.rows[i];
    if (RenumberRowChanges(row)) LogRenamePair("RENUMBER_MAP", row.oldName, row.newName);
  }
  LogEvent("RENUMBER_DONE", static_cast<int32_t>(changes));
  ShowToolMessage(msg::RenumberDone);
}

}  // namespace zeb
