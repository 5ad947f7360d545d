// Parked cars in the world: the real module in the simulated game with car
// files in its parked_cars folder, the player walking and driving around,
// and the cars appearing, being used, released and despawned. Log lines are
// compared byte for byte.
#include "world_fixture.h"

namespace scenario {
namespace {

// ---- Radii ------------------------------------------------------------------------------------------

struct RadiusCase {
  const char* name;
  // The place is at kX, kY and the player is put at the same y, so this is the whole horizontal
  // distance. The rows treat both limits as inclusive: 140.0 still spawns and 180.0 still
  // preloads.
  float distance;  // of the player from the place, along x
  // Whether the car's model is requested within the first second. It can be true without a spawn:
  // between 140 and 180 m the model is fetched but no car is made.
  bool preloads;
  bool spawns;
};

class Radius : public WorldTest, public ::testing::WithParamInterface<RadiusCase> {};

// One second is run frame by frame and judged in three ways: a model request seen in one of the
// frames, a parked car in the world, and the SPAWN line. Car and line must agree, so a spawn that
// fails to log fails here too.
TEST_P(Radius, PreloadAndSpawnAtTheirBoundaries) {
  const RadiusCase& c = GetParam();
  Walk(kX + c.distance, kY);
  Put("a.ini", CarFile(kInfernus));
  Load();
  bool requested = false;
  for (int i = 0; i < kFramesPerSecond; ++i) {
    sim::RunFrame();
    // The results are ORed over the frames, so a request counts in whichever frame of the second
    // it comes. Only the configured model counts; requests for other models are ignored.
    for (const sim::Call& call : sim::Calls(sim::addr::kRequestModel)) requested |= call.args[0] == kInfernus;
  }
  EXPECT_EQ(requested, c.preloads);
  EXPECT_EQ(Parked() != nullptr, c.spawns);
  // The value of a SPAWN line is 1 for a slot's first car and 2 for the copy that replaces it.
  // After a reload of the world it starts at 1 again.
  Lines spawns = LinesWithCode(log_.NewLines(), "SPAWN");
  EXPECT_EQ(spawns, c.spawns ? Lines{Event("SPAWN", 1)} : Lines{});
}

// Each limit is tried exactly on it and half a metre beyond. The last argument turns the row's
// name into the test's suffix; GoogleTest accepts only letters, digits and underscores there, and
// the names must differ within a suite.
INSTANTIATE_TEST_SUITE_P(Boundaries, Radius,
                         ::testing::Values(RadiusCase{"at_140_m", 140.0f, true, true},
                                           RadiusCase{"beyond_140_m", 140.5f, true, false},
                                           RadiusCase{"at_180_m", 180.0f, true, false},
                                           RadiusCase{"beyond_180_m", 180.5f, false, false}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

// A car spawns at up to 140 m but is kept up to and including 160 m, so a player moving about near
// the spawn limit does not make it come and go.
TEST_F(WorldTest, ExactlyAtOneHundredSixtyMetresIsNotFarAndBeyondDespawnsInThatFrame) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Walk(kX + 160.0f, kY);
  // A whole second exactly on the limit must stay silent. The empty list also rules out lines that
  // have nothing to do with the distance.
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  EXPECT_TRUE(sim::IsLive(car));
  Walk(kX + 160.5f, kY);
  // A single frame is run after the step over the limit, so the distance has to be noticed, the
  // car deleted and the slot armed again all in that frame.
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  EXPECT_FALSE(sim::IsLive(car));
}

// ---- Interiors ----------------------------------------------------------------------------------------

TEST_F(WorldTest, ExteriorSlotSpawnsOnlyTwoHundredMillisecondsAfterThePlayerLeavesAnInterior) {
  Put("a.ini", CarFile(kInfernus));
  // The player is only 30 m from the place, well inside the spawn radius, so nothing but the
  // interior keeps the car away.
  sim::EnterInterior(3, sim::Vec3{kX + 30.0f, kY, 13.3f});
  Load();
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  EXPECT_EQ(Parked(), nullptr);

  sim::LeaveInterior(sim::Vec3{kX + 30.0f, kY, 13.3f});
  // Bounds the loop below: if the car never comes, the loop ends after 2000 ms of game time and
  // the assertion behind it reports the failure.
  const uint32_t left = sim::Clock();
  uint32_t firstCheck = 0;
  while (!Parked() && sim::Clock() - left < 2000) {
    // Counting the position queries shows from outside which frames contain a world tick. The
    // difference over one frame is needed because the counter runs on through the test.
    uint32_t before = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
    sim::RunFrame();
    // A world tick asks for the position a third time in the frame.
    if (!firstCheck && sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - before == 3) firstCheck = sim::Clock();
  }
  ASSERT_NE(Parked(), nullptr);
  EXPECT_NE(firstCheck, 0u);
  // The wait is measured from the first world tick after the exit, not from the exit itself,
  // because only a tick can notice that the player is outside. Together the two bounds pin the
  // delay to between 200 and 220 ms.
  EXPECT_GE(sim::Clock() - firstCheck, 200u) << "spawned before the exterior was ready for 200 ms";
  EXPECT_LE(sim::Clock() - firstCheck, 220u);
}

TEST_F(WorldTest, ExteriorCarIsNeverDespawnedWhileThePlayerIsInside) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  // 900 m is far beyond the 160 m limit, so the car survives these two seconds only because the
  // distance is not applied to an exterior slot while the player is in an interior.
  sim::EnterInterior(3, sim::Vec3{kX + 900.0f, kY, 13.3f});
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  EXPECT_TRUE(sim::IsLive(car));
  // The coordinates stay the same and only the interior ends. The very next frame must despawn the
  // car, so leaving has no 200 ms delay like the one before a spawn.
  sim::LeaveInterior(sim::Vec3{kX + 900.0f, kY, 13.3f});
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  EXPECT_FALSE(sim::IsLive(car));
}

// A shop visit: the shop's interior lies far from its door, so the game's
// clean-up removes the parked car outside while the player is in. The slot
// is armed again at once, and the car stands there when he comes back out.
TEST_F(WorldTest, CarRemovedByTheGameDuringAShopVisitIsBackWhenThePlayerComesOut) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  // The clean-up is switched on after the spawn and first runs for a second beside the player. The
  // car's survival there shows that its later loss comes from the distance of the shop.
  sim::SetGameCleanup(true);
  RunSeconds(1.0f);
  ASSERT_TRUE(sim::IsLive(car)) << "the clean-up leaves a car beside the player alone";

  // The shop is 900 m and 600 m off along the two axes, about 1080 m in all, and 1000 m higher up.
  sim::EnterInterior(1, sim::Vec3{kX - 900.0f, kY + 600.0f, 1013.3f}, "SHOP");
  Lines inside = RunSeconds(60.0f);
  EXPECT_FALSE(sim::IsLive(car)) << "the game's clean-up removes it";
  // The loss is followed by the re-arming, unlike a loss with the player beside the place, after
  // which the slot waits until he has been far away. Comparing all lines of the minute also shows
  // that it happens once.
  EXPECT_EQ(inside, ThenRearmed(Event("EXTERNAL_LOSS_WAIT_ARM")));
  EXPECT_EQ(CountOf(kInfernus), 0) << "nothing is parked while the player is inside";

