/*
 * Checks how raw INI text becomes settings. EvaluateSetting applies a key's rule to its text and
 * returns a value or hotkey, plus a code, reason and fallback when a report line is due.
 * ComputeHotkeyConflicts then works on a filled GlobalSettings and derives the conflict and
 * blocked flags from the hotkeys and on/off switches. The other tests fix the order of reported
 * keys, the joining of paths into a bounded buffer and the exact bytes of the settings template.
 */
#include "core/settings_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/settings.h"
#include "expected/startup_texts.h"

namespace zeb {
namespace {

// One raw text with its expected outcome. The value is compared in every row; reason and fallback
// are looked at when code is set.
struct RuleCase {
  const SettingRule* rule;
  const char* raw;  // null: missing
  int32_t value;
  const char* code;  // null: no report line
  const char* reason;
  const char* fallback;
};

TEST(SettingsRules, ValuesAndReportLinesOfTheIntegerKeys) {
  using namespace setting;
  // Two behaviours meet here. Enabled and MessagesEnabled turn to 0 with INI_VALUE when the text
  // is present but no integer, and to 1 when it is missing. The other keys return to their own
  // default with INI_FALLBACK, so "5" leaves the creator at 1 but the updater at 0. The reason
  // depends on parsing: -2147483648 still fits 32 bits and is out_of_range, while 2147483648 does
  // not fit and is invalid_integer.
  const RuleCase cases[] = {
      {&kEnabled, nullptr, 1, "INI_FALLBACK", "missing", "1"},
      {&kEnabled, "1", 1, nullptr, nullptr, nullptr},
      {&kEnabled, " +1 ", 1, nullptr, nullptr, nullptr},
      {&kEnabled, "0", 0, nullptr, nullptr, nullptr},
      {&kEnabled, "2", 0, nullptr, nullptr, nullptr},  // any other integer: off, without a line
      {&kEnabled, "-7", 0, nullptr, nullptr, nullptr},
      {&kEnabled, "", 0, "INI_VALUE", "not_exact_1", "0"},
      {&kEnabled, "yes", 0, "INI_VALUE", "not_exact_1", "0"},
      {&kEnabled, "1 ; on", 0, "INI_VALUE", "not_exact_1", "0"},  // a trailing comment: not an integer
      {&kMessagesEnabled, nullptr, 1, "INI_FALLBACK", "missing", "1"},
      {&kMessagesEnabled, "x", 0, "INI_VALUE", "not_exact_1", "0"},
      {&kLocalization, nullptr, 1, "INI_FALLBACK", "missing", "1"},
      {&kLocalization, "", 1, "INI_FALLBACK", "empty", "1"},
      {&kLocalization, "ru", 1, "INI_FALLBACK", "invalid_integer", "1"},
      {&kLocalization, "7", 1, "INI_FALLBACK", "out_of_range", "1"},
      {&kLocalization, "0", 1, "INI_FALLBACK", "out_of_range", "1"},
      {&kLocalization, "3", 3, nullptr, nullptr, nullptr},
      {&kLocalization, "5", 5, nullptr, nullptr, nullptr},
      {&kDebugMode, nullptr, 0, "INI_FALLBACK", "missing", "0"},
      {&kDebugMode, "1", 1, nullptr, nullptr, nullptr},
      {&kDebugMode, "2", 0, "INI_FALLBACK", "out_of_range", "0"},
      {&kCreatorEnabled, nullptr, 1, "INI_FALLBACK", "missing", "1"},
      {&kCreatorEnabled, "5", 1, "INI_FALLBACK", "out_of_range", "1"},  // stays on
      {&kCreatorEnabled, "", 1, "INI_FALLBACK", "empty", "1"},
      {&kCreatorEnabled, "0", 0, nullptr, nullptr, nullptr},
      {&kCaptureTrailer, "on", 1, "INI_FALLBACK", "invalid_integer", "1"},
      {&kCaptureTuning, "0", 0, nullptr, nullptr, nullptr},
      {&kRenumberMode, "2", 2, nullptr, nullptr, nullptr},
      {&kRenumberMode, "3", 0, "INI_FALLBACK", "out_of_range", "0"},
      {&kRenumberMode, "-2147483648", 0, "INI_FALLBACK", "out_of_range", "0"},
      {&kRenumberMode, "2147483648", 0, "INI_FALLBACK", "invalid_integer", "0"},
      {&kUpdaterEnabled, "5", 0, "INI_FALLBACK", "out_of_range", "0"},  // stays off
      {&kUpdaterEnabled, "1", 1, nullptr, nullptr, nullptr},
      {&kUpdaterEnabled, nullptr, 0, "INI_FALLBACK", "missing", "0"},
  };
  for (const RuleCase& c : cases) {
    // A null raw text needs a substitute here, because a std::string cannot be built from a null
    // pointer.
    const std::string shown = std::string(c.rule->key) + "=" + (c.raw ? c.raw : "(missing)");
    SettingOutcome outcome = EvaluateSetting(*c.rule, c.raw);
    EXPECT_EQ(outcome.value, c.value) << shown;
    if (!c.code) {
      EXPECT_EQ(outcome.code, nullptr) << shown;
      continue;
    }
    ASSERT_NE(outcome.code, nullptr) << shown;
    EXPECT_STREQ(outcome.code, c.code) << shown;
    EXPECT_STREQ(outcome.reason, c.reason) << shown;
    EXPECT_STREQ(outcome.fallback, c.fallback) << shown;
  }
}

TEST(SettingsRules, HotkeyKeysFallBackToTheirDefaultCombination) {
  using namespace setting;
  // Expected key and modifiers. 0x74 is the Windows virtual key code of F5, and letters use their
  // uppercase character, so "u" gives 'U'. Rejected text is replaced as a whole: "LCTRL+RCTRL+X"
  // yields the default CTRL+R and keeps nothing of the X.
  struct Case {
    const SettingRule* rule;
    const char* raw;
    int32_t key;
    uint8_t ctrl, shift;
    const char* reason;  // null: no line
  } cases[] = {
      {&kCreatorHotkey, "SHIFT+F5", 0x74, 0, 1, nullptr},
      {&kCreatorHotkey, nullptr, 'P', 1, 0, "missing"},
      {&kCreatorHotkey, "", 'P', 1, 0, "empty"},
      {&kCreatorHotkey, "CTRL", 'P', 1, 0, "invalid_hotkey"},
      {&kRenumberHotkey, "LCTRL+RCTRL+X", 'R', 1, 0, "invalid_hotkey"},
      {&kUpdaterHotkey, "ctrl+f13", 'U', 1, 0, "invalid_hotkey"},
      {&kUpdaterHotkey, "u", 'U', 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    const std::string shown = std::string(c.rule->key) + "=" + (c.raw ? c.raw : "(missing)");
    SettingOutcome outcome = EvaluateSetting(*c.rule, c.raw);
    // The hotkey is valid even after bad text, because the default combination has taken its
    // place.
    EXPECT_EQ(outcome.hotkey.valid, 1) << shown;
    EXPECT_EQ(outcome.hotkey.keyCode, c.key) << shown;
    EXPECT_EQ(outcome.hotkey.ctrl, c.ctrl) << shown;
    EXPECT_EQ(outcome.hotkey.shift, c.shift) << shown;
    if (!c.reason) {
      EXPECT_EQ(outcome.code, nullptr) << shown;
      continue;
    }
    ASSERT_NE(outcome.code, nullptr) << shown;
    EXPECT_STREQ(outcome.code, "INI_FALLBACK") << shown;
    EXPECT_STREQ(outcome.reason, c.reason) << shown;
    // Compared with the rule's own default text, so a changed default needs no edit on this line;
    // the key and modifiers in the rows do.
    EXPECT_STREQ(outcome.fallback, c.rule->defaultText) << shown;
  }
}

TEST(SettingsRules, TheReportCoversItsTenKeysInOrder) {
  std::string keys;
  // Joining the keys into one string makes a single comparison catch a key that is added, dropped,
  // renamed or moved.
  for (uint32_t i = 0; i < kReportedSettingCount; ++i) keys += std::string(kReportedSettings[i]->key) + " ";
  EXPECT_EQ(keys,
            "Enabled Localization MessagesEnabled INICreatorEnabled Trailer INICreatorHotkey INIRenumberMode "
            "INIRenumberHotkey INIUpdaterEnabled INIUpdaterHotkey ");
}

// Three hotkeys and their switches, followed by the expected flags: first which tools are blocked,
// then which pairs collide. A renumberMode of 0 means that tool is off.
struct ConflictCase {
  const char *creator, *renumber, *updater;
  bool creatorOn;
  int32_t renumberMode;
  bool updaterOn;
  bool creatorBlocked, renumberBlocked, updaterBlocked, creatorRenumber, creatorUpdater, renumberUpdater;
};

// CTRL stands for either side key, so it overlaps LCTRL with the same letter, while LCTRL+U and
// RCTRL+U can live side by side. A tool that is switched off takes part in no pair: two tools on
// CTRL+R stay unblocked while renumberMode is 0. With all three on CTRL+U, all six flags are set.
TEST(SettingsRules, ConflictsBlockBothToolsOfAnOverlappingPair) {
  const ConflictCase cases[] = {
      // defaults: no overlap
      {"CTRL+P", "CTRL+R", "CTRL+U", true, 1, true, false, false, false, false, false, false},
      {"CTRL+R", "CTRL+R", "CTRL+U", true, 1, false, true, true, false, true, false, false},
      {"CTRL+R", "CTRL+R", "CTRL+U", true, 0, false, false, false, false, false, false, false},  // renumber off
      {"CTRL+R", "CTRL+R", "CTRL+U", false, 1, false, false, false, false, false, false, false},  // creator off
      {"LCTRL+U", "CTRL+R", "CTRL+U", true, 0, true, true, false, true, false, true, false},
      {"LCTRL+U", "CTRL+R", "RCTRL+U", true, 0, true, false, false, false, false, false, false},
      {"CTRL+P", "CTRL+U", "CTRL+U", true, 2, true, false, true, true, false, false, true},
      {"CTRL+P", "CTRL+U", "CTRL+U", true, 2, false, false, false, false, false, false, false},
      {"CTRL+U", "CTRL+U", "CTRL+U", true, 1, true, true, true, true, true, true, true},
  };
  for (const ConflictCase& c : cases) {
    GlobalSettings s = {};
    ASSERT_TRUE(ParseHotkey(c.creator, &s.creatorHotkey));
    ASSERT_TRUE(ParseHotkey(c.renumber, &s.renumberHotkey));
    ASSERT_TRUE(ParseHotkey(c.updater, &s.updaterHotkey));
    s.creatorEnabled = c.creatorOn;
    s.renumberMode = c.renumberMode;
    s.updaterEnabled = c.updaterOn;
    s.creatorBlocked = s.renumberBlocked = s.updaterBlocked = true;  // stale flags are cleared
    s.conflictCreatorRenumber = s.conflictCreatorUpdater = s.conflictRenumberUpdater = true;
    // Has to run after the hotkeys and switches are filled in, since it derives the flags from
    // them.
    ComputeHotkeyConflicts(&s);
    const std::string shown = std::string(c.creator) + " " + c.renumber + " " + c.updater;
    EXPECT_EQ(s.creatorBlocked, c.creatorBlocked) << shown;
    EXPECT_EQ(s.renumberBlocked, c.renumberBlocked) << shown;
    EXPECT_EQ(s.updaterBlocked, c.updaterBlocked) << shown;
    EXPECT_EQ(s.conflictCreatorRenumber, c.creatorRenumber) << shown;
    EXPECT_EQ(s.conflictCreatorUpdater, c.creatorUpdater) << shown;
    EXPECT_EQ(s.conflictRenumberUpdater, c.renumberUpdater) << shown;
  }
}

TEST(SettingsRules, ADerivedPathThatDoesNotFitIsEmpty) {
  char path[32];
  EXPECT_TRUE(JoinPath(path, sizeof path, "C:\\Games\\GTA", "zeb.ini"));
  EXPECT_STREQ(path, "C:\\Games\\GTA\\zeb.ini");
  // 31 characters fit in 32 bytes; 32 do not, and nothing of it is kept.
  std::string directory(31 - 8, 'd');
  // 23 letters, the backslash and the 7 characters of zeb.ini make 31, which with the terminator
  // fill the 32 bytes exactly.
  EXPECT_TRUE(JoinPath(path, sizeof path, directory.c_str(), "zeb.ini"));
  EXPECT_EQ(std::string(path), directory + "\\zeb.ini");
  directory += 'd';
  EXPECT_FALSE(JoinPath(path, sizeof path, directory.c_str(), "zeb.ini"));
  // The buffer still held the path of the successful call before, so this also shows that a
  // failure wipes an old result.
  EXPECT_STREQ(path, "");
  // Here the directory alone overruns the buffer, before the separator or file name come into
  // play.
  std::string full(40, 'd');
  EXPECT_FALSE(JoinPath(path, sizeof path, full.c_str(), "zeb.ini"));
  EXPECT_STREQ(path, "");
  // No directory: no path (a bare name would point somewhere else).
  EXPECT_FALSE(JoinPath(path, sizeof path, "", "zeb.ini"));
  EXPECT_STREQ(path, "");
}

TEST(SettingsRules, TheTemplateIsTheSettingsFileByteForByte) {
  EXPECT_EQ(std::string(kSettingsTemplate), std::string(zeb_expected::kSettingsFile));
  // 83 lines, each ending in CR LF, no bare LF.
  const std::string text = kSettingsTemplate;
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lines;
      // The test for i > 0 comes first so that a line feed at the very start is reported without
      // reading in front of the text.
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  EXPECT_EQ(lines, 83u);
  // The 7 characters are the U that ends the last filled line and three CR LF pairs: one ends that
  // line, two are the empty lines. A text shorter than 7 would make the start wrap around and
  // substr throw.
  EXPECT_EQ(text.substr(text.size() - 7), "U\r\n\r\n\r\n");  // the last two lines are empty
}

}  // namespace
}  // namespace zeb
