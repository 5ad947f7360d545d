// Names of the tools' backup folders. Pure code: the tools create the folders.
#pragma once

#include <stdint.h>

#include "core/log_lines.h"

namespace zeb {

extern const char kRenumberBackupPrefix[];  // "_ZEB_Renumber_Backup"
extern const char kUpdaterBackupPrefix[];   // "_ZEB_Updater_Backup"
// Candidates per folder search: the base name and the suffixes _01 to _99.
constexpr uint32_t kBackupFolderAttempts = 100;

// Candidate `attempt` (0..99) of a folder search: prefix "_" YYYYMMDD "_"
// HHMMSS (year modulo 10000), and for attempts 1..99 "_" and the attempt in
// two digits. False (buffer emptied) for another attempt or when it does not fit.
bool BuildBackupFolderName(char* buffer, uint32_t capacity, const char* prefix, const LocalTimeParts& time,
                           uint32_t attempt);

// The folder's own name: the part of a path after its last '\' or '/'.
const char* BackupFolderOwnName(const char* path);

}  // namespace zeb
