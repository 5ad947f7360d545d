// Settings, debug log, start-up files and hotkeys of the real module in the
// simulated game, with real files: what a first start writes, what an existing
// installation keeps, the settings report, and the tool hotkeys read through
// the process's user32.
#include <algorithm>
#include <random>
#include <regex>

#include "core_files.h"
#include "expected/startup_texts.h"
#include "scenario.h"
#include "sim/keyboard.h"

namespace scenario {
namespace {

using corefiles::Lines;
using corefiles::Read;
using corefiles::Shown;
using corefiles::WithCodePrefix;

// A module folder made for the running test; files are placed in it before
// the module is loaded.
class CoreTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    sim::ReleaseAllKeys();
    folder_ = sim::PrepareModuleFolder(TestFolder());
  }

  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  std::string SettingsPath() const { return Path("zeb.ini"); }
  std::string ExamplePath() const { return Path("parked_cars\\example.ini"); }
  std::string LogPath() const { return Path("zeb.log"); }
  std::vector<std::string> LogLines() const { return Lines(Read(LogPath())); }

  sim::ModuleHandle Load() {
    sim::ModuleHandle module = sim::LoadModule(folder_);
    EXPECT_NE(module, nullptr) << "LoadLibrary error " << sim::LastLoadError();
    return module;
  }
  bool Hooked(sim::ModuleHandle module) const {
    return sim::InsideModule(module, sim::CallTarget(sim::addr::kFrameCallSite));
  }

  std::string folder_;
};

// ---- First start ------------------------------------------------------------------------

// A fresh installation: the settings file from its template, then the example
// in English (the fresh settings say Localization=1). The fresh settings keep
// the log off, so a whole session, with a game load and the unload, leaves no
// zeb.log behind.
TEST_F(CoreTest, FreshInstallationWritesSettingsThenEnglishExampleAndNoLog) {
  sim::ModuleHandle module = Load();
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(corefiles::Exists(SettingsPath())) << "attach must not write files";
  sim::RunFrame();
  EXPECT_EQ(Read(SettingsPath()), zeb_expected::kSettingsFile);
  EXPECT_TRUE(corefiles::IsFolder(Path("parked_cars")));
  EXPECT_EQ(Read(ExamplePath()), zeb_expected::kExampleEnglish);

  sim::RunFrames(60);
  sim::SetPlayerPresent(false);
  sim::RunFrames(10);
  sim::SetPlayerPresent(true);
  sim::RunFrames(60, 250);
  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_FALSE(corefiles::Exists(LogPath())) << Read(LogPath());
  EXPECT_EQ(Read(SettingsPath()), zeb_expected::kSettingsFile);
}

struct ExampleLanguage {
  const char* name;
  const char* localization;  // as written in zeb.ini
  const char* text;
  int reported;  // the localization the report line names
};

class ExampleInLanguage : public CoreTest, public ::testing::WithParamInterface<ExampleLanguage> {};

// An existing zeb.ini chooses the example's language; the report names what
// was written and nothing about zeb.ini, which stays as it was.
TEST_P(ExampleInLanguage, FollowsTheExistingSettings) {
  const std::string settings =
      std::string("[SETTINGS]\r\nLocalization=") + GetParam().localization + "\r\nDebugMode=1\r\n";
  corefiles::Write(SettingsPath(), settings);
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(3);
  EXPECT_EQ(Read(ExamplePath()), GetParam().text);
  EXPECT_EQ(Read(SettingsPath()), settings);
  const std::vector<std::string> expected = {
      "[ZEB] PARKED_CARS_CREATED value=1",
      "[ZEB] EXAMPLE_INI_CREATED value=1",
      "[ZEB] EXAMPLE_INI_LOCALIZATION value=" + std::to_string(GetParam().reported),
  };
  std::vector<std::string> report = WithCodePrefix(LogLines(), "PARKED_CARS_");
  for (const std::string& line : WithCodePrefix(LogLines(), "ZEB_INI_")) report.push_back(line);
  for (const std::string& line : WithCodePrefix(LogLines(), "EXAMPLE_INI_")) report.push_back(line);
  EXPECT_EQ(report, expected) << Shown(report);
}

INSTANTIATE_TEST_SUITE_P(
    Localizations, ExampleInLanguage,
    ::testing::Values(ExampleLanguage{"English", "1", zeb_expected::kExampleEnglish, 1},
                      ExampleLanguage{"Russian1C", "2", zeb_expected::kExampleRussian, 2},
                      ExampleLanguage{"RussianSanLtd", "3", zeb_expected::kExampleRussian, 3},
                      ExampleLanguage{"Portuguese", "4", zeb_expected::kExamplePortuguese, 4},
                      ExampleLanguage{"Chinese", "5", zeb_expected::kExampleChinese, 5},
                      ExampleLanguage{"OutOfRange", "7", zeb_expected::kExampleEnglish, 1}),
    [](const ::testing::TestParamInfo<ExampleLanguage>& info) { return std::string(info.param.name); });

