// The folder scan of the real module in the simulated game: car files in a
// real parked-cars folder, read through the system's profile reader, and the
// debug lines they give, compared byte for byte.
#include <windows.h>

#include <algorithm>
#include <random>

#include "scan_fixtures.h"
#include "scan_support.h"
#include "scenario.h"

namespace scenario {
namespace {

using scanfiles::Car;
using scanfiles::Fixture;
using scanfiles::Fixtures;
using scanfiles::Joined;
using scanfiles::LinesOfFile;
using scanfiles::LinesWithCode;

class ScanTest : public GameTest {
 protected:
  void SetUp() override {
    // Without a player the first frames write the session header and the
    // start-up files but scan nothing; the scan waits for the player.
    sim::GameOptions options;
    options.playerPresent = false;
    sim::Start(options);
    // As in the game, user32 is loaded: the hotkeys bind their key function.
    LoadLibraryA("user32.dll");
    folder_ = sim::PrepareModuleFolder(TestFolder());
    cars_ = folder_ + "\\parked_cars";
    CreateDirectoryA(cars_.c_str(), nullptr);
    scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
    log_.SetPath(folder_ + "\\zeb.log");
  }
  void TearDown() override {
    if (module_) EXPECT_TRUE(sim::UnloadModule(module_));
    GameTest::TearDown();
  }

  void Put(const std::string& name, const std::string& text) { scanfiles::WriteFile(cars_ + "\\" + name, text); }
  void Remove(const std::string& name) { DeleteFileA((cars_ + "\\" + name).c_str()); }

  // Loads the module and runs the frame that scans the folder; returns the
  // lines of that frame.
  std::vector<std::string> LoadAndScan() {
    module_ = sim::LoadModule(folder_);
    EXPECT_NE(module_, nullptr) << "LoadLibrary error " << sim::LastLoadError();
    if (!module_) return {};
    sim::RunFrame();
    log_.Skip();
    sim::SetPlayerPresent(true);
    sim::RunFrame();
    return log_.NewLines();
  }
  // One second of game time later: a frame with a rescan.
  std::vector<std::string> Rescan() {
    sim::RunFrame(1000);
    return log_.NewLines();
  }

  std::string folder_, cars_;
  scanfiles::LogTail log_;
  sim::ModuleHandle module_ = nullptr;
};

std::vector<std::string> ScanEnd(int slots) {
  return {"[ZEB] CONFIG_SCAN_DONE value=" + std::to_string(slots),
          "[ZEB] READY slots=" + std::to_string(slots) + " limit=1000"};
}

// ---- One file, its lines ------------------------------------------------------------------

class FileLines : public ScanTest, public ::testing::WithParamInterface<Fixture> {};

TEST_P(FileLines, InitialScanWritesExactlyTheseLines) {
  const Fixture& fixture = GetParam();
  Put(std::string(fixture.name) + ".ini", fixture.text);
  std::vector<std::string> expected = fixture.lines;
  for (const std::string& line : ScanEnd(fixture.added ? 1 : 0)) expected.push_back(line);
  std::vector<std::string> lines = LoadAndScan();
  EXPECT_EQ(lines, expected) << "written:\n" << Joined(lines) << "expected:\n" << Joined(expected);
  // Nothing is read again while the file stays as it is.
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FileLines, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

// ---- Scan and rescan --------------------------------------------------------------------------

TEST_F(ScanTest, ReadyLineCountsTheSlots) {
  for (const char* name : {"001_a.ini", "002_b.ini", "003_c.ini"}) Put(name, Car("411"));
  std::vector<std::string> lines = LoadAndScan();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), ScanEnd(3));
  std::vector<std::string> added = LinesWithCode(lines, "CONFIG_ADDED");
  ASSERT_EQ(added.size(), 3u) << Joined(lines);
  for (size_t i = 0; i < added.size(); ++i) {
    EXPECT_NE(added[i].find(" model=411 interior=0 value=" + std::to_string(i + 1)), std::string::npos) << added[i];
  }
}

TEST_F(ScanTest, EmptyOrMissingFolderGivesAnEmptyTable) {
  RemoveDirectoryA(cars_.c_str());
  // The start-up files create the folder and the example (Enabled=0).
  EXPECT_EQ(LoadAndScan(), ScanEnd(0));
  EXPECT_TRUE(scanfiles::Exists(cars_ + "\\example.ini"));
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

TEST_F(ScanTest, TrainShowsItsMessageOnTheInitialScanOnly) {
  Put("train.ini", Car("537"));
  LoadAndScan();
  EXPECT_EQ(sim::LastMessage(), "Model 537 - train not supported");
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), 1u);

