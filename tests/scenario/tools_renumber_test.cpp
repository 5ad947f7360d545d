// The renumber tool of the real module on real files: its orders, its log
// lines and messages, and that no car file is ever lost, whatever system call
// fails and wherever the process ends.
#include "tools_fixture.h"

namespace scenario {
namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::map<std::string, std::string>& files) {
  Names names;
  for (const auto& file : files) names.push_back(file.first);
  return names;
}

// The listing order of the folder as the system gives it (what the tool sees).
Names ListingOrder(const std::string& folder) {
  Names names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*.ini").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

class RenumberTest : public ToolsTest {};

TEST_F(RenumberTest, FolderWithoutNumberedFilesSaysSoAndTouchesNothing) {
  for (const char* name : {"notes.ini", "000_x.ini", "12_x.ini", "1234_x.ini", "abc_x.ini", "001x.ini", "001_x.txt",
                           "001_.ini"}) {
    Put(name, name);
  }
  Load();
  auto before = Files();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_NO_FILES"), Names{"[ZEB] RENUMBER_NO_FILES value=0"}) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_HOTKEY"),
            Names{"[ZEB] RENUMBER_HOTKEY key=82 ctrl=1 shift=0 alt=0 tab=0"});
  EXPECT_EQ(sim::LastMessage(), "Renumber: no numbered INI files");
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(Folders("_ZEB_Renumber_Backup").empty());
}

TEST_F(RenumberTest, SequenceWithoutGapsNeedsNoRunAndNoBackup) {
  Put("001_a.ini", "a");
  Put("002_b.ini", "b");
  Put("003_c.ini", "c");
  Load();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_NO_CHANGES"), Names{"[ZEB] RENUMBER_NO_CHANGES value=1"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "Renumber not needed");
  EXPECT_TRUE(Folders("_ZEB_Renumber_Backup").empty());
}

struct OrderCase {
  int mode;
  Names before;
  Names after;  // the new name of each file of `before`, in the same order
  Names mapLines;
};

class RenumberOrderTest : public RenumberTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RenumberOrderTest, RenamesInOrderWithBackupMapAndMessage) {
  const OrderCase& c = GetParam();
  WriteSettings(c.mode);
  for (const std::string& name : c.before) Put(name, "content of " + name);
  Load();
  Names lines = Renumber();

