// The creator's file read back by the parser: the module's code linked into
// the simulated game, a capture made directly and the new file read into a
// slot, which must hold the configuration the car was captured with.
#include <windows.h>

#include "config/parser.h"
#include "config/slots.h"
#include "core/paths.h"
#include "core/settings.h"
#include "base/text.h"
#include "creator/capture.h"
#include "game/system.h"
#include "scan_support.h"
#include "scenario.h"
#include "sim/creator_scene.h"

namespace scenario {
namespace {

// The height written to the file is not this one: the car stands at z 13.3 here, while Expected()
// asks for 14.0.
constexpr float kX = 1200.5f, kY = -1500.5f, kZ = 13.3f;
constexpr float kDegree = 0.017453292f;

// The heading is absolute, while the file keeps the angle to the vehicle in front: 80 behind a
// truck at 90 must come back as -10.
struct TrailerSetup {
  int model;
  float headingDegrees;
  int8_t color[4];
};
struct RoundTripCase {
  const char* name;
  int model;
  float headingDegrees;
  std::vector<int16_t> upgrades;
  int remap;
  int8_t color[4];
  // Not kept as it is: the cases expect 0x01 to come back as Bomb 1 and 0x02 as Bomb 0.
  uint8_t bombByte;
  std::vector<TrailerSetup> trailers;
  // What the file must give back.
  zeb::CarConfig expected;
};

// Fields not passed in stay zero, interior and trailerCount among them, so an empty tuning list
// means a stock car. The values go in by position without a check: at most 14 for tuning and 4 for
// color, or the writes run past the arrays.
zeb::CarConfig Expected(int model, float angle, std::initializer_list<int32_t> tuning, std::initializer_list<int32_t> color,
                        int bomb) {
  zeb::CarConfig car = {};
  car.model = model;
  car.x = kX;
  car.y = kY;
  car.z = 14.0f;
  car.angle = angle;
  // frontBumper, sideSkirt, rearBumper, spoiler, exhaust, hood, roof, grill, lights, wheelType, paintjob,
  // nitro, hydraulics, stereo
  int32_t* fields[] = {&car.frontBumper, &car.sideSkirt, &car.rearBumper, &car.spoiler, &car.exhaust,
                       &car.hood,        &car.roof,      &car.grill,      &car.lights,  &car.wheelType,
                       &car.paintjob,    &car.nitro,     &car.hydraulics, &car.stereo};
  int i = 0;
  for (int32_t value : tuning) *fields[i++] = value;
  i = 0;
  for (int32_t value : color) car.color[i++] = value;
  car.bomb = bomb;
  return car;
}

// Works on its own copy of the car. The two lists run in parallel: colors needs an entry of four
// values for each trailer, since nothing checks its length.
zeb::CarConfig WithTrailers(zeb::CarConfig car, const std::vector<std::pair<int, float>>& trailers,
                            const std::vector<std::vector<int32_t>>& colors) {
  car.trailerCount = static_cast<int32_t>(trailers.size());
  for (size_t i = 0; i < trailers.size(); ++i) {
    car.trailerModel[i] = trailers[i].first;
    car.trailerAngle[i] = trailers[i].second;
    car.trailerAngleSet[i] = 1;
    for (int c = 0; c < 4; ++c) car.trailerColor[i][c] = colors[i][c];
  }
  return car;
}

// Headings fall by 3 degrees per link: 87, 84, 81 and so on to 60 for the tenth. Each trailer is
// therefore at -3 to the one before it, the first at 87 - 90 to the truck, which is what
// LongChainExpected() lists.
std::vector<TrailerSetup> LongChain() {
  std::vector<TrailerSetup> chain;
  for (int i = 0; i < 10; ++i) chain.push_back(TrailerSetup{i % 2 ? 450 : 435, 90.0f - 3.0f * (i + 1), {1, 2, 3, 4}});
  return chain;
}
zeb::CarConfig LongChainExpected() {
  std::vector<std::pair<int, float>> trailers;
  std::vector<std::vector<int32_t>> colors;
  for (int i = 0; i < 10; ++i) {
    trailers.push_back({i % 2 ? 450 : 435, -3.0f});
    colors.push_back({1, 2, 3, 4});
  }
  return WithTrailers(Expected(403, 90.0f, {}, {0, 0, 0, 0}, 0), trailers, colors);
}

class CreatorRoundTripTest : public GameTest, public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Bound once per process; the later cases reuse the stored result, so a failed binding stops
    // them all here.
    static bool bound = zeb::BindSystemFunctions();
    ASSERT_TRUE(bound);
    sim::InstallGameFiles();
    folder_ = sim::PrepareModuleFolder(TestFolder());
    cars_ = folder_ + "\\parked_cars";
    CreateDirectoryA(cars_.c_str(), nullptr);
    scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
    // The module's code is linked in and not loaded from a folder, so the test names the folder
    // itself, after zeb.ini is written and before the settings are loaded.
    zeb::CopyText(zeb::ModuleDirectory, sizeof zeb::ModuleDirectory, folder_.c_str());
    zeb::LoadSettings();
    // The slot table is one global for the process; slots of an earlier case must not be found in
    // this one.
    zeb::EmptySlotTable();
  }
  void TearDown() override {
    // References go first, while the slots that hold them are still in the table.
    zeb::DropAllSlotReferences();
    zeb::EmptySlotTable();
    GameTest::TearDown();
  }
  std::string folder_, cars_;
};

