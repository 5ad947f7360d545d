// The updater's renames of numbered files after their vehicle: the target
// name and the plan carried out after the folder listing. Pure code: the
// updater checks the folder and moves the files.
#pragma once

#include <stdint.h>

#include "tools/renumber_plan.h"

namespace zeb {

constexpr uint32_t kUpdaterRenameLimit = 999;

enum class RenameTarget : int32_t {
  None = 0,     // not a numbered name, or the target would not fit in 127 characters
  Same,         // the file already has its target name (A-Z folded)
  Differs,      // target holds the new name
  NameTooLong,  // numbered, but the current name is longer than 127 characters
};

// The target of a file: its three digits, "_", the vehicle's file name and
// ".ini", into target[kToolNameCapacity] (empty unless Same or Differs).
RenameTarget MakeRenameTarget(const char* currentName, const char* vehicleName, char* target);

struct UpdaterRenamePair {
  char oldName[kToolNameCapacity];
  char newName[kToolNameCapacity];
};

struct UpdaterRenamePlan {
  uint32_t count;
  UpdaterRenamePair pairs[kUpdaterRenameLimit];
};

enum class RenameCheck : int32_t {
  Free = 0,
  PlannedTwice,  // a planned pair already takes that new name (A-Z folded)
  PlanFull,      // 999 pairs planned
};

// Whether a new name may still be planned; the caller checks the folder.
RenameCheck CheckRenamePlan(const UpdaterRenamePlan& plan, const char* newName);
// Appends a pair (each name cut to 127 characters); false when full.
bool AddPlannedRename(UpdaterRenamePlan* plan, const char* oldName, const char* newName);

}  // namespace zeb
