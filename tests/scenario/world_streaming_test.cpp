// What the world update asks of the game's streaming: no load that stalls a
// frame, a waiting slot that costs a tick no more than its checks, every
// model kept in memory for a spawn handed back, a paint job checked against
// the dictionary the car will show and never set when the game cannot stream
// it, and texture dictionaries numbered after the model count a limit
// adjuster set.
#include <algorithm>
#include <set>

#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kSultan = 560;      // body parts, three paint jobs
constexpr int kLinerunner = 403;  // pulls trailers
constexpr int kArtict1 = 435;
constexpr int kArtict3 = 591;
constexpr int kNrg = 522;
constexpr int kSultanTxd2 = 1000 + (kSultan - 400) * 4 + 1;  // paint job 2, as the simulated game numbers it

const std::vector<std::string> kPaintJobCodes = {
    "TUNING_REMAP_TXD_UNSUPPORTED", "TUNING_REMAP_TXD_REQUEST", "TUNING_REMAP_STREAM_READY", "TUNING_REMAP_STREAM_WAIT",
    "TUNING_STREAM_READY",          "TUNING_STREAM_WAIT",       "TUNING_APPLY_PAINTJOB",     "TUNING_REMAP_INDEX_PASS",
    "TUNING_REMAP_INDEX_MISMATCH"};

std::string WithSections(const std::string& car, const std::string& sections) { return car + "\r\n" + sections; }
const char kTunedSultan[] =
    "[TUNING]\r\nFrontBumper=1\r\nSideSkirt=1\r\nRearBumper=1\r\nSpoiler=1\r\nExhaust=1\r\nRoof=1\r\nWheelType=1\r\n"
    "Paintjob=2\r\nNitro=2\r\nHydraulics=1\r\nStereo=1\r\n";
const char kTwoTrailers[] = "[TRAILER_1]\r\nTrailer=591\r\nAngle=15\r\n\r\n[TRAILER_2]\r\nTrailer=435\r\n";

// A frame of the world update: the two distance passes and the update ask
// for the player's position (two in any other frame).
class FrameMeter {
 public:
  void Run() {
    const uint32_t positions = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
    const uint32_t sequence = sim::LastCallSequence();
    sim::RunFrame();
    lastWasTick_ = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions == 3;
    if (lastWasTick_) {
      ++ticks_;
      tickCalls_ += sim::LastCallSequence() - sequence;
    }
  }
  double CallsPerTick() const { return ticks_ ? static_cast<double>(tickCalls_) / ticks_ : 0.0; }
  uint32_t Ticks() const { return ticks_; }

 private:
  bool lastWasTick_ = false;
  uint32_t ticks_ = 0;
  uint64_t tickCalls_ = 0;
};

std::string PinnedText() {
  std::string text;
  for (int32_t model : sim::PinnedModels()) text += " " + std::to_string(model);
  return text.empty() ? " none" : text;
}

class Streaming : public WorldTest {
 protected:
  void LoadSavedGame() {
    sim::BeginLoadingSave();
    sim::RunFrames(5);
    sim::FinishLoadingSave(sim::Clock() + 1000);
    RunSeconds(1.0f);
  }
};

// The player drives past twenty parked cars of every kind (tuned, with a
// paint job, a truck with two trailers, a bike): each is requested ahead,
// stands when the player is near, and no frame waits for the disk.
TEST_F(Streaming, DrivePastTwentyCarsMakesNoSynchronousLoad) {
  const int models[] = {kInfernus, kSultan, kLinerunner, kNrg, 402, 415, 429, 475, 480, 541};
  for (int i = 0; i < 20; ++i) {
    const int model = models[i % 10];
    std::string car = CarFile(model, kX + 60.0f * i, kY);
    if (model == kSultan) car = WithSections(car, kTunedSultan);
    if (model == kLinerunner) car = WithSections(car, kTwoTrailers);
    char name[16];
    snprintf(name, sizeof name, "%02d.ini", i);
    Put(name, car);
  }
  Walk(kX - 400.0f, kY + 10.0f);
  Load();
  // 30 m/s along the row, 10 m beside it.
  const float end = kX + 60.0f * 19 + 400.0f;
  int frames = 0;
  for (float x = kX - 400.0f; x < end; x += 30.0f * sim::kFrameMs / 1000.0f, ++frames) {
    Walk(x, kY + 10.0f);
    sim::RunFrame();
    const sim::SyncLoads loads = sim::FrameSyncLoads();
    ASSERT_EQ(loads.calls, 0u) << "frame " << frames << " loaded synchronously, charged " << loads.chargedMs << " ms";
  }
  const Lines lines = log_.NewLines();
  EXPECT_EQ(LinesWithCode(lines, "SPAWN").size(), 20u);
  EXPECT_EQ(LinesWithCode(lines, "TRAILER_CHAIN_READY").size(), 2u);
  EXPECT_EQ(LinesWithCode(lines, "TUNING_REMAP_INDEX_PASS").size(), 2u);
  EXPECT_EQ(sim::TotalSyncLoads().chargedMs, 0u);
  EXPECT_EQ(sim::CallCount(sim::addr::kLoadAllRequestedModels), 0u);
  EXPECT_TRUE(sim::PinnedModels().empty()) << "kept:" << PinnedText();
}