  sim::LeaveInterior(sim::Vec3{kX + 30.0f, kY, 13.3f});
  sim::Entity* back = RunUntilParked(1.0f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "SPAWN"), Lines{Event("SPAWN", 2)});
  // The clean-up is still on, so this second checks that the new car, with the player beside it
  // again, is not removed as the first one was.
  RunSeconds(1.0f);
  EXPECT_TRUE(sim::IsLive(back));
}

// The last argument of CarFile is the interior. The player's x and y are the same in all the
// stages, so only the interior number decides whether the slot spawns or counts as far.
TEST_F(WorldTest, InteriorSlotSpawnsOnlyInItsInteriorAndCountsAsFarElsewhere) {
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 0.0f, 5));
  Load();
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "outside, at the same place";
  sim::EnterInterior(6, sim::Vec3{kX + 30.0f, kY, 13.3f});
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "in another interior";

  sim::EnterInterior(5, sim::Vec3{kX + 30.0f, kY, 13.3f});
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  // The car has to be put into the interior as well as at its coordinates.
  EXPECT_EQ(sim::AreaOf(car), 5);
  Lines lines = log_.NewLines();
  EXPECT_EQ(LinesWithCode(lines, "INTERIOR_LOCAL_GROUND_OK"),
            (Lines{Event("INTERIOR_LOCAL_GROUND_OK", 13000, "a.ini", kInfernus, 5)}));

  // He is still 30 m from the place by coordinates. For an interior slot another interior or the
  // outside is far at any distance, so the car goes in the next frame.
  sim::LeaveInterior(sim::Vec3{kX + 30.0f, kY, 13.3f});
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR", "a.ini", kInfernus, 5), "a.ini", 5));
  EXPECT_FALSE(sim::IsLive(car));
}

// ---- A whole visit --------------------------------------------------------------------------------------

TEST_F(WorldTest, CarStandsOnTheGroundAtItsHeadingAndIsTakenWhenDrivenAway) {
  Put("a.ini", CarFile(kInfernus));
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  // All the lines of the file are compared in order, from the reading of the file to the spawn, so
  // an added, missing or swapped line fails.
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), FlatSpawn(1));
  sim::Vec3 at = sim::PositionOf(car);
  // x and y are taken over from the file unchanged and compared exactly. The height is worked out
  // as ground plus the model's height above the road, so it gets a floating-point comparison.
  EXPECT_EQ(at.x, kX);
  EXPECT_EQ(at.y, kY);
  EXPECT_FLOAT_EQ(at.z, kGround + kCarHeight);
  // 1.5707963 is a quarter turn in radians; the heading is compared in radians.
  EXPECT_NEAR(sim::HeadingOf(car), 1.5707963f, 1e-5f);
  EXPECT_TRUE(sim::InWorld(car));
  EXPECT_TRUE(ModuleHolds(car));

  sim::SetPlayerVehicle(car);
  // 0.2 s gives the world tick time to notice a change, since most state changes are seen by the
  // tick and not in every frame. The same span is used after each such change below.
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_ENTERED")}));
  // The player sits in the car, so moving him moves the car with him. 100 m is inside the 160 m
  // that a driven car may be away from its place before it counts as taken.
  Walk(kX + 100.0f, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "driven, but within 160 m of its place";
  Walk(kX + 161.0f, kY);
  EXPECT_EQ(RunSeconds(0.2f), ThenRearmed(Event("CAR_TAKEN")));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom) << "handed to the game's traffic";
  // Once the car is taken the module must drop its reference, or it would go on treating the
  // player's car as the one parked in the slot.
  EXPECT_FALSE(ModuleHolds(car));

  // On foot, back at the place: a fresh copy, the file read again with report.
  sim::SetPlayerVehicle(nullptr);
  Walk(kX + 30.0f, kY);
  sim::Entity* copy = RunUntilParked();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, car);
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), FlatSpawn(2));
  // Two are right here: the taken car, which is still in the world, and the new copy at the place.
  // The pointer comparison above makes sure that they are not one car.
  EXPECT_EQ(CountOf(kInfernus), 2);
}

// The counterpart to the used car in the next test: a car nobody has touched is deleted and not
// handed over, so only one car exists after the second visit.
TEST_F(WorldTest, UntouchedCarIsDeletedWhenThePlayerGoesFarAndComesBackOnTheNextVisit) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  EXPECT_FALSE(sim::IsLive(car));
  // The slot is armed again, but at 500 m it is beyond both the preload and the spawn radius and
  // must do nothing.
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  Walk(kX + 30.0f, kY);
  ASSERT_NE(RunUntilParked(), nullptr);
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"), FlatSpawn(2));
  EXPECT_EQ(CountOf(kInfernus), 1);
}

TEST_F(WorldTest, CarLeftNearItsPlaceIsReleasedNotDeletedWhenThePlayerGoesFar) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_ENTERED")}));
  // About 28 m from the place (20 m along each axis), so getting out here counts as leaving the
  // car near its place and not as taking it.
  Walk(kX + 20.0f, kY + 20.0f);
  sim::SetPlayerVehicle(nullptr);
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_USED_NEAR")}));
  // Getting in a second time has its own code, so the slot must remember that the car was used
  // before. Getting out again brings it back to the same state as the first time.
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_REENTERED")}));
  sim::SetPlayerVehicle(nullptr);
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_USED_NEAR")}));
  Walk(kX + 500.0f, kY);
  // The code differs from that of an untouched car, and so does the outcome: the car stays in the
  // world as ordinary traffic and the module lets go of it.
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_CAR_USED_RELEASE_FAR")));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
  EXPECT_FALSE(ModuleHolds(car));
}

// ---- Cars that end otherwise -----------------------------------------------------------------------------

struct LossCase {
  const char* name;
  bool entered;  // the player sat in it and left it near its place first
  // Applied between two frames, so the module learns of it only when it next looks at the car.
  std::function<void(sim::Entity*)> end;
  // Exactly what the next 0.2 s may write. It is empty for a used car that was deleted or whose
  // pointer went stale: that loss passes without a line.
  Lines lines;
  bool carStays;  // the car is still in the world afterwards
};

class Loss : public WorldTest, public ::testing::WithParamInterface<LossCase> {};

