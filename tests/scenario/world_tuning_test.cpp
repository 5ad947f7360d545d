// Tuned parked cars: the parts, paint job, nitro, hydraulics and stereo the
// game installs on the car before it stands in the world, the streaming waits
// that hold the spawn back, colours and the bomb.
#include <algorithm>

#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kSultan = 560;     // Wheel Arch Angels: body parts, three paint jobs
constexpr int kBroadway = 575;   // two paint jobs
constexpr int kNrg = 522;        // a bike: class 2
constexpr int kSultanTxd2 = 20000 + 1000 + (kSultan - 400) * 4 + 1;  // paint job 2, as the simulated game numbers it

std::string WithTuning(const std::string& car, const std::string& tuning) { return car + "\r\n[TUNING]\r\n" + tuning; }

// Every kind the Sultan offers, the first variant of each, paint job 2.
const char kFullSultan[] =
    "FrontBumper=1\r\nSideSkirt=1\r\nRearBumper=1\r\nSpoiler=1\r\nExhaust=1\r\nRoof=1\r\nWheelType=1\r\n"
    "Paintjob=2\r\nNitro=2\r\nHydraulics=1\r\nStereo=1\r\nColor=3,1,-1,-1\r\n";

Lines SpawnTail(int model = kSultan) {
  return {Event("SLOPE_ALIGN_APPLIED", 1000, "a.ini", model), Event("NATIVE_PARKED_ADDED", 3, "a.ini", model),
          Event("SPAWN", 1, "a.ini", model)};
}

class Tuning : public WorldTest {
 protected:
  Lines E(const std::vector<std::pair<std::string, int>>& events, int model = kSultan) {
    Lines lines;
    for (const auto& event : events) lines.push_back(Event(event.first, event.second, "a.ini", model));
    return lines;
  }
};

// A car with every part its model offers: each part is requested, loaded and
// installed, the side skirt with its partner, then nitro, hydraulics, stereo,
// the paint job and the check of the body parts, in that order.
TEST_F(Tuning, FullyTunedCarGetsEveryPartBeforeItStandsInTheWorld) {
  Put("a.ini", WithTuning(CarFile(kSultan), kFullSultan));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, kSultan);
  ASSERT_NE(car, nullptr);
  const Lines expected = Lines{Event("RELOAD_OK", "a.ini", kSultan)} +
                         E({{"TUNING_REMAP_TXD_REQUEST", kSultanTxd2 - 20000},
                            {"TUNING_REMAP_STREAM_READY", kSultanTxd2 - 20000},
                            {"TUNING_STREAM_READY", 11},
                            {"EXTERIOR_LOCAL_GROUND_OK", 13000},
                            {"TUNING_APPLY_FRONT", 1169},
                            {"TUNING_APPLY_SIDE", 1026},
                            {"TUNING_APPLY_SIDE_NATIVE_PARTNER", 1027},
                            {"TUNING_SIDE_PAIR_OK", 1027},
                            {"TUNING_APPLY_REAR", 1140},
                            {"TUNING_APPLY_SPOILER", 1138},
                            {"TUNING_APPLY_EXHAUST", 1028},
                            {"TUNING_APPLY_ROOF", 1032},
                            {"TUNING_APPLY_WHEELS", 1025},
                            {"NITRO_NATIVE_INSTALLED", 1008},
                            {"NITRO_BOOST_COUNT", 5},
                            {"HYDRAULICS_RESOLVED_FROM_MEMORY", 1087},
                            {"HYDRAULICS_NATIVE_INSTALLED", 1087},
                            {"STEREO_RESOLVED_FROM_MEMORY", 1086},
                            {"STEREO_NATIVE_INSTALLED", 1086},
                            {"TUNING_APPLY_PAINTJOB", 2},
                            {"TUNING_REMAP_INDEX_PASS", 2},
                            {"TUNING_PREWORLD_PASS", 8},
                            {"COLOR_CHANNEL_SET", 1003},
                            {"COLOR_CHANNEL_SET", 2001},
                            {"COLOR_CHANNEL_KEPT", 3000},
                            {"COLOR_CHANNEL_KEPT", 4000},
                            {"COLOR_APPLIED", 2}}) +
                         SpawnTail();
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), expected);

  std::vector<int32_t> installed = sim::InstalledUpgrades(car);
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, (std::vector<int32_t>{1008, 1025, 1026, 1027, 1028, 1032, 1086, 1087, 1138, 1140, 1169}));
  EXPECT_EQ(sim::RemapIndexOf(car), 1);
  EXPECT_EQ(sim::NitroChargesOf(car), 5);
  EXPECT_EQ(sim::ColourOf(car, 0), 3);
  EXPECT_EQ(sim::ColourOf(car, 1), 1);
  EXPECT_EQ(sim::ColourOf(car, 2), 0);
  EXPECT_EQ(sim::BombTypeOf(car), 0);
  // Every part was installed before the car was added to the world.
  uint32_t lastUpgrade = 0, added = 0;
  for (const sim::TracedCall& traced : sim::CallTrace()) {
    if (traced.routine == sim::addr::kAddVehicleUpgrade) lastUpgrade = traced.call.sequence;
    if (traced.routine == sim::addr::kWorldAdd && !added) added = traced.call.sequence;
  }
  EXPECT_LT(lastUpgrade, added);
  EXPECT_TRUE(sim::Anomalies().empty()) << Joined(sim::Anomalies());
}