  std::map<std::string, std::string> expected;
  for (size_t i = 0; i < c.before.size(); ++i) expected[c.after[i]] = "content of " + c.before[i];
  auto files = Files();
  files.erase("example.ini");
  EXPECT_EQ(files, expected) << Shown(files);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_MAP"), c.mapLines) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_START"), Names{"[ZEB] RENUMBER_START value=" + std::to_string(c.mode)});
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_DONE"),
            Names{"[ZEB] RENUMBER_DONE value=" + std::to_string(c.mapLines.size())});
  EXPECT_EQ(sim::LastMessage(), "Renumber complete");

  Names backups = Folders("_ZEB_Renumber_Backup");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_BACKUP"),
            Names{"[ZEB] RENUMBER_BACKUP folder=" + backups[0] + " files=" + std::to_string(c.before.size())});
  // Backup folder name: prefix, date and time.
  EXPECT_EQ(backups[0].size(), std::string("_ZEB_Renumber_Backup_20240315_214502").size()) << backups[0];
  std::map<std::string, std::string> copies;
  for (const std::string& name : c.before) copies[name] = "content of " + name;
  EXPECT_EQ(FilesIn(cars_ + "\\" + backups[0]), copies) << "the journal of a finished run is removed";
  EXPECT_EQ(FileCount("__ZEB_RENUMBER_"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RenumberOrderTest,
    ::testing::Values(
        OrderCase{1, {"003_b.ini", "010_a.ini"}, {"001_b.ini", "002_a.ini"},
                  {"[ZEB] RENUMBER_MAP old=003_b.ini new=001_b.ini", "[ZEB] RENUMBER_MAP old=010_a.ini new=002_a.ini"}},
        OrderCase{2, {"003_b.ini", "010_a.ini"}, {"002_b.ini", "001_a.ini"},
                  {"[ZEB] RENUMBER_MAP old=010_a.ini new=001_a.ini", "[ZEB] RENUMBER_MAP old=003_b.ini new=002_b.ini"}},
        // Case ignored; "." sorts below "2"; equal rests keep number order.
        OrderCase{2,
                  {"001_Zeta.ini", "002_alpha.ini", "005_Car.ini", "006_Car2.ini", "009_Bus.ini", "007_bus.ini"},
                  {"006_Zeta.ini", "001_alpha.ini", "004_Car.ini", "005_Car2.ini", "003_Bus.ini", "002_bus.ini"},
                  {"[ZEB] RENUMBER_MAP old=002_alpha.ini new=001_alpha.ini",
                   "[ZEB] RENUMBER_MAP old=007_bus.ini new=002_bus.ini",
                   "[ZEB] RENUMBER_MAP old=009_Bus.ini new=003_Bus.ini",
                   "[ZEB] RENUMBER_MAP old=005_Car.ini new=004_Car.ini",
                   "[ZEB] RENUMBER_MAP old=006_Car2.ini new=005_Car2.ini",
                   "[ZEB] RENUMBER_MAP old=001_Zeta.ini new=006_Zeta.ini"}},
        // Blanks, dots and bytes above 0x7F in the rest.
        OrderCase{1, {"007_my car.v2.ini", "009_\xC9t\xE9.ini"}, {"001_my car.v2.ini", "002_\xC9t\xE9.ini"},
                  {"[ZEB] RENUMBER_MAP old=007_my car.v2.ini new=001_my car.v2.ini",
                   "[ZEB] RENUMBER_MAP old=009_\xC9t\xE9.ini new=002_\xC9t\xE9.ini"}},
        // A row whose name stays passes through both phases and is backed up too.
        OrderCase{1, {"001_a.ini", "005_b.ini"}, {"001_a.ini", "002_b.ini"},
                  {"[ZEB] RENUMBER_MAP old=005_b.ini new=002_b.ini"}}));

TEST_F(RenumberTest, CompleteMessageInPortuguese) {
  WriteSettings(1, 4);
  Put("003_b.ini", "b");
  Load();
  Renumber();
  EXPECT_EQ(sim::LastMessage(), "Renumeracao concluida");
  EXPECT_EQ(Get("001_b.ini"), "b");
}

// Files with the same number are numbered in the order the listing gives them.
TEST_F(RenumberTest, EqualNumbersKeepTheListingOrder) {
  Put("005_X.ini", "X");
  Put("005_Y.ini", "Y");
  Names order = ListingOrder(cars_);
  order.erase(std::remove(order.begin(), order.end(), "example.ini"), order.end());
  Load();
  Renumber();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(Get("001_" + order[0].substr(4)), order[0].substr(4, 1));
  EXPECT_EQ(Get("002_" + order[1].substr(4)), order[1].substr(4, 1));
}

TEST_F(RenumberTest, LeftoverTemporaryFileWithoutJournalBlocksTheRunBeforeAnyBackup) {
  Put("003_b.ini", "b");
  Put("__ZEB_RENUMBER_001.tmp", "someone's car");
  Load();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=2"}) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_RECOVERY_FAILED"),
            Names{"[ZEB] RENUMBER_RECOVERY_FAILED file=__ZEB_RENUMBER_001.tmp value=1"});
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_EQ(Get("003_b.ini"), "b");
  EXPECT_EQ(Get("__ZEB_RENUMBER_001.tmp"), "someone's car");
  EXPECT_TRUE(Folders("_ZEB_Renumber_Backup").empty());
}