// Follows one slot through its whole end: the loss and its lines, then two seconds in which the
// module must not touch the lost car, then a trip away and back that brings a new one. A wreck
// adds a round in which it blocks the place.
TEST_P(Loss, ReleasePathsNeverTouchTheCarAgain) {
  const LossCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  if (c.entered) {
    sim::SetPlayerVehicle(car);
    RunSeconds(0.2f);
    sim::SetPlayerVehicle(nullptr);
    RunSeconds(0.2f);
    // Drops the lines for entering and leaving the car, so that the exact comparison below sees
    // only those of the loss.
    log_.NewLines();
  }
  c.end(car);
  EXPECT_EQ(RunSeconds(0.2f), c.lines);
  EXPECT_EQ(sim::IsLive(car), c.carStays);
  if (c.carStays) {
    EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom) << "the wreck is the game's";
    EXPECT_FALSE(ModuleHolds(car));
  }
  // The slot holds no car any more: nothing asks about it, releases or
  // deletes it, however long the player stays.
  const uint32_t routines[] = {sim::addr::kIsEntityPointerValid, sim::addr::kSetCreatedBy,
                               sim::addr::kCleanUpOldReference, sim::addr::kDestroyVehicleAndOccupants};
  // The counters run on from the spawn and the loss, so only their change over the next two
  // seconds says anything. A call to one of these routines would mean that the slot still works
  // with a pointer to a car it has given up.
  std::vector<uint32_t> before;
  for (uint32_t routine : routines) before.push_back(sim::CallCount(routine));
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(sim::CallCount(routines[i]), before[i]) << sim::RoutineName(routines[i]);
  }
  EXPECT_EQ(Parked(), nullptr) << "the slot waits until the player has been far away";

  // Far away and back: the configured car again. A wreck left at the place
  // (it carries the player-owned mark of a parked car) blocks the place until
  // the game clears it away.
  Walk(kX + 500.0f, kY);
  // The code is the plain arming one and not a despawn, because the slot has no car left to
  // remove.
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_ARM")));
  if (c.carStays) {
    Walk(kX + 30.0f, kY);
    EXPECT_EQ(Codes(RunSeconds(1.0f), {"OCCUPANCY_WAIT_PLAYER_OWNED_RANDOM"}),
              Lines{Event("OCCUPANCY_WAIT_PLAYER_OWNED_RANDOM", 4)});
    // Stands for the game clearing the wreck. The blocked attempt has put the slot back to
    // waiting, so a second trip far away is needed before it tries again; walking up to the place
    // would not be enough.
    sim::DeleteEntity(car);
    Walk(kX + 500.0f, kY);
    EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_ARM")));
  }
  Walk(kX + 30.0f, kY);
  ASSERT_NE(RunUntilParked(), nullptr);
}

// The three ends are tried on an untouched and on a used car. Health 0 and -50 both count as
// destroyed, and a wreck writes the same lines in either state. A deleted car and a stale pointer
// are told apart by their codes, but only while the car is untouched.
INSTANTIATE_TEST_SUITE_P(
    Ends, Loss,
    ::testing::Values(
        LossCase{"destroyed",
                 false,
                 [](sim::Entity* car) { sim::SetHealth(car, 0.0f); },
                 {Event("VEHICLE_DESTROYED"), Event("TRACTOR_WRECK_RELEASE_GTA", 0)},
                 true},
        LossCase{"deleted_by_the_game", false, [](sim::Entity* car) { sim::DeleteEntity(car); },
                 {Event("EXTERNAL_LOSS_WAIT_ARM")}, false},
        LossCase{"stale_pointer", false, [](sim::Entity* car) { sim::VanishEntity(car); },
                 {Event("INVALID_POINTER_WAIT_ARM")}, false},
        LossCase{"destroyed_after_use",
                 true,
                 [](sim::Entity* car) { sim::SetHealth(car, -50.0f); },
                 {Event("VEHICLE_DESTROYED"), Event("TRACTOR_WRECK_RELEASE_GTA", 0)},
                 true},
        LossCase{"deleted_after_use", true, [](sim::Entity* car) { sim::DeleteEntity(car); }, {}, false},
        LossCase{"stale_after_use", true, [](sim::Entity* car) { sim::VanishEntity(car); }, {}, false}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

// The car is wrecked and the player far away in the same frame. The distance pass finds the wreck
// before a VEHICLE_DESTROYED line is written, releases it instead of deleting it, and the slot is
// armed and its file read again within that one frame.
TEST_F(WorldTest, WreckFoundByTheDistancePassIsReleasedAndReArmedByTheNextPass) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::SetHealth(car, 0.0f);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), (Lines{Event("TRACTOR_WRECK_RELEASE_GTA", 0), Event("DISTANCE_STATE_ARM"), Event("RELOAD_OK")}));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
}

// A car that somebody sits in or that a tow truck holds is handed to the
// game when the player goes far, not deleted under them.
struct HeldCase {
  const char* name;
  std::function<sim::Entity*(sim::Entity*)> hold;  // returns what holds the car
};

class HeldCar : public WorldTest, public ::testing::WithParamInterface<HeldCase> {};

// The line is the same as for a deleted car, so the log alone cannot tell the two outcomes apart.
// That is why the car, its holder, its creator and the module's reference are checked as well.
TEST_P(HeldCar, IsReleasedInsteadOfDeletedWhenThePlayerGoesFar) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::Entity* holder = GetParam().hold(car);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
  ASSERT_TRUE(sim::IsLive(car));
  EXPECT_TRUE(sim::IsLive(holder));
  EXPECT_EQ(sim::CreatedBy(car), sim::kCreatedRandom);
  EXPECT_FALSE(ModuleHolds(car));
}