// The second side skirt with its partner; the game requests the partner with
// it, the module waits for both.
TEST_F(Tuning, SideSkirtPairIsRequestedAsOneAndInstalledOnBothSides) {
  Put("a.ini", WithTuning(CarFile(kSultan), "SideSkirt=2\r\n"));
  sim::HoldModelLoading(1030, true);  // the partner of 1031
  Load();
  Walk(kX + 30.0f, kY);
  Lines waiting = LinesOfFile(RunSeconds(0.6f), "a.ini");
  EXPECT_EQ(Parked(kSultan), nullptr);
  // Tried again at every world tick (200 ms).
  Lines waits = LinesWithCode(waiting, "TUNING_STREAM_WAIT");
  EXPECT_GE(waits.size(), 2u);
  EXPECT_EQ(waits, Lines(waits.size(), Event("TUNING_STREAM_WAIT", 1, "a.ini", kSultan)));
  sim::HoldModelLoading(1030, false);
  sim::Entity* car = RunUntilParked(1.0f, kSultan);
  ASSERT_NE(car, nullptr);
  Lines lines = LinesOfFile(log_.NewLines(), "a.ini");
  EXPECT_EQ(WithPrefixes(lines, {"TUNING_"}), E({{"TUNING_STREAM_READY", 1},
                                          {"TUNING_APPLY_SIDE", 1031},
                                          {"TUNING_APPLY_SIDE_NATIVE_PARTNER", 1030},
                                          {"TUNING_SIDE_PAIR_OK", 1030},
                                          {"TUNING_PREWORLD_PASS", 2}}));
  EXPECT_TRUE(sim::HasUpgrade(car, 1031));
  EXPECT_TRUE(sim::HasUpgrade(car, 1030));
}

// A part or the paint job's textures held back in streaming: the spawn waits
// and tries again every world tick, then completes with everything on.
TEST_F(Tuning, HeldBackModelsDelayTheSpawnWhichThenCompletes) {
  struct Case {
    const char* name;
    int held;
    std::string wait;
  };
  const Case cases[] = {{"part", 1138, Event("TUNING_STREAM_WAIT", 11, "a.ini", kSultan)},
                        {"paint_job", kSultanTxd2, Event("TUNING_REMAP_STREAM_WAIT", kSultanTxd2 - 20000, "a.ini", kSultan)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Put("a.ini", WithTuning(CarFile(kSultan), kFullSultan));
    sim::HoldModelLoading(c.held, true);
    Load();
    Lines lines = LinesOfFile(RunSeconds(1.0f), "a.ini");
    EXPECT_EQ(Parked(kSultan), nullptr);
    Lines waits = LinesWithCode(lines, c.wait.substr(6, c.wait.find(' ', 6) - 6));
    EXPECT_GE(waits.size(), 4u);  // one per world tick (200 ms)
    EXPECT_EQ(waits, Lines(waits.size(), c.wait));
    sim::HoldModelLoading(c.held, false);
    sim::Entity* car = RunUntilParked(1.0f, kSultan);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(sim::InstalledUpgrades(car).size(), 11u);
    EXPECT_EQ(sim::RemapIndexOf(car), 1);
  }
}

// The edge cases of the tuning, the colours and the bomb.
struct EdgeCase {
  const char* name;
  int model;
  std::string tuning;
  Lines wanted;  // the lines of these codes, in order
  std::vector<std::string> codes;
  std::vector<int32_t> upgrades;
  uint8_t bomb;
};

class TuningEdge : public WorldTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TuningEdge, SpawnsWithWhatTheModelAllows) {
  const EdgeCase& c = GetParam();
  Put("a.ini", WithTuning(CarFile(c.model), c.tuning));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, c.model);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(WithPrefixes(LinesOfFile(log_.NewLines(), "a.ini"), c.codes), c.wanted);
  std::vector<int32_t> installed = sim::InstalledUpgrades(car);
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, c.upgrades);
  EXPECT_EQ(sim::BombTypeOf(car), c.bomb);
  EXPECT_EQ(sim::CallCount(sim::addr::kRequestUpgradeModel) == 0, c.upgrades.empty());
}

