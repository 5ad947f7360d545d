// Shared fixture of the scenario suites: each test starts the simulated game
// afresh and loads its own copy of zeb.asi from a folder of its own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/addresses.h"
#include "sim/sim.h"

namespace scenario {

// <suite>\<test> of the running test (parameterised names included).
inline std::string TestFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "\\" + info->name();
}

inline std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", value);
  return text;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Start(); }
  void TearDown() override {
    std::string anomalies;
    for (const std::string& anomaly : sim::Anomalies()) anomalies += "  " + anomaly + "\n";
    EXPECT_TRUE(anomalies.empty()) << "the simulated game noticed:\n" << anomalies;
  }

  // Loads a fresh copy of zeb.asi from <test folder>[\sub]; moduleFolder
  // names the folder afterwards.
  sim::ModuleHandle LoadFresh(const std::string& sub = "") {
    moduleFolder = sim::PrepareModuleFolder(TestFolder() + (sub.empty() ? "" : "\\" + sub));
    return sim::LoadModule(moduleFolder);
  }

  std::string moduleFolder;
};

inline bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
inline bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The module's entry reported failure to the loader.
constexpr uint32_t kEntryFailed = 1114;  // ERROR_DLL_INIT_FAILED

}  // namespace scenario