// Covers both directions of a tow link, as the towed and as the towing vehicle, and people in, or
// on their way into, the car. Deleting the car in one of these cases would pull it from under them
// or leave a link to nothing.
INSTANTIATE_TEST_SUITE_P(
    Holders, HeldCar,
    ::testing::Values(HeldCase{"towed",
                               [](sim::Entity* car) {
                                 sim::Entity* truck = sim::CreateVehicle(kTowTruck, {kX, kY + 8.0f, 14.0f});
                                 sim::LinkTow(truck, car);
                                 return truck;
                               }},
                      HeldCase{"with_a_driver",
                               [](sim::Entity* car) {
                                 sim::Entity* ped = sim::CreatePed(kPed, {kX, kY, 14.0f});
                                 sim::SetDriver(car, ped);
                                 return ped;
                               }},
                      HeldCase{"with_a_passenger",
                               [](sim::Entity* car) {
                                 sim::Entity* ped = sim::CreatePed(kPed, {kX, kY, 14.0f});
                                 sim::SetPassenger(car, 2, ped);
                                 return ped;
                               }},
                      HeldCase{"somebody_getting_in",
                               [](sim::Entity* car) {
                                 // He stands 2 m beside the car and has no seat yet. Only the
                                 // boarding state set on the next line shows that the car is in
                                 // use.
                                 sim::Entity* ped = sim::CreatePed(kPed, {kX + 2.0f, kY, 14.0f});
                                 sim::SetBoarding(car, 1, 1);
                                 return ped;
                               }},
                      HeldCase{"towing_a_trailer",
                               [](sim::Entity* car) {
                                 sim::Entity* trailer = sim::CreateVehicle(435, {kX, kY - 8.0f, 14.0f});
                                 sim::LinkTow(car, trailer);
                                 return trailer;
                               }}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// ---- Occupancy ------------------------------------------------------------------------------------------

struct OccupancyCase {
  const char* name;
  // Returns the blocker, so that the test can follow this one entity afterwards and tell it from
  // the new car, which may be of the same model.
  std::function<sim::Entity*()> place;  // what stands at the place before the car comes
  Lines lines;                          // the occupancy lines of the attempt
  // False only for the unused random cars, which the module deletes to make room. In the other
  // rows the blocker must survive, whether or not the new car spawns.
  bool blockerStays;
  bool spawns;
};

// Only 1 m from the place, so the two cars would overlap. The model is the configured one, which
// the count of cars in the test below has to allow for.
sim::Entity* CarAtThePlace() { return sim::CreateVehicle(kInfernus, {kX, kY + 1.0f, 14.0f}); }

class Occupancy : public WorldTest, public ::testing::WithParamInterface<OccupancyCase> {};

// The blocker stands there before the file is loaded, so the slot's first attempt already meets
// it. The occupancy lines, the blocker's fate and the spawn are checked separately, because a
// blocker may stay while the car spawns all the same.
TEST_P(Occupancy, BlockersMakeTheSlotWaitAndUnusedTrafficMakesRoom) {
  const OccupancyCase& c = GetParam();
  sim::Entity* blocker = c.place();
  Put("a.ini", CarFile(kInfernus));
  Load();
  Lines lines = RunSeconds(1.0f);
  EXPECT_EQ(OccupancyLines(lines), c.lines) << "written:\n" << Joined(lines);
  EXPECT_EQ(sim::IsLive(blocker), c.blockerStays);
  bool spawned = false;
  for (sim::Entity* vehicle : sim::LiveVehicles()) {
    // The blocker is left out because it can itself carry the parked mark, as in the row with the
    // player's parked car. Without that it would pass for a spawned one.
    spawned |= vehicle != blocker && sim::CreatedBy(vehicle) == sim::kCreatedParked;
  }
  EXPECT_EQ(spawned, c.spawns);
  EXPECT_EQ(LinesWithCode(lines, "SPAWN").size(), c.spawns ? 1u : 0u);
  if (!c.spawns) {
    // The car made for the attempt is gone again, and the slot waits until
    // the player has been far away.
    EXPECT_EQ(CountOf(kInfernus), sim::IsLive(blocker) && sim::KindOf(blocker) == sim::EntityKind::Vehicle ? 1 : 0);
    // A blocked attempt is not repeated while the player stays near, so the next second writes
    // nothing at all.
    EXPECT_EQ(RunSeconds(1.0f), Lines{});
  }
}

// Builds a row for a blocker that makes the slot wait: the probe finds a vehicle, the collision
// check confirms that it is in the way, and the given line names the reason. The value of that
// line is 4 unless the row passes another.
OccupancyCase Waits(const char* name, std::function<sim::Entity*()> place, const std::string& wait,
                    int value = 4) {
  return OccupancyCase{name, place,
                       {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_COLLISION", 4),
                        Event(wait, value)},
                       true, false};
}

// The rows go through the decision in turn: nothing really in the way (a car 4 m aside, an
// ordinary ped), a blocker that may be deleted (unused random traffic), and blockers that must be
// left alone because of their creator, their owner, their occupants or a tow link.
INSTANTIATE_TEST_SUITE_P(
    Places, Occupancy,
    ::testing::Values(
        OccupancyCase{"unused_random_car",
                      [] { return CarAtThePlace(); },
                      {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_COLLISION", 4),
                       Event("OCCUPANCY_CLEAN_RANDOM", 4)},
                      false, true},
        OccupancyCase{"car_generator_car",
                      [] {
                        sim::Entity* car = CarAtThePlace();
                        // The registration changes only the code of the clean-up line. The car is
                        // deleted and the place taken just as with other unused random traffic.
                        sim::AddCarGenerator(car);
                        return car;
                      },
                      {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_COLLISION", 4),
                       Event("OCCUPANCY_CLEAN_CARGEN_RANDOM", 4)},
                      false, true},
        OccupancyCase{"car_beside_the_place",
                      [] { return sim::CreateVehicle(kInfernus, {kX + 4.0f, kY, 14.0f}); },
                      {Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 0), Event("OCCUPANCY_VEHICLE_CLEAR", 0)}, true, true},
        OccupancyCase{"ordinary_ped",
                      [] { return sim::CreatePed(kPed, {kX, kY, 14.0f}); },
                      {Event("OCCUPANCY_PED_IGNORED", 1)}, true, true},
        OccupancyCase{"mission_ped",
                      [] {
                        sim::Entity* ped = sim::CreatePed(kPed, {kX, kY, 14.0f});
                        // The creator alone makes the difference: the same ped at the same spot is
                        // ignored in the row above, but as a mission ped he is checked for
                        // collision and makes the slot wait.
                        sim::SetCreatedBy(ped, sim::kCreatedMission);
                        return ped;
                      },
                      {Event("OCCUPANCY_NATIVE_PROBE_MISSION_PED", 0), Event("OCCUPANCY_MISSION_PED_COLLISION", 4),
                       Event("OCCUPANCY_WAIT_MISSION_PED", 4)},
                      true, false},
        Waits("mission_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                sim::SetCreatedBy(car, sim::kCreatedMission);
                return car;
              },
              "OCCUPANCY_WAIT_MISSION"),
        Waits("permanent_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                sim::SetCreatedBy(car, sim::kCreatedPermanent);
                return car;
              },
              "OCCUPANCY_WAIT_PERMANENT"),
        Waits("occupied_random_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                // Nobody sits in the car; somebody boarding is enough to make it an occupied one
                // that may not be deleted.
                sim::SetBoarding(car, 1, 1);
                return car;
              },
              "OCCUPANCY_WAIT_RANDOM_OCCUPIED"),
        Waits("players_parked_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                sim::SetCreatedBy(car, sim::kCreatedParked);
                sim::SetPlayerOwned(car, true);
                return car;
              },
              "OCCUPANCY_WAIT_PLAYER_OWNED_PARKED"),
        // A tow link makes an unused car a used one: deleting it would leave
        // the truck's link pointing at nothing.
        Waits("towed_random_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                // The truck is 40 m from the place, so it does not block it and adds no lines.
                // Only its link changes how the car at the place is judged.
                sim::Entity* truck = sim::CreateVehicle(kTowTruck, {kX, kY + 40.0f, 14.0f});
                sim::LinkTow(truck, car);
                return car;
              },
              "OCCUPANCY_WAIT_RANDOM_OCCUPIED"),
        Waits("towing_parked_car",
              [] {
                sim::Entity* car = CarAtThePlace();
                sim::SetCreatedBy(car, sim::kCreatedParked);
                sim::Entity* trailer = sim::CreateVehicle(435, {kX, kY + 40.0f, 14.0f});
                sim::LinkTow(car, trailer);
                return car;
              },
              "OCCUPANCY_WAIT_PARKED_OCCUPIED"),
        Waits("unknown_creator",
              [] {
                sim::Entity* car = CarAtThePlace();
                // A creator the module does not know must lead to waiting and not to deletion. The
                // line then carries the creator's number, hence the 9 passed as the value of this
                // row.
                sim::SetCreatedBy(car, 9);
                return car;
              },
              "OCCUPANCY_WAIT_UNKNOWN", 9)),
    [](const ::testing::TestParamInfo<OccupancyCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, InteriorCarIgnoresWhatStandsOutsideAtTheSamePlace) {
  sim::Entity* outside = CarAtThePlace();
  // Outdoors a mission car at the place makes the slot wait, so a spawn here proves that the car
  // outside was not considered for the interior slot. The missing probe line shows that it was not
  // even found.
  sim::SetCreatedBy(outside, sim::kCreatedMission);
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 0.0f, 5));
  sim::EnterInterior(5, sim::Vec3{kX + 30.0f, kY, 13.3f});
  Load();
  ASSERT_NE(RunUntilParked(), nullptr);
  EXPECT_EQ(Codes(log_.NewLines(), {"OCCUPANCY_NATIVE_PROBE_VEHICLE"}), Lines{});
  EXPECT_TRUE(sim::IsLive(outside));
}

