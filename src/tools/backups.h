// The tools' backup folders: a new, time-stamped folder inside the
// parked-cars folder and copies of the car files that a tool is about to
// change. Copies never replace a file.
#pragma once

#include <stdint.h>

namespace zeb {

// Creates prefix_YYYYMMDD_HHMMSS (or the first free _01.._99 variant) in the
// parked-cars folder and puts its full path into folder (1024 bytes). False
// when the local-time or create-directory function is missing, a path does
// not fit, or all 100 names are refused.
bool MakeBackupFolder(const char* prefix, char* folder);

// Copies ParkedCarsFolder\name to folder\name, never over an existing file.
bool CopyIntoBackup(const char* folder, const char* name);

}  // namespace zeb