// A car left under a temporary name is not in the game: the player is told
// at the start, also without the log.
TEST_F(RenumberTest, LeftoverTemporaryFileIsToldAtTheStartWithoutTheLog) {
  WriteSettings(1, 1, false);
  Put("003_b.ini", "b");
  Put("__ZEB_RENUMBER_20240101_000000_002.tmp", "someone's car");
  Load();
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_EQ(GetFileAttributesA((folder_ + "\\zeb.log").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Get("__ZEB_RENUMBER_20240101_000000_002.tmp"), "someone's car");
}

// Live slots follow their files: the rescan after the run finds every slot's
// file under the slot's name, so no car is removed or added.
TEST_F(RenumberTest, LiveSlotsFollowTheirFiles) {
  Put("007_Infernus.ini", scanfiles::Car("411"));
  Put("009_Banshee.ini", scanfiles::Car("429"));
  Load();
  sim::RunFrames(2, 1000);
  log_.Skip();
  Names lines = Renumber();
  lines = log_.NewLines();
  sim::RunFrames(2, 1000);
  lines = log_.NewLines();
  EXPECT_TRUE(LinesWithCode(lines, "CONFIG_REMOVED").empty()) << Joined(lines);
  EXPECT_TRUE(LinesWithCode(lines, "CONFIG_ADDED").empty()) << Joined(lines);
  EXPECT_NE(Get("001_Infernus.ini"), "<absent>");
  EXPECT_NE(Get("002_Banshee.ini"), "<absent>");
}

TEST_F(RenumberTest, NamesOver127CharactersAreLeftOutWithOneLine) {
  const std::string longName = "002_" + std::string(120, 'L') + ".ini";  // 128 characters
  const std::string fits = "004_" + std::string(119, 'F') + ".ini";      // 127 characters
  Put(longName, "long");
  Put(fits, "fits");
  Load();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_NAME_TOO_LONG"),
            Names{"[ZEB] RENUMBER_NAME_TOO_LONG file=" + longName + " reason=name_over_127_characters"})
      << Joined(lines);
  EXPECT_EQ(Get(longName), "long");
  EXPECT_EQ(Get("001_" + fits.substr(4)), "fits");
}