TEST_F(WorldTest, PlayerStandingOnAnInteriorCarsPlaceMakesItWait) {
  Put("a.ini", CarFile(kInfernus, kX, kY, kZ, 0.0f, 5));
  sim::EnterInterior(5, sim::Vec3{kX + 0.5f, kY - 1.0f, 13.3f});
  Load();
  Lines lines = RunSeconds(1.0f);
  // The player himself blocks the place: he stands about 1.1 m from its centre. One line of its
  // own says so, without the probe and collision lines that other blockers cause.
  EXPECT_EQ(OccupancyLines(lines), Lines{Event("OCCUPANCY_WAIT_PLAYER", "a.ini", kInfernus, 5)});
  EXPECT_EQ(CountOf(kInfernus), 0);
  // Waiting until he has been away: stepping aside is not enough.
  sim::EnterInterior(5, sim::Vec3{kX + 10.0f, kY, 13.3f});
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  // For an interior slot, being outside counts as far even at 10 m. The half second outside
  // therefore arms the slot again, and the car comes at the next entry without a long way round.
  sim::LeaveInterior(sim::Vec3{kX + 10.0f, kY, 13.3f});
  RunSeconds(0.5f);
  sim::EnterInterior(5, sim::Vec3{kX + 10.0f, kY, 13.3f});
  EXPECT_NE(RunUntilParked(), nullptr);
}

// A car that the module itself has parked, still untouched, does not block another configured car.
TEST_F(WorldTest, TwoConfiguredCarsAtOnePlaceBothSpawn) {
  Put("a.ini", CarFile(kInfernus));
  Put("b.ini", CarFile(kInfernus));
  Load();
  Lines lines = RunSeconds(1.0f);
  EXPECT_EQ(CountOf(kInfernus), 2);
  // The second of the two in the table's order sees the first one's car.
  Lines allowed = LinesWithCode(lines, "OCCUPANCY_ALLOW_CONFIGURED_ZEB");
  // Exactly one such line: the first attempt finds the place empty and only the second meets a
  // car. Either file may come second, because the order of the slots in the table is not fixed
  // here.
  ASSERT_EQ(allowed.size(), 1u);
  EXPECT_TRUE(allowed[0] == Event("OCCUPANCY_ALLOW_CONFIGURED_ZEB", "b.ini") ||
              allowed[0] == Event("OCCUPANCY_ALLOW_CONFIGURED_ZEB", "a.ini"))
      << allowed[0];
}

// A parked car the player has used is no untouched parked car: another
// configured car may not be put onto it. Here the player drives car A onto
// the place of car B while B's spawn is held back by the pool guard.
struct UsedCarCase {
  const char* name;
  bool leftThere;  // the player got out beside it
  const char* wait;
};

class UsedCarOnThePlace : public WorldTest, public ::testing::WithParamInterface<UsedCarCase> {};

// The pool guard is used as a brake. It holds back b's car until a's car has been driven onto b's
// place, and once it is lifted b's attempt has to judge a car that the module holds but the player
// has used.
TEST_P(UsedCarOnThePlace, BlocksTheOtherCarsPlaceLikeAnyUsedCar) {
  const UsedCarCase& c = GetParam();
  Put("a.ini", CarFile(kInfernus));
  Put("b.ini", CarFile(kTowTruck, kX + 150.0f, kY));  // 150 m from a's place: a is not taken there
  // On this side the player is 30 m from a's place and 180 m from b's, so a's car spawns while b's
  // is still beyond the 140 m spawn radius.
  Walk(kX - 30.0f, kY);
  Load();
  sim::Entity* a = RunUntilParked();
  ASSERT_NE(a, nullptr);
  sim::SetPlayerVehicle(a);
  RunSeconds(0.2f);
  // With 8 free entries the guard stops new vehicles; 9 would already let them through. It must be
  // set before the move, or b's car could spawn before a's arrives.
  sim::SetFreeVehicleEntries(8);
  Walk(kX + 150.0f, kY + 1.0f);
  if (c.leftThere) {
    sim::SetPlayerVehicle(nullptr);
    // 2.5 m from where the car was left, so that it is the car that blocks the place and not the
    // player.
    Walk(kX + 150.0f, kY + 3.5f);  // beside the place, not on it
  }
  Lines lines = RunSeconds(0.4f);
  // The guard line proves that b's slot was trying to spawn and was stopped by the pool alone.
  // Without it the wait below could have some other cause.
  ASSERT_EQ(LinesWithCode(lines, "VEHICLE_POOL_GUARD").size(), 1u) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "CAR_TAKEN"), Lines{});
  log_.NewLines();

  sim::SetFreeVehicleEntries(20);
  lines = RunSeconds(1.0f);
  // The player, first in the game's list, is passed over without a line.
  EXPECT_EQ(OccupancyLines(lines), (Lines{Event("OCCUPANCY_NATIVE_PROBE_VEHICLE", 1, "b.ini", kTowTruck),
                                          Event("OCCUPANCY_VEHICLE_COLLISION", 4, "b.ini", kTowTruck),
                                          Event(c.wait, 4, "b.ini", kTowTruck)}))
      << Joined(lines);
  EXPECT_EQ(Parked(kTowTruck), nullptr);
  // Only b's slot gives way. a's slot still holds its car, which is neither deleted nor released
  // by the other slot's attempt.
  EXPECT_TRUE(sim::IsLive(a));
  EXPECT_TRUE(ModuleHolds(a));
}

INSTANTIATE_TEST_SUITE_P(
    States, UsedCarOnThePlace,
    ::testing::Values(UsedCarCase{"player_at_the_wheel", false, "OCCUPANCY_WAIT_PARKED_OCCUPIED"},
                      // The module marks the cars it places as the player's.
                      UsedCarCase{"left_there", true, "OCCUPANCY_WAIT_PLAYER_OWNED_PARKED"}),
    [](const ::testing::TestParamInfo<UsedCarCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, FullSearchListRefusesThePlace) {
  // The 96 peds stand 1 cm apart on a line of 0.95 m, all of them at the place. Ordinary peds are
  // ignored one by one, but a full list cannot show whether something else stands there too, so
  // the place must be refused.
  for (int i = 0; i < 96; ++i) sim::CreatePed(kPed, {kX + 0.01f * i, kY, 14.0f});
  Put("a.ini", CarFile(kInfernus));
  Load();
  Lines lines = RunSeconds(1.0f);
  EXPECT_EQ(Codes(lines, {"OCCUPANCY_SCAN_FULL", "SPAWN"}), (Lines{Event("OCCUPANCY_SCAN_FULL", 96)}));
  EXPECT_EQ(CountOf(kInfernus), 0);
}

// ---- Placement --------------------------------------------------------------------------------------------

TEST_F(WorldTest, CarOnASlopeIsAlignedToTheGroundWithAnUpwardNormal) {
  // The ground is 20 m high at the place and rises by 0.5 m for each metre along y. Its upward
  // normal is therefore (0, -0.5, 1) divided by 1.118, or (0, -0.447, 0.894).
  sim::GroundPatch slope{kX - 50.0f, kY - 50.0f, kX + 50.0f, kY + 50.0f, 20.0f, 0.0f, 0.5f};
  // The normal is reported pointing into the ground. The module has to turn it round before
  // aligning the car, or the car would lie on its roof.
  slope.normalDown = true;
  sim::AddGroundPatch(slope);
  // The configured height is 5 m above the slope. The final height checked below is that of the
  // ground plus the car's own, so the car has to be brought down.
  Put("a.ini", CarFile(kInfernus, kX, kY, 25.0f, 0.0f));
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  // The normal (0, -0.5, 1) / |..| is reported pointing down; its z is -894/1000.
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "SLOPE_ALIGN_APPLIED"), Lines{Event("SLOPE_ALIGN_APPLIED", -894)});
  sim::Vec3 up = sim::UpOf(car);
  EXPECT_NEAR(up.x, 0.0f, 1e-5f);
  EXPECT_NEAR(up.y, -0.4472136f, 1e-5f);
  EXPECT_NEAR(up.z, 0.8944272f, 1e-5f);
  EXPECT_NEAR(sim::HeadingOf(car), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(sim::PositionOf(car).z, 20.0f + kCarHeight);
}