TEST_P(CreatorRoundTripTest, FileGivesBackTheCapturedConfiguration) {
  const RoundTripCase& test = GetParam();
  sim::Entity* car = sim::CreateVehicle(test.model, sim::Vec3{kX, kY, kZ});
  sim::SetHeading(car, test.headingDegrees * kDegree);
  sim::SetUpgradeSlots(car, test.upgrades);
  sim::SetRemapIndex(car, test.remap);
  sim::SetColours(car, test.color[0], test.color[1], test.color[2], test.color[3]);
  sim::SetBombByte(car, test.bombByte);
  // Moves down the chain, so that each trailer is hung on the one before it and not on the truck.
  sim::Entity* front = car;
  for (const TrailerSetup& setup : test.trailers) {
    sim::Entity* trailer = sim::CreateVehicle(setup.model, sim::Vec3{kX - 12.0f, kY, kZ});
    sim::SetHeading(trailer, setup.headingDegrees * kDegree);
    sim::SetColours(trailer, setup.color[0], setup.color[1], setup.color[2], setup.color[3]);
    sim::LinkTow(front, trailer);
    front = trailer;
  }
  sim::SetPlayerVehicle(car);

  zeb::CaptureVehicle(reinterpret_cast<zeb::Ped*>(sim::Player()), reinterpret_cast<zeb::Vehicle*>(car), true,
                      test.model, test.model);
  const std::string message = sim::LastMessage();
  // 28 is the length of the ending looked for. "001_Infernus.ini" has 16 characters, the message
  // 44, and 44 - 28 = 16 is where the ending must start. With the 20 characters of "Config create
  // failed" the subtraction wraps to a huge number that is not npos, so the check still fails.
  ASSERT_EQ(message.find(" - Parked car config created"), message.size() - 28) << message;
  const std::string name = message.substr(0, message.size() - 28);
  // The parser gets the bare name taken from the message, so a wrong name in the message fails
  // here too.
  ASSERT_EQ(zeb::AddConfigFromFile(name.c_str(), false, false), zeb::AddOutcome::Added) << name;
  const int32_t index = zeb::FindSlotByFileName(name.c_str());
  ASSERT_GE(index, 0);
  const zeb::CarConfig& read = zeb::gSlotTable.slots[index].config;
  const zeb::CarConfig& want = test.expected;

  EXPECT_EQ(read.model, want.model);
  EXPECT_EQ(read.interior, want.interior);
  // The tolerances follow the text: places are written with four decimals, angles with three.
  EXPECT_NEAR(read.x, want.x, 0.0001f);
  EXPECT_NEAR(read.y, want.y, 0.0001f);
  EXPECT_NEAR(read.z, want.z, 0.0001f);
  EXPECT_NEAR(read.angle, want.angle, 0.001f);
  // The names, got and wanted lists share one order; a field added to one must go at the same
  // index in the others, and the 14 below must grow with them.
  const char* names[] = {"frontBumper", "sideSkirt", "rearBumper", "spoiler", "exhaust", "hood", "roof",
                         "grill",       "lights",    "wheelType",  "paintjob", "nitro", "hydraulics", "stereo"};
  const int32_t got[] = {read.frontBumper, read.sideSkirt, read.rearBumper, read.spoiler,  read.exhaust,
                         read.hood,        read.roof,      read.grill,      read.lights,   read.wheelType,
                         read.paintjob,    read.nitro,     read.hydraulics, read.stereo};
  const int32_t wanted[] = {want.frontBumper, want.sideSkirt, want.rearBumper, want.spoiler,  want.exhaust,
                            want.hood,        want.roof,      want.grill,      want.lights,   want.wheelType,
                            want.paintjob,    want.nitro,     want.hydraulics, want.stereo};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(got[i], wanted[i]) << names[i];
  for (int c = 0; c < 4; ++c) EXPECT_EQ(read.color[c], want.color[c]) << "colour " << c;
  EXPECT_EQ(read.bomb, want.bomb);
  EXPECT_EQ(read.neonOn, 0);
  // Stops on a wrong count, as the loop below takes its range from the expected configuration.
  ASSERT_EQ(read.trailerCount, want.trailerCount);
  for (int i = 0; i < want.trailerCount; ++i) {
    EXPECT_EQ(read.trailerModel[i], want.trailerModel[i]) << "trailer " << i + 1;
    EXPECT_EQ(read.trailerAngleSet[i], want.trailerAngleSet[i]) << "trailer " << i + 1;
    EXPECT_NEAR(read.trailerAngle[i], want.trailerAngle[i], 0.001f) << "trailer " << i + 1;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(read.trailerColor[i][c], want.trailerColor[i][c]) << "trailer " << i + 1;
  }
}

