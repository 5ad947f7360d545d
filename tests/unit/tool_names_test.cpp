// Names the file tools make: backup folders and the updater's renames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/backup_names.h"
#include "tools/updater_renames.h"

namespace zeb {
namespace {

TEST(BackupNames, FolderCandidates) {
  const LocalTimeParts time = {2024, 3, 15, 21, 45, 2};
  // Attempt 0 gives the bare time stamp, 1 to 99 add two digits, and 100 gives no candidate. The
  // year takes exactly four digits: 987 is padded to 0987, and 12024 keeps its last four, 2024.
  const struct {
    const char* prefix;
    LocalTimeParts time;
    uint32_t attempt;
    const char* name;  // null: no candidate
  } cases[] = {
      {kRenumberBackupPrefix, time, 0, "_ZEB_Renumber_Backup_20240315_214502"},
      {kRenumberBackupPrefix, time, 1, "_ZEB_Renumber_Backup_20240315_214502_01"},
      {kRenumberBackupPrefix, time, 99, "_ZEB_Renumber_Backup_20240315_214502_99"},
      {kRenumberBackupPrefix, time, 100, nullptr},
      {kUpdaterBackupPrefix, time, 0, "_ZEB_Updater_Backup_20240315_214502"},
      {kUpdaterBackupPrefix, {987, 1, 2, 3, 4, 5}, 7, "_ZEB_Updater_Backup_09870102_030405_07"},
      {kUpdaterBackupPrefix, {12024, 12, 31, 23, 59, 59}, 0, "_ZEB_Updater_Backup_20241231_235959"},
  };
  for (const auto& c : cases) {
    // The buffer starts with old text so that a refused candidate has to clear it, not just return
    // false.
    char name[128] = "stale";
    EXPECT_EQ(BuildBackupFolderName(name, sizeof name, c.prefix, c.time, c.attempt), c.name != nullptr) << c.attempt;
    EXPECT_STREQ(name, c.name ? c.name : "") << c.attempt;
  }
  // A name that does not fit is no candidate at all, never a cut one.
  const std::string whole = "_ZEB_Renumber_Backup_20240315_214502_01";
  char exact[40];
  // The name has 39 characters, so 40 bytes hold it with its terminator. If the prefix changes
  // length, this line stops the test before the exact-fit check loses its meaning.
  ASSERT_EQ(sizeof exact, whole.size() + 1);
  EXPECT_TRUE(BuildBackupFolderName(exact, sizeof exact, kRenumberBackupPrefix, time, 1));
  EXPECT_EQ(exact, whole);
  char small[39];
  // One byte less leaves no room for the terminator.
  EXPECT_FALSE(BuildBackupFolderName(small, sizeof small, kRenumberBackupPrefix, time, 1));
  EXPECT_STREQ(small, "");
}

TEST(BackupNames, OwnName) {
  EXPECT_STREQ(BackupFolderOwnName("C:\\Games\\GTA\\parked_cars\\_ZEB_Updater_Backup_20240315_214502"),
               "_ZEB_Updater_Backup_20240315_214502");
  // Both slash kinds separate folders, and the last one of either kind decides where the name
  // starts.
  EXPECT_STREQ(BackupFolderOwnName("C:\\Games/parked_cars/_ZEB_x"), "_ZEB_x");
  EXPECT_STREQ(BackupFolderOwnName("_ZEB_x"), "_ZEB_x");
  // A path ending in a separator has an empty own name; a null path gives the same result.
  EXPECT_STREQ(BackupFolderOwnName("a\\"), "");
  EXPECT_STREQ(BackupFolderOwnName(nullptr), "");
}

TEST(UpdaterRenames, Targets) {
  // 4 characters of number prefix, 119 letters and 4 of extension make 127, the longest current
  // name accepted; the next one has 128.
  const std::string name127 = "017_" + std::string(119, 'o') + ".ini";
  const std::string name128 = "017_" + std::string(120, 'o') + ".ini";
  const std::string vehicle119(119, 'V');
  // The target keeps the number of the current name and takes the vehicle name. Same is decided
  // without regard to letter case, yet the target is still written out. A current name of 128
  // characters is NameTooLong although its target would be short, whereas a target of 128 gives
  // None, as do names without a usable number such as 000_a.ini.
  const struct {
    std::string current;
    std::string vehicle;
    RenameTarget result;
    std::string target;
  } cases[] = {
      {"017_old name.ini", "Infernus", RenameTarget::Differs, "017_Infernus.ini"},
      {"017_infernus.INI", "Infernus", RenameTarget::Same, "017_Infernus.ini"},
      {"017_Infernus.ini", "Infernus", RenameTarget::Same, "017_Infernus.ini"},
      {"003_a.ini", "Hotring Racer A", RenameTarget::Differs, "003_Hotring Racer A.ini"},
      {"003_a.ini", "", RenameTarget::Differs, "003_.ini"},
      {"003_a.ini", vehicle119, RenameTarget::Differs, "003_" + vehicle119 + ".ini"},  // 127 characters
      {"003_a.ini", vehicle119 + "V", RenameTarget::None, ""},
      {"myCar.ini", "Infernus", RenameTarget::None, ""},
      {"000_a.ini", "Infernus", RenameTarget::None, ""},
      {"example.ini", "Infernus", RenameTarget::None, ""},
      {name127, "Infernus", RenameTarget::Differs, "017_Infernus.ini"},
      {name128, "Infernus", RenameTarget::NameTooLong, ""},
  };
  for (const auto& c : cases) {
    // Results without a target must replace this old text with an empty string.
    char target[kToolNameCapacity] = "stale";
    EXPECT_EQ(MakeRenameTarget(c.current.c_str(), c.vehicle.c_str(), target), c.result) << c.current;
    EXPECT_EQ(std::string(target), c.target) << c.current;
  }
}

TEST(UpdaterRenames, Plan) {
  auto plan = std::make_unique<UpdaterRenamePlan>();
  plan->count = 0;
  EXPECT_EQ(CheckRenamePlan(*plan, "003_Infernus.ini"), RenameCheck::Free);
  ASSERT_TRUE(AddPlannedRename(plan.get(), "003_a.ini", "003_Infernus.ini"));
  // The second file aiming at the same name (any case) is refused.
  EXPECT_EQ(CheckRenamePlan(*plan, "003_INFERNUS.ini"), RenameCheck::PlannedTwice);
  EXPECT_EQ(CheckRenamePlan(*plan, "004_Infernus.ini"), RenameCheck::Free);
  // An old name in the plan does not block a new file from aiming at it; the check compares
  // against planned new names.
  EXPECT_EQ(CheckRenamePlan(*plan, "003_a.ini"), RenameCheck::Free);

  // Adds 998 more pairs to the first, which makes 999 and fills the plan. The old name x.ini
  // repeats, so adding does not insist on distinct old names.
  for (int i = 1; i < 999; ++i) {
    ASSERT_TRUE(AddPlannedRename(plan.get(), "x.ini", ("n" + std::to_string(i) + ".ini").c_str()));
  }
  EXPECT_EQ(CheckRenamePlan(*plan, "new.ini"), RenameCheck::PlanFull);
  // In a full plan the repeated name is still reported as such, so that check has to come before
  // the one for room.
  EXPECT_EQ(CheckRenamePlan(*plan, "003_infernus.ini"), RenameCheck::PlannedTwice);
  EXPECT_FALSE(AddPlannedRename(plan.get(), "y.ini", "new.ini"));
  EXPECT_EQ(plan->count, 999u);
  // The first pair must have survived the filling and the refused add.
  EXPECT_STREQ(plan->pairs[0].oldName, "003_a.ini");
  EXPECT_STREQ(plan->pairs[0].newName, "003_Infernus.ini");
}

}  // namespace
}  // namespace zeb