struct GroundCase {
  const char* name;
  // Called before the file is loaded, so that the first attempt already meets these conditions.
  std::function<void()> prepare;
  Lines lines;  // the attempt's lines, once per world tick
};

class NoGround : public WorldTest, public ::testing::WithParamInterface<GroundCase> {};

// With no usable ground the attempt is repeated at every world tick, unlike one with a blocked
// place. Each attempt makes a car and has to delete it again, so a leak would show in the count at
// the end.
TEST_P(NoGround, GroundClassCarIsNeverSpawnedAndTheAttemptCarIsDeleted) {
  GetParam().prepare();
  Put("a.ini", CarFile(kInfernus));
  Load();
  RunSeconds(0.5f);
  // Leaves out the first half second with the lines of the start, so that only the steady
  // repetition is compared.
  log_.NewLines();
  Lines lines = RunSeconds(0.2f);
  EXPECT_EQ(LinesOfFile(lines, "a.ini"), GetParam().lines);
  EXPECT_EQ(CountOf(kInfernus), 0);
}

// A miss depends on the model's height as well as on the ground: heights of 0 and of 5.5 m are
// refused even over good ground. The value follows that height in thousandths, so 5.5 gives 5500
// and 0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoGround,
    ::testing::Values(
        GroundCase{"no_ground_below", [] { sim::AddGroundPatch({kX - 5, kY - 5, kX + 5, kY + 5, 0.0f, 0, 0, false}); },
                   {Event("EXTERIOR_LOCAL_GROUND_MISS", 1000)}},
        GroundCase{"zero_height", [] { sim::SetModelHeightAboveRoad(kInfernus, 0.0f); },
                   {Event("EXTERIOR_LOCAL_GROUND_MISS", 0)}},
        GroundCase{"taller_than_five_metres", [] { sim::SetModelHeightAboveRoad(kInfernus, 5.5f); },
                   {Event("EXTERIOR_LOCAL_GROUND_MISS", 5500)}}),
    [](const ::testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, HelicopterKeepsItsConfiguredHeight) {
  Put("a.ini", CarFile(kMaverick, kX, kY, 40.0f));
  Load();
  sim::Entity* heli = RunUntilParked(2.0f, kMaverick);
  ASSERT_NE(heli, nullptr);
  EXPECT_FLOAT_EQ(sim::PositionOf(heli).z, 40.0f);
  // The full list contains no ground or slope line, which shows that the helicopter skips the
  // search for the ground and is not merely put back to its height afterwards.
  EXPECT_EQ(LinesOfFile(log_.NewLines(), "a.ini"),
            (Lines{Event("RELOAD_OK", "a.ini", kMaverick)} + KeptColours(kMaverick) +
             Lines{Event("NATIVE_PARKED_ADDED", 3, "a.ini", kMaverick), Event("SPAWN", 1, "a.ini", kMaverick)}));
}

TEST_F(WorldTest, SpawnWaitsForCollisionAndForTheModel) {
  sim::HoldCollision(true);
  sim::SetModelLoadDelay(1000);
  Put("a.ini", CarFile(kInfernus));
  Load();
  Lines lines = RunSeconds(1.0f);
  // At least two lines within a second: the wait for collision is repeated and does not leave the
  // slot waiting for the player to go away.
  ASSERT_GE(LinesWithCode(lines, "EXTERIOR_COLLISION_WAIT").size(), 2u);
  EXPECT_EQ(LinesWithCode(lines, "EXTERIOR_COLLISION_WAIT").front(), Event("EXTERIOR_COLLISION_WAIT"));
  sim::HoldCollision(false);
  // The model was requested at 180 m, a second ago: it is in memory now.
  ASSERT_NE(RunUntilParked(), nullptr);

  // A model that streams slowly: no car, no line, until it is there.
  Walk(kX + 500.0f, kY);
  RunSeconds(0.2f);
  // The model is still in memory from the first car, so it has to be unloaded for the slow loading
  // to have any effect.
  sim::UnloadModel(kInfernus);
  sim::SetModelLoadDelay(3000);
  Walk(kX + 30.0f, kY);
  log_.NewLines();
  Lines waiting = RunSeconds(1.0f);
  EXPECT_EQ(LinesWithCode(waiting, "SPAWN"), Lines{});
  // The one call belongs to the first car of this test. A second would mean that a vehicle was
  // made before its model was there.
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 1u) << "no vehicle is made for a model not in memory";
  // One of the 3 seconds of loading has already been waited, so 4 more leave enough time for the
  // model and the attempt after it.
  ASSERT_NE(RunUntilParked(4.0f), nullptr);
}

// ---- The vehicle pool -------------------------------------------------------------------------------------

TEST_F(WorldTest, NearlyFullPoolStopsTheSpawnWithAGuardLineAtMostOncePerSecond) {
  sim::SetFreeVehicleEntries(8);
  Put("a.ini", CarFile(kInfernus));
  Load();
  Lines lines;
  for (int second = 0; second < 3; ++second) {
    for (const std::string& line : RunSeconds(1.0f)) lines.push_back(line);
  }
  // Guarded ticks from 0.4 s on; lines at 0.4, 1.4 and 2.4 s.
  EXPECT_EQ(LinesWithCode(lines, "VEHICLE_POOL_GUARD"), Lines(3, Event("VEHICLE_POOL_GUARD", 8)));
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 0u);
  // One more free entry is enough, so the limit lies between 8 and 9. The slot spawns without a
  // trip far away, since the guard only delays it.
  sim::SetFreeVehicleEntries(9);
  EXPECT_NE(RunUntilParked(), nullptr);
}

class BrokenPool : public WorldTest, public ::testing::WithParamInterface<sim::PoolFault> {};

// With 8 free entries a readable pool would stop the spawn, so the car appears here only because
// the count cannot be taken. A fault in the pool must not keep the cars away for good.
TEST_P(BrokenPool, PoolThatCannotBeReadTurnsTheGuardOff) {
  sim::SetFreeVehicleEntries(8);
  sim::BreakVehiclePool(GetParam());
  Put("a.ini", CarFile(kInfernus));
  Load();
  EXPECT_NE(RunUntilParked(), nullptr);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "VEHICLE_POOL_GUARD"), Lines{});
}

// There is no name function here, so GoogleTest numbers the tests from 0 in the order of this
// list.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenPool,
                         ::testing::Values(sim::PoolFault::NoPool, sim::PoolFault::NoByteMap, sim::PoolFault::ZeroSize,
                                           sim::PoolFault::HugeSize));

// ---- Cutscenes and the player ---------------------------------------------------------------------------------

