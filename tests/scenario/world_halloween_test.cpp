// The 31 October easter egg: a class-1 parked car spawned on that date is a
// wreck that keeps its health, throws its parts off when first seen, sounds
// its alarm when first entered and leaves an oil trail.
#include <math.h>

#include "sim/effects.h"
#include "sim/local_date.h"
#include "world_fixture.h"

namespace scenario {
namespace {

constexpr char kMarker[] = "ZEB_V1_HALLOWEEN_USED";
constexpr int kSultan = 560;  // four doors
constexpr int kNrg500 = 522;  // a bike

std::string Marker() {
  char value[16] = {};
  DWORD length = GetEnvironmentVariableA(kMarker, value, sizeof value);
  return length ? std::string(value) : std::string("(unset)");
}

std::vector<sim::PermanentShadow> OilSpots(float size) {
  std::vector<sim::PermanentShadow> spots;
  for (const sim::PermanentShadow& spot : sim::PermanentShadows()) {
    if (spot.shape.frontX == size) spots.push_back(spot);
  }
  return spots;
}

class Halloween : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    sim::SetLocalDate(2026, 10, 31);
    // Near enough to spawn, too far to see the parts come off.
    Walk(kX + 80.0f, kY);
  }
  sim::Entity* SpawnWreck(int model = kInfernus) {
    Put("a.ini", CarFile(model));
    Load();
    sim::Entity* car = RunUntilParked(2.0f, model);
    lines_ = log_.NewLines();
    return car;
  }
  // The player drives the car `metres` east in steps of `step` metres, one per frame.
  void Drive(sim::Entity* car, float metres, float step) {
    sim::Vec3 at = sim::PositionOf(car);
    for (float done = step; done <= metres + 1e-3f; done += step) {
      sim::MovePlayer(sim::Vec3{at.x + done, at.y, at.z});
      lines_ = log_.NewLines();
      sim::RunFrame();
      for (const std::string& line : log_.NewLines()) driven_.push_back(line);
    }
  }
  Lines lines_, driven_;
};

TEST_F(Halloween, OnlyOnTheThirtyFirstOfOctoberOfAnyYear) {
  struct Day {
    uint16_t year, month, day;
    bool wrecked;
  };
  const Day days[] = {{2026, 10, 30, false}, {2026, 11, 1, false}, {2019, 10, 31, true}, {2031, 10, 31, true},
                      {2026, 12, 31, false}, {2026, 9, 31, false}};
  for (const Day& day : days) {
    SCOPED_TRACE(std::to_string(day.year) + "-" + std::to_string(day.month) + "-" + std::to_string(day.day));
    TearDown();
    module_ = nullptr;
    SetUp();
    sim::SetLocalDate(day.year, day.month, day.day);
    sim::Entity* car = SpawnWreck();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(sim::WreckCount(car), day.wrecked ? 1 : 0);
    EXPECT_EQ(LinesWithCode(lines_, "HALLOWEEN_EASTER_EGG_APPLIED").size(), day.wrecked ? 1u : 0u);
    EXPECT_EQ(Marker(), day.wrecked ? "1" : "(unset)");
  }
}

TEST_F(Halloween, ClassOneCarIsWreckedWithHealthAndStatusPutBack) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(WithPrefixes(lines_, {"HALLOWEEN", "NATIVE_PARKED_ADDED"}),
            (Lines{Event("HALLOWEEN_PARTS_DEFERRED", 15), Event("HALLOWEEN_EASTER_EGG_APPLIED", 1),
                   Event("NATIVE_PARKED_ADDED", 3)}));
  EXPECT_EQ(sim::WreckCount(car), 1);
  const sim::Call wreck = sim::Calls(sim::addr::kBlowUpCarCutscene).back();
  EXPECT_EQ(wreck.args, (std::vector<uint32_t>{1, 1, 1, 0}));
  EXPECT_EQ(sim::Health(car), sim::kFullHealth);
  EXPECT_EQ(sim::StatusOf(car), 4) << "parked, not wrecked";
  EXPECT_EQ(sim::WreckState(car), 0);
  EXPECT_EQ(sim::EngineStatus(car), 0u);
  for (int wheel = 0; wheel < 4; ++wheel) EXPECT_EQ(sim::WheelStatus(car, wheel), 0) << "wheel " << wheel;
  EXPECT_EQ(Marker(), "1");
}

