#include "config/slots.h"

#include "base/text.h"
#include "config/folder_stamp.h"
#include "config/parser.h"
#include "config/scan_memory.h"
#include "core/log.h"
#include "core/settings.h"
#include "game/models.h"
#include "game/references.h"
#include "game/vehicles.h"
#include "game/streaming.h"
#include "game/system.h"

namespace zeb {

SlotTable gSlotTable;
bool& initialScanDone = gSlotTable.initialScanDone;

namespace {

SlotClearedHandler gSlotCleared;

constexpr char kPattern[] = "*.ini";
constexpr uint32_t kErrorNoMoreFiles = 18;

// A listed file that is neither in the table nor remembered unchanged: the
// rescan hands it to the parser after the reconcile.
struct ListedFile {
  char name[kListedNameCapacity];
  FileStamp stamp;
};

// The scan's own bookkeeping. The rescan lists the folder once and probes
// only the slots whose files the listing did not show: a listed file is one
// the probe would have found. Files that were read and not taken are
// remembered with their stamps and read again only when they change.
struct ScanWork {
  FileMemory notTaken;
  NameIndex slotNames;             // slots by folded file name, built per rescan
  uint8_t listed[kSlotCapacity];   // the slot's file was in this rescan's listing
  ListedFile newFiles[kSlotCapacity];
  int32_t newFileCount;
  // Some slot's file may be in doubt (a deletion pending, a probe or read
  // error): a rescan without a listing looks at the slots only then.
  bool slotsInDoubt;
  // This scan's listing was cut short: the next rescan lists again.
  bool listingIncomplete;
  // Listed files wait for a free slot (the table was full): the rescan after
  // a slot is freed lists the folder again, even when nothing changed in it.
  bool filesWaitForSlot;
};
ScanWork gScan;

bool IsDirectory(const FindData& data) { return (data.attributes & sys::kAttributeDirectory) != 0; }

FileStamp StampOf(const FindData& data) {
  return FileStamp{data.lastWriteTime.low, data.lastWriteTime.high, data.sizeLow, data.sizeHigh};
}

bool HasHole() {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    if (!SlotInUse(gSlotTable.slots[i])) return true;
  }
  return false;
}

// No slot can be had: no hole and 1000 slots.
bool TableFull() { return gSlotTable.slotCount > 0 && gSlotTable.slotCount >= kSlotCapacity && !HasHole(); }

void CancelPendingDelete(ConfigSlot* slot) {
  slot->deletePending = 0;
  slot->lastFileError = 0;
  slot->runtime.reloadArmed = 1;
  LogEvent("CONFIG_DELETE_CANCELLED", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
}

// Keeps the memory of not-taken files in step with what the parser did.
void NoteOutcome(const char* name, const FileStamp& stamp, AddOutcome outcome) {
  switch (outcome) {
    case AddOutcome::Added:
      ForgetFile(&gScan.notTaken, FindRememberedFile(&gScan.notTaken, name));
      break;
    case AddOutcome::Rejected:
      RememberFile(&gScan.notTaken, name, stamp, false);
      break;
    case AddOutcome::RejectedUnreadable:
      RememberFile(&gScan.notTaken, name, stamp, true);
      break;
    case AddOutcome::NotTaken:
      gScan.filesWaitForSlot = true;
      break;
  }
}

// The listing puts '?' for every character of a name that the ANSI code
// page lacks, so a listed name with '?' (or '*') names no file: no function
// of the code page opens it, and several files can list under it.
bool NamesNoFile(const char* name) {
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '?' || *p == '*') return true;
  }
  return false;
}

// Such a name is reported once while it stays listed, and never read; it is
// remembered by its name alone, since the files under it have stamps of
// their own.
void RejectNameOfNoFile(const char* name, const FileStamp& stamp) {
  if (FindRememberedFile(&gScan.notTaken, name) >= 0) return;
  LogFileError("CONFIG_NAME_UNREADABLE", name, "name_not_in_ansi_code_page");
  RememberFile(&gScan.notTaken, name, stamp, false);
}

