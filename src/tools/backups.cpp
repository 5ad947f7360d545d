/*
 * Claims a time-stamped folder by trying to create each candidate name until one succeeds, then
 * copies single files into it. MakeBackupFolder comes first, since CopyIntoBackup needs the path
 * it fills in.
 */
#include "tools/backups.h"

#include "core/paths.h"
#include "game/system.h"
#include "tools/backup_names.h"
#include "tools/tool_files.h"

namespace zeb {

bool MakeBackupFolder(const char* prefix, char* folder) {
  folder[0] = '\0';
  if (!gSystem.GetLocalTime || !gSystem.CreateDirectoryA) return false;
  // The clock is read once, so all candidates share one stamp and differ only in their suffix.
  SystemTime now = {};
  gSystem.GetLocalTime(&now);
  const LocalTimeParts time = {now.year, now.month, now.day, now.hour, now.minute, now.second};
  for (uint32_t attempt = 0; attempt < kBackupFolderAttempts; ++attempt) {
    char name[kPathCapacity];
    if (!BuildBackupFolderName(name, sizeof name, prefix, time, attempt) || !ParkedCarsPath(folder, name)) {
      folder[0] = '\0';
      return false;
    }
    // Creation itself tests whether the name is free: an existing folder makes it fail, and the
    // next suffix is tried.
    if (gSystem.CreateDirectoryA(folder, nullptr)) return true;
  }
  folder[0] = '\0';
  return false;
}

bool CopyIntoBackup(const char* folder, const char* name) {
  char from[kPathCapacity], to[kPathCapacity];
  if (!gSystem.CopyFileA || !ParkedCarsPath(from, name) || !JoinToolPath(to, folder, name)) return false;
  // The 1 makes the copy fail when the target exists.
  return gSystem.CopyFileA(from, to, 1) != 0;
}

}  // namespace zeb