// ---- An existing installation ---------------------------------------------------------------

// Folder and both files present: nothing is written over, and the start-up
// report has no line (the "already exists" answers are no errors). The log
// starts with the session header.
TEST_F(CoreTest, ExistingFilesAreNeverTouchedAndGiveNoLine) {
  const std::string settings = "[SETTINGS]\r\nDebugMode=1\r\nLocalization=3\r\n";
  const std::string example = "[SPAWN]\r\nEnabled=0\r\n; the player's own example\r\n";
  corefiles::Write(SettingsPath(), settings);
  ASSERT_TRUE(CreateDirectoryA(Path("parked_cars").c_str(), nullptr));
  corefiles::Write(ExamplePath(), example);
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(30);

  EXPECT_EQ(Read(SettingsPath()), settings);
  EXPECT_EQ(Read(ExamplePath()), example);
  const std::vector<std::string> lines = LogLines();
  for (const char* prefix : {"PARKED_CARS_", "ZEB_INI_", "EXAMPLE_INI_"}) {
    EXPECT_TRUE(WithCodePrefix(lines, prefix).empty()) << Shown(lines);
  }

  ASSERT_GE(lines.size(), 8u) << Shown(lines);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "=== ZEB DEBUG SESSION ===");
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\[ZEB\] SESSION_TIME local=\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << lines[2];
  const std::vector<std::string> header(lines.begin() + 3, lines.begin() + 8);
  const std::vector<std::string> expected = {"[ZEB] BUILD version=1.2", "[ZEB] DEBUG_ENABLED value=1",
                                             "[ZEB] STARTUP value=1", "[ZEB] GAME_VERSION_10US_COMPACT",
                                             "[ZEB] HOOK_INSTALLED"};
  EXPECT_EQ(header, expected) << Shown(lines);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "=== ZEB DEBUG SESSION ==="), 1) << Shown(lines);
}

// A file where the folder should be: the folder's "already exists" is no
// error, but the example cannot be made there, and the report says why.
TEST_F(CoreTest, ExampleThatCannotBeCreatedIsReported) {
  corefiles::Write(SettingsPath(), "[SETTINGS]\r\nDebugMode=1\r\n");
  corefiles::Write(Path("parked_cars"), "not a folder");
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(3);
  const std::vector<std::string> lines = LogLines();
  EXPECT_TRUE(WithCodePrefix(lines, "PARKED_CARS_").empty()) << Shown(lines);
  EXPECT_TRUE(WithCodePrefix(lines, "EXAMPLE_INI_CREATED").empty()) << Shown(lines);
  EXPECT_EQ(WithCodePrefix(lines, "EXAMPLE_INI_CREATE_FAILED"),
            std::vector<std::string>{"[ZEB] EXAMPLE_INI_CREATE_FAILED value=3"})  // the path was not found
      << Shown(lines);
  EXPECT_EQ(Read(Path("parked_cars")), "not a folder");
}

// ---- Settings report --------------------------------------------------------------------

TEST_F(CoreTest, SettingsReportNamesEveryUnusableValueInKeyOrder) {
  corefiles::Write(SettingsPath(),
                   "[SETTINGS]\r\n"
                   "Enabled=\x1Dzeb_missing\x1D\r\n"  // the reader's own "missing" answer, written as a value
                   "Localization=7\r\n"
                   "MessagesEnabled=yes\r\n"
                   "DebugMode=1\r\n"
                   "[CAPTURE_VEHICLE]\r\n"
                   "Tuning=9\r\n"
                   "[INI_CREATOR]\r\n"
                   "INICreatorEnabled=5\r\n"
                   "INICreatorHotkey=CTRL\r\n"
                   "[INI_RENUMBER]\r\n"
                   "INIRenumberMode=\r\n"
                   "INIRenumberHotkey=LCTRL+RCTRL+R\r\n"
                   "[INI_UPDATER]\r\n"
                   "INIUpdaterEnabled=1 ; on\r\n");
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(3);
  const std::vector<std::string> report = WithCodePrefix(LogLines(), "INI_");
  const std::vector<std::string> expected = {
      "[ZEB] INI_FALLBACK file=zeb.ini section=SETTINGS key=Enabled value=<MISSING> reason=missing fallback=\"1\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=SETTINGS key=Localization value=\"7\" reason=out_of_range "
      "fallback=\"1\"",
      "[ZEB] INI_VALUE file=zeb.ini section=SETTINGS key=MessagesEnabled value=\"yes\" reason=not_exact_1 "
      "fallback=\"0\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_CREATOR key=INICreatorEnabled value=\"5\" reason=out_of_range "
      "fallback=\"1\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=CAPTURE_VEHICLE key=Trailer value=<MISSING> reason=missing "
      "fallback=\"1\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_CREATOR key=INICreatorHotkey value=\"CTRL\" "
      "reason=invalid_hotkey fallback=\"CTRL+P\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_RENUMBER key=INIRenumberMode value=\"\" reason=empty "
      "fallback=\"0\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_RENUMBER key=INIRenumberHotkey value=\"LCTRL+RCTRL+R\" "
      "reason=invalid_hotkey fallback=\"CTRL+R\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_UPDATER key=INIUpdaterEnabled value=\"1 ; on\" "
      "reason=invalid_integer fallback=\"0\"",
      "[ZEB] INI_FALLBACK file=zeb.ini section=INI_UPDATER key=INIUpdaterHotkey value=<MISSING> reason=missing "
      "fallback=\"CTRL+U\"",
  };
  EXPECT_EQ(report, expected) << Shown(report);
  // Localization 7 is English.
  EXPECT_EQ(Read(ExamplePath()), zeb_expected::kExampleEnglish);
  EXPECT_EQ(WithCodePrefix(LogLines(), "EXAMPLE_INI_LOCALIZATION"),
            std::vector<std::string>{"[ZEB] EXAMPLE_INI_LOCALIZATION value=1"});
}

