// The release archive dist/zeb-<version>.zip that scripts/release.sh makes
// (scripts/test.sh runs it before the tests): the files a player unpacks, the
// module among them the freestanding DLL, zeb.ini exactly the text the module
// writes on its first start, the example car files and the guide as they are
// in the repository, README.txt with CR LF line ends, zebcheck.exe a Windows
// program that checks the example cars under Wine.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_command.h"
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

  std::vector<std::string> expected = {"README.txt", "parked_cars/", "zeb.asi", "zeb.ini", "zebcheck.exe"};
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

// zebcheck.exe run the way the guide tells a player: in the game folder, here
// one with the team's own small game files for the example cars.
TEST_F(ReleaseArchive, ZebcheckChecksTheExampleCarsUnderWine) {
  std::string found;
  if (!RunCommand("command -v wine", &found)) GTEST_SKIP() << "wine is not installed: zebcheck.exe is not run";
  const fs::path game = unpacked_ / "game";
  fs::create_directories(game / "data");
  fs::create_directories(game / "text");
  fs::copy(unpacked_ / "parked_cars", game / "parked_cars");
  std::ofstream(game / "data" / "vehicles.ide", std::ios::binary)
      << "cars\r\n411, infernus, infernus, car, INFERNUS, INFERNU, null, executive, 10, 0, 0, -1, 0.7, 0.7, -1\r\n"
         "560, sultan, sultan, car, SULTAN, SULTAN, null, richfamily, 10, 0, 0, -1, 0.7, 0.7, 2\r\n"
         "515, rdtrain, rdtrain, car, RDTRAIN, RDTRAIN, null, worker, 10, 0, 0, -1, 1.1, 1.1, -1\r\n"
         "494, hotring, hotring, car, HOTRING, HOTRING, null, ignore, 10, 0, 0, -1, 0.7, 0.7, -1\r\n"
         "591, artict3, artict3, trailer, ARTICT3, ARTICT3, null, ignore, 10, 0, 0\r\n"
         "584, petrotr, petrotr, trailer, PETROTR, PETROTR, null, ignore, 10, 0, 0\r\nend\r\n";
  std::ofstream(game / "data" / "carmods.dat", std::ios::binary)
      << "link\r\nwg_l_x, wg_r_x\r\nend\r\nmods\r\n"
         "sultan, fbmp_x, rbmp_x, wg_l_x, rf_x, spl_x, spl_y, exh_x\r\nend\r\n"
         "wheel\r\n0, wheel_a, wheel_b, wheel_c\r\nend\r\n";
  std::string output;
  const bool ok = RunCommand("cd " + Quoted(game) + " && wine " + Quoted(unpacked_ / "zebcheck.exe") + " 2>&1", &output);
  EXPECT_TRUE(ok) << output;  // exit code 0: every car loads
  EXPECT_NE(output.find("zebcheck: 4 files: 4 load, 0 with warnings, 0 disabled, 0 rejected"), std::string::npos)
      << output;
  EXPECT_NE(output.find("[ZEB] CONFIG_ADDED file=002_Sultan.ini model=560 interior=0 value=2"), std::string::npos)
      << output;
}

}  // namespace