bool CanOpenListedFile(const char* name) {
  char path[kPathCapacity];
  if (!MakeCarFilePath(path, name) || !gSystem.CreateFileA || !gSystem.CloseHandle) return false;
  SysHandle file = gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenExisting, sys::kAttributeNormal, nullptr);
  if (!IsValidHandle(file)) return false;
  gSystem.CloseHandle(file);
  return true;
}

void WriteReadyLine(int32_t slots) {
  char line[kLogLineCapacity];
  uint32_t position = 0;
  line[0] = '\0';
  if (AppendText(line, sizeof line, &position, "[ZEB] READY slots=") &&
      AppendDecimal(line, sizeof line, &position, slots) &&
      AppendText(line, sizeof line, &position, " limit=1000\r\n")) {
    AppendLogText(line);
  }
}

void FinishInitialScan() {
  gSlotTable.initialScanDone = true;
  LogEvent("CONFIG_SCAN_DONE", gSlotTable.slotCount);
  WriteReadyLine(gSlotTable.slotCount);
}

void BuildSlotNameIndex() {
  ClearNameIndex(&gScan.slotNames);
  for (int32_t i = 0; i < kSlotCapacity; ++i) gScan.listed[i] = 0;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    const ConfigSlot& slot = gSlotTable.slots[i];
    if (SlotInUse(slot)) AddToNameIndex(&gScan.slotNames, FoldedNameHash(slot.fileName), static_cast<int16_t>(i));
  }
}

// Marks the slots whose file name equals the listed name; whether any did.
bool MarkListedSlots(const char* name) {
  bool matched = false;
  NameIndexWalk walk = StartNameIndexWalk(FoldedNameHash(name));
  for (int32_t entry = NextNameIndexEntry(&gScan.slotNames, &walk); entry >= 0;
       entry = NextNameIndexEntry(&gScan.slotNames, &walk)) {
    if (TextEqualsFolded(gSlotTable.slots[entry].fileName, name)) {
      gScan.listed[entry] = 1;
      matched = true;
    }
  }
  return matched;
}

// One entry of the rescan's listing: marks its slot, or keeps it as a new
// file unless it is remembered unchanged.
void TakeListedEntry(const FindData& data) {
  const char* name = data.fileName;
  if (MarkListedSlots(name)) return;
  FileStamp stamp = StampOf(data);
  int32_t remembered = FindRememberedFile(&gScan.notTaken, name);
  if (remembered >= 0) {
    RememberedFile& file = gScan.notTaken.files[remembered];
    file.seen = 1;
    if (NamesNoFile(name)) return;
    // A file the reader could not open is tried again once it opens.
    if (SameStamp(file.stamp, stamp) && !(file.unreadable && CanOpenListedFile(name))) return;
  }
  // More new files than the table can hold in one second: the rest are
  // taken up by the next rescan.
  if (gScan.newFileCount >= kSlotCapacity) {
    gScan.listingIncomplete = true;
    return;
  }
  ListedFile& entry = gScan.newFiles[gScan.newFileCount++];
  CopyText(entry.name, sizeof entry.name, name);
  entry.stamp = stamp;
}

// Lists the folder once. Returns whether the listing is known to be whole,
// so that remembered files it did not show can be forgotten.
bool ListFolder() {
  gScan.newFileCount = 0;
  char pattern[kPathCapacity];
  if (!MakeCarFilePath(pattern, kPattern) || !gSystem.FindFirstFileA) return false;
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(pattern, &data);
  if (!IsValidHandle(find)) {
    // No car file, or no folder: nothing remembered is there any more.
    uint32_t error = LastSystemError();
    bool nothing = gSystem.GetLastError && (error == 2 || error == 3);
    gScan.listingIncomplete = gScan.listingIncomplete || !nothing;
    return nothing;
  }
  bool more = true;
  while (more) {
    data.fileName[kListedNameCapacity - 1] = '\0';
    if (!IsDirectory(data) && IsCarIniName(data.fileName)) TakeListedEntry(data);
    more = gSystem.FindNextFileA && gSystem.FindNextFileA(find, &data);
  }
  bool whole = gSystem.FindNextFileA && gSystem.GetLastError && LastSystemError() == kErrorNoMoreFiles;
  if (gSystem.FindClose) gSystem.FindClose(find);
  gScan.listingIncomplete = gScan.listingIncomplete || !whole;
  return whole;
}

