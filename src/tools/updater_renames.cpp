/*
 * Builds the name a numbered file should get and keeps the list of moves to make later. A name is
 * first made, then checked against the plan, then added; nothing here looks at the disk.
 */
#include "tools/updater_renames.h"

#include "base/text.h"

namespace zeb {

namespace {

void CopyCut(char* buffer, const char* text) {
  uint32_t n = TextLength(text);
  if (n > kToolNameCapacity - 1) n = kToolNameCapacity - 1;
  CopyBytes(buffer, text, n);
  buffer[n] = '\0';
}

}  // namespace

RenameTarget MakeRenameTarget(const char* currentName, const char* vehicleName, char* target) {
  target[0] = '\0';
  int32_t number = 0;
  if (!IsNumberedIniName(currentName, &number, nullptr)) return RenameTarget::None;
  if (TextLength(currentName) >= kToolNameCapacity) return RenameTarget::NameTooLong;
  uint32_t p = 0;
  // The four characters kept are the digits and "_": 012_old.ini with the vehicle name abc becomes
  // 012_abc.ini.
  if (!AppendSpan(target, kToolNameCapacity, &p, currentName, 4) ||
      !AppendText(target, kToolNameCapacity, &p, vehicleName) || !AppendText(target, kToolNameCapacity, &p, ".ini")) {
    target[0] = '\0';
    return RenameTarget::None;
  }
  // Names differing just in case count as the same, or the file would conflict with itself.
  return TextEqualsFolded(target, currentName) ? RenameTarget::Same : RenameTarget::Differs;
}

RenameCheck CheckRenamePlan(const UpdaterRenamePlan& plan, const char* newName) {
  for (uint32_t i = 0; i < plan.count && i < kUpdaterRenameLimit; ++i) {
    if (TextEqualsFolded(plan.pairs[i].newName, newName)) return RenameCheck::PlannedTwice;
  }
  // A duplicate is reported even when the plan is full.
  return plan.count >= kUpdaterRenameLimit ? RenameCheck::PlanFull : RenameCheck::Free;
}

bool AddPlannedRename(UpdaterRenamePlan* plan, const char* oldName, const char* newName) {
  if (plan->count >= kUpdaterRenameLimit) return false;
  UpdaterRenamePair& pair = plan->pairs[plan->count++];
  CopyCut(pair.oldName, oldName);
  CopyCut(pair.newName, newName);
  return true;
}

}  // namespace zeb