struct InertValue {
  const char* name;
  const char* enabled;
};

class EnabledNotExactlyOne : public CoreTest, public ::testing::WithParamInterface<InertValue> {};

// Only an exact integer 1 switches the module on: the game's call stays as it
// was, and no frame of the module ever runs (no files, no log).
TEST_P(EnabledNotExactlyOne, LeavesTheModuleInert) {
  corefiles::Write(SettingsPath(), std::string("[SETTINGS]\r\nEnabled=") + GetParam().enabled + "\r\nDebugMode=1\r\n");
  sim::ModuleHandle module = Load();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(sim::CallTarget(sim::addr::kFrameCallSite), sim::addr::kGameProcess);
  sim::RunFrames(10);
  EXPECT_FALSE(corefiles::Exists(Path("parked_cars")));
  EXPECT_FALSE(corefiles::Exists(LogPath()));
}

INSTANTIATE_TEST_SUITE_P(Values, EnabledNotExactlyOne,
                         ::testing::Values(InertValue{"Two", "2"}, InertValue{"Zero", "0"},
                                           InertValue{"Word", "yes"},
                                           InertValue{"TrailingComment", "1 ; enabled"}),
                         [](const ::testing::TestParamInfo<InertValue>& info) { return std::string(info.param.name); });

// ---- Hotkeys ----------------------------------------------------------------------------------

std::vector<std::string> CreatorHotkeyLines(const std::vector<std::string>& lines) {
  return WithCodePrefix(lines, "CREATOR_HOTKEY");
}

// The creator hotkey read through the process's user32: one line per press,
// however long the keys are held.
TEST_F(CoreTest, CreatorHotkeyFiresOncePerPress) {
  ASSERT_TRUE(sim::UseSimulatedKeyboard());
  corefiles::Write(SettingsPath(), "[SETTINGS]\r\nDebugMode=1\r\n[INI_CREATOR]\r\nINICreatorHotkey= shift + f5 \r\n");
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(5);
  EXPECT_TRUE(CreatorHotkeyLines(LogLines()).empty());
  const uint32_t readsBefore = sim::KeyboardReads();

  sim::PressKeys({sim::key::kLeftShift, sim::key::kF1 + 4});
  sim::RunFrames(10);
  EXPECT_GT(sim::KeyboardReads(), readsBefore) << "the module must read the keyboard through user32";
  EXPECT_EQ(CreatorHotkeyLines(LogLines()),
            std::vector<std::string>{"[ZEB] CREATOR_HOTKEY key=116 ctrl=0 shift=1 alt=0 tab=0"});

  // Control is not part of the combination: held with it, nothing fires.
  sim::ReleaseAllKeys();
  sim::RunFrame();
  sim::PressKeys({sim::key::kRightControl, sim::key::kRightShift, sim::key::kF1 + 4});
  sim::RunFrames(5);
  EXPECT_EQ(CreatorHotkeyLines(LogLines()).size(), 1u);

  // Releasing Control completes the combination again: a new press.
  sim::ReleaseKeys({sim::key::kRightControl});
  sim::RunFrames(5);
  EXPECT_EQ(CreatorHotkeyLines(LogLines()).size(), 2u) << Shown(LogLines());
}

