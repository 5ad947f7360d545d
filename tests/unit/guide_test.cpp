// The player's guide (docs/guide.md) against the module itself: every key of
// the settings rule table with its section, default and accepted values, and
// every log code that the sources can write. A setting or a code added to the
// module fails here until the guide documents it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/settings_rules.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = ZEB_SOURCE_DIR;
const fs::path kGuide = kSourceRoot / "docs" / "guide.md";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the guide's section titled `title` (a title is a line
// underlined with dashes), up to the next title.
std::vector<std::string> GuideSection(const std::string& title) {
  const std::vector<std::string> lines = Lines(ReadText(kGuide));
  auto isTitle = [&](size_t i) {
    return i + 1 < lines.size() && !lines[i].empty() && lines[i + 1].size() >= 3 &&
           lines[i + 1].find_first_not_of('-') == std::string::npos;
  };
  std::vector<std::string> section;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!isTitle(i) || lines[i] != title) continue;
    for (size_t k = i + 2; k < lines.size() && !isTitle(k); ++k) section.push_back(lines[k]);
    break;
  }
  return section;
}

// The cells of a table row "| a | b | ... |", trimmed; empty for other lines.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') return cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|') {
      size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

std::string Unquoted(const std::string& cell) {
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') return cell.substr(1, cell.size() - 2);
  return cell;
}

// ---- Settings -------------------------------------------------------------------------------------

// What the guide's settings table must say for a rule: section, default,
// accepted values and the value that replaces anything else.
struct SettingRow {
  std::string section, defaultValue, accepted, otherwise;
};

SettingRow ExpectedRow(const SettingRule& rule) {
  switch (rule.kind) {
    case SettingKind::ExactOne:
      return {rule.section, std::to_string(rule.fallback), "any whole number; 1 = on", "0"};
    case SettingKind::Range:
      return {rule.section, std::to_string(rule.fallback),
              std::to_string(rule.min) + ".." + std::to_string(rule.max), std::to_string(rule.fallback)};
    case SettingKind::HotkeyText:
      return {rule.section, rule.defaultText, "hotkey", rule.defaultText};
  }
  return {};
}

TEST(Guide, SettingsTableMatchesTheSettingsRules) {
  // Key -> row, from "| `Key` | Section | Default | Accepted | Otherwise | What it does |".
  std::map<std::string, SettingRow> documented;
  for (const std::string& line : GuideSection("4. Settings (zeb.ini)")) {
    std::vector<std::string> cells = Cells(line);
    if (cells.size() != 6 || cells[0].empty() || cells[0].front() != '`') continue;
    documented[Unquoted(cells[0])] = {cells[1], cells[2], cells[3], cells[4]};
  }
  ASSERT_FALSE(documented.empty()) << "no settings table in section 4 of " << kGuide;

  std::set<std::string> known;
  for (uint32_t i = 0; i < kAllSettingCount; ++i) {
    const SettingRule& rule = *kAllSettings[i];
    known.insert(rule.key);
    auto row = documented.find(rule.key);
    if (row == documented.end()) {
      ADD_FAILURE() << "setting " << rule.section << " / " << rule.key << " is not in the guide's settings table";
      continue;
    }
    SettingRow expected = ExpectedRow(rule);
    EXPECT_EQ(row->second.section, expected.section) << rule.key;
    EXPECT_EQ(row->second.defaultValue, expected.defaultValue) << rule.key << ": default";
    EXPECT_EQ(row->second.accepted, expected.accepted) << rule.key << ": accepted values";
    EXPECT_EQ(row->second.otherwise, expected.otherwise) << rule.key << ": value used for anything else";
    // The default a player reads is the one a fresh zeb.ini holds.
    EXPECT_NE(std::string(kSettingsTemplate).find("\r\n" + std::string(rule.key) + "=" + expected.defaultValue + "\r\n"),
              std::string::npos)
        << rule.key << ": the settings template does not write the documented default";
  }
  for (const auto& [key, row] : documented) {
    EXPECT_TRUE(known.count(key)) << "the guide documents a setting the module does not read: " << key;
  }
}

// ---- Log codes ------------------------------------------------------------------------------------

// Upper-case strings in the sources that are not log codes.
const std::set<std::string> kNotLogCodes = {
    "CAPTURE_VEHICLE", "INI_CREATOR", "INI_RENUMBER", "INI_UPDATER",  // sections of zeb.ini
    "TRAILER_11",                                                     // the section after the last trailer
    "ZEB_MISSING",            // the profile reader's marker of a missing key
    "ZEB_V1_HALLOWEEN_USED",  // a process environment variable
};

// Every code the sources can write, with the first file that holds it:
//  - string literals of upper-case words joined by '_' ("CONFIG_ADDED"),
//    wherever they are (codes are passed through helpers and tables);
//  - the word after "[ZEB] " in a pre-formatted line ("[ZEB] READY slots=");
//  - the first upper-case literal passed to a Log... call (LogEvent("STARTUP", 1)).
const std::map<std::string, std::string>& CodesInSources() {
  static std::map<std::string, std::string> codes;
  if (!codes.empty()) return codes;
  const std::regex joined(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re");
  const std::regex raw(R"re("\[ZEB\] ([A-Z][A-Z0-9_]*[A-Z0-9]))re");
  const std::regex logCall(R"re(\bLog[A-Za-z]*\([^;"]*"([A-Z][A-Z0-9_]*)")re");
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / "src")) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string text = ReadText(file);
    const std::string name = fs::relative(file, kSourceRoot).generic_string();
    for (const std::regex* pattern : {&joined, &raw, &logCall}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
        const std::string code = (*it)[1];
        if (!kNotLogCodes.count(code)) codes.emplace(code, name);
      }
    }
  }
  return codes;
}

std::set<std::string> CodesInGuide() {
  std::set<std::string> codes;
  for (const std::string& line : GuideSection("12. Log codes")) {
    std::vector<std::string> cells = Cells(line);
    if (cells.size() == 2 && !cells[0].empty() && cells[0].front() == '`') codes.insert(Unquoted(cells[0]));
  }
  return codes;
}

TEST(Guide, TheCodeSearchFindsEveryKindOfCode) {
  // One code of each kind of source, so that a broken search cannot pass the
  // test below by finding nothing.
  const std::map<std::string, std::string>& codes = CodesInSources();
  for (const char* code : {"CONFIG_ADDED", "INI_FALLBACK", "READY", "HOOK_INSTALLED", "STARTUP", "SPAWN"}) {
    EXPECT_TRUE(codes.count(code)) << code;
  }
  for (const std::string& word : kNotLogCodes) EXPECT_FALSE(codes.count(word)) << word;
}

TEST(Guide, EveryLogCodeOfTheModuleIsDocumented) {
  const std::set<std::string> documented = CodesInGuide();
  ASSERT_FALSE(documented.empty()) << "no code table in section 12 of " << kGuide;
  std::string missing;
  for (const auto& [code, file] : CodesInSources()) {
    if (!documented.count(code)) missing += "  " + code + "  (" + file + ")\n";
  }
  EXPECT_TRUE(missing.empty()) << "log codes the module can write that docs/guide.md does not document; add a row "
                                  "\"| `CODE` | meaning |\" to the group of their subsystem in section 12 (or, for "
                                  "a string that is not a log code, add it to kNotLogCodes here):\n"
                               << missing;
}

}  // namespace
}  // namespace zeb