// The game's wreck takes a fitted bomb off; the configured one is put back.
TEST_F(Halloween, WreckKeepsTheConfiguredBomb) {
  for (int bomb : {0, 1}) {
    SCOPED_TRACE("Bomb=" + std::to_string(bomb));
    TearDown();
    module_ = nullptr;
    SetUp();
    Put("a.ini", CarFile(kInfernus) + "\r\n[TUNING]\r\nBomb=" + std::to_string(bomb) + "\r\n");
    Load();
    sim::Entity* car = RunUntilParked();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(sim::WreckCount(car), 1);
    EXPECT_EQ(sim::BombTypeOf(car), bomb);
  }
}

// Each trailer of a wrecked truck is wrecked once: where it was hitched, or
// where it stands loose when no hitch was found; a trailer whose hitch fails
// after it stood at the hitch point is not wrecked again when placed loose.
struct TrailerWreckCase {
  const char* name;
  void (*setUp)();
};
class HalloweenTrailers : public Halloween, public ::testing::WithParamInterface<TrailerWreckCase> {};

TEST_P(HalloweenTrailers, EachTrailerIsWreckedOnce) {
  constexpr int kLinerunner = 403, kArtict1 = 435;
  GetParam().setUp();
  Put("a.ini", CarFile(kLinerunner) + "\r\n[TRAILER_1]\r\nTrailer=435\r\n");
  Load();
  ASSERT_NE(RunUntilParked(2.0f, kLinerunner), nullptr);
  lines_ = log_.NewLines();
  EXPECT_EQ(WithPrefixes(lines_, {"HALLOWEEN_TRAILER"}),
            (Lines{Event("HALLOWEEN_TRAILER_WRECK_BEFORE", 1, "a.ini", kArtict1),
                   Event("HALLOWEEN_TRAILER_WRECK_APPLIED", 1, "a.ini", kArtict1)}))
      << Joined(lines_);
  int wrecks = 0;
  for (sim::Entity* vehicle : sim::LiveVehicles()) {
    if (sim::ModelOf(vehicle) == kArtict1) wrecks += sim::WreckCount(vehicle);
  }
  EXPECT_EQ(wrecks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, HalloweenTrailers,
    ::testing::Values(TrailerWreckCase{"hitched", [] {}},
                      // The attach fails after the trailer stood at the hitch point.
                      TrailerWreckCase{"attach_refused", [] { sim::RemoveModelOperation(435, 0xF4); }},
                      // No hitch point at all: the trailer goes straight to its loose place.
                      TrailerWreckCase{"truck_without_tow_bar", [] { sim::RemoveModelOperation(403, 0xF0); }}),
    [](const ::testing::TestParamInfo<TrailerWreckCase>& info) { return std::string(info.param.name); });

TEST_F(Halloween, OtherClassesAreLeftAlone) {
  sim::Entity* heli = SpawnWreck(kMaverick);
  ASSERT_NE(heli, nullptr);
  EXPECT_EQ(sim::CallCount(sim::addr::kBlowUpCarCutscene), 0u);
  EXPECT_EQ(WithPrefixes(lines_, {"HALLOWEEN"}), Lines{});
  EXPECT_EQ(Marker(), "(unset)");
}

TEST_F(Halloween, PartsComeOffTheFirstTimeTheCarIsSeenWithinFiftyMetres) {
  sim::Entity* car = SpawnWreck(kSultan);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(LinesWithCode(lines_, "HALLOWEEN_PARTS_DEFERRED"), Lines{Event("HALLOWEEN_PARTS_DEFERRED", 63, "a.ini", kSultan)});
  EXPECT_EQ(WithPrefixes(RunSeconds(0.5f), {"HALLOWEEN"}), Lines{}) << "80 m away";
  sim::SetHidden(car, true);
  Walk(kX + 49.0f, kY);
  EXPECT_EQ(WithPrefixes(RunSeconds(0.5f), {"HALLOWEEN"}), Lines{}) << "near but not seen";
  EXPECT_TRUE(sim::ThrownParts(car).empty());
  sim::SetHidden(car, false);
  // Component id in the model field, its bit in the interior field, the
  // flying part's collision type as the value.
  EXPECT_EQ(WithPrefixes(Run(1), {"HALLOWEEN"}),
            (Lines{Event("HALLOWEEN_PARTS_VISIBLE_TRIGGER", 63, "a.ini", kSultan),
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=16 interior=0 value=3",
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=17 interior=1 value=4",
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=10 interior=2 value=2",
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=8 interior=3 value=2",
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=11 interior=4 value=2",
                   "[ZEB] HALLOWEEN_PART_SPAWNED model=9 interior=5 value=2"}));
  EXPECT_EQ(sim::ThrownParts(car), (std::vector<int>{16, 17, 10, 8, 11, 9}));
  for (int part : {8, 9, 10, 11, 16, 17}) EXPECT_FALSE(sim::HasComponent(car, part)) << part;
  EXPECT_EQ(WithPrefixes(RunSeconds(1.0f), {"HALLOWEEN_PART"}), Lines{}) << "once";
}

TEST_F(Halloween, PartThatCannotFlyOffIsLoggedAndNotTriedAgain) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetComponent(car, 17, false);  // the boot is gone since the wreck
  Walk(kX + 20.0f, kY);
  Lines lines = LinesWithCode(Run(1), "HALLOWEEN_PART_SPAWN_FAIL");
  EXPECT_EQ(lines, Lines{"[ZEB] HALLOWEEN_PART_SPAWN_FAIL model=17 interior=1 value=4"});
  EXPECT_EQ(WithPrefixes(RunSeconds(0.5f), {"HALLOWEEN_PART"}), Lines{});
}