  Put("freight.ini", Car("537"));
  std::vector<std::string> lines = Rescan();
  EXPECT_EQ(lines, std::vector<std::string>{"[ZEB] INI_REJECT file=freight.ini section=VEHICLE key=Model "
                                            "value=\"537\" reason=train_not_supported"});
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), 1u) << "a rescan shows no message";
}

TEST_F(ScanTest, UnsupportedModelShowsItsMessageOnTheInitialScan) {
  Put("ped.ini", Car("7"));
  LoadAndScan();
  EXPECT_EQ(sim::LastMessage(), "Model 7 - not supported");
}

TEST_F(ScanTest, RescanAddsNewFilesAndReportsTheGrowth) {
  Put("a.ini", Car("411"));
  LoadAndScan();
  Put("b.ini", Car("560"));
  Put("c.ini", Car("Sultan"));
  std::vector<std::string> lines = Rescan();
  // In listing order, each with the number of slots in use after it.
  const std::vector<std::string> bFirst = {"[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=2",
                                           "[ZEB] MODEL_NAME_RESOLVED file=c.ini model=560",
                                           "[ZEB] CONFIG_ADDED file=c.ini model=560 interior=0 value=3",
                                           "[ZEB] RESCAN_NEW_CONFIGS value=2"};
  const std::vector<std::string> cFirst = {"[ZEB] MODEL_NAME_RESOLVED file=c.ini model=560",
                                           "[ZEB] CONFIG_ADDED file=c.ini model=560 interior=0 value=2",
                                           "[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=3",
                                           "[ZEB] RESCAN_NEW_CONFIGS value=2"};
  EXPECT_TRUE(lines == bFirst || lines == cFirst) << Joined(lines);
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

TEST_F(ScanTest, DeletedFileOfAnInactiveSlotIsRemoved) {
  Put("a.ini", Car("411"));
  Put("b.ini", "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nInterior=3\r\n[VEHICLE]\r\nModel=560\r\n");
  LoadAndScan();
  Remove("b.ini");
  EXPECT_EQ(Rescan(), std::vector<std::string>{"[ZEB] CONFIG_REMOVED_INACTIVE file=b.ini model=560 interior=3"});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  // The file coming back is a new file.
  Put("b.ini", Car("560"));
  EXPECT_EQ(Rescan(), (std::vector<std::string>{"[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=2",
                                                "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
}

TEST_F(ScanTest, NameHeldInAnotherLetterCaseIsNeitherAddedNorRemoved) {
  Put("Car.ini", Car("411"));
  LoadAndScan();
  // The file now carries the same name in other letters: still the slot's file.
  ASSERT_TRUE(MoveFileA((cars_ + "\\Car.ini").c_str(), (cars_ + "\\cAR.INI").c_str()));
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

// A bad file is reported once, not every second; it is read again when it changes.
TEST_F(ScanTest, BadFileIsReportedOncePerChange) {
  Put("bad.ini", "[SPAWN]\r\nEnabled=2\r\n");
  std::vector<std::string> lines = LoadAndScan();
  EXPECT_EQ(LinesOfFile(lines, "bad.ini").size(), 1u) << Joined(lines);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "rescan " << i;

  Put("bad.ini", "[SPAWN]\r\nEnabled=33\r\n");
  EXPECT_EQ(Rescan(), std::vector<std::string>{"[ZEB] INI_FALLBACK file=bad.ini section=SPAWN key=Enabled "
                                               "value=\"33\" reason=out_of_range fallback=\"0\""});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});

  Put("late.ini", Car("nosuchcar"));
  EXPECT_EQ(Rescan(), std::vector<std::string>{"[ZEB] INI_REJECT file=late.ini section=VEHICLE key=Model "
                                               "value=\"nosuchcar\" reason=id_or_name_not_found"});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});

  Put("bad.ini", Car("411"));
  EXPECT_EQ(Rescan(), (std::vector<std::string>{"[ZEB] CONFIG_ADDED file=bad.ini model=411 interior=0 value=1",
                                                "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
  // Gone and back in its bad form: reported again.
  Remove("late.ini");
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  Put("late.ini", Car("nosuchcar"));
  EXPECT_EQ(Rescan().size(), 1u);
}

// The system's "*.ini" pattern may also match short-name aliases of longer
// names; only names that end in ".ini" are car files.
TEST_F(ScanTest, OnlyNamesEndingInIniAreCarFiles) {
  Put("car.ini~", Car("411"));
  Put("a.ini_old", Car("411"));
  Put("b.INI", Car("411"));
  std::vector<std::string> lines = LoadAndScan();
  EXPECT_EQ(lines, (std::vector<std::string>{"[ZEB] CONFIG_ADDED file=b.INI model=411 interior=0 value=1",
                                             "[ZEB] CONFIG_SCAN_DONE value=1", "[ZEB] READY slots=1 limit=1000"}));
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

// ---- The 1000-slot limit -------------------------------------------------------------------------

std::string Numbered(int i) {
  char name[32];
  snprintf(name, sizeof name, "car_%04d.ini", i);
  return name;
}

TEST_F(ScanTest, ThousandSlotsAtMostAndOneLimitLinePerInitialScan) {
  for (int i = 0; i < 1001; ++i) Put(Numbered(i), Car("411"));
  std::vector<std::string> lines = LoadAndScan();
  ASSERT_EQ(LinesWithCode(lines, "CONFIG_ADDED").size(), 1000u);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(LinesWithCode(lines, "SLOT_LIMIT_REACHED"), std::vector<std::string>{"[ZEB] SLOT_LIMIT_REACHED value=1000"});
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), ScanEnd(1000));
  std::string left;
  for (int i = 0; i < 1001; ++i) {
    if (LinesOfFile(lines, Numbered(i)).empty()) left = Numbered(i);
  }
  ASSERT_FALSE(left.empty());

  // A full table: rescans add nothing and write nothing more.
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});

  // A freed slot takes the file that was left out.
  std::string gone = left == Numbered(0) ? Numbered(1) : Numbered(0);
  Remove(gone);
  EXPECT_EQ(Rescan(), (std::vector<std::string>{"[ZEB] CONFIG_REMOVED_INACTIVE file=" + gone + " model=411 interior=0",
                                                "[ZEB] CONFIG_ADDED file=" + left + " model=411 interior=0 value=1000",
                                                "[ZEB] RESCAN_NEW_CONFIGS value=1"}));

  // A new game session scans again: one limit line again.
  Put(gone, Car("411"));
  sim::SetPlayerPresent(false);
  sim::RunFrame();
  sim::SetPlayerPresent(true);
  sim::RunFrame();
  lines = log_.NewLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(LinesWithCode(lines, "SLOT_LIMIT_REACHED").size(), 1u) << lines.front() << "\n" << lines.back();
  EXPECT_EQ(LinesWithCode(lines, "CONFIG_ADDED").size(), 1000u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), ScanEnd(1000));
}

