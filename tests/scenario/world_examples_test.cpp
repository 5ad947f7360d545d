// The example car files that the release archive ships (docs/examples/
// parked_cars, copied beside this suite by the build): the module reads each
// without an issue line, and parks each car when the player comes near it,
// the interior car only inside its interior.
#include "world_fixture.h"

namespace scenario {
namespace {

struct Example {
  const char* file;
  int model;
  float x, y, z;
  uint8_t interior;
};
// The places and models the files hold: a stock Infernus and a tuned Sultan
// in Ganton, a road train with two trailers at the docks, a Hotring Racer in
// the 8-Track stadium (interior 7).
const Example kExamples[] = {
    {"001_Infernus.ini", 411, 2505.5f, -1672.0f, 13.38f, 0},
    {"002_Sultan.ini", 560, 2486.0f, -1655.0f, 13.34f, 0},
    {"003_Roadtrain.ini", 515, 2780.0f, -2420.0f, 13.64f, 0},
    {"004_Hotring_Racer.ini", 494, -1398.065f, -217.029f, 1051.115f, 7},
};
constexpr float kStadiumFloor = 1050.2f;

std::string ExampleText(const std::string& name) {
  std::string text;
  EXPECT_TRUE(scanfiles::ReadFile(sim::ProgramFolder() + "\\examples\\" + name, &text)) << name;
  return text;
}

// Lines about the example files that report a value the module did not
// take as written.
Lines IssueLines(const Lines& all) {
  Lines lines;
  for (const Example& example : kExamples) {
    Lines ofFile = LinesOfFile(all, example.file);
    lines.insert(lines.end(), ofFile.begin(), ofFile.end());
  }
  Lines issues;
  for (const std::string& line : lines) {
    const size_t end = line.find(' ', 6);
    const std::string code = line.substr(6, end == std::string::npos ? std::string::npos : end - 6);
    const bool reject = code.size() > 7 && code.compare(code.size() - 7, 7, "_REJECT") == 0;
    if (reject || code == "INI_FALLBACK" || code == "INI_VALUE" || code == "INI_ISSUE" ||
        line.find(" reason=") != std::string::npos) {
      issues.push_back(line);
    }
  }
  return issues;
}

class ExampleCars : public WorldTest {};

TEST_F(ExampleCars, AreReadWithoutAnIssueLineAndParked) {
  for (const Example& example : kExamples) Put(example.file, ExampleText(example.file));
  const Example& inside = kExamples[3];
  sim::AddGroundPatch({inside.x - 60.0f, inside.y - 60.0f, inside.x + 60.0f, inside.y + 60.0f, kStadiumFloor});

  module_ = sim::LoadModule(folder_);
  ASSERT_NE(module_, nullptr) << "LoadLibrary error " << sim::LastLoadError();
  sim::RunFrame();
  const Lines scan = log_.NewLines();
  for (const Example& example : kExamples) {
    EXPECT_EQ(LinesWithCode(LinesOfFile(scan, example.file), "CONFIG_ADDED").size(), 1u)
        << example.file << " was not added; the scan wrote:\n"
        << Joined(scan);
  }
  EXPECT_EQ(IssueLines(scan), Lines{}) << Joined(scan);

  Lines world;  // two cars stand close together: one may appear while the player goes to the other
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.file);
    const sim::Vec3 beside{example.x + 20.0f, example.y, example.z};
    if (example.interior) {
      sim::EnterInterior(example.interior, beside);
    } else {
      Walk(beside.x, beside.y, beside.z);
    }
    sim::Entity* car = RunUntilParked(5.0f, example.model);
    const Lines lines = log_.NewLines();
    world.insert(world.end(), lines.begin(), lines.end());
    ASSERT_NE(car, nullptr) << "not parked; the log says:\n" << Joined(lines);
    const sim::Vec3 at = sim::PositionOf(car);
    EXPECT_LT(hypotf(at.x - example.x, at.y - example.y), 0.5f) << at.x << ", " << at.y;
    EXPECT_EQ(sim::AreaOf(car), example.interior);
  }
  for (const Example& example : kExamples) {
    EXPECT_FALSE(LinesWithCode(LinesOfFile(world, example.file), "SPAWN").empty()) << example.file;
  }
  // Each file is read again before its car is parked: still no issue.
  EXPECT_EQ(IssueLines(world), Lines{}) << Joined(world);
}

}  // namespace
}  // namespace scenario