// A rescan without a listing: files the reader could not open are tried
// again once they open (a lock going away changes nothing in the folder).
void TakeUnlockedFiles() {
  gScan.newFileCount = 0;
  for (int32_t i = 0; i < gScan.notTaken.count && gScan.newFileCount < kSlotCapacity; ++i) {
    const RememberedFile& file = gScan.notTaken.files[i];
    if (file.name[0] == '\0' || !file.unreadable || !CanOpenListedFile(file.name)) continue;
    ListedFile& entry = gScan.newFiles[gScan.newFileCount++];
    CopyText(entry.name, sizeof entry.name, file.name);
    entry.stamp = file.stamp;
  }
}

// Files read and not taken are read again when their stamps change, which
// leaves the folder's own stamp alone (written over in place): a rescan
// without a listing looks at each of them, or lists when there are so many
// that a listing costs less.
constexpr int32_t kStampedFileLimit = 64;
bool RememberedFileChanged() {
  if (gScan.notTaken.count > kStampedFileLimit) return true;
  for (int32_t i = 0; i < gScan.notTaken.count; ++i) {
    const RememberedFile& file = gScan.notTaken.files[i];
    if (file.name[0] == '\0' || NamesNoFile(file.name)) continue;
    char path[kPathCapacity];
    FileStamp stamp;
    if (!MakeCarFilePath(path, file.name) || !ReadFileStamp(path, &stamp) || !SameStamp(stamp, file.stamp)) {
      return true;
    }
  }
  return false;
}

// A slot without a listing: only the doubtful ones are probed.
bool NeedsProbeWithoutListing(const ConfigSlot& slot) { return slot.deletePending || slot.lastFileError != 0; }

