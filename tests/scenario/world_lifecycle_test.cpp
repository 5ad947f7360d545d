// The life of a slot beyond the plain visit: the distance pass finding a car
// that is already gone, cars taken by area or pushed away, the order of the
// checks on a spawned car, files edited or disabled between visits, the
// exterior readiness, the preload, cutscenes and several slots leaving in one
// pass. Log lines are compared byte for byte.
#include <tuple>

#include "world_fixture.h"

namespace scenario {
namespace {

class Lifecycle : public WorldTest {
 protected:
  // Enters the car at its place and leaves it there: the slot is LeftNear.
  void UseAndLeaveNear(sim::Entity* car) {
    sim::SetPlayerVehicle(car);
    EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_ENTERED")}));
    sim::SetPlayerVehicle(nullptr);
    EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_USED_NEAR")}));
  }
};

// Moves a car that nobody drives, between two frames: the player takes it
// there and is back where he was.
void Push(sim::Entity* car, float x, float y) {
  const sim::Vec3 player = sim::PlayerPosition();
  sim::SetPlayerVehicle(car);
  sim::MovePlayer({x, y, 13.3f});
  sim::SetPlayerVehicle(nullptr);
  sim::MovePlayer(player);
}

// ---- The car is gone when the player goes far ------------------------------------------------------

// The game deleted the car, or its pointer went stale, in the very frame the
// player went far: the distance pass sees it before any world tick does.
struct GoneCase {
  const char* name;
  bool used;  // the player had used the car and left it near its place
  bool stale;  // the pointer went stale instead of being cleared by the game
  const char* event;
  const char* removedReason;  // when the file was deleted meanwhile
};

class GoneWhenFar : public Lifecycle, public ::testing::WithParamInterface<std::tuple<GoneCase, bool>> {};

TEST_P(GoneWhenFar, DistancePassForgetsTheCarWithoutTouchingIt) {
  const GoneCase& c = std::get<0>(GetParam());
  const bool fileDeleted = std::get<1>(GetParam());
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  if (c.used) UseAndLeaveNear(car);
  if (fileDeleted) {
    Remove("a.ini");
    RunSeconds(1.0f);
    log_.NewLines();
  }
  const uint32_t routines[] = {sim::addr::kCleanUpOldReference, sim::addr::kSetCreatedBy,
                               sim::addr::kDestroyVehicleAndOccupants};
  std::vector<uint32_t> before;
  for (uint32_t routine : routines) before.push_back(sim::CallCount(routine));

  if (c.stale) {
    sim::VanishEntity(car);
  } else {
    sim::DeleteEntity(car);
  }
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), (Lines{Event(c.event), fileDeleted ? Event(c.removedReason) : Event("RELOAD_OK")}));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(sim::CallCount(routines[i]), before[i]) << sim::RoutineName(routines[i]);
  }

  Walk(kX + 30.0f, kY);
  if (fileDeleted) {
    EXPECT_EQ(RunSeconds(2.0f), Lines{}) << "the slot is gone";
    EXPECT_EQ(Parked(), nullptr);
  } else {
    EXPECT_NE(RunUntilParked(), nullptr) << "the slot is armed again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GoneWhenFar,
    ::testing::Combine(
        ::testing::Values(GoneCase{"deleted", false, false, "DISTANCE_STATE_EXTERNAL_FAR",
                                   "CONFIG_REMOVED_AFTER_DISTANCE_FAR"},
                          GoneCase{"stale", false, true, "DISTANCE_STATE_EXTERNAL_FAR",
                                   "CONFIG_REMOVED_AFTER_DISTANCE_FAR"},
                          GoneCase{"used_deleted", true, false, "DISTANCE_STATE_CAR_USED_EXTERNAL_FAR",
                                   "CONFIG_REMOVED_AFTER_USED_DISTANCE_FAR"},
                          GoneCase{"used_stale", true, true, "DISTANCE_STATE_CAR_USED_EXTERNAL_FAR",
                                   "CONFIG_REMOVED_AFTER_USED_DISTANCE_FAR"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<GoneCase, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_file_deleted" : "");
    });

TEST_F(Lifecycle, UsedCarFoundByTheDistancePassWithItsFileDeletedIsReleasedAndTheSlotRemoved) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  UseAndLeaveNear(car);
  Remove("a.ini");
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "a used car defers the removal silently";
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), (Lines{Event("DISTANCE_STATE_CAR_USED_RELEASE_FAR"),
                           Event("CONFIG_REMOVED_AFTER_USED_DISTANCE_FAR")}));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
  EXPECT_FALSE(ModuleHolds(car));
}

