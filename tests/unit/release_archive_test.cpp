// The release archive dist/zeb-<version>.zip that scripts/release.sh makes
// (scripts/test.sh runs it before the tests): the files a player unpacks, the
// module among them the freestanding DLL, zeb.ini exactly the text the module
// writes on its first start, the example car files and the guide as they are
// in the repository, README.txt with CR LF line ends.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/version.h"
#include "expected/startup_texts.h"
#include "module_file_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = ZEB_SOURCE_DIR;
const fs::path kArchive = kSourceRoot / "dist" / ("zeb-" ZEB_VERSION ".zip");
const fs::path kExamples = kSourceRoot / "docs" / "examples" / "parked_cars";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The output of a command, and whether it succeeded.
bool RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, count);
  return pclose(pipe) == 0;
}

std::vector<std::string> ExampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kExamples)) {
    if (entry.path().extension() == ".ini") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ReleaseArchive : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zeb-release-XXXXXX";
    if (mkdtemp(pattern)) unpacked_ = pattern;
    std::string output;
    unpackedOk_ = !unpacked_.empty() && fs::exists(kArchive) &&
                  RunCommand("unzip -q -o " + Quoted(kArchive) + " -d " + Quoted(unpacked_) + " 2>&1", &output);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    if (!unpacked_.empty()) fs::remove_all(unpacked_, ignored);
  }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kArchive)) << kArchive << " is missing: run scripts/release.sh";
    ASSERT_TRUE(unpackedOk_) << "unzip could not unpack " << kArchive;
  }

  static fs::path unpacked_;
  static bool unpackedOk_;
};
fs::path ReleaseArchive::unpacked_;
bool ReleaseArchive::unpackedOk_ = false;

TEST_F(ReleaseArchive, HoldsTheModuleSettingsGuideAndExampleCars) {
  std::string listing;
  ASSERT_TRUE(RunCommand("unzip -Z1 " + Quoted(kArchive), &listing));
  std::vector<std::string> files;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) files.push_back(line);
  std::sort(files.begin(), files.end());

  std::vector<std::string> expected = {"README.txt", "parked_cars/", "zeb.asi", "zeb.ini"};
  for (const std::string& name : ExampleNames()) expected.push_back("parked_cars/" + name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  // A stock car, a tuned car, a truck with trailers and a car in an interior.
  EXPECT_EQ(ExampleNames().size(), 4u);
}

TEST_F(ReleaseArchive, ModuleIsTheFreestandingDll) {
  module_file::ExpectFreestandingModule((unpacked_ / "zeb.asi").string());
}

TEST_F(ReleaseArchive, SettingsFileIsTheOneTheModuleWritesOnItsFirstStart) {
  EXPECT_EQ(ReadBytes(unpacked_ / "zeb.ini"), std::string(zeb_expected::kSettingsFile));
}

TEST_F(ReleaseArchive, ExampleCarsAreTheRepositoryExamples) {
  for (const std::string& name : ExampleNames()) {
    const std::string shipped = ReadBytes(unpacked_ / "parked_cars" / name);
    EXPECT_EQ(shipped, ReadBytes(kExamples / name)) << name;
    // Files the module writes have CR LF line ends.
    for (size_t i = 0; i < shipped.size(); ++i) {
      if (shipped[i] == '\n' && (i == 0 || shipped[i - 1] != '\r')) {
        ADD_FAILURE() << name << ": a line ends without CR at byte " << i;
        break;
      }
    }
  }
}

TEST_F(ReleaseArchive, ReadmeIsTheGuideWithCrLfLineEnds) {
  const std::string guide = ReadBytes(kSourceRoot / "docs" / "guide.md");
  ASSERT_EQ(guide.find('\r'), std::string::npos) << "docs/guide.md is kept with LF line ends";
  std::string expected;
  for (char c : guide) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  EXPECT_EQ(ReadBytes(unpacked_ / "README.txt"), expected);
}

}  // namespace