TEST_F(RenumberTest, ListingRefusedIsAFailureNotAnEmptyFolder) {
  Put("003_b.ini", "b");
  Load();
  sim::AddFileFault({"FindFirstFileA", 1, "*.ini", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=6"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_EQ(Get("003_b.ini"), "b");
}

TEST_F(RenumberTest, ThousandNumberedFilesRefuseWithoutMessageOrChange) {
  for (int i = 1; i <= 999; ++i) {
    char name[16];
    snprintf(name, sizeof name, "%03d_c.ini", i);
    Put(name, "");
  }
  Put("999_d.ini", "");
  Load();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=1"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "");
  EXPECT_TRUE(Folders("_ZEB_Renumber_Backup").empty());
}

// ---- Failures: nothing is lost -----------------------------------------------------

// Four files, three of which change: phase A is MoveFileA calls 1-4, phase B 5-8.
const Names kFour = {"002_a.ini", "004_b.ini", "006_c.ini", "008_d.ini"};

class RenumberFailureTest : public RenumberTest {
 protected:
  void PutFour() {
    for (const std::string& name : kFour) Put(name, "car " + name);
  }
  // The folder holds the four files under their old names, nothing else of ours.
  void ExpectUntouched(const std::map<std::string, std::string>& before, const std::string& what) {
    EXPECT_EQ(Files(), before) << what << "\n" << Shown(Files());
  }
};

struct RenameFault {
  uint32_t nth;
  int32_t value;        // RENUMBER_FAILED value
  const char* file;     // its file=
};

TEST_F(RenumberFailureTest, RenameRefusedAtEveryRowOfEitherPhaseLeavesEveryFileUnderItsOldName) {
  const RenameFault cases[] = {
      {1, 4, "002_a.ini"}, {2, 4, "004_b.ini"}, {3, 4, "006_c.ini"}, {4, 4, "008_d.ini"},
      {5, 5, "002_a.ini"}, {6, 5, "004_b.ini"}, {7, 5, "006_c.ini"}, {8, 5, "008_d.ini"},
  };
  PutFour();
  Load();
  const auto before = Files();
  for (const RenameFault& c : cases) {
    SCOPED_TRACE("MoveFileA call " + std::to_string(c.nth));
    auto contentsBefore = AllContents();
    sim::ClearFileFaults();
    sim::AddFileFault({"MoveFileA", c.nth, "", sim::FileFaultKind::Fail, kErrorAccessDenied});
    Names lines = Renumber();
    EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"),
              Names{"[ZEB] RENUMBER_FAILED file=" + std::string(c.file) + " value=" + std::to_string(c.value)})
        << Joined(lines);
    EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
    ExpectUntouched(before, "after the failed run");
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
  }
}

// A file that cannot be moved back in the rollback (another program holds
// it) stays under its temporary name: the log names it, the journal stays,
// and the next start finishes the run from it by the files' contents.
TEST_F(RenumberFailureTest, RollbackRefusedTooIsSettledFromTheJournalAtTheNextStart) {
  struct Case {
    uint32_t failed;  // MoveFileA call refused once (0: none)
    const char* line;
  };
  // The file of row 2 refuses every move away from its temporary name. The
  // first phase fails at row 3 (call 3), or the second phase at row 2.
  const Case cases[] = {{3, "[ZEB] RENUMBER_FAILED file=006_c.ini value=4"},
                        {0, "[ZEB] RENUMBER_FAILED file=004_b.ini value=5"}};
  const std::map<std::string, std::string> renamed = {
      {"001_a.ini", "car 002_a.ini"}, {"002_b.ini", "car 004_b.ini"},
      {"003_c.ini", "car 006_c.ini"}, {"004_d.ini", "car 008_d.ini"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const std::string& sub : Folders("_ZEB_Renumber_Backup")) sim::RemoveTree(cars_ + "\\" + sub);
    for (const auto& file : Files()) DeleteFileA((cars_ + "\\" + file.first).c_str());
    PutFour();
    Restart();
    const auto contentsBefore = AllContents();
    if (c.failed != 0) sim::AddFileFault({"MoveFileA", c.failed, "", sim::FileFaultKind::Fail, kErrorAccessDenied});
    sim::AddFileFault({"MoveFileA", 0, "_002.tmp|", sim::FileFaultKind::Fail, kErrorAccessDenied});
    Names lines = Renumber();
    const Names backups = Folders("_ZEB_Renumber_Backup");
    ASSERT_EQ(backups.size(), 1u);
    const std::string temp = "__ZEB_RENUMBER_" + backups[0].substr(21) + "_002.tmp";
    EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{c.line}) << Joined(lines);
    EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FILE_UNSETTLED"),
              Names{"[ZEB] RENUMBER_FILE_UNSETTLED file=" + temp + " car=004_b.ini"})
        << Joined(lines);
    EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
    EXPECT_EQ(Get(temp), "car 004_b.ini");
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");

    lines = Restart();
    EXPECT_EQ(LinesWithCode(lines, "RENUMBER_RECOVERED"),
              Names{"[ZEB] RENUMBER_RECOVERED file=" + backups[0] + " value=2"})
        << Joined(lines);
    auto files = Files();
    files.erase("example.ini");
    EXPECT_EQ(files, renamed) << Shown(files);
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
  }
}