// ---- Taken cars ----------------------------------------------------------------------------------------

struct TakenCase {
  const char* name;
  bool leftNear;  // the player left it near its place first
  std::function<void(sim::Entity*)> take;
};

class Taken : public Lifecycle, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(Taken, CarInAnotherAreaOrAwayFromItsPlaceGoesToTheGame) {
  const TakenCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  if (c.leftNear) {
    UseAndLeaveNear(car);
  } else {
    sim::SetPlayerVehicle(car);
    EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_ENTERED")}));
  }
  c.take(car);
  EXPECT_EQ(RunSeconds(0.2f), ThenRearmed(Event("CAR_TAKEN")));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
  EXPECT_FALSE(ModuleHolds(car));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Taken,
    ::testing::Values(
        TakenCase{"driven_into_an_interior", false, [](sim::Entity* car) { sim::SetArea(car, 7); }},
        TakenCase{"left_and_moved_into_an_interior", true, [](sim::Entity* car) { sim::SetArea(car, 7); }},
        TakenCase{"left_and_pushed_away", true,
                  [](sim::Entity* car) { Push(car, kX + 160.5f, kY); }}),
    [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

// A car that was never entered but moved away from its place: when the
// player goes far from the place, a car that still stands near the player is
// handed to the game as a used car is; one that does not is deleted.
struct MovedCase {
  const char* name;
  float carX;  // the car's x after the push; the player ends up at kX + 161 m
  uint8_t area;
  Lines lines;
};

class Moved : public Lifecycle, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(Moved, UntouchedCarIsDeletedOnlyOutOfThePlayersSight) {
  const MovedCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Push(car, c.carX, kY);
  sim::SetArea(car, c.area);
  Walk(kX + 161.0f, kY);
  EXPECT_EQ(Run(1), c.lines);
  const bool released = c.lines.front() == Event("DISTANCE_STATE_CAR_USED_RELEASE_FAR");
  EXPECT_EQ(sim::IsLive(car), released);
  if (released) {
    EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
    EXPECT_FALSE(ModuleHolds(car));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, Moved,
    ::testing::Values(
        MovedCase{"along_with_the_player", kX + 150.0f, 0, ThenRearmed(Event("DISTANCE_STATE_CAR_USED_RELEASE_FAR"))},
        MovedCase{"one_hundred_sixty_metres_behind_the_player", kX + 1.0f, 0,
                  ThenRearmed(Event("DISTANCE_STATE_CAR_USED_RELEASE_FAR"))},
        MovedCase{"away_from_the_player", kX - 10.0f, 0, ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR"))},
        MovedCase{"beside_the_player_in_an_interior", kX + 150.0f, 7,
                  ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR"))}),
    [](const ::testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, CarLeftAtOneHundredSixtyMetresFromItsPlaceStaysUsedNear) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  UseAndLeaveNear(car);
  Push(car, kX + 160.0f, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  EXPECT_TRUE(ModuleHolds(car));
}

TEST_F(Lifecycle, CarThePlayerDrivesAwayBeforeATickIsTakenNotDespawned) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  // In and far away within one frame: the distance pass leaves a car the
  // player sits in to the world tick.
  sim::SetPlayerVehicle(car);
  Walk(kX + 500.0f, kY);
  Lines lines = Run(1);
  for (const std::string& line : RunSeconds(0.4f)) lines.push_back(line);
  EXPECT_EQ(lines, (Lines{Event("CAR_ENTERED"), Event("CAR_TAKEN"), Event("RELOAD_OK")}));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
}

TEST_F(Lifecycle, EnteringAWreckIsSeenBeforeTheWreck) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::SetHealth(car, 0.0f);
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(RunSeconds(0.4f),
            (Lines{Event("CAR_ENTERED"), Event("VEHICLE_DESTROYED"), Event("TRACTOR_WRECK_RELEASE_GTA", 0)}));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
}

// ---- The file between visits ----------------------------------------------------------------------------

TEST_F(Lifecycle, FileEditedWhileFarTakesEffectAtTheNextSpawnAndDisablingKeepsTheSlot) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));

  // Another model: read with report just before the spawn.
  Put("a.ini", CarFile(kTowTruck));
  Walk(kX + 30.0f, kY);
  ASSERT_NE(RunUntilParked(2.0f, kTowTruck), nullptr);
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), FlatSpawn(2, kTowTruck));
  EXPECT_EQ(CountOf(kInfernus), 0);

