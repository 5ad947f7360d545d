#include "config/folder_stamp.h"

#include "base/text.h"
#include "core/settings.h"
#include "game/system.h"

namespace zeb {

namespace {

// How old the folder's last change must be before its stamp is trusted, in
// the system's 100 ns units: beyond the coarsest step of file times (two
// seconds on FAT volumes, a clock tick elsewhere).
constexpr uint64_t kSettledAge = 3ull * 10000000ull;
constexpr uint32_t kFileSystemNameCapacity = 32;

struct FolderStamp {
  bool exists;
  FileTime creation, lastWrite;
};

struct FolderStampState {
  FolderStamp stamp;
  bool recorded;       // `stamp` is trusted until the folder changes
  bool volumeChecked;  // the volume was looked at this session
  bool volumeKeepsTimes;
};
FolderStampState gFolder;

bool StampFunctionsBound() {
  return gSystem.GetFileAttributesExA && gSystem.GetSystemTimeAsFileTime && gSystem.GetVolumePathNameA &&
         gSystem.GetVolumeInformationA;
}

bool UsableFolderPath() {
  return ParkedCarsFolder[0] != '\0' && TextLength(ParkedCarsFolder) <= sys::kAnsiPathLimit;
}

uint64_t Ticks(const FileTime& time) { return (static_cast<uint64_t>(time.high) << 32) | time.low; }

// The FAT family ("FAT", "FAT32", "exFAT") keeps file times in two-second
// steps and does not keep a folder's last-write time up to date with its
// names.
bool KeepsFolderTimes(const char* fileSystem) {
  const char* name = FoldAscii(fileSystem[0]) == 'e' && FoldAscii(fileSystem[1]) == 'x' ? fileSystem + 2 : fileSystem;
  return !(FoldAscii(name[0]) == 'f' && FoldAscii(name[1]) == 'a' && FoldAscii(name[2]) == 't');
}

// Looked at once per session, once the folder's volume can be named. A
// volume that cannot say what it is counts as one that does not keep times.
bool VolumeKeepsFolderTimes() {
  if (gFolder.volumeChecked) return gFolder.volumeKeepsTimes;
  char root[kPathCapacity];
  char fileSystem[kFileSystemNameCapacity];
  if (!gSystem.GetVolumePathNameA(ParkedCarsFolder, root, sizeof root)) return false;
  root[sizeof root - 1] = '\0';
  fileSystem[0] = '\0';
  bool named = gSystem.GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                             sizeof fileSystem) != 0;
  fileSystem[sizeof fileSystem - 1] = '\0';
  gFolder.volumeChecked = true;
  gFolder.volumeKeepsTimes = named && KeepsFolderTimes(fileSystem);
  return gFolder.volumeKeepsTimes;
}

// Any answer other than a folder counts as "no folder".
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

}  // namespace

void RecordFolderStamp() {
  gFolder.recorded = false;
  if (!StampFunctionsBound() || !UsableFolderPath()) return;
  FileTime now;
  gSystem.GetSystemTimeAsFileTime(&now);
  FolderStamp stamp = ReadFolderStamp();
  if (stamp.exists) {
    if (!VolumeKeepsFolderTimes()) return;
    // Changed moments ago (or stamped ahead of this clock, as a share's
    // server may): a change in the same step would not show.
    uint64_t changed = Ticks(stamp.lastWrite);
    if (changed > Ticks(now) || Ticks(now) - changed < kSettledAge) return;
  }
  gFolder.stamp = stamp;
  gFolder.recorded = true;
}

bool FolderStampChanged() { return !gFolder.recorded || !SameFolderStamp(ReadFolderStamp(), gFolder.stamp); }

void NoteListingIncomplete() { gFolder.recorded = false; }

void ForgetFolderStamp() {
  gFolder.recorded = false;
  gFolder.volumeChecked = false;
}

bool ReadFileStamp(const char* path, FileStamp* stamp) {
  FileAttributeData data;
  if (!gSystem.GetFileAttributesExA || !gSystem.GetFileAttributesExA(path, sys::kFileInfoStandard, &data)) {
    return false;
  }
  *stamp = FileStamp{data.lastWriteTime.low, data.lastWriteTime.high, data.sizeLow, data.sizeHigh};
  return true;
}

}  // namespace zeb