// A car pack that brings a temporary file and a journal whose row names a
// path: the journal is refused, nothing moves, the player is told.
TEST_F(RenumberFailureTest, ForgedJournalWithAPathInARowMovesNothing) {
  const std::string run = "20240101_000000";
  const std::string climb = "001_\\..\\..\\..\\x.ini";
  const std::string temp = "__ZEB_RENUMBER_" + run + "_001.tmp";
  const std::string body = "ZEB_RENUMBER_JOURNAL 2\r\nRUN " + run + "\r\nROWS 1\r\n" + climb + "\t" + temp + "\t" +
                           climb + "\r\n";
  uint32_t hash = 2166136261u;
  for (unsigned char c : body) hash = (hash ^ c) * 16777619u;
  char end[32];
  snprintf(end, sizeof end, "END 1 %08X\r\n", hash);
  const std::string backup = cars_ + "\\_ZEB_Renumber_Backup_" + run;
  CreateDirectoryA(backup.c_str(), nullptr);
  scanfiles::WriteFile(backup + "\\_ZEB_Renumber_Journal.txt", body + end);
  Put(temp, "a car from the pack");
  Put("002_b.ini", "car b");
  const std::string escaped = folder_ + "\\..\\x.ini";
  Load();
  const auto before = Files();
  Names lines = Restart();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_RECOVERY_FAILED"),
            Names{"[ZEB] RENUMBER_RECOVERY_FAILED file=_ZEB_Renumber_Backup_" + run + " value=2"})
      << Joined(lines);
  EXPECT_TRUE(LinesWithCode(lines, "RENUMBER_RECOVERY_MOVED").empty()) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_EQ(GetFileAttributesA(escaped.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Files(), before);
  // Ctrl+R refuses to start while the file is there, and moves nothing either.
  lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=2"}) << Joined(lines);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(GetFileAttributesA(escaped.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A file held by another program during the rollback and still held at the
// next start: the failure message and the file in the log, at the start and
// at each Ctrl+R; once it is free, the next Ctrl+R settles everything.
TEST_F(RenumberFailureTest, FileHeldDuringTheRollbackIsSettledByTheNextPressOnceFree) {
  PutFour();
  Load();
  const auto contentsBefore = AllContents();
  sim::AddFileFault({"MoveFileA", 0, "_002.tmp|", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED file=004_b.ini value=5"})
      << Joined(lines);
  const Names backups = Folders("_ZEB_Renumber_Backup");
  ASSERT_EQ(backups.size(), 1u);
  const std::string temp = "__ZEB_RENUMBER_" + backups[0].substr(21) + "_002.tmp";
  const std::string unsettled = "[ZEB] RENUMBER_FILE_UNSETTLED file=" + temp + " car=004_b.ini";
  // The program that held it keeps it open.
  HANDLE held = CreateFileA((cars_ + "\\" + temp).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  lines = Restart();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FILE_UNSETTLED"), Names{unsettled}) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_RECOVERY_FAILED"),
            Names{"[ZEB] RENUMBER_RECOVERY_FAILED file=" + backups[0] + " value=3"});
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_EQ(Get(temp), "car 004_b.ini");
  EXPECT_EQ(Lost(contentsBefore, AllContents()), "");

  lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FILE_UNSETTLED"), Names{unsettled}) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=2"});
  EXPECT_EQ(sim::LastMessage(), "Renumber failed - see zeb.log");
  EXPECT_TRUE(LinesWithCode(lines, "RENUMBER_DONE").empty());

  CloseHandle(held);
  lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_RECOVERED"), Names{"[ZEB] RENUMBER_RECOVERED file=" + backups[0] + " value=2"})
      << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_NO_CHANGES"), Names{"[ZEB] RENUMBER_NO_CHANGES value=1"});
  EXPECT_EQ(sim::LastMessage(), "Renumber not needed");
  EXPECT_EQ(FileCount("__ZEB_RENUMBER_"), 0u);
  auto files = Files();
  files.erase("example.ini");
  EXPECT_EQ(files, (std::map<std::string, std::string>{{"001_a.ini", "car 002_a.ini"},
                                                       {"002_b.ini", "car 004_b.ini"},
                                                       {"003_c.ini", "car 006_c.ini"},
                                                       {"004_d.ini", "car 008_d.ini"}}))
      << Shown(files);
  EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
}

TEST_F(RenumberFailureTest, BackupCopyFailingPartWayMovesNothing) {
  PutFour();
  Load();
  const auto before = Files();
  const auto contentsBefore = AllContents();
  sim::AddFileFault({"CopyFileA", 3, "", sim::FileFaultKind::FailHalfWay, kErrorDiskFull});
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED file=006_c.ini value=3"})
      << Joined(lines);
  ExpectUntouched(before, "");
  EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
}

