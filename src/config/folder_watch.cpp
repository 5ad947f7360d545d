#include "config/folder_watch.h"

#include "base/text.h"
#include "core/settings.h"
#include "game/system.h"

namespace zeb {

namespace {

// What the notification reports: any name, size, write time, attribute,
// creation time or access right in the folder. Sub-folders are not watched
// (the scan lists none).
constexpr uint32_t kNotifyFilter = sys::kNotifyFileName | sys::kNotifyDirName | sys::kNotifyAttributes |
                                   sys::kNotifySize | sys::kNotifyLastWrite | sys::kNotifyCreation |
                                   sys::kNotifySecurity;
// Changes of names the stamp showed while the notification said nothing, in
// a row, before the notification is no longer trusted. One can be a
// notification reported late, or another folder renamed in under the name
// (the notification followed the old one); the notification is set up again
// after each.
constexpr int32_t kSilentChangesTrusted = 1;

struct FolderStamp {
  bool exists;
  FileTime creation, lastWrite;
};

enum class WatchMode : uint8_t {
  ListEveryRescan,  // nothing set up, the notification refused, or no longer trusted
  Notified,         // stamp and notification
  StampOnly,        // no car file or no folder: the stamp alone
};

struct FolderWatch {
  WatchMode mode;
  SysHandle notification;
  FolderStamp stamp;        // at the last listing
  int32_t silentChanges;    // changes of names the notification did not report, in a row
  bool distrusted;
};
FolderWatch gWatch;

bool WatchBound() {
  return gSystem.FindFirstChangeNotificationA && gSystem.FindNextChangeNotification &&
         gSystem.FindCloseChangeNotification && gSystem.WaitForSingleObject && gSystem.GetFileAttributesExA;
}

bool UsableFolderPath() {
  return ParkedCarsFolder[0] != '\0' && TextLength(ParkedCarsFolder) <= sys::kAnsiPathLimit;
}

// Any answer other than a folder counts as "no folder": a folder that
// cannot be looked at now is listed once it can.
FolderStamp ReadFolderStamp() {
  FolderStamp stamp{};
  FileAttributeData data;
  if (gSystem.GetFileAttributesExA(ParkedCarsFolder, sys::kFileInfoStandard, &data) &&
      (data.attributes & sys::kAttributeDirectory) != 0) {
    stamp.exists = true;
    stamp.creation = data.creationTime;
    stamp.lastWrite = data.lastWriteTime;
  }
  return stamp;
}

bool SameFileTime(const FileTime& a, const FileTime& b) { return a.low == b.low && a.high == b.high; }

bool SameFolderStamp(const FolderStamp& a, const FolderStamp& b) {
  if (a.exists != b.exists) return false;
  return !a.exists || (SameFileTime(a.creation, b.creation) && SameFileTime(a.lastWrite, b.lastWrite));
}

void CloseNotification() {
  if (IsValidHandle(gWatch.notification) && gSystem.FindCloseChangeNotification) {
    gSystem.FindCloseChangeNotification(gWatch.notification);
  }
  gWatch.notification = nullptr;
}

// Whether the notification fired since it was last set; -1 when the system
// cannot say. The wait does not wait and resets nothing.
int32_t NotificationFired() {
  uint32_t answer = gSystem.WaitForSingleObject(gWatch.notification, 0);
  if (answer == sys::kWaitObject0) return 1;
  return answer == sys::kWaitTimeout ? 0 : -1;
}

}  // namespace

void CloseFolderWatch() {
  CloseNotification();
  gWatch.mode = WatchMode::ListEveryRescan;
}

void OpenFolderWatch() {
  CloseFolderWatch();
  if (gWatch.distrusted || !WatchBound() || !UsableFolderPath()) return;
  // The stamp first: a change after it shows in the stamp or in the
  // notification set up next, whichever the listing misses.
  gWatch.stamp = ReadFolderStamp();
  if (!gWatch.stamp.exists) {
    gWatch.mode = WatchMode::StampOnly;
    return;
  }
  SysHandle notification = gSystem.FindFirstChangeNotificationA(ParkedCarsFolder, 0, kNotifyFilter);
  if (!IsValidHandle(notification)) return;  // refused: listed at every rescan
  gWatch.notification = notification;
  gWatch.mode = WatchMode::Notified;
}

bool FolderNeedsListing(bool contentsMatter) {
  switch (gWatch.mode) {
    case WatchMode::ListEveryRescan:
      OpenFolderWatch();
      return true;
    case WatchMode::StampOnly:
      if (SameFolderStamp(ReadFolderStamp(), gWatch.stamp)) return false;
      OpenFolderWatch();
      return true;
    case WatchMode::Notified:
      break;
  }
  FolderStamp now = ReadFolderStamp();
  bool sameNames = SameFolderStamp(now, gWatch.stamp);
  // The notification is asked only when its answer counts: the names are
  // unchanged, and a file's contents matter only for the files the scan
  // remembers by their stamps. Left unasked it stays as it is, fired or not.
  if (sameNames && !contentsMatter) return false;
  int32_t fired = NotificationFired();
  if (fired == 1) {
    // Set again before the listing, so that a change during it fires anew.
    gWatch.silentChanges = 0;
    gWatch.stamp = now;
    if (!gSystem.FindNextChangeNotification(gWatch.notification)) OpenFolderWatch();
    return true;
  }
  if (fired == 0 && sameNames) return false;
  if (fired == 0 && ++gWatch.silentChanges > kSilentChangesTrusted) {
    // The notification keeps quiet about changes: it is given up for the
    // session and the folder listed at every rescan, as without one.
    gWatch.distrusted = true;
    CloseFolderWatch();
    return true;
  }
  OpenFolderWatch();
  return true;
}

void NoteFolderMissing() {
  // The stamp was read when this listing was decided on.
  if (gWatch.distrusted || !WatchBound() || !UsableFolderPath()) return;
  CloseNotification();
  gWatch.mode = WatchMode::StampOnly;
}

void NoteListingIncomplete() { CloseFolderWatch(); }

void ResetFolderWatch() {
  CloseFolderWatch();
  gWatch.distrusted = false;
  gWatch.silentChanges = 0;
}

bool FolderWatchDistrusted() { return gWatch.distrusted; }

}  // namespace zeb