// ---- Bad input ----------------------------------------------------------------------------------

std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes[0] = 'x';  // no byte-order mark
  return bytes;
}

std::string AnsiName(const wchar_t* name) {
  char text[MAX_PATH];
  int n = WideCharToMultiByte(CP_ACP, 0, name, -1, text, sizeof text, nullptr, nullptr);
  return n > 0 ? std::string(text) : std::string();
}

TEST_F(ScanTest, BadInputIsReportedAndNothingCrashes) {
  const std::string missingEnabled = " section=SPAWN key=Enabled value=<MISSING> reason=missing fallback=\"0\"";
  Put("random.ini", RandomBytes(4096, 7));
  Put("empty.ini", "");
  std::string big = Car("411");
  while (big.size() < 4 * 1024 * 1024) big += "; " + std::string(120, 'z') + "\r\n";
  Put("big.ini", big);
  std::string bigLate;
  while (bigLate.size() < 3 * 1024 * 1024) bigLate += "junk line without equals sign\r\n";
  Put("big_late.ini", bigLate + Car("560"));
  Put("my car.ini", Car("411"));
  Put("a.b.c.ini", Car("411"));
  Put("caf\xE9.ini", Car("411"));
  const std::wstring cyrillic = L"\x0436\x0438\x0433\x0443\x043B\x0438.ini";
  HANDLE file = CreateFileW((std::wstring(cars_.begin(), cars_.end()) + L"\\" + cyrillic).c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::string text = Car("411");
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  const std::string name127 = std::string(123, 'n') + ".ini";
  const std::string name128 = std::string(124, 'n') + ".ini";
  Put(name127, Car("411"));
  Put(name128, Car("411"));
  CreateDirectoryA((cars_ + "\\folder.ini").c_str(), nullptr);
  Put("folder.ini\\inner.ini", Car("411"));

  std::vector<std::string> lines = LoadAndScan();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(LinesOfFile(lines, "random.ini"), std::vector<std::string>{"[ZEB] INI_FALLBACK file=random.ini" + missingEnabled});
  EXPECT_EQ(LinesOfFile(lines, "empty.ini"), std::vector<std::string>{"[ZEB] INI_FALLBACK file=empty.ini" + missingEnabled});
  EXPECT_EQ(LinesOfFile(lines, "big.ini").size(), 1u);
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, "big.ini"), "CONFIG_ADDED").size(), 1u);
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, "big_late.ini"), "CONFIG_ADDED").size(), 1u);
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, "my car.ini"), "CONFIG_ADDED").size(), 1u);
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, "a.b.c.ini"), "CONFIG_ADDED").size(), 1u);
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, "caf\xE9.ini"), "CONFIG_ADDED").size(), 1u);
  // A name the system cannot give in the ANSI code page cannot be opened by
  // it: reported by its name, never read.
  const std::string ansi = AnsiName(cyrillic.c_str());
  EXPECT_EQ(LinesOfFile(lines, ansi), std::vector<std::string>{"[ZEB] CONFIG_NAME_UNREADABLE file=" + ansi +
                                                               " reason=name_not_in_ansi_code_page"});
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, name127), "CONFIG_ADDED").size(), 1u);
  EXPECT_EQ(LinesOfFile(lines, name128),
            std::vector<std::string>{"[ZEB] CONFIG_NAME_TOO_LONG file=" + name128 + " reason=name_over_127_characters"});
  EXPECT_TRUE(LinesOfFile(lines, "folder.ini").empty());
  EXPECT_TRUE(LinesOfFile(lines, "inner.ini").empty());
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), ScanEnd(6)) << Joined(lines);

  // Nothing is read or reported again while the files stay as they are.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "rescan " << i;
}