TEST_F(Halloween, AlarmSoundsTheFirstTimeThePlayerGetsIn) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(LinesWithCode(Run(1), "HALLOWEEN_ALARM_ON"), Lines{Event("HALLOWEEN_ALARM_ON", 15000)});
  EXPECT_GT(sim::AlarmOf(car), 14900u);
  sim::SetPlayerVehicle(nullptr);
  Run(5);
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(LinesWithCode(RunSeconds(0.5f), "HALLOWEEN_ALARM_ON"), Lines{});
}

TEST_F(Halloween, OilTrailWhileItMovesAndOnePoolWhereItStops) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(2);
  const sim::Vec3 start = sim::PositionOf(car);
  // 10 m at 1 m per 100 ms: a spot every 2 m.
  for (int i = 0; i < 10; ++i) {
    Drive(car, 1.0f, 1.0f);
    Run(4);
  }
  std::vector<sim::PermanentShadow> trail = OilSpots(0.22f);
  ASSERT_EQ(trail.size(), 5u);
  for (const sim::PermanentShadow& spot : trail) {
    EXPECT_EQ(spot.shape.type, 8u);
    EXPECT_EQ(spot.shape.texture, sim::BloodPoolTexture());
    EXPECT_EQ(spot.shape.frontY, 0.0f);
    EXPECT_EQ(spot.shape.sideX, 0.0f);
    EXPECT_EQ(spot.shape.sideY, -0.22f);
    EXPECT_EQ(spot.shape.intensity, 210u);
    EXPECT_EQ(spot.shape.red | spot.shape.green | spot.shape.blue, 0u);
    EXPECT_EQ(spot.zDistance, 4.0f);
    EXPECT_EQ(spot.lifetime, 8000u);
    EXPECT_EQ(spot.scale, 1.0f);
    EXPECT_FLOAT_EQ(spot.shape.position.z, kGround + 0.1f) << "on the ground, not at the car's height";
    EXPECT_TRUE(spot.drawn);
  }
  EXPECT_TRUE(OilSpots(0.65f).empty());
  // Standing: one pool after 700 ms, and no other until it moved again.
  Lines lines = RunSeconds(2.0f);
  EXPECT_EQ(LinesWithCode(lines, "HALLOWEEN_OIL_STOP_SPOT"), Lines{Event("HALLOWEEN_OIL_STOP_SPOT", 1300)});
  std::vector<sim::PermanentShadow> pools = OilSpots(0.65f);
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_EQ(pools[0].shape.intensity, 180u);
  EXPECT_EQ(pools[0].lifetime, 60000u);
  EXPECT_NEAR(pools[0].shape.position.x, start.x + 10.0f, 1e-3);
  Drive(car, 1.0f, 1.0f);
  Run(5);
  EXPECT_EQ(LinesWithCode(RunSeconds(2.0f), "HALLOWEEN_OIL_STOP_SPOT").size(), 1u);
  // The trail spots fade after 8 s, the pools stay a minute.
  RunSeconds(8.0f);
  EXPECT_TRUE(OilSpots(0.22f).empty());
  EXPECT_EQ(OilSpots(0.65f).size(), 2u);
}