// A place without ground: the slot waits, retrying every tick, and each of
// those ticks costs less than twice a tick with the car standing; after the
// first attempt no vehicle is made and deleted again.
TEST_F(Streaming, SlotWhoseGroundProbeMissesCostsATickLittleMoreThanItsChecks) {
  sim::AddGroundPatch({kX - 5.0f, kY - 5.0f, kX + 5.0f, kY + 5.0f, 0.0f, 0.0f, 0.0f, false});
  Put("a.ini", CarFile(kInfernus));
  Load();
  RunSeconds(1.0f);
  log_.NewLines();
  const uint32_t made = sim::CallCount(sim::addr::kNewVehicleForModel);
  EXPECT_EQ(made, 1u) << "the first attempt learns the car's height";
  FrameMeter waiting;
  for (int i = 0; i < 10 * kFramesPerSecond; ++i) waiting.Run();
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), made);
  EXPECT_EQ(log_.NewLines(), Lines(waiting.Ticks(), Event("EXTERIOR_LOCAL_GROUND_MISS", 1000)));

  // The ground is there again: the car stands, and the same ticks are timed.
  sim::AddGroundPatch({kX - 5.0f, kY - 5.0f, kX + 5.0f, kY + 5.0f, kGround});
  ASSERT_NE(RunUntilParked(), nullptr);
  FrameMeter standing;
  for (int i = 0; i < 10 * kFramesPerSecond; ++i) standing.Run();
  EXPECT_EQ(sim::TotalSyncLoads().calls, 0u);
  ASSERT_GT(standing.Ticks(), 40u);
  EXPECT_LT(waiting.CallsPerTick(), 2.0 * standing.CallsPerTick())
      << "game routine calls per world tick: " << waiting.CallsPerTick() << " waiting, " << standing.CallsPerTick()
      << " with the car standing";
}

// 100 visits to 50 cars of 50 models (tuned ones, a truck with trailers
// among them), then a game load while one slot still waits for its models:
// nothing the module asked the game to keep stays kept.
TEST_F(Streaming, HundredVisitsToFiftyModelsAndAGameLoadLeaveNothingKept) {
  const int models[50] = {400, 401, 402, kLinerunner, 404, 405, 410, 411, 412, 415, 419, 420, 421,
                          422, 426, 429, 436, 438, 439, 445, 451, 458, 466, 467, 474, 475, 477, 478,
                          479, 480, 489, 491, 492, 496, 500, 505, 506, 507, 516, 517, 518, 526, 527,
                          529, 533, 534, 535, 536, 540, kSultan};
  auto place = [](int i) { return sim::Vec3{-2500.0f + 500.0f * (i % 10), -2500.0f + 500.0f * (i / 10), 13.3f}; };
  for (int i = 0; i < 50; ++i) {
    std::string car = CarFile(models[i], place(i).x, place(i).y);
    if (models[i] == kSultan) car = WithSections(car, kTunedSultan);
    if (models[i] == kLinerunner) car = WithSections(car, kTwoTrailers);
    if (models[i] == 534 || models[i] == 535) car = WithSections(car, "[TUNING]\r\nPaintjob=1\r\nNitro=1\r\n");
    char name[16];
    snprintf(name, sizeof name, "%02d.ini", i);
    Put(name, car);
  }
  Walk(0.0f, 0.0f);
  Load();
  size_t mostKept = 0;
  for (int visit = 0; visit < 100; ++visit) {
    const sim::Vec3 at = place(visit % 50);
    Walk(at.x + 30.0f, at.y);
    const std::string file = "file=" + std::to_string(visit % 50 / 10) + std::to_string(visit % 10) + ".ini ";
    bool spawned = false;
    for (int i = 0; i < 3 * kFramesPerSecond && !spawned; ++i) {
      sim::RunFrame();
      mostKept = std::max(mostKept, sim::PinnedModels().size());
      for (const std::string& line : LinesWithCode(log_.NewLines(), "SPAWN")) spawned |= line.find(file) != std::string::npos;
    }
    ASSERT_TRUE(spawned) << "visit " << visit << " to " << file;
    EXPECT_TRUE(sim::PinnedModels().empty()) << "visit " << visit << ", the car stands; kept:" << PinnedText();
    Walk(at.x + 250.0f, at.y);
    RunSeconds(0.2f);
  }
  EXPECT_GT(mostKept, 0u);
  // Within 180 m of the first car, not within 140: its models are asked for.
  Walk(place(0).x + 160.0f, place(0).y);
  RunSeconds(0.5f);
  ASSERT_FALSE(sim::PinnedModels().empty());
  LoadSavedGame();
  EXPECT_TRUE(sim::PinnedModels().empty()) << "kept after the game load:" << PinnedText();
}