// A game installed deep in a folder tree: a car file whose full path is past
// what the system's file functions take says so once, and is not read as a
// car whose keys are all missing. A path at the limit still loads.
TEST_F(ScanTest, CarFileBeyondTheSystemPathLimitIsReportedOnce) {
  constexpr size_t kLimit = 259;
  std::string deep = TestFolder();
  const size_t rootLength = sim::WorkFolder().size() + 1;
  while (rootLength + deep.size() < 190) deep += "\\deep_folder";
  folder_ = sim::PrepareModuleFolder(deep);
  cars_ = folder_ + "\\parked_cars";
  ASSERT_TRUE(CreateDirectoryA(cars_.c_str(), nullptr));
  scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
  log_.SetPath(folder_ + "\\zeb.log");
  const size_t room = kLimit - (cars_.size() + 1);
  const std::string atLimit = std::string(room - 4, 'a') + ".ini";
  const std::string overLimit = std::string(room - 3, 'b') + ".ini";
  ASSERT_EQ(cars_.size() + 1 + atLimit.size(), kLimit);
  Put(atLimit, Car("411"));
  // Written through the wide function: the ANSI one refuses the path too.
  std::wstring wide(cars_.begin(), cars_.end());
  wide = L"\\\\?\\" + wide + L"\\" + std::wstring(overLimit.begin(), overLimit.end());
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const std::string text = Car("411");
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);

  std::vector<std::string> lines = LoadAndScan();
  EXPECT_EQ(LinesWithCode(LinesOfFile(lines, atLimit), "CONFIG_ADDED").size(), 1u) << Joined(lines);
  EXPECT_EQ(LinesOfFile(lines, overLimit),
            std::vector<std::string>{"[ZEB] CONFIG_PATH_TOO_LONG file=" + overLimit + " reason=path_over_system_limit"})
      << Joined(lines);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "rescan " << i;
}