TEST_F(RenumberFailureTest, BackupFolderThatCannotBeMadeMovesNothing) {
  PutFour();
  Load();
  const auto before = Files();
  sim::AddFileFault({"CreateDirectoryA", 0, "_ZEB_Renumber_Backup", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=3"}) << Joined(lines);
  EXPECT_EQ(sim::FileCallCount("CreateDirectoryA", "_ZEB_Renumber_Backup"), 100u) << "the base name and _01 to _99";
  ExpectUntouched(before, "");
}

// The folder vanishes between the press and the listing.
TEST_F(RenumberFailureTest, FolderRemovedBeforeTheListingMeansNoFiles) {
  PutFour();
  Load();
  sim::RemoveTree(cars_);
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_NO_FILES"), Names{"[ZEB] RENUMBER_NO_FILES value=0"}) << Joined(lines);
  lines = Update();
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_FILES"), Names{"[ZEB] UPDATER_NO_FILES value=0"}) << Joined(lines);
}

TEST_F(RenumberFailureTest, JournalThatCannotBeWrittenMovesNothing) {
  PutFour();
  Load();
  const auto before = Files();
  sim::AddFileFault({"WriteFile", 1, "_ZEB_Renumber_Journal", sim::FileFaultKind::FailHalfWay, kErrorDiskFull});
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED value=3"}) << Joined(lines);
  ExpectUntouched(before, "");
}

// Another program holds a file open: one that lets others read it stops the
// first phase at its row; one that shares nothing stops the backup copy.
TEST_F(RenumberFailureTest, FileHeldOpenByAnotherProgramStopsTheRunWithEveryFileInPlace) {
  struct Case {
    DWORD share;
    const char* line;
  };
  const Case cases[] = {{FILE_SHARE_READ, "[ZEB] RENUMBER_FAILED file=006_c.ini value=4"},
                        {0, "[ZEB] RENUMBER_FAILED file=006_c.ini value=3"}};
  PutFour();
  Load();
  const auto before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HANDLE held =
        CreateFileA((cars_ + "\\006_c.ini").c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Names lines = Renumber();
    CloseHandle(held);
    EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{c.line}) << Joined(lines);
    ExpectUntouched(before, "");
  }
}

TEST_F(RenumberFailureTest, FolderTakingANewNameStopsTheSecondPhase) {
  PutFour();
  CreateDirectoryA((cars_ + "\\002_b.ini").c_str(), nullptr);
  Load();
  const auto before = Files();
  Names lines = Renumber();
  EXPECT_EQ(LinesWithCode(lines, "RENUMBER_FAILED"), Names{"[ZEB] RENUMBER_FAILED file=004_b.ini value=5"})
      << Joined(lines);
  ExpectUntouched(before, "");
}

// The process ends after each rename of a run but the last (after which the
// run's files are all in place): every file can still reach its new name, so
// the next start finishes the run.
TEST_F(RenumberFailureTest, ProcessEndingAfterAnyRenameIsSettledAtTheNextStart) {
  PutFour();
  Load();
  const auto before = Files();
  std::map<std::string, std::string> renamed = {{"example.ini", before.at("example.ini")},
                                                {"001_a.ini", "car 002_a.ini"}, {"002_b.ini", "car 004_b.ini"},
                                                {"003_c.ini", "car 006_c.ini"}, {"004_d.ini", "car 008_d.ini"}};
  for (uint32_t nth = 1; nth <= 7; ++nth) {
    SCOPED_TRACE("the process ends after MoveFileA call " + std::to_string(nth));
    // Each round starts from the old names with no backup left over.
    for (const std::string& sub : Folders("_ZEB_Renumber_Backup")) sim::RemoveTree(cars_ + "\\" + sub);
    for (const auto& file : Files()) DeleteFileA((cars_ + "\\" + file.first).c_str());
    for (const auto& file : before) Put(file.first, file.second);
    const auto contentsBefore = AllContents();
    Restart();
    sim::AddFileFault({"MoveFileA", nth, "", sim::FileFaultKind::ProcessEndsAfter, 0});
    Renumber();
    ASSERT_TRUE(sim::ProcessEnded());
    EXPECT_GT(FileCount("__ZEB_RENUMBER_"), 0u) << "the run was cut off with files under temporary names";
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");

    Names lines = Restart();
    Names recovered = LinesWithCode(lines, "RENUMBER_RECOVERED");
    ASSERT_EQ(recovered.size(), 1u) << Joined(lines);
    EXPECT_NE(recovered[0].find("value=2"), std::string::npos) << recovered[0];
    EXPECT_EQ(Files(), renamed) << Shown(Files());
    EXPECT_EQ(FileCount("__ZEB_RENUMBER_"), 0u);
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
    // The journal is gone: a further start finds nothing to do.
    EXPECT_TRUE(LinesWithCode(Restart(), "RENUMBER_RECOVERED").empty());
  }
}

}  // namespace
}  // namespace scenario