  // Disabled: read, and nothing spawns; the slot stays.
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), (Lines{Event("DISTANCE_STATE_DESPAWN_FAR", "a.ini", kTowTruck), Event("RELOAD_OK", "a.ini",
                                                                                           kTowTruck)}));
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 90.0f, 0, "0"));
  Walk(kX + 30.0f, kY);
  EXPECT_EQ(RunSeconds(2.0f), (Lines{Event("RELOAD_DISABLED")}));
  EXPECT_EQ(CountOf(kTowTruck) + CountOf(kInfernus), 0);

  // Enabled again while near: not read before the player has been far once more.
  Put("a.ini", CarFile(kInfernus));
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  EXPECT_EQ(Parked(), nullptr);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(RunSeconds(0.4f), Lines{});
  Walk(kX + 30.0f, kY);
  ASSERT_NE(RunUntilParked(), nullptr);
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), FlatSpawn(3));
}

// Another program holds the file open without read sharing (an editor, a
// sync tool): the reload reports it once and tries again every tick, and the
// car comes as soon as the file can be read.
class FileHeld {
 public:
  // Held from now on; an empty path holds nothing.
  explicit FileHeld(const std::string& path)
      : handle_(path.empty() ? INVALID_HANDLE_VALUE
                             : CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  FileHeld(const FileHeld&) = delete;
  FileHeld& operator=(FileHeld&& other) {
    Release();
    handle_ = other.handle_;
    other.handle_ = INVALID_HANDLE_VALUE;
    return *this;
  }
  ~FileHeld() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

const char kHeldLine[] = "[ZEB] CONFIG_READ_FAILED file=a.ini reason=cannot_open_for_reading";

struct HeldCase {
  const char* name;
  bool heldBeforeGoingFar;  // else from the moment the player is far
  Lines goingFar;           // the frame in which the player goes far
  Lines comingBack;         // the player near the place for two seconds
};

class HeldFile : public Lifecycle, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldFile, IsReportedOnceAndTheCarComesAsSoonAsItCanBeRead) {
  const HeldCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  FileHeld held(c.heldBeforeGoingFar ? cars_ + "\\a.ini" : std::string());
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), c.goingFar);
  if (!c.heldBeforeGoingFar) held = FileHeld(cars_ + "\\a.ini");
  ASSERT_TRUE(held.held());
  Walk(kX + 30.0f, kY);
  EXPECT_EQ(RunSeconds(2.0f), c.comingBack);
  EXPECT_EQ(Parked(), nullptr);

  held.Release();
  ASSERT_NE(RunUntilParked(0.4f), nullptr) << "the car comes at the next tick";
  Lines expected{"[ZEB] CONFIG_RECOVERED file=a.ini"};
  for (const std::string& line : FlatSpawn(2)) expected.push_back(line);
  EXPECT_EQ(log_.NewLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    From, HeldFile,
    ::testing::Values(HeldCase{"the_approach", false, ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")), {kHeldLine}},
                      HeldCase{"going_far", true, {Event("DISTANCE_STATE_DESPAWN_FAR"), kHeldLine}, {}}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// ---- The exterior ----------------------------------------------------------------------------------------

// Outside, but the game's current area is not the exterior or the outside
// cannot be used yet: an exterior car neither spawns nor goes.
struct NotReadyCase {
  const char* name;
  std::function<void(bool)> set;  // true: not ready
};

class ExteriorNotReady : public Lifecycle, public ::testing::WithParamInterface<NotReadyCase> {};

TEST_P(ExteriorNotReady, ExteriorCarNeitherSpawnsNorGoes) {
  const NotReadyCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  c.set(true);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  EXPECT_TRUE(sim::IsLive(car));
  c.set(false);
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));

  c.set(true);
  Walk(kX + 30.0f, kY);
  EXPECT_EQ(LinesWithCode(RunSeconds(2.0f), "SPAWN"), Lines{});
  EXPECT_EQ(Parked(), nullptr);
  c.set(false);
  EXPECT_NE(RunUntilParked(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ExteriorNotReady,
    ::testing::Values(NotReadyCase{"outside_not_usable", [](bool notReady) { sim::SetExteriorUsable(!notReady); }},
                      NotReadyCase{"game_area_not_exterior",
                                   [](bool notReady) {
                                     sim::WriteBytes(0xB72914, {static_cast<uint8_t>(notReady ? 1 : 0), 0, 0, 0});
                                   }}),
    [](const ::testing::TestParamInfo<NotReadyCase>& info) { return std::string(info.param.name); });

// ---- The preload ------------------------------------------------------------------------------------------

// At 170 m no car spawns; only the preload asks for the model.
struct PreloadCase {
  const char* name;
  int slotInterior;
  int playerArea;  // 0: outside
  bool preloads;
};

class Preload : public Lifecycle, public ::testing::WithParamInterface<PreloadCase> {};

TEST_P(Preload, AreaDecidesWhetherTheModelIsRequestedAhead) {
  const PreloadCase& c = GetParam();
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 0.0f, c.slotInterior));
  const sim::Vec3 at{kX + 170.0f, kY, 13.3f};
  if (c.playerArea != 0) {
    sim::EnterInterior(static_cast<uint8_t>(c.playerArea), at);
  } else {
    sim::MovePlayer(at);
  }
  Load();
  uint32_t requests = 0;
  for (int i = 0; i < kFramesPerSecond; ++i) {
    const uint32_t before = sim::CallCount(sim::addr::kRequestModel);
    sim::RunFrame();
    const std::vector<sim::Call> calls = sim::Calls(sim::addr::kRequestModel);
    const uint32_t made = sim::CallCount(sim::addr::kRequestModel) - before;
    for (uint32_t k = 0; k < made && k < calls.size(); ++k) {
      const sim::Call& call = calls[calls.size() - 1 - k];
      if (call.args[0] == kInfernus) {
        ++requests;
        EXPECT_EQ(call.args[1], 2u);
      }
    }
  }
  EXPECT_EQ(requests, c.preloads ? 1u : 0u);
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 0u);
  EXPECT_EQ(log_.NewLines(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Areas, Preload,
                         ::testing::Values(PreloadCase{"exterior_slot_player_outside", 0, 0, true},
                                           PreloadCase{"exterior_slot_player_inside", 0, 3, true},
                                           PreloadCase{"interior_slot_player_in_it", 5, 5, true},
                                           PreloadCase{"interior_slot_player_elsewhere", 5, 6, false},
                                           PreloadCase{"interior_slot_player_outside", 5, 0, false}),
                         [](const ::testing::TestParamInfo<PreloadCase>& info) { return std::string(info.param.name); });

// ---- Cutscenes -------------------------------------------------------------------------------------------------

TEST_F(Lifecycle, CutscenePausesSpawningButNotTheDistancePass) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::SetCutsceneRunning(true);
  Walk(kX + 500.0f, kY);
  Lines lines = RunSeconds(1.0f);
  EXPECT_EQ(Codes(lines, {"DISTANCE_STATE_DESPAWN_FAR", "RELOAD_OK"}), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  EXPECT_FALSE(sim::IsLive(car));
  Walk(kX + 30.0f, kY);
  for (const std::string& line : RunSeconds(2.0f)) lines.push_back(line);
  EXPECT_EQ(Parked(), nullptr);
  sim::SetCutsceneRunning(false);
  ASSERT_NE(RunUntilParked(), nullptr);
  for (const std::string& line : log_.NewLines()) lines.push_back(line);
  EXPECT_EQ(Codes(lines, {"CUTSCENE_SLOT_PAUSE", "CUTSCENE_SLOT_RESUME"}), (Lines{"[ZEB] CUTSCENE_SLOT_PAUSE", "[ZEB] CUTSCENE_SLOT_RESUME"}));
}

// ---- Several slots -----------------------------------------------------------------------------------------

TEST_F(Lifecycle, SlotsWhoseFilesWereDeletedAllGoInOnePass) {
  Put("a.ini", CarFile(kInfernus));
  Put("b.ini", CarFile(kInfernus, kX, kY + 20.0f));
  Put("c.ini", CarFile(kInfernus, kX, kY - 20.0f));
  Load();
  RunSeconds(2.0f);
  ASSERT_EQ(CountOf(kInfernus), 3);
  Remove("b.ini");
  Remove("c.ini");
  RunSeconds(1.0f);
  log_.NewLines();
  Walk(kX + 500.0f, kY);
  const Lines lines = Run(1);
  EXPECT_EQ(LinesOfFile(lines, "a.ini"), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  for (const char* file : {"b.ini", "c.ini"}) {
    EXPECT_EQ(LinesOfFile(lines, file),
              (Lines{Event("DISTANCE_STATE_DESPAWN_FAR", file), Event("CONFIG_REMOVED_AFTER_DISTANCE_FAR", file)}));
  }
  EXPECT_EQ(CountOf(kInfernus), 0);
  Walk(kX + 30.0f, kY);
  RunSeconds(2.0f);
  EXPECT_EQ(CountOf(kInfernus), 1) << "only a.ini is left";
}

}  // namespace
}  // namespace scenario