void PutWide(const std::string& folder, const std::wstring& name, const std::string& text) {
  HANDLE file = CreateFileW((std::wstring(folder.begin(), folder.end()) + L"\\" + name).c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Characters outside the ANSI code page are listed as '?', so that two
// files can list under one name, and no function of the code page opens
// them. Such a name is reported once while it is listed, and never read.
class NameOutsideTheCodePage : public ScanTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NameOutsideTheCodePage, IsReportedOnceAndNeverRead) {
  const bool atTheInitialScan = GetParam();
  const std::wstring names[] = {L"\x0436\x0438\x0433\x0443\x043B\x0438.ini",   // zhiguli
                                L"\x043C\x043E\x0441\x043A\x0432\x0430.ini"};  // moskva
  const std::string listed = AnsiName(names[0].c_str());
  ASSERT_EQ(AnsiName(names[1].c_str()), listed);
  ASSERT_NE(listed.find('?'), std::string::npos) << listed;
  const std::vector<std::string> report{"[ZEB] CONFIG_NAME_UNREADABLE file=" + listed +
                                        " reason=name_not_in_ansi_code_page"};
  // Two stamps under one listed name.
  const std::string texts[] = {Car("411"), Car("560", "; another size\r\n")};

  if (atTheInitialScan) {
    for (int i = 0; i < 2; ++i) PutWide(cars_, names[i], texts[i]);
    std::vector<std::string> expected = report;
    for (const std::string& line : ScanEnd(0)) expected.push_back(line);
    EXPECT_EQ(LoadAndScan(), expected);
  } else {
    EXPECT_EQ(LoadAndScan(), ScanEnd(0));
    for (int i = 0; i < 2; ++i) PutWide(cars_, names[i], texts[i]);
    EXPECT_EQ(Rescan(), report);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "rescan " << i;
  PutWide(cars_, names[0], texts[0] + "; changed\r\n");
  EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "a change of one of them";
}

INSTANTIATE_TEST_SUITE_P(Found, NameOutsideTheCodePage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "at_the_initial_scan" : "by_a_rescan");
                         });