const std::vector<std::string> kTuningCodes = {"TUNING_", "NITRO_", "HYDRAULICS_", "STEREO_", "BOMB_", "COLOR_"};

INSTANTIATE_TEST_SUITE_P(
    Cases, TuningEdge,
    ::testing::Values(
        // A bike carries no tuning: its nitro is only reported, its bomb refused.
        EdgeCase{"bike_with_nitro_and_bomb", kNrg, "Nitro=2\r\nHydraulics=1\r\nStereo=1\r\nBomb=1\r\n",
                 {Event("NITRO_NON_AUTO_STAGE2_PENDING", 2, "a.ini", kNrg), Event("BOMB_UNSUPPORTED_KIND", 1, "a.ini", kNrg)},
                 {"TUNING_", "NITRO_", "HYDRAULICS_", "STEREO_", "BOMB_"},
                 {},
                 0},
        // Paint job 3 of a model with two: refused by the file reader, the car
        // spawns without a paint job.
        EdgeCase{"paint_job_3_of_two", kBroadway, "Paintjob=3\r\n", {}, {"TUNING_APPLY", "TUNING_REMAP"}, {}, 0},
        EdgeCase{"colours_all_kept", kInfernus, "Color=-1,-1,-1,-1\r\n",
                 {Event("COLOR_CHANNEL_KEPT", 1000), Event("COLOR_CHANNEL_KEPT", 2000), Event("COLOR_CHANNEL_KEPT", 3000),
                  Event("COLOR_CHANNEL_KEPT", 4000)},
                 kTuningCodes,
                 {},
                 0},
        EdgeCase{"colour_of_one_channel", kInfernus, "Color=3,-1,-1,-1\r\n",
                 {Event("COLOR_CHANNEL_SET", 1003), Event("COLOR_CHANNEL_KEPT", 2000), Event("COLOR_CHANNEL_KEPT", 3000),
                  Event("COLOR_CHANNEL_KEPT", 4000), Event("COLOR_APPLIED", 1)},
                 kTuningCodes,
                 {},
                 0},
        EdgeCase{"bomb_on_a_car", kInfernus, "Bomb=1\r\n", {Event("BOMB_TIMED_APPLIED", 1)}, {"BOMB_"}, {}, 1},
        // Nitro 3 and 4 are the same upgrade; 4 also enters the manual mode.
        EdgeCase{"nitro_x10", kInfernus, "Nitro=3\r\n",
                 {Event("TUNING_STREAM_READY", 1), Event("NITRO_NATIVE_INSTALLED", 1010), Event("NITRO_BOOST_COUNT", 10)},
                 {"TUNING_", "NITRO_", "HYDRAULICS_", "STEREO_", "BOMB_"},
                 {1010},
                 0},
        // Parts only: no paint job, no nitro events.
        EdgeCase{"spoiler_only", kInfernus, "Spoiler=2\r\n",
                 {Event("TUNING_STREAM_READY", 1), Event("TUNING_APPLY_SPOILER", 1001), Event("TUNING_PREWORLD_PASS", 1)},
                 {"TUNING_", "NITRO_", "HYDRAULICS_", "STEREO_"},
                 {1001},
                 0}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