void ReconcileSlot(ConfigSlot* slot, int32_t found, int32_t error) {
  if (found == 1) {
    if (slot->deletePending) CancelPendingDelete(slot);
    return;
  }
  if (found < 0) {
    if (error != slot->lastFileError) {
      slot->lastFileError = error;
      LogFileError("CONFIG_RECONCILE_SKIPPED", slot->fileName, ProbeErrorReason(error));
    }
    return;
  }
  bool hasCar = slot->runtime.vehicle != nullptr;
  if (slot->runtime.state == SlotState::Spawned && hasCar) {
    if (!slot->deletePending) {
      slot->deletePending = 1;
      LogEvent("CONFIG_DELETE_DEFERRED", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
    }
    return;
  }
  slot->deletePending = 1;
  if (hasCar) return;  // removed when its car leaves the world
  LogEvent("CONFIG_REMOVED_INACTIVE", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
  ClearSlot(slot);
}

void AddNewFiles() {
  if (TableFull()) {
    ReportSlotLimit();
    gScan.filesWaitForSlot = gScan.filesWaitForSlot || gScan.newFileCount > 0;
    return;
  }
  int32_t before = CountUsedSlots();
  for (int32_t i = 0; i < gScan.newFileCount; ++i) {
    if (TableFull()) {
      ReportSlotLimit();
      gScan.filesWaitForSlot = true;
      break;
    }
    const ListedFile& file = gScan.newFiles[i];
    if (NamesNoFile(file.name)) {
      RejectNameOfNoFile(file.name, file.stamp);
      continue;
    }
    NoteOutcome(file.name, file.stamp, AddConfigFromFile(file.name, false, true));
  }
  int32_t after = CountUsedSlots();
  if (after > before) LogEvent("RESCAN_NEW_CONFIGS", after - before);
}

// Slots left from an earlier session lose their references and contents.
void ClearLeftoverSlots() {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    DropSlotReferences(&gSlotTable.slots[i]);
    HandBackKeptModels(&gSlotTable.slots[i]);
    ResetSlotRecord(&gSlotTable.slots[i]);
  }
  gSlotTable.slotCount = 0;
}

// A created file's slot: waits until the player has been far away (he is
// still at the captured car), then reads the whole file before it spawns.
void FillLiveSlot(ConfigSlot* slot, const PendingLiveSlot& pending) {
  ResetSlotRecord(slot);
  CarConfig& config = slot->config;
  config.model = pending.model;
  config.interior = pending.interior;
  config.x = pending.x;
  config.y = pending.y;
  config.z = pending.z;
  config.angle = pending.angle;
  slot->runtime.state = SlotState::WaitFar;
  slot->runtime.spawnEnabled = 1;
  slot->runtime.reloadArmed = 1;
  int32_t trailers = pending.trailerCount;
  if (trailers < 0) trailers = 0;
  if (trailers > kMaxTrailers) trailers = kMaxTrailers;
  config.trailerCount = trailers;
  for (int32_t i = 0; i < trailers; ++i) {
    config.trailerModel[i] = pending.trailerModel[i];
    config.trailerAngle[i] = pending.trailerAngle[i];
    config.trailerAngleSet[i] = pending.trailerAngleSet[i];
  }
  CopyText(slot->fileName, sizeof slot->fileName, pending.fileName);
}

// Whatever the slot still has in the world becomes the game's own: the car
// and its trailers stay where they are (the player may be sitting in the
// car) as ordinary vehicles, and the slot forgets them.
void HandSlotVehiclesToGame(ConfigSlot* slot) {
  SlotRuntime& runtime = slot->runtime;
  for (Vehicle* trailer : runtime.trailerVehicles) {
    if (trailer && HostIsEntityValid(trailer)) HostReleaseVehicle(trailer, game::created_by::kRandom);
  }
  if (runtime.vehicle && HostIsEntityValid(runtime.vehicle)) {
    HostReleaseVehicle(runtime.vehicle, game::created_by::kRandom);
  }
  DropSlotReferences(slot);
}

}  // namespace

bool HasFreeSlot() { return gSlotTable.slotCount < kSlotCapacity || HasHole(); }

void ReportSlotLimit() {
  if (gSlotTable.slotLimitLogged) return;
  gSlotTable.slotLimitLogged = true;
  LogEvent("SLOT_LIMIT_REACHED", kSlotCapacity);
}

int32_t AllocateSlot() {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    if (!SlotInUse(gSlotTable.slots[i])) return i;
  }
  if (gSlotTable.slotCount < kSlotCapacity) return gSlotTable.slotCount++;
  ReportSlotLimit();
  return -1;
}

bool CanInstallLiveSlot() {
  if (!gSlotTable.initialScanDone) return false;
  if (gSlotTable.slotCount == 0 || HasHole() || gSlotTable.slotCount < kSlotCapacity) return true;
  ReportSlotLimit();
  return false;
}

int32_t FindSlotByFileName(const char* name) {
  if (!name || name[0] == '\0') return -1;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    const ConfigSlot& slot = gSlotTable.slots[i];
    if (SlotInUse(slot) && TextEqualsFolded(slot.fileName, name)) return i;
  }
  return -1;
}

int32_t CountUsedSlots() {
  int32_t used = 0;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    if (SlotInUse(gSlotTable.slots[i])) ++used;
  }
  return used;
}

void ClearSlot(ConfigSlot* slot) {
  if (!slot) return;
  // The game holds the addresses of the registered car and trailer entries;
  // they are given back before the slot's memory is reused.
  DropSlotReferences(slot);
  HandBackKeptModels(slot);
  ResetSlotRecord(slot);
  TrimSlotCount();
  if (gScan.filesWaitForSlot) NoteListingIncomplete();
}

