// Fixture of the file tool suites: a module folder with a parked-cars folder
// of real files, the renumber and updater hotkeys pressed on the simulated
// keyboard, the module's file calls going through the simulated system (so a
// test can make one fail), and the folder's contents read back.
#pragma once

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scan_support.h"
#include "scenario.h"
#include "sim/file_calls.h"
#include "sim/keyboard.h"

namespace scenario {

using scanfiles::Joined;
using scanfiles::LinesWithCode;

constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorDiskFull = 112;

class ToolsTest : public GameTest {
 protected:
  void SetUp() override {
    sim::Start();
    ASSERT_TRUE(sim::UseSimulatedKeyboard());
    folder_ = sim::PrepareModuleFolder(TestFolder());
    cars_ = folder_ + "\\parked_cars";
    CreateDirectoryA(cars_.c_str(), nullptr);
    log_.SetPath(folder_ + "\\zeb.log");
    WriteSettings();
  }
  void TearDown() override {
    if (module_) EXPECT_TRUE(sim::UnloadModule(module_));
    module_ = nullptr;
    GameTest::TearDown();
  }

  void WriteSettings(int renumberMode = 1, int localization = 1, bool debugLog = true, bool messages = true) {
    scanfiles::WriteFile(folder_ + "\\zeb.ini",
                         std::string("[SETTINGS]\r\nEnabled=1\r\nMessagesEnabled=") + (messages ? "1" : "0") +
                             "\r\nLocalization=" + std::to_string(localization) + "\r\nDebugMode=" +
                             (debugLog ? "1" : "0") + "\r\n[INI_RENUMBER]\r\nINIRenumberMode=" +
                             std::to_string(renumberMode) + "\r\n[INI_UPDATER]\r\nINIUpdaterEnabled=1\r\n");
  }

  // Loads the module with its file calls intercepted and runs its first frame
  // (start-up files, the initial scan); the log is read from there on.
  void Load() {
    sim::InterceptFileCalls(true);
    module_ = sim::LoadModule(folder_);
    ASSERT_NE(module_, nullptr) << "LoadLibrary error " << sim::LastLoadError();
    sim::RunFrame();
    log_.Skip();
  }
  // The next start: the module is unloaded (the process ended) and a fresh
  // copy loaded, with the faults gone. Returns the lines of its first frame.
  std::vector<std::string> Restart() {
    if (module_) EXPECT_TRUE(sim::UnloadModule(module_));
    module_ = nullptr;
    sim::ClearFileFaults();
    log_.Skip();
    sim::InterceptFileCalls(true);
    module_ = sim::LoadModule(folder_);
    EXPECT_NE(module_, nullptr) << "LoadLibrary error " << sim::LastLoadError();
    sim::RunFrame();
    return log_.NewLines();
  }

  std::vector<std::string> Press(int32_t key) {
    sim::PressKeys({sim::key::kLeftControl, key});
    sim::RunFrame();
    sim::ReleaseKeys({sim::key::kLeftControl, key});
    sim::RunFrame();
    return log_.NewLines();
  }
  std::vector<std::string> Renumber() { return Press('R'); }
  std::vector<std::string> Update() { return Press('U'); }

  void Put(const std::string& name, const std::string& text) { scanfiles::WriteFile(cars_ + "\\" + name, text); }
  std::string Get(const std::string& name) {
    std::string text;
    return scanfiles::ReadFile(cars_ + "\\" + name, &text) ? text : "<absent>";
  }

  // The files directly in the parked-cars folder: name -> content.
  std::map<std::string, std::string> Files() { return FilesIn(cars_); }
  static std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string text;
      scanfiles::ReadFile(folder + "\\" + data.cFileName, &text);
      files[data.cFileName] = text;
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return files;
  }
  // Sub-folders of the parked-cars folder whose name starts with prefix.
  std::vector<std::string> Folders(const std::string& prefix) {
    std::vector<std::string> folders;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((cars_ + "\\" + prefix + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return folders;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(folders.begin(), folders.end());
    return folders;
  }
  // Every file content in the folder and in its backup folders.
  std::multiset<std::string> AllContents() {
    std::multiset<std::string> contents;
    for (const auto& file : Files()) contents.insert(file.second);
    for (const std::string& prefix : {"_ZEB_Renumber_Backup", "_ZEB_Updater_Backup"}) {
      for (const std::string& sub : Folders(prefix)) {
        for (const auto& file : FilesIn(cars_ + "\\" + sub)) contents.insert(file.second);
      }
    }
    return contents;
  }
  // What of `before` is missing from `after` (a multiset difference).
  static std::string Lost(const std::multiset<std::string>& before, const std::multiset<std::string>& after) {
    std::multiset<std::string> lost;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(lost, lost.end()));
    std::string text;
    for (const std::string& content : lost) text += "  <" + content.substr(0, 60) + ">\n";
    return text;
  }

  // Files directly in the folder whose name starts with prefix.
  uint32_t FileCount(const std::string& prefix) {
    uint32_t count = 0;
    for (const auto& file : Files()) count += file.first.compare(0, prefix.size(), prefix) == 0;
    return count;
  }

  std::string folder_, cars_;
  sim::ModuleHandle module_ = nullptr;
  scanfiles::LogTail log_;
};

inline std::string Shown(const std::map<std::string, std::string>& files) {
  std::string text;
  for (const auto& file : files) text += "  " + file.first + "\n";
  return text.empty() ? "  (none)\n" : text;
}

}  // namespace scenario