TEST_F(ScanTest, FolderDeletedWhileTheGameRuns) {
  Put("a.ini", Car("411"));
  Put("b.ini", "[SPAWN]\r\nEnabled=0\r\n");
  LoadAndScan();
  scanfiles::RemoveTree(cars_);
  ASSERT_FALSE(scanfiles::Exists(cars_));
  EXPECT_EQ(Rescan(), std::vector<std::string>{"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0"});
  EXPECT_EQ(Rescan(), std::vector<std::string>{});

  CreateDirectoryA(cars_.c_str(), nullptr);
  Put("b.ini", "[SPAWN]\r\nEnabled=0\r\n");
  Put("a.ini", Car("411"));
  EXPECT_EQ(Rescan(), (std::vector<std::string>{"[ZEB] CONFIG_ADDED file=a.ini model=411 interior=0 value=1",
                                                "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
}

// ---- Every kind of change is seen by the next rescan ------------------------------------------
// The rescan lists the folder only when its stamp changed (or a file read and
// not taken changed); each kind of change must still show at the first
// rescan after it, and the rescan after that must find nothing more. The
// folder is settled before the scan, so that its stamp is trusted.

struct FolderChange {
  const char* name;
  std::vector<std::pair<std::string, std::string>> before;  // files at the initial scan
  void (*change)(const std::string& cars);
  std::vector<std::string> lines;  // of the first rescan after the change
};

void PutIn(const std::string& cars, const std::string& name, const std::string& text) {
  scanfiles::WriteFile(cars + "\\" + name, text);
}

const std::string kDisabledBad = "[SPAWN]\r\nEnabled=2\r\n";

const FolderChange kFolderChanges[] = {
    {"Added", {{"a.ini", Car("411")}}, [](const std::string& cars) { PutIn(cars, "b.ini", Car("560")); },
     {"[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=2", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"Deleted", {{"a.ini", Car("411")}, {"b.ini", Car("560")}},
     [](const std::string& cars) { DeleteFileA((cars + "\\b.ini").c_str()); },
     {"[ZEB] CONFIG_REMOVED_INACTIVE file=b.ini model=560 interior=0"}},
    {"Renamed", {{"a.ini", Car("411")}},
     [](const std::string& cars) { MoveFileA((cars + "\\a.ini").c_str(), (cars + "\\b.ini").c_str()); },
     {"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0",
      "[ZEB] CONFIG_ADDED file=b.ini model=411 interior=0 value=1", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"RenamedFromAnotherExtension", {{"a.ini", Car("411")}},
     [](const std::string& cars) {
       PutIn(cars, "b.tmp", Car("560"));
       MoveFileA((cars + "\\b.tmp").c_str(), (cars + "\\b.ini").c_str());
     },
     {"[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=2", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"Replaced", {{"a.ini", Car("411")}, {"bad.ini", kDisabledBad}},
     [](const std::string& cars) {
       PutIn(cars, "bad.tmp", Car("560"));
       MoveFileExA((cars + "\\bad.tmp").c_str(), (cars + "\\bad.ini").c_str(), MOVEFILE_REPLACE_EXISTING);
     },
     {"[ZEB] CONFIG_ADDED file=bad.ini model=560 interior=0 value=2", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"EditedInPlace", {{"a.ini", Car("411")}, {"bad.ini", kDisabledBad}},
     [](const std::string& cars) {
       // Written over from the start, neither truncated nor made anew.
       HANDLE file = CreateFileA((cars + "\\bad.ini").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
       std::string text = Car("560");
       DWORD written = 0;
       WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
       CloseHandle(file);
     },
     {"[ZEB] CONFIG_ADDED file=bad.ini model=560 interior=0 value=2", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"FolderDeletedAndMadeAgain", {{"a.ini", Car("411")}},
     [](const std::string& cars) {
       scanfiles::RemoveTree(cars);
       CreateDirectoryA(cars.c_str(), nullptr);
       PutIn(cars, "c.ini", Car("560"));
     },
     {"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0",
      "[ZEB] CONFIG_ADDED file=c.ini model=560 interior=0 value=1", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
    {"FolderRenamedAwayAndAnotherRenamedIn", {{"a.ini", Car("411")}},
     [](const std::string& cars) {
       CreateDirectoryA((cars + "_new").c_str(), nullptr);
       PutIn(cars + "_new", "c.ini", Car("560"));
       MoveFileA(cars.c_str(), (cars + "_old").c_str());
       MoveFileA((cars + "_new").c_str(), cars.c_str());
     },
     {"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0",
      "[ZEB] CONFIG_ADDED file=c.ini model=560 interior=0 value=1", "[ZEB] RESCAN_NEW_CONFIGS value=1"}},
};

class FolderChanges : public ScanTest, public ::testing::WithParamInterface<FolderChange> {};

TEST_P(FolderChanges, SeenByTheNextRescanAndOnlyThere) {
  const FolderChange& change = GetParam();
  for (const auto& file : change.before) Put(file.first, file.second);
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  LoadAndScan();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Rescan(), std::vector<std::string>{}) << "unchanged, rescan " << i;
  change.change(cars_);
  EXPECT_EQ(Rescan(), change.lines);
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  // A second change after the watch was armed again.
  Put("z.ini", Car("411"));
  std::vector<std::string> lines = Rescan();
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("[ZEB] CONFIG_ADDED file=z.ini model=411 interior=0 value=", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "[ZEB] RESCAN_NEW_CONFIGS value=1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FolderChanges, ::testing::ValuesIn(kFolderChanges),
                         [](const ::testing::TestParamInfo<FolderChange>& info) { return info.param.name; });

// The folder settled, then files put in by the hundred: the table is one
// short of full afterwards, so that no limit line comes later.
TEST_F(ScanTest, BurstOfAThousandNewFilesIsTakenByOneRescan) {
  Put("a.ini", Car("411"));
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  LoadAndScan();
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
  for (int i = 0; i < 998; ++i) Put("burst_" + std::to_string(i) + ".ini", Car("560"));
  std::vector<std::string> lines = Rescan();
  EXPECT_EQ(LinesWithCode(lines, "CONFIG_ADDED").size(), 998u);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "[ZEB] RESCAN_NEW_CONFIGS value=998");
  EXPECT_EQ(Rescan(), std::vector<std::string>{});
}

}  // namespace
}  // namespace scenario