// A creator hotkey equal to the renumber tool's blocks both and says so once.
TEST_F(CoreTest, CreatorHotkeyOverlappingTheRenumberToolBlocksIt) {
  ASSERT_TRUE(sim::UseSimulatedKeyboard());
  corefiles::Write(SettingsPath(),
                   "[SETTINGS]\r\nDebugMode=1\r\n[INI_CREATOR]\r\nINICreatorHotkey=CTRL+R\r\n"
                   "[INI_RENUMBER]\r\nINIRenumberMode=1\r\n");
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(3);
  EXPECT_EQ(WithCodePrefix(LogLines(), "HOTKEY_CONFLICT"),
            std::vector<std::string>{"[ZEB] HOTKEY_CONFLICT_CREATOR_RENUMBER value=82"});
  sim::PressKeys({sim::key::kLeftControl, 'R'});
  sim::RunFrames(5);
  EXPECT_TRUE(CreatorHotkeyLines(LogLines()).empty()) << Shown(LogLines());
}

// ---- Bad settings files ---------------------------------------------------------------------

struct BadFile {
  const char* name;
  std::string (*make)();
  bool readOnly;
};

std::string RandomBytes() {
  std::mt19937 random(20240611);
  std::string bytes(256 * 1024, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  bytes[0] = 'x';  // no byte-order mark: read as bytes
  return bytes;
}

std::string SeveralMegabytes() {
  std::string text;
  text.reserve(3u << 20);
  for (int section = 0; text.size() < (3u << 20); ++section) {
    text += "[JUNK" + std::to_string(section) + "]\r\n";
    for (int key = 0; key < 50; ++key) text += "Key" + std::to_string(key) + "=" + std::string(1000, 'v') + "\r\n";
  }
  return text;
}

std::string LongValues() {
  const std::string digits(4000, '3');
  return "[SETTINGS]\r\nLocalization=" + digits + "\r\nDebugMode=" + std::string(4000, '1') +
         "\r\nMessagesEnabled=" + digits + "\r\n[INI_CREATOR]\r\nINICreatorEnabled=" + digits +
         "\r\nINICreatorHotkey=" + std::string(3000, '+') + "CTRL+P" +
         "\r\n[INI_RENUMBER]\r\nINIRenumberMode=" + digits + "\r\nINIRenumberHotkey=" + std::string(5000, 'R') +
         "\r\n" + std::string(5000, '[') + "\r\n" + std::string(5000, '=') + "\r\n";
}

std::string PlainSettings() { return "[SETTINGS]\r\nEnabled=1\r\nLocalization=1\r\n"; }

class BadSettingsFile : public CoreTest, public ::testing::WithParamInterface<BadFile> {};

// Whatever "zeb.ini" holds, the module starts with its defaults where the
// file gives nothing usable (on, English, log off), keeps the file as it is
// and runs every frame.
TEST_P(BadSettingsFile, KeepsDefaultsAndTheFile) {
  const std::string bytes = GetParam().make();
  corefiles::Write(SettingsPath(), bytes);
  if (GetParam().readOnly) ASSERT_TRUE(SetFileAttributesA(SettingsPath().c_str(), FILE_ATTRIBUTE_READONLY));
  sim::ModuleHandle module = Load();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(Hooked(module));
  sim::RunFrames(30);
  EXPECT_EQ(sim::GameProcessRuns(), 30u);
  EXPECT_TRUE(Read(SettingsPath()) == bytes) << "zeb.ini was changed";
  EXPECT_EQ(Read(ExamplePath()), zeb_expected::kExampleEnglish);
  EXPECT_FALSE(corefiles::Exists(LogPath())) << Shown(LogLines());
  EXPECT_TRUE(sim::UnloadModule(module));
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsFile,
                         ::testing::Values(BadFile{"RandomBytes", RandomBytes, false},
                                           BadFile{"SeveralMegabytes", SeveralMegabytes, false},
                                           BadFile{"LongValues", LongValues, false},
                                           BadFile{"ReadOnly", PlainSettings, true}),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Values longer than the reader's buffer are reported with the part that was
// read, and the line still fits.
TEST_F(CoreTest, ValuesLongerThanTheReadBufferAreReportedCut) {
  corefiles::Write(SettingsPath(), "[SETTINGS]\r\nDebugMode=1\r\nLocalization=" + std::string(4000, '3') + "\r\n");
  ASSERT_NE(Load(), nullptr);
  sim::RunFrames(3);
  EXPECT_EQ(WithCodePrefix(LogLines(), "INI_FALLBACK file=zeb.ini section=SETTINGS key=Localization"),
            std::vector<std::string>{"[ZEB] INI_FALLBACK file=zeb.ini section=SETTINGS key=Localization value=\"" +
                                     std::string(127, '3') + "\" reason=invalid_integer fallback=\"1\""});
  EXPECT_EQ(WithCodePrefix(LogLines(), "EXAMPLE_INI_LOCALIZATION"),
            std::vector<std::string>{"[ZEB] EXAMPLE_INI_LOCALIZATION value=1"});
}

}  // namespace
}  // namespace scenario