// Off a ledge onto ground 3 m lower and on: each spot lies 0.1 above the
// ground under the car where it was dropped, and the game draws it.
TEST_F(Halloween, OilSpotsLieOnTheGroundUnderTheCar) {
  constexpr float kDrop = 3.0f;
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(2);
  const sim::Vec3 start = sim::PositionOf(car);
  sim::GroundPatch lower = {start.x + 4.5f, start.y - 50.0f, start.x + 100.0f, start.y + 50.0f, kGround - kDrop};
  sim::AddGroundPatch(lower);
  for (int metre = 1; metre <= 12; ++metre) {
    const float x = start.x + metre;
    sim::MovePlayer(sim::Vec3{x, start.y, x > lower.minX ? start.z - kDrop : start.z});
    Run(5);
  }
  Run(50);  // standing: a pool
  const std::vector<sim::PermanentShadow>& spots = sim::PermanentShadows();
  ASSERT_EQ(spots.size(), 7u) << "six trail spots and a pool";
  for (const sim::PermanentShadow& spot : spots) {
    SCOPED_TRACE("spot at x + " + std::to_string(spot.shape.position.x - start.x));
    const float ground = spot.shape.position.x > lower.minX ? kGround - kDrop : kGround;
    EXPECT_FLOAT_EQ(spot.shape.position.z, ground + 0.1f);
    EXPECT_EQ(spot.zDistance, 4.0f);
    EXPECT_TRUE(spot.drawn);
  }
}

// A bike that takes the slot of a former Halloween car (its file changed
// while the car was gone) gets none of the car's treatment.
TEST_F(Halloween, BikeInAFormerHalloweenSlotIsLeftAlone) {
  ASSERT_NE(SpawnWreck(), nullptr);
  Walk(kX + 300.0f, kY);
  RunSeconds(1.0f);
  ASSERT_EQ(CountOf(kInfernus), 0) << "the wreck was taken away";
  Put("a.ini", CarFile(kNrg500));
  Walk(kX + 20.0f, kY);
  sim::Entity* bike = RunUntilParked(3.0f, kNrg500);
  ASSERT_NE(bike, nullptr);
  Lines lines = log_.NewLines();
  for (const std::string& line : RunSeconds(1.0f)) lines.push_back(line);
  sim::SetPlayerVehicle(bike);
  Run(2);
  Drive(bike, 6.0f, 1.0f);
  for (const std::string& line : driven_) lines.push_back(line);
  for (const std::string& line : RunSeconds(2.0f)) lines.push_back(line);
  EXPECT_EQ(WithPrefixes(lines, {"HALLOWEEN"}), Lines{});
  EXPECT_EQ(sim::WreckCount(bike), 0);
  EXPECT_EQ(sim::AlarmOf(bike), 0u);
  EXPECT_TRUE(sim::PermanentShadows().empty());
  for (uint32_t routine : {sim::addr::kFixDoor, sim::addr::kSpawnFlyingComponent, sim::addr::kPopDoor}) {
    EXPECT_EQ(CallsOn(routine, bike), 0u) << std::hex << routine;
  }
}

TEST_F(Halloween, JumpOfTwelveMetresOrMoreLeavesNoSpot) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(2);
  Drive(car, 12.0f, 12.0f);
  Run(5);
  EXPECT_TRUE(OilSpots(0.22f).empty());
}

TEST_F(Halloween, TrailStopsBeyondFiftyMetresAndStartsAfreshOnReturn) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  Walk(kX + 40.0f, kY);
  Run(2);
  // Something pushes the car along while the player watches from 40 m.
  sim::Vec3 at = sim::MatrixRowOf(car, sim::MatrixRow::Position);
  auto push = [&](int metres) {
    for (int i = 0; i < metres; ++i) {
      at.y += 1.0f;
      sim::SetMatrixRow(car, sim::MatrixRow::Position, at);
      Run(5);
    }
  };
  push(4);
  EXPECT_EQ(OilSpots(0.22f).size(), 2u);
  Walk(kX + 60.0f, kY);  // 60 m away
  push(6);
  EXPECT_EQ(OilSpots(0.22f).size(), 2u);
  Walk(kX + 40.0f, kY + 4.0f);
  Run(5);
  EXPECT_EQ(OilSpots(0.22f).size(), 2u) << "no spot for the way it went unseen";
  push(2);
  EXPECT_EQ(OilSpots(0.22f).size(), 3u);
}