TEST_F(WorldTest, CutscenePausesTheWorldWithOneLineEachWay) {
  sim::SetCutsceneRunning(true);
  Put("a.ini", CarFile(kInfernus));
  Load();
  // The pause is logged once for the two seconds, not at each tick, and nothing else is written
  // although the player is near the place.
  EXPECT_EQ(RunSeconds(2.0f), Lines{"[ZEB] CUTSCENE_SLOT_PAUSE"});
  EXPECT_EQ(Parked(), nullptr);
  sim::SetCutsceneRunning(false);
  Lines lines = RunSeconds(1.0f);
  ASSERT_FALSE(lines.empty());
  // The resume line has to come before those of the spawn, so the world takes up its work only
  // after the pause has been ended in the log.
  EXPECT_EQ(lines.front(), "[ZEB] CUTSCENE_SLOT_RESUME");
  EXPECT_EQ(LinesWithCode(lines, "CUTSCENE_SLOT_RESUME").size(), 1u);
  EXPECT_NE(Parked(), nullptr);
}

TEST_F(WorldTest, WithoutAUsablePlayerPositionNothingHappens) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::WithholdPlayerPosition(true);
  // He is really far away now. If the module worked with the position in spite of its being
  // withheld, the car would be despawned here.
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "no position";
  sim::WithholdPlayerPosition(false);
  // Comparisons with NaN are false, while an infinite distance compares as greater than 160 m. The
  // second would despawn the car, so a position has to be checked for being finite before it is
  // compared with the limits.
  Walk(NAN, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "a position that is not a number";
  Walk(INFINITY, kY);
  EXPECT_EQ(RunSeconds(1.0f), Lines{}) << "a position at infinity";
  EXPECT_TRUE(sim::IsLive(car));
  // An ordinary position is accepted again at once: the car goes in the first frame with it, so
  // the bad ones have left no lasting mark.
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(Run(1), ThenRearmed(Event("DISTANCE_STATE_DESPAWN_FAR")));
}

// Huge values that the file's number reader accepts (beyond the float range
// it falls back to 0 instead): such a place is never near the player.
struct PlaceCase {
  const char* name;
  // Kept as text because they go into the file as they stand, so the module's own number reader is
  // part of what is tested.
  std::string x, y, z, angle;
};

class UnusablePlace : public WorldTest, public ::testing::WithParamInterface<PlaceCase> {};

// Nothing may reach the game for such a place. Besides the silent log, the counters show that
// neither a vehicle nor collision was requested there.
TEST_P(UnusablePlace, IsNeverSpawnedNorPassedToTheGame) {
  const PlaceCase& c = GetParam();
  Walk(kX + 30.0f, kY);
  Put("a.ini", "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=" + c.x + "\r\nY=" + c.y + "\r\nZ=" + c.z + "\r\nAngle=" +
                   c.angle + "\r\nInterior=0\r\n[VEHICLE]\r\nModel=411\r\n");
  Load();
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 0u);
  EXPECT_EQ(sim::CallCount(sim::addr::kRequestCollision), 0u);
}

// In float arithmetic the squares of 1e30 and -3e38 overflow to infinity, so a distance worked out
// from them must still count as far. In the last row only the height is out of range, so x and y
// alone may not decide.
INSTANTIATE_TEST_SUITE_P(
    Values, UnusablePlace,
    ::testing::Values(PlaceCase{"huge_x", "1e30", "-1500.5", "13.3", "0"},
                      PlaceCase{"huge_negative_y", "1200.5", "-3e38", "13.3", "0"},
                      PlaceCase{"huge_z", "1200.5", "-1500.5", "2e5", "0"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// ---- Files and sessions -------------------------------------------------------------------------------------

struct DeletedFileCase {
  const char* name;
  std::function<void(sim::Entity*)> end;  // how the car leaves the slot after its file is gone
  Lines lines;
};

class DeletedFile : public WorldTest, public ::testing::WithParamInterface<DeletedFileCase> {};

// A slot with a car in the world outlives its file. The deletion is first noted as deferred, and
// the slot goes with the next event that ends its hold on the car, leaving a line that names that
// event.
TEST_P(DeletedFile, SlotGoesAtTheNextReleaseWithTheReasonOfIt) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Remove("a.ini");
  // A full second gives the scan of the folder time to notice that the file is gone. The car must
  // stay, since the player may be looking at it.
  EXPECT_EQ(Run(kFramesPerSecond), Lines{Event("CONFIG_DELETE_DEFERRED")});
  EXPECT_TRUE(sim::IsLive(car));
  GetParam().end(car);
  EXPECT_EQ(RunSeconds(0.2f), GetParam().lines);
  // The slot is gone: nothing comes back at the place.
  sim::SetPlayerVehicle(nullptr);
  // Going far away and coming back would arm a waiting slot and make it spawn again, so this trip
  // tells a removed slot from one that only waits.
  Walk(kX + 500.0f, kY);
  RunSeconds(0.4f);
  Walk(kX + 30.0f, kY);
  EXPECT_EQ(RunSeconds(2.0f), Lines{});
  EXPECT_EQ(Parked(), nullptr);
}

// Despawning and destruction write their usual lines first and the removal after them. For a
// deleted car and a stale pointer the removal line takes the place of the usual loss line. No row
// re-arms the slot, because there is no file left to read.
INSTANTIATE_TEST_SUITE_P(
    Ends, DeletedFile,
    ::testing::Values(
        DeletedFileCase{"despawned", [](sim::Entity*) { sim::MovePlayer({kX + 500.0f, kY, 13.3f}); },
                        {Event("DISTANCE_STATE_DESPAWN_FAR"), Event("CONFIG_REMOVED_AFTER_DISTANCE_FAR")}},
        DeletedFileCase{"destroyed", [](sim::Entity* car) { sim::SetHealth(car, 0.0f); },
                        {Event("VEHICLE_DESTROYED"), Event("TRACTOR_WRECK_RELEASE_GTA", 0),
                         Event("CONFIG_REMOVED_AFTER_DESTROYED")}},
        DeletedFileCase{"deleted_by_the_game", [](sim::Entity* car) { sim::DeleteEntity(car); },
                        {Event("CONFIG_REMOVED_AFTER_REFERENCE_LOSS")}},
        DeletedFileCase{"stale_pointer", [](sim::Entity* car) { sim::VanishEntity(car); },
                        {Event("CONFIG_REMOVED_AFTER_INVALID_POINTER")}}),
    [](const ::testing::TestParamInfo<DeletedFileCase>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, DeletedFileOfATakenCarGoesWithTheTakenReason) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  Remove("a.ini");
  EXPECT_EQ(Run(kFramesPerSecond), Lines{Event("CONFIG_DELETE_DEFERRED")});
  sim::SetPlayerVehicle(car);
  EXPECT_EQ(RunSeconds(0.2f), Lines{Event("CAR_ENTERED")});
  // 200 m is beyond the 160 m at which a driven car counts as taken. The slot goes with it, but
  // the car stays with the player.
  Walk(kX + 200.0f, kY);
  EXPECT_EQ(RunSeconds(0.2f), (Lines{Event("CAR_TAKEN"), Event("CONFIG_REMOVED_AFTER_TAKEN")}));
  EXPECT_TRUE(sim::IsLive(car));
}

TEST_F(WorldTest, LoadingASavedGameReloadsTheWorldOnceAndScansAgain) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  sim::BeginLoadingSave();
  // Frames run while the save is loading and must stay silent. They also let the module see that
  // the player is missing, which is how it can later say that he has returned.
  EXPECT_EQ(RunSeconds(0.5f), Lines{});
  sim::FinishLoadingSave(5000);
  Walk(kX + 30.0f, kY);
  // The reload, then in the same frame the scan of the folder.
  EXPECT_EQ(Codes(Run(1), {"player returned after load", "CONFIG_ADDED", "CONFIG_SCAN_DONE", "READY"}),
            (Lines{"[ZEB] player returned after load value=1", Event("CONFIG_ADDED", 1),
                   "[ZEB] CONFIG_SCAN_DONE value=1", "[ZEB] READY slots=1 limit=1000"}));
  sim::Entity* again = RunUntilParked();
  ASSERT_NE(again, nullptr);
  Lines lines = log_.NewLines();
  // The value is 1 and not 2, because the reload builds the slot anew and its count of spawns
  // starts over.
  EXPECT_EQ(LinesWithCode(lines, "SPAWN"), Lines{Event("SPAWN", 1)});
  // Loading also brings a new player character and another clock, and each of these can cause a
  // reload by itself. They must not do so in the frames after the first one.
  EXPECT_EQ(Codes(lines, {"player", "game", "WORLD_RELOAD"}), Lines{}) << "one reload only";
}

TEST_F(WorldTest, NewPlayerCharacterDropsEveryReferenceAndLeavesTheCarsToTheGame) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  // No frame runs between the two calls, so the module never sees the player missing and can
  // notice only that the pointer has changed.
  sim::SetPlayerPresent(false);
  sim::SetPlayerPresent(true);
  Walk(kX + 30.0f, kY);
  EXPECT_EQ(Codes(Run(1), {"player pointer changed", "CONFIG_SCAN_DONE"}),
            (Lines{"[ZEB] player pointer changed value=1", "[ZEB] CONFIG_SCAN_DONE value=1"}));
  EXPECT_TRUE(sim::IsLive(car));
  EXPECT_FALSE(ModuleHolds(car));
  // The rescanned slot finds the old car on its place and waits.
  Lines lines = RunSeconds(1.0f);
  // The old car was dropped and not released to traffic, so it still has its parked creator and
  // the player-owned mark. The new slot has no link to it and treats it as somebody's car.
  EXPECT_EQ(LinesWithCode(lines, "OCCUPANCY_WAIT_PLAYER_OWNED_PARKED"),
            Lines{Event("OCCUPANCY_WAIT_PLAYER_OWNED_PARKED", 4)});
  EXPECT_EQ(CountOf(kInfernus), 1);
}