void TrimSlotCount() {
  while (gSlotTable.slotCount > 0 && !SlotInUse(gSlotTable.slots[gSlotTable.slotCount - 1])) --gSlotTable.slotCount;
}

int32_t ProbeCarFilePath(const char* path, int32_t* error) {
  int32_t code = 4;
  int32_t outcome = -1;
  if (path && gSystem.FindFirstFileA) {
    FindData data;
    SysHandle find = gSystem.FindFirstFileA(path, &data);
    if (IsValidHandle(find)) {
      if (gSystem.FindClose) gSystem.FindClose(find);
      code = 0;
      outcome = 1;
    } else {
      outcome = ProbeFailure(gSystem.GetLastError != nullptr, LastSystemError(), &code);
    }
  }
  if (error) *error = code;
  return outcome;
}

int32_t ProbeConfigFile(const ConfigSlot* slot, int32_t* error) {
  char path[kPathCapacity];
  if (!slot || !MakeCarFilePath(path, slot->fileName)) {
    if (error) *error = 4;
    return -1;
  }
  return ProbeCarFilePath(path, error);
}

int32_t FinalizePendingDelete(ConfigSlot* slot, const char* code) {
  if (!slot || !SlotInUse(*slot) || !slot->deletePending) return 0;
  int32_t error = 0;
  int32_t found = ProbeConfigFile(slot, &error);
  if (found == 1) {
    CancelPendingDelete(slot);
    return 0;
  }
  if (found < 0) return 0;
  if (!slot->runtime.vehicle) {
    LogEvent(code ? code : "CONFIG_REMOVED", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
    ClearSlot(slot);
  }
  return 1;
}

void RunInitialScan() {
  ClearLeftoverSlots();
  gSlotTable.slotLimitLogged = false;
  ForgetAllFiles(&gScan.notTaken);
  gScan.slotsInDoubt = false;

  char pattern[kPathCapacity];
  if (!MakeCarFilePath(pattern, kPattern)) return;  // tried again next frame
  // Stamped before the listing: a change during it shows at the first rescan.
  RecordFolderStamp();
  gScan.listingIncomplete = false;
  gScan.filesWaitForSlot = false;
  FindData data;
  SysHandle find = gSystem.FindFirstFileA ? gSystem.FindFirstFileA(pattern, &data) : nullptr;
  if (!IsValidHandle(find)) {
    uint32_t error = LastSystemError();
    if (!gSystem.GetLastError || (error != 2 && error != 3)) NoteListingIncomplete();
    FinishInitialScan();
    return;
  }
  bool more = true;
  bool atLimit = false;
  while (more) {
    data.fileName[kListedNameCapacity - 1] = '\0';
    if (!IsDirectory(data) && IsCarIniName(data.fileName)) {
      if (gSlotTable.slotCount >= kSlotCapacity) {
        ReportSlotLimit();
        gScan.filesWaitForSlot = true;
        atLimit = true;
        break;
      }
      if (NamesNoFile(data.fileName)) {
        RejectNameOfNoFile(data.fileName, StampOf(data));
      } else {
        NoteOutcome(data.fileName, StampOf(data), AddConfigFromFile(data.fileName, true, false));
      }
    }
    more = gSystem.FindNextFileA && gSystem.FindNextFileA(find, &data);
  }
  if (!atLimit && !(gSystem.GetLastError && LastSystemError() == kErrorNoMoreFiles)) {
    gScan.listingIncomplete = true;  // the listing ended on an error
  }
  if (gSystem.FindClose) gSystem.FindClose(find);
  if (gScan.listingIncomplete) NoteListingIncomplete();
  FinishInitialScan();
}

void RunRescan() {
  // The listing first (it changes nothing), then the reconcile of every slot
  // in index order, then the new files in listing order: the order of the
  // lines is that of a probe per slot followed by a listing.
  // Without a change in the folder since the last listing, nothing is listed.
  bool list = FolderStampChanged() || RememberedFileChanged();
  bool wholeListing = false;
  gScan.listingIncomplete = false;
  if (list) {
    RecordFolderStamp();
    gScan.filesWaitForSlot = false;  // this listing finds them again
    BuildSlotNameIndex();
    ClearSeenMarks(&gScan.notTaken);
    wholeListing = ListFolder();
  } else {
    TakeUnlockedFiles();
  }

  // Without a listing and with no slot in doubt, every slot's file is known
  // to be there: the table is not walked at all.
  if (list || gScan.slotsInDoubt) {
    bool inDoubt = false;
    for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
      ConfigSlot* slot = &gSlotTable.slots[i];
      if (!SlotInUse(*slot)) continue;
      int32_t error = 0;
      bool known = list ? gScan.listed[i] != 0 : !NeedsProbeWithoutListing(*slot);
      int32_t found = known ? 1 : ProbeConfigFile(slot, &error);
      ReconcileSlot(slot, found, error);
      inDoubt = inDoubt || (SlotInUse(*slot) && NeedsProbeWithoutListing(*slot));
    }
    gScan.slotsInDoubt = inDoubt;
  }

  if (list || gScan.newFileCount > 0) {
    AddNewFiles();
  } else if (!gSlotTable.slotLimitLogged && TableFull()) {
    ReportSlotLimit();  // as a listing would say once the table is full
  }
  if (wholeListing) ForgetUnseenFiles(&gScan.notTaken);
  if (gScan.listingIncomplete) NoteListingIncomplete();
}