// Every way a slot stops waiting for its models hands them back.
struct StopCase {
  const char* name;
  std::string extra;                             // sections after the car
  std::function<void()> before;                  // set up before the load
  std::function<void(Streaming*)> stopWaiting;  // what ends the wait
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopWaiting : public Streaming, public ::testing::WithParamInterface<StopCase> {
 public:
  void RemoveFile() { Remove("a.ini"); }
  void GameLoad() { LoadSavedGame(); }
};

TEST_P(StopWaiting, HandsTheModelsBack) {
  const StopCase& c = GetParam();
  if (c.before) c.before();
  Put("a.ini", WithSections(CarFile(kSultan), c.extra));
  Load();
  RunSeconds(1.0f);
  ASSERT_FALSE(sim::PinnedModels().empty());
  c.stopWaiting(this);
  RunSeconds(1.5f);
  EXPECT_TRUE(sim::PinnedModels().empty()) << "kept:" << PinnedText();
  EXPECT_EQ(Parked(kSultan), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StopWaiting,
    ::testing::Values(
        StopCase{"player_turns_back_at_170_m", kTunedSultan, [] { sim::MovePlayer({kX + 170.0f, kY, 13.3f}); },
                 [](Streaming*) { sim::MovePlayer({kX + 400.0f, kY, 13.3f}); }},
        StopCase{"file_removed_while_waiting", kTunedSultan, [] { sim::MovePlayer({kX + 170.0f, kY, 13.3f}); },
                 [](Streaming* test) { static_cast<StopWaiting*>(test)->RemoveFile(); }},
        StopCase{"place_taken_by_a_mission_car", kTunedSultan, [] { sim::HoldCollision(true); },
                 [](Streaming*) {
                   sim::SetCreatedBy(sim::CreateVehicle(kInfernus, {kX, kY + 1.0f, 14.0f}), sim::kCreatedMission);
                   sim::HoldCollision(false);
                 }},
        StopCase{"part_that_never_streams_then_a_game_load", kTunedSultan, [] { sim::HoldModelLoading(1169, true); },
                 [](Streaming* test) { static_cast<StopWaiting*>(test)->GameLoad(); }},
        StopCase{"trailer_that_never_streams_then_a_game_load", kTwoTrailers,
                 [] { sim::HoldModelLoading(kArtict1, true); },
                 [](Streaming* test) { static_cast<StopWaiting*>(test)->GameLoad(); }}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The lines of the Sultan's paint job 2, from its request to the check.
Lines SultanPaintJobTwoLines() {
  return Lines{Event("TUNING_REMAP_TXD_REQUEST", kSultanTxd2, "a.ini", kSultan),
               Event("TUNING_REMAP_STREAM_READY", kSultanTxd2, "a.ini", kSultan),
               Event("TUNING_STREAM_READY", 1, "a.ini", kSultan),
               Event("TUNING_APPLY_PAINTJOB", 2, "a.ini", kSultan),
               Event("TUNING_REMAP_INDEX_PASS", 2, "a.ini", kSultan)};
}

// The paint job passes against the dictionary the set call queued (the
// game's own answer comes only after the car's first render).
TEST_F(Streaming, PaintJobIsCheckedAgainstTheDictionaryTheCarWillShow) {
  Put("a.ini", WithSections(CarFile(kSultan), "[TUNING]\r\nPaintjob=2\r\n"));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, kSultan);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Codes(log_.NewLines(), kPaintJobCodes), SultanPaintJobTwoLines());
  EXPECT_EQ(sim::RemapIndexOf(car), 1);
}

// A record whose paint job lists a dictionary the game cannot stream (5000):
// the paint job is left off and the car stands with its colours.
TEST_F(Streaming, PaintJobWhoseDictionaryCannotBeStreamedIsNeverSet) {
  sim::SetPaintjobTxd(kSultan, 2, 5000);
  Put("a.ini", WithSections(CarFile(kSultan), "[TUNING]\r\nPaintjob=2\r\n"));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, kSultan);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Codes(log_.NewLines(), kPaintJobCodes), Lines{Event("TUNING_REMAP_TXD_UNSUPPORTED", 2, "a.ini", kSultan)});
  EXPECT_EQ(sim::CallCount(sim::addr::kSetRemap), 0u);
  EXPECT_EQ(sim::RemapIndexOf(car), -1);
}

// A limit adjuster raised the model count to 25000: the paint job's texture
// dictionary streams as 25000 + its index, and the car gets its paint job.
TEST_F(Streaming, PaintJobDictionaryIsNumberedAfterALimitAdjustedModelCount) {
  sim::GameOptions options;
  options.modelCount = 25000;
  sim::Start(options);
  Walk(kX + 30.0f, kY);
  Put("a.ini", WithSections(CarFile(kSultan), "[TUNING]\r\nPaintjob=2\r\n"));
  Load();
  sim::Entity* car = RunUntilParked(2.0f, kSultan);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(Codes(log_.NewLines(), kPaintJobCodes), SultanPaintJobTwoLines());
  bool requested = false;
  for (const sim::Call& call : sim::Calls(sim::addr::kRequestModel)) {
    requested |= call.args == std::vector<uint32_t>{25000u + kSultanTxd2, 2u};
  }
  EXPECT_TRUE(requested);
  EXPECT_EQ(sim::RemapIndexOf(car), 1);
}

}  // namespace
}  // namespace scenario