TEST_F(Halloween, OilTrailGoesOnAfterTheCarIsTaken) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(15);
  Walk(kX + 300.0f, kY);
  Lines lines = RunSeconds(0.4f);
  EXPECT_EQ(WithPrefixes(lines, {"CAR_TAKEN", "HALLOWEEN_OIL_HANDOFF_TRACK"}),
            (Lines{Event("CAR_TAKEN"), Event("HALLOWEEN_OIL_HANDOFF_TRACK", 0)}));
  EXPECT_TRUE(ModuleHolds(car));
  for (int i = 0; i < 8; ++i) {
    Drive(car, 1.0f, 1.0f);
    Run(4);
  }
  EXPECT_GE(OilSpots(0.22f).size(), 3u);
  // The game deletes it: the entry is freed, nothing else happens.
  sim::SetPlayerVehicle(nullptr);
  sim::DeleteEntity(car);
  RunSeconds(0.5f);
}

TEST_F(Halloween, SecondInstanceThatFindsTheMarkStaysOut) {
  SetEnvironmentVariableA(kMarker, "1");
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(WithPrefixes(lines_, {"HALLOWEEN"}), Lines{"[ZEB] HALLOWEEN_EASTER_EGG_DISABLED_PROCESS_MARKER value=1"});
  EXPECT_EQ(sim::WreckCount(car), 0);
  Put("b.ini", CarFile(kInfernus, kX, kY + 20.0f));
  RunSeconds(2.0f);
  EXPECT_EQ(WithPrefixes(log_.NewLines(), {"HALLOWEEN"}), Lines{}) << "logged once";
  EXPECT_EQ(sim::CallCount(sim::addr::kBlowUpCarCutscene), 0u);
}

TEST_F(Halloween, AfterAWorldReloadTheEffectIsOffForTheProcess) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetClock(sim::Clock() / 2);  // a new session: the game timer went back
  Lines lines = Run(1);
  EXPECT_EQ(WithPrefixes(lines, {"HALLOWEEN", "game timer reset"}),
            (Lines{"[ZEB] HALLOWEEN_EASTER_EGG_DISABLED_RELOAD value=1", "[ZEB] game timer reset value=1"}));
  sim::DeleteEntity(car);
  Walk(kX + 30.0f, kY);
  sim::Entity* again = RunUntilParked(3.0f);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(sim::WreckCount(again), 0);
  EXPECT_EQ(WithPrefixes(log_.NewLines(), {"HALLOWEEN"}), Lines{});
}

TEST_F(Halloween, WhileAGameLoadsThePlayerPositionIsNotAsked) {
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::BeginLoadingSave();
  const uint32_t asked = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
  Run(10);  // the game's routine would crash if it were asked now
  EXPECT_EQ(sim::CallCount(sim::addr::kFindPlayerCentreOfWorld), asked);
  sim::FinishLoadingSave(sim::Clock());
  Run(5);
}

TEST_F(Halloween, WithoutTheBloodPoolTextureNoSpotIsStored) {
  sim::SetShadowTextures(true, true, false);
  sim::Entity* car = SpawnWreck();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(2);
  Drive(car, 6.0f, 1.0f);
  Lines lines = RunSeconds(2.0f);
  EXPECT_TRUE(sim::PermanentShadows().empty());
  EXPECT_EQ(LinesWithCode(lines, "HALLOWEEN_OIL_STOP_SPOT"), Lines{});
}

// The game's routine for the player position has no answer without a player
// character: it reads through a null pointer.
void AskPlayerPositionWhileLoading() {
  sim::Start();
  sim::BeginLoadingSave();
  reinterpret_cast<const float*(__cdecl*)(int32_t)>(static_cast<uintptr_t>(sim::addr::kFindPlayerCentreOfWorld))(-1);
}

TEST(SimulatedGameDeathTest, PlayerPositionCrashesWithoutAPlayerCharacter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(AskPlayerPositionWhileLoading(), "simulated game: crash");
}

}  // namespace
}  // namespace scenario