// Worked values: heading -135 comes back as 225; remap 2 as paintjob 3 and remap -1 as 0; the
// skirt ids 1007 and 1017 together, or 1017 alone, as side skirt 1. Across the half turn, -170 -
// 170 = -340, which is brought into range as 20.
INSTANTIATE_TEST_SUITE_P(
    Cars, CreatorRoundTripTest,
    ::testing::Values(
        RoundTripCase{"StockInfernus", 411, 90.0f, {}, -1, {0, 0, 0, 0}, 0, {},
                      Expected(411, 90.0f, {}, {0, 0, 0, 0}, 0)},
        RoundTripCase{"TunedSultanFacingSouthWest", 560, -135.0f,
                      {1169, 1141, 1031, 1030, 1033, 1138, 1029, 1080, 1009, 1087, 1086}, 2, {3, 1, 126, 0}, 0x01, {},
                      Expected(560, 225.0f, {1, 2, 2, 1, 2, 0, 2, 0, 0, 9, 3, 1, 1, 1}, {3, 1, 126, 0}, 1)},
        RoundTripCase{"TransfenderInfernus", 411, 0.0f, {1001, 1005, 1006, 1007, 1017, 1013, 1021, 1098, 1010}, -1,
                      {-1, 5, -1, 7}, 0x02, {},
                      Expected(411, 0.0f, {0, 1, 0, 2, 3, 2, 1, 0, 1, 17, 0, 3, 0, 0}, {-1, 5, -1, 7}, 0)},
        RoundTripCase{"OneSideSkirtFromAGarage", 411, 270.0f, {1017, 1009}, -1, {1, 1, 1, 1}, 0, {},
                      Expected(411, 270.0f, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {1, 1, 1, 1}, 0)},
        RoundTripCase{"TruckWithTwoTrailers", 403, 90.0f, {}, -1, {0, 0, 0, 0}, 0,
                      {{435, 80.0f, {1, 2, 3, 4}}, {450, 100.0f, {5, -1, 7, 8}}},
                      WithTrailers(Expected(403, 90.0f, {}, {0, 0, 0, 0}, 0), {{435, -10.0f}, {450, 20.0f}},
                                   {{1, 2, 3, 4}, {5, -1, 7, 8}})},
        RoundTripCase{"TrailerAcrossTheHalfTurn", 403, 170.0f, {}, -1, {0, 0, 0, 0}, 0,
                      {{435, -170.0f, {0, 0, 0, 0}}},
                      WithTrailers(Expected(403, 170.0f, {}, {0, 0, 0, 0}, 0), {{435, 20.0f}}, {{0, 0, 0, 0}})},
        RoundTripCase{"TruckWithTenTrailers", 403, 90.0f, {}, -1, {0, 0, 0, 0}, 0, LongChain(), LongChainExpected()}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