TEST_F(WorldTest, ClockGoingBackWithTheSamePlayerIsAGameTimerReset) {
  Put("a.ini", CarFile(kInfernus));
  Load();
  EXPECT_EQ(LinesWithCode(RunSeconds(2.0f), "player"), Lines{}) << "the first player causes no reload";
  // Two seconds have already run, so 1000 ms lies in the past. The player stays the same, which
  // leaves the clock as the only sign of a new session.
  sim::SetClock(1000);
  EXPECT_EQ(Codes(Run(1), {"game timer reset", "CONFIG_SCAN_DONE"}),
            (Lines{"[ZEB] game timer reset value=1", "[ZEB] CONFIG_SCAN_DONE value=1"}));
}

// The frame that brings a new session reloads the world: the old session's
// slots are not worked on in it, even with the player far from their places.
struct NewSessionCase {
  const char* name;
  std::function<void()> begin;  // between two frames
  // The cause the module must name. It is written into the first expected line of the frame.
  const char* reload;
  bool carStays;  // the old car is still in the world afterwards
};

class NewSession : public WorldTest, public ::testing::WithParamInterface<NewSessionCase> {};

// The complete list of lines is compared, so a despawn or arming line from an old slot would fail
// even if the car survived. The frame may only drop the old slots, scan the folder and report that
// it is ready.
TEST_P(NewSession, FrameThatDetectsItLeavesTheOldSlotsAlone) {
  const NewSessionCase& c = GetParam();
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  c.begin();
  EXPECT_EQ(Run(1), (Lines{std::string("[ZEB] ") + c.reload + " value=1", Event("CONFIG_ADDED", 1),
                           "[ZEB] CONFIG_SCAN_DONE value=1", "[ZEB] READY slots=1 limit=1000"}));
  EXPECT_EQ(sim::IsLive(car), c.carStays);
  if (c.carStays) EXPECT_FALSE(ModuleHolds(car));
}

// The old car is gone after loading a save, because that replaces the world. In the other two
// cases the world goes on and the car must be left in it, without a reference from the module.
INSTANTIATE_TEST_SUITE_P(
    Ways, NewSession,
    ::testing::Values(
        // The new player character stands at Grove Street, far from the place.
        NewSessionCase{"saved_game_loaded",
                       [] {
                         sim::BeginLoadingSave();
                         // Frames without a player are needed here; without them the change would
                         // look like that of a new player character.
                         sim::RunFrames(10);
                         sim::FinishLoadingSave(5000);
                       },
                       "player returned after load", false},
        NewSessionCase{"new_player_character",
                       [] {
                         sim::SetPlayerPresent(false);
                         sim::SetPlayerPresent(true);
                       },
                       "player pointer changed", true},
        NewSessionCase{"game_timer_reset",
                       [] {
                         // Brings the clock above 500, so that the next line really turns it back.
                         // The player is then put 500 m away, where the old slot would despawn its
                         // car if it were still worked on.
                         sim::RunFrames(kFramesPerSecond);
                         sim::SetClock(500);
                         sim::MovePlayer({kX + 500.0f, kY, 13.3f});
                       },
                       "game timer reset", true}),
    [](const ::testing::TestParamInfo<NewSessionCase>& info) { return std::string(info.param.name); });

// Going from no player to the first one looks much like a return after loading. It must not count
// as one as long as the module has never seen a player before.
TEST_F(WorldTest, FirstPlayerAfterStartUpCausesNoReload) {
  // Start-up: the game's frames run for a while before there is a player.
  sim::SetPlayerPresent(false);
  Put("a.ini", CarFile(kInfernus));
  Load();
  EXPECT_EQ(RunSeconds(1.0f), Lines{});
  sim::SetPlayerPresent(true);
  Walk(kX + 30.0f, kY);
  Lines lines = RunSeconds(2.0f);
  // The two seconds contain the player's first frame and the spawn. No reload line of whatever
  // cause may be among them, while the car itself appears as usual.
  EXPECT_EQ(Codes(lines, {"player", "game timer", "WORLD_RELOAD"}), Lines{}) << Joined(lines);
  EXPECT_NE(Parked(), nullptr);
}

TEST_F(WorldTest, UnloadingLeavesTheCarsToTheGameWithoutRegistrations) {
  sim::Entity* car = SpawnOne();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(sim::UnloadModule(module_));
  // The handle is stale once the module is unloaded, so it is cleared in the fixture.
  module_ = nullptr;
  EXPECT_TRUE(sim::IsLive(car));
  // A registration left behind would outlive the module that made it, and the game would still use
  // it when the car is deleted later.
  EXPECT_TRUE(sim::ReferencesOf(car).empty());
}

}  // namespace
}  // namespace scenario