void InstallPendingLiveSlot() {
  PendingLiveSlot& pending = gSlotTable.pendingLiveSlot;
  if (!pending.pending) return;
  pending.fileName[kSlotNameCapacity - 1] = '\0';
  if (pending.fileName[0] == '\0') {  // nothing to install under
    FillBytes(&pending, 0, sizeof pending);
    return;
  }
  int32_t existing = FindSlotByFileName(pending.fileName);
  if (existing >= 0) {
    // The file now holds the car just captured: the slot starts again as a
    // new one would, whatever state its old file left it in, so that no copy
    // appears where the player stands.
    ConfigSlot* slot = &gSlotTable.slots[existing];
    HandSlotVehiclesToGame(slot);
    // What was requested is still asked for, and the models the game keeps
    // for the slot stay noted, so that they are handed back in time.
    const SlotRuntime before = slot->runtime;
    CopyText(pending.fileName, sizeof pending.fileName, slot->fileName);  // the name as the slot knows it
    FillLiveSlot(slot, pending);
    slot->runtime.modelsRequested = before.modelsRequested;
    slot->runtime.keptCount = before.keptCount;
    CopyBytes(slot->runtime.keptModels, before.keptModels, sizeof before.keptModels);
    LogEvent("CREATOR_SLOT_REUSED", slot->fileName, slot->config.model, slot->config.interior, existing);
    FillBytes(&pending, 0, sizeof pending);
    return;
  }
  if (!gSlotTable.initialScanDone) return;

  int32_t index = -1;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    if (!SlotInUse(gSlotTable.slots[i])) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    if (gSlotTable.slotCount >= kSlotCapacity) {
      ReportSlotLimit();
      return;
    }
    index = gSlotTable.slotCount++;
  }

  ConfigSlot* slot = &gSlotTable.slots[index];
  FillLiveSlot(slot, pending);
  const CarConfig& config = slot->config;
  if (config.trailerCount > 0) {
    LogEvent("CREATOR_TRAILER_LIVE_READY", slot->fileName, config.model, config.interior, config.trailerCount);
  }
  LogEvent("CREATOR_SLOT_INSTALLED", slot->fileName, config.model, config.interior, CountUsedSlots());
  FillBytes(&pending, 0, sizeof pending);
}

void NoteSlotFileInDoubt() { gScan.slotsInDoubt = true; }

void EmptySlotTable() {
  // The game keeps the cars; the models kept for slots still waiting go back.
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    DropSlotReferences(&gSlotTable.slots[i]);
    HandBackKeptModels(&gSlotTable.slots[i]);
  }
  FillBytes(gSlotTable.slots, 0, sizeof gSlotTable.slots);
  if (gSlotCleared) gSlotCleared(-1);
  gSlotTable.slotCount = 0;
  gSlotTable.initialScanDone = false;
  FillBytes(&gSlotTable.pendingLiveSlot, 0, sizeof gSlotTable.pendingLiveSlot);
  ForgetAllFiles(&gScan.notTaken);
  ForgetFolderStamp();
  gScan.slotsInDoubt = false;
}

void DropSlotReferences(ConfigSlot* slot) {
  if (!slot) return;
  SlotRuntime& runtime = slot->runtime;
  for (int32_t i = kMaxTrailers - 1; i >= 0; --i) {
    Vehicle*& trailer = runtime.trailerVehicles[i];
    if (trailer && HostIsEntityValid(trailer)) HostUnregisterReference(trailer, &trailer);
    trailer = nullptr;
  }
  runtime.trailersCreated = 0;
  if (runtime.vehicle && HostIsEntityValid(runtime.vehicle)) HostUnregisterReference(runtime.vehicle, &runtime.vehicle);
  runtime.vehicle = nullptr;
}

void DropAllSlotReferences() {
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    DropSlotReferences(&gSlotTable.slots[i]);
    HandBackKeptModels(&gSlotTable.slots[i]);
  }
}

namespace {

bool IsKept(const SlotRuntime& runtime, int32_t modelId) {
  for (int32_t i = 0; i < runtime.keptCount && i < kMaxKeptModels; ++i) {
    if (runtime.keptModels[i] == modelId) return true;
  }
  return false;
}

// Notes the model; false when the list is full (the list holds every model a
// car file can name, so only a fault gets there).
bool NoteKept(SlotRuntime* runtime, int32_t modelId) {
  if (IsKept(*runtime, modelId)) return true;
  if (runtime->keptCount < 0 || runtime->keptCount >= kMaxKeptModels) return false;
  runtime->keptModels[runtime->keptCount++] = modelId;
  return true;
}

// The part the game requests together with an upgrade, -1 when none.
int32_t LinkedPartner(int32_t upgradeId) {
  int32_t count = HostLinkedUpgradeCount();
  if (count < 1 || count > game::kLinkedUpgradeCapacity) return -1;
  return HostFindOtherUpgrade(upgradeId);
}

}  // namespace

void RequestKeptModel(ConfigSlot* slot, int32_t modelId) {
  if (!slot) return;
  HostRequestModel(modelId, NoteKept(&slot->runtime, modelId) ? game::kRequestFlags : 0);
}

void RequestKeptUpgrade(ConfigSlot* slot, int32_t upgradeId) {
  if (!slot) return;
  SlotRuntime& runtime = slot->runtime;
  bool keep = IsKept(runtime, upgradeId);
  if (!keep) {
    // The game keeps the linked partner with it: both are noted, or neither
    // is kept.
    const int32_t saved = runtime.keptCount;
    const int32_t partner = LinkedPartner(upgradeId);
    keep = NoteKept(&runtime, upgradeId) && (partner < 0 || NoteKept(&runtime, partner));
    if (!keep) runtime.keptCount = saved;
  }
  HostRequestUpgradeModel(upgradeId, keep ? game::kRequestFlags : 0);
}

void HandBackKeptModels(ConfigSlot* slot) {
  if (!slot) return;
  SlotRuntime& runtime = slot->runtime;
  for (int32_t i = 0; i < runtime.keptCount && i < kMaxKeptModels; ++i) HostSetModelDeletable(runtime.keptModels[i]);
  runtime.keptCount = 0;
}

void SetSlotClearedHandler(SlotClearedHandler handler) { gSlotCleared = handler; }

void ResetSlotRecord(ConfigSlot* slot) {
  FillBytes(slot, 0, sizeof *slot);
  if (gSlotCleared) gSlotCleared(static_cast<int32_t>(slot - gSlotTable.slots));
}

}  // namespace zeb
