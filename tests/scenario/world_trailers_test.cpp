// Trailer chains behind parked cars: hitching with angles, chains that stop,
// trailers placed loose, the game deleting or wrecking trailers, the guard
// against the game's clean-up of towed vehicles, and the chain's end with
// its car.
#include <math.h>
#include <stdlib.h>

#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kLinerunner = 403;  // an articulated truck
constexpr int kArtict1 = 435;     // a semi trailer
constexpr int kArtict2 = 450;
constexpr int kArtict3 = 591;     // a semi trailer that pulls another one
constexpr int kHotdog = 588;      // a car, no trailer
constexpr int kShamal = 519;      // a plane
constexpr float kPiF = 3.14159265f;

struct Link {
  std::string model;
  std::string angle;  // empty: none given
};

std::string WithTrailers(const std::string& car, const std::vector<Link>& links) {
  std::string text = car;
  for (size_t i = 0; i < links.size(); ++i) {
    text += "\r\n[TRAILER_" + std::to_string(i + 1) + "]\r\nTrailer=" + links[i].model + "\r\n";
    if (!links[i].angle.empty()) text += "Angle=" + links[i].angle + "\r\n";
  }
  return text;
}

float Distance(const sim::Vec3& a, const sim::Vec3& b) {
  return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Difference of two headings in degrees, within -180..180.
float DegreesBetween(float from, float to) {
  float d = (to - from) * 180.0f / kPiF;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// The value of an event line ("... value=N").
int ValueOf(const std::string& line) { return atoi(line.substr(line.rfind("value=") + 6).c_str()); }

Lines WithPrefix(const Lines& lines, const std::string& prefix) {
  Lines matching;
  for (const std::string& line : lines) {
    if (line.compare(0, 6 + prefix.size(), "[ZEB] " + prefix) == 0) matching.push_back(line);
  }
  return matching;
}

class Trailers : public WorldTest {
 protected:
  // Loads a.ini (the truck with its chain) and waits for the truck.
  sim::Entity* SpawnChain(const std::vector<Link>& links, int truck = kLinerunner) {
    Put("a.ini", WithTrailers(CarFile(truck), links));
    Load();
    sim::Entity* car = RunUntilParked(2.0f, truck);
    // The spawn's lines: those after the reading of the file.
    lines_ = LinesOfFile(log_.NewLines(), "a.ini");
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!LinesWithCode({lines_[i]}, "RELOAD_OK").empty()) {
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(i) + 1);
        break;
      }
    }
    return car;
  }
  static std::vector<sim::Entity*> OfModel(int model) {
    std::vector<sim::Entity*> found;
    for (sim::Entity* vehicle : sim::LiveVehicles()) {
      if (sim::ModelOf(vehicle) == model) found.push_back(vehicle);
    }
    return found;
  }
  static sim::Entity* One(int model) {
    std::vector<sim::Entity*> found = OfModel(model);
    return found.size() == 1 ? found[0] : nullptr;
  }
  // No vehicle keeps a registration of the module.
  void ExpectNothingHeld() {
    for (sim::Entity* vehicle : sim::LiveVehicles()) EXPECT_FALSE(ModuleHolds(vehicle)) << sim::ModelOf(vehicle);
  }
  Lines lines_;
};

// A truck pulling two trailers at angles: each trailer's heading is the one
// in front plus its angle, its coupling sits on the tow bar in front, and the
// chain is guarded.
TEST_F(Trailers, ChainOfTwoIsHitchedWithItsAngles) {
  sim::Entity* truck = SpawnChain({{"591", "15"}, {"artict1", "-10"}});
  ASSERT_NE(truck, nullptr);
  sim::Entity* first = One(kArtict3);
  sim::Entity* second = One(kArtict1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(sim::TowedBy(first), truck);
  EXPECT_EQ(sim::Towing(truck), first);
  EXPECT_EQ(sim::TowedBy(second), first);
  EXPECT_EQ(sim::Towing(first), second);
  EXPECT_NEAR(DegreesBetween(sim::HeadingOf(truck), sim::HeadingOf(first)), 15.0f, 0.01f);
  EXPECT_NEAR(DegreesBetween(sim::HeadingOf(first), sim::HeadingOf(second)), -10.0f, 0.01f);
  sim::Vec3 bar, coupling;
  ASSERT_TRUE(sim::TowBarPoint(truck, false, &bar));
  ASSERT_TRUE(sim::CouplingPoint(first, &coupling));
  EXPECT_LT(Distance(bar, coupling), 0.01f);
  ASSERT_TRUE(sim::TowBarPoint(first, true, &bar));
  ASSERT_TRUE(sim::CouplingPoint(second, &coupling));
  EXPECT_LT(Distance(bar, coupling), 0.01f);
  for (sim::Entity* trailer : {first, second}) {
    EXPECT_TRUE(sim::InWorld(trailer));
    EXPECT_EQ(sim::CreatedBy(trailer), sim::kCreatedParked);
    EXPECT_TRUE(ModuleHolds(trailer));
  }
  // The truck's tow bar is a node of its frame: the chain was built on the
  // frame of the placed truck, so the game's next frame, which brings every
  // frame up to date, still finds the first coupling on it.
  sim::RunFrame();
  ASSERT_TRUE(sim::TowBarPoint(truck, false, &bar));
  ASSERT_TRUE(sim::CouplingPoint(first, &coupling));
  EXPECT_LT(Distance(bar, coupling), 0.01f);

  Lines chain = WithPrefix(lines_, "TRAILER_") + WithPrefix(lines_, "ARTICT3_");
  Lines angles = WithPrefix(lines_, "TRAILER_ANGLE_APPLIED_MDEG");
  ASSERT_EQ(angles.size(), 2u);
  EXPECT_NEAR(ValueOf(angles[0]), 15000, 1);
  EXPECT_NEAR(ValueOf(angles[1]), -10000, 1);
  Lines expected = {Event("TRAILER_LINK_POINTERS_OK", 1, "a.ini", kArtict3),
                    angles[0],
                    Event("ARTICT3_RW_FRAME_SYNC", 1, "a.ini", kArtict3),
                    Event("TRAILER_CREATED", 1, "a.ini", kArtict3),
                    Event("TRAILER_LINK_POINTERS_OK", 2, "a.ini", kArtict1),
                    angles[1],
                    Event("TRAILER_CREATED", 2, "a.ini", kArtict1),
                    Event("TRAILER_CHAIN_READY", 2, "a.ini", kLinerunner),
                    Event("TRAILER_GUARD_TRACKED", 2, "a.ini", kLinerunner),
                    Event("SPAWN", 1, "a.ini", kLinerunner)};
  Lines tail(lines_.end() - static_cast<long>(expected.size()), lines_.end());
  EXPECT_EQ(tail, expected);
}

// A trailer without an angle stands straight behind the vehicle in front of
// it, which for the second trailer is the first, turned by its own angle:
// hitched (its coupling on the first's tow bar) or loose (the attach refused).
TEST_F(Trailers, TrailerWithoutAngleStandsStraightBehindAnAngledOne) {
  for (bool loose : {false, true}) {
    SCOPED_TRACE(loose ? "loose" : "hitched");
    TearDown();
    SetUp();
    if (loose) sim::RemoveModelOperation(kArtict1, 0xF4);
    sim::Entity* truck = SpawnChain({{"591", "25"}, {"435", ""}});
    ASSERT_NE(truck, nullptr);
    sim::Entity* first = One(kArtict3);
    sim::Entity* second = One(kArtict1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(DegreesBetween(sim::HeadingOf(truck), sim::HeadingOf(first)), 25.0f, 0.01f);
    EXPECT_NEAR(DegreesBetween(sim::HeadingOf(first), sim::HeadingOf(second)), 0.0f, 0.01f);
    EXPECT_EQ(sim::TowedBy(second), loose ? nullptr : first);
    sim::Vec3 bar, coupling;
    ASSERT_TRUE(sim::TowBarPoint(first, true, &bar));
    ASSERT_TRUE(sim::CouplingPoint(second, &coupling));
    if (!loose) {
      EXPECT_LT(Distance(bar, coupling), 0.01f);
    } else {
      // Behind the first along its own axis: the coupling lies on the line
      // through the first trailer's tow bar along its heading.
      const float heading = sim::HeadingOf(first);
      const float side = (coupling.x - bar.x) * cosf(heading) + (coupling.y - bar.y) * sinf(heading);
      EXPECT_NEAR(side, 0.0f, 0.01f);
      EXPECT_EQ(WithPrefix(lines_, "TRAILER_LOOSE_CREATED"), Lines{Event("TRAILER_LOOSE_CREATED", 2, "a.ini", kArtict1)});
    }
  }
}

// A chain of three whose second model is not in memory: the truck waits,
// without a line and without loading anything, until the model has streamed
// in, then stands with all three.
TEST_F(Trailers, SpawnWaitsForATrailerWhoseModelIsNotLoaded) {
  sim::HoldModelLoading(kArtict1, true);
  EXPECT_EQ(SpawnChain({{"591", ""}, {"435", ""}, {"450", ""}}), nullptr);
  EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 0u);
  EXPECT_EQ(sim::TotalSyncLoads().calls, 0u);
  EXPECT_EQ(WithPrefix(lines_, "TRAILER_"), Lines{});
  sim::HoldModelLoading(kArtict1, false);
  sim::Entity* truck = RunUntilParked(1.0f, kLinerunner);
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(OfModel(kArtict3).size(), 1u);
  EXPECT_EQ(OfModel(kArtict1).size(), 1u);
  EXPECT_EQ(OfModel(kArtict2).size(), 1u);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "TRAILER_MODEL_NOT_READY"), Lines{});
}

// A tow-bar displacement above 6 m cancels the angle: the trailer keeps the
// pose of the attach.
TEST_F(Trailers, AngleThatWouldMoveTheTowBarMoreThanSixMetresIsSkipped) {
  sim::Entity* truck = SpawnChain({{"435", "90"}});
  ASSERT_NE(truck, nullptr);
  sim::Entity* trailer = One(kArtict1);
  ASSERT_NE(trailer, nullptr);
  EXPECT_NEAR(DegreesBetween(sim::HeadingOf(truck), sim::HeadingOf(trailer)), 0.0f, 0.01f);
  EXPECT_EQ(sim::TowedBy(trailer), truck);
  EXPECT_EQ(WithPrefix(lines_, "TRAILER_ANGLE"), Lines{Event("TRAILER_ANGLE_SKIP_DISPLACEMENT", 1, "a.ini", kArtict1)});
}

// Trailers that cannot be hitched stand loose right behind the vehicle in
// front, on the ground, with the car's heading; the chain ends there.
struct LooseCase {
  const char* name;
  std::function<void()> setUp;
  Lines lines;          // the TRAILER_ lines up to the loose one
  float behind;         // how far the trailer's origin stands behind the truck's
};

class LooseTrailer : public Trailers, public ::testing::WithParamInterface<LooseCase> {};

TEST_P(LooseTrailer, StandsBehindOnTheGroundAndEndsTheChain) {
  const LooseCase& c = GetParam();
  c.setUp();
  sim::Entity* truck = SpawnChain({{"435", "20"}, {"450", ""}});
  ASSERT_NE(truck, nullptr);
  sim::Entity* trailer = One(kArtict1);
  ASSERT_NE(trailer, nullptr);
  EXPECT_TRUE(OfModel(kArtict2).empty());
  EXPECT_EQ(sim::TowedBy(trailer), nullptr);
  EXPECT_EQ(sim::Towing(truck), nullptr);
  EXPECT_TRUE(sim::InWorld(trailer));
  EXPECT_TRUE(ModuleHolds(trailer));
  EXPECT_NEAR(DegreesBetween(sim::HeadingOf(truck), sim::HeadingOf(trailer)), 0.0f, 0.01f);
  sim::Vec3 at = sim::PositionOf(trailer), car = sim::PositionOf(truck);
  // Heading 90: forward is -x, so behind is +x.
  EXPECT_NEAR(at.x - car.x, c.behind, 0.01f);
  EXPECT_NEAR(at.y, car.y, 0.01f);
  EXPECT_NEAR(at.z, kGround + 1.5f, 0.01f);  // the trailer's height above its base
  Lines trailerLines = WithPrefix(lines_, "TRAILER_");
  EXPECT_EQ(Lines(trailerLines.begin(), trailerLines.end() - 2), c.lines);
  EXPECT_EQ(Lines(trailerLines.end() - 2, trailerLines.end()),
            (Lines{Event("TRAILER_LOOSE_CREATED", 1, "a.ini", kArtict1), Event("TRAILER_CHAIN_STOP", 0, "a.ini", kLinerunner)}));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LooseTrailer,
    ::testing::Values(
        // No coupling point: the trailer cannot reach the tow bar; placed by
        // the collision boxes, 2.5 + 5.5 m behind.
        LooseCase{"no_coupling_point", [] { sim::RemoveModelOperation(kArtict1, 0xEC); },
                  {Event("TRAILER_NO_HITCH", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_WORLD_FAIL", 0, "a.ini", kArtict1),
                   Event("TRAILER_COL_DISTANCE_CM", 800, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_FALLBACK", 0, "a.ini", kArtict1)},
                  8.0f},
        // The attach is refused: the coupling is put on the truck's rear.
        LooseCase{"attach_refused", [] { sim::RemoveModelOperation(kArtict1, 0xF4); },
                  {Event("TRAILER_SET_TOW_LINK_FAILED", 1, "a.ini", kArtict1),
                   Event("TRAILER_HITCH_WORLD_OK", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_LOCAL_CM", 450, "a.ini", kArtict1),
                   Event("TRAILER_COL_GAP_CM", -100, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_ALIGNED", 1, "a.ini", kArtict1)},
                  7.0f},
        // The truck offers no tow bar.
        LooseCase{"truck_without_tow_bar", [] { sim::RemoveModelOperation(kLinerunner, 0xF0); },
                  {Event("TRAILER_NATIVE_PAIR_REJECT", 1, "a.ini", kArtict1),
                   Event("TRAILER_HITCH_WORLD_OK", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_LOCAL_CM", 450, "a.ini", kArtict1),
                   Event("TRAILER_COL_GAP_CM", -100, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_ALIGNED", 1, "a.ini", kArtict1)},
                  7.0f},
        // Collision boxes that cannot be used (not a number, inverted,
        // kilometres long): the default gap of 6 m.
        LooseCase{"truck_box_not_a_number",
                  [] {
                    sim::RemoveModelOperation(kArtict1, 0xEC);
                    sim::SetModelBoxY(kLinerunner, NAN, NAN);
                  },
                  {Event("TRAILER_NO_HITCH", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_WORLD_FAIL", 0, "a.ini", kArtict1),
                   Event("TRAILER_COL_DISTANCE_CM", 600, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_FALLBACK", 0, "a.ini", kArtict1)},
                  6.0f},
        LooseCase{"truck_box_inverted",
                  [] {
                    sim::RemoveModelOperation(kArtict1, 0xEC);
                    sim::SetModelBoxY(kLinerunner, 2.5f, -2.5f);
                  },
                  {Event("TRAILER_NO_HITCH", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_WORLD_FAIL", 0, "a.ini", kArtict1),
                   Event("TRAILER_COL_DISTANCE_CM", 600, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_FALLBACK", 0, "a.ini", kArtict1)},
                  6.0f},
        LooseCase{"trailer_box_kilometres_long",
                  [] {
                    sim::RemoveModelOperation(kArtict1, 0xEC);
                    sim::SetModelBoxY(kArtict1, -3000.0f, 3000.0f);
                  },
                  {Event("TRAILER_NO_HITCH", 1, "a.ini", kArtict1), Event("TRAILER_HITCH_WORLD_FAIL", 0, "a.ini", kArtict1),
                   Event("TRAILER_COL_DISTANCE_CM", 600, "a.ini", kArtict1),
                   Event("TRAILER_LOOSE_HITCH_FALLBACK", 0, "a.ini", kArtict1)},
                  6.0f}),
    [](const ::testing::TestParamInfo<LooseCase>& info) { return std::string(info.param.name); });

// The game deletes or wrecks a trailer: the car stays spawned, the trailer
// is forgotten (a wreck handed to the game).
TEST_F(Trailers, TrailerDeletedOrWreckedByTheGameLeavesTheCarSpawned) {
  for (bool wreck : {false, true}) {
    SCOPED_TRACE(wreck ? "wrecked" : "deleted");
    TearDown();
    SetUp();
    sim::Entity* truck = SpawnChain({{"435", ""}});
    ASSERT_NE(truck, nullptr);
    sim::Entity* trailer = One(kArtict1);
    ASSERT_NE(trailer, nullptr);
    if (wreck) {
      sim::SetHealth(trailer, 0.0f);
    } else {
      sim::DeleteEntity(trailer);
    }
    Lines lines = LinesOfFile(RunSeconds(0.5f), "a.ini");
    EXPECT_EQ(Parked(kLinerunner), truck);
    EXPECT_EQ(WithPrefix(lines, "TRAILER_"),
              wreck ? Lines{Event("TRAILER_WRECK_RELEASE_GTA", 1, "a.ini", kArtict1)} : Lines{});
    if (wreck) EXPECT_EQ(sim::CreatedBy(trailer), sim::kCreatedRandom);
    // Despawn later deletes only what is left.
    Walk(kX + 500.0f, kY);
    RunSeconds(0.5f);
    EXPECT_EQ(Parked(kLinerunner), nullptr);
  }
}

// The game's clean-up of the pool's vehicles passes over the trailers of a
// guarded, intact chain and logs each position once; trailers behind a
// broken link are handed to the clean-up again. The player is in a shop far
// from the door, so the chain outside is off screen and out of range; a
// driver waits in the truck, so that the game keeps the truck itself.
TEST_F(Trailers, GuardKeepsTheCleanUpOffAnIntactChainOnly) {
  sim::Entity* truck = SpawnChain({{"591", ""}, {"435", ""}});
  ASSERT_NE(truck, nullptr);
  sim::Entity* first = One(kArtict3);
  sim::Entity* second = One(kArtict1);
  sim::SetDriver(truck, sim::CreatePed(kPed, sim::PositionOf(truck)));
  sim::SetGameCleanup(true);
  sim::EnterInterior(1, sim::Vec3{kX - 400.0f, kY, 1013.3f});
  Lines lines = LinesOfFile(RunSeconds(1.0f), "a.ini");
  EXPECT_EQ(WithPrefix(lines, "TRAILER_GUARD"), (Lines{Event("TRAILER_GUARD_NATIVE_SKIP", 1, "a.ini", kLinerunner),
                                                        Event("TRAILER_GUARD_NATIVE_SKIP", 2, "a.ini", kLinerunner)}));
  EXPECT_TRUE(sim::IsLive(first));
  EXPECT_TRUE(sim::IsLive(second));
  EXPECT_EQ(Parked(kLinerunner), truck);

  // The second trailer lets go of the first: the chain is broken there.
  uint32_t removeCalls = sim::CallCount(sim::addr::kPossiblyRemoveVehicle);
  sim::UnlinkTow(second);
  RunSeconds(0.2f);
  EXPECT_GT(sim::CallCount(sim::addr::kPossiblyRemoveVehicle), removeCalls);
  EXPECT_TRUE(sim::IsLive(first));    // still guarded
  EXPECT_FALSE(sim::IsLive(second));  // removed by the game
  EXPECT_EQ(Parked(kLinerunner), truck);
  EXPECT_TRUE(WithPrefix(LinesOfFile(log_.NewLines(), "a.ini"), "TRAILER_GUARD").empty());
}

// The player backs his own truck up to the trailer a parked car has loose
// behind it; the trailer hitches itself to his tow bar. When the parked car
// is removed, the trailer stays his: handed to the game with its link, both
// while he tows it and once he has left it standing near him.
TEST_F(Trailers, PlayersTruckKeepsASlotTrailerItPickedUp) {
  for (bool unhitched : {false, true}) {
    SCOPED_TRACE(unhitched ? "left standing near him" : "towed away");
    TearDown();
    SetUp();
    sim::Entity* car = SpawnChain({{"435", ""}}, kHotdog);
    ASSERT_NE(car, nullptr);
    sim::Entity* trailer = One(kArtict1);
    ASSERT_NE(trailer, nullptr);
    ASSERT_EQ(sim::TowedBy(trailer), nullptr);

    sim::Vec3 coupling;
    ASSERT_TRUE(sim::CouplingPoint(trailer, &coupling));
    sim::Entity* truck = sim::CreateVehicle(kLinerunner, sim::Vec3{kX + 40.0f, kY, 14.0f});
    sim::SetPlayerVehicle(truck);
    // The truck's tow bar is 1 m behind its middle; it faces +y.
    Walk(coupling.x, coupling.y + 1.0f, coupling.z);
    RunSeconds(0.2f);
    ASSERT_EQ(sim::TowedBy(trailer), truck) << "the trailer hitches itself to the tow bar";
    ASSERT_EQ(Parked(kHotdog), car);

    Walk(kX + 400.0f, kY);
    if (unhitched) {
      // Unhitched and driven on a little, lest it hitch itself again.
      sim::UnlinkTow(trailer);
      Walk(kX + 400.0f, kY + 10.0f);
    }
    Lines lines = LinesOfFile(RunSeconds(0.5f), "a.ini");
    EXPECT_EQ(LinesWithCode(lines, "DISTANCE_STATE_DESPAWN_FAR"), Lines{Event("DISTANCE_STATE_DESPAWN_FAR", "a.ini", kHotdog)});
    EXPECT_FALSE(sim::IsLive(car)) << "the parked car itself is removed";
    ASSERT_TRUE(sim::IsLive(trailer));
    EXPECT_EQ(sim::TowedBy(trailer), unhitched ? nullptr : truck);
    EXPECT_EQ(sim::CreatedBy(trailer), sim::kCreatedRandom);
    EXPECT_FALSE(ModuleHolds(trailer));
    EXPECT_TRUE(sim::InWorld(trailer));
  }
}

// Despawn deletes the car and its trailers; a wrecked car hands its trailers
// to the game; a new game session drops every reference.
TEST_F(Trailers, ChainEndsWithItsCarAndLeavesNothingRegistered) {
  struct Case {
    const char* name;
    std::function<void(sim::Entity*)> end;
    bool trailersStay;
  };
  const Case cases[] = {
      {"despawn", [](sim::Entity*) { Walk(kX + 500.0f, kY); }, false},
      {"car_wrecked", [](sim::Entity* truck) { sim::SetHealth(truck, 0.0f); }, true},
      {"new_session",
       [](sim::Entity*) {
         sim::BeginLoadingSave();
         sim::FinishLoadingSave(5000);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    sim::Entity* truck = SpawnChain({{"591", ""}, {"435", ""}});
    ASSERT_NE(truck, nullptr);
    sim::Entity* first = One(kArtict3);
    sim::Entity* second = One(kArtict1);
    c.end(truck);
    RunSeconds(0.5f);
    if (c.trailersStay) {
      ASSERT_TRUE(sim::IsLive(first));
      ASSERT_TRUE(sim::IsLive(second));
      EXPECT_EQ(sim::CreatedBy(first), sim::kCreatedRandom);
      EXPECT_EQ(sim::CreatedBy(second), sim::kCreatedRandom);
      // Only the guard record still holds the intact chain of trailers.
    } else {
      EXPECT_TRUE(OfModel(kArtict3).empty());
      EXPECT_TRUE(OfModel(kArtict1).empty());
      ExpectNothingHeld();
    }
  }
}

// Input the chain cannot use: the reader drops trailers that are cars or
// aircraft; ten trailers that never load stop the chain at once; a trailer
// the game deletes in the same frame as its car.
TEST_F(Trailers, UnusableInputNeverBreaksTheSpawn) {
  {
    SCOPED_TRACE("car and plane as trailers");
    sim::Entity* truck = SpawnChain({{std::to_string(kHotdog), ""}, {std::to_string(kShamal), ""}});
    ASSERT_NE(truck, nullptr);
    EXPECT_TRUE(OfModel(kHotdog).empty());
    EXPECT_TRUE(WithPrefix(lines_, "TRAILER_C").empty());
  }
  {
    SCOPED_TRACE("ten trailers that never load: the truck waits for them");
    TearDown();
    SetUp();
    sim::HoldModelLoading(kArtict1, true);
    EXPECT_EQ(SpawnChain(std::vector<Link>(10, Link{"435", "5"})), nullptr);
    EXPECT_EQ(WithPrefix(lines_, "TRAILER_"), Lines{});
    EXPECT_EQ(sim::CallCount(sim::addr::kNewVehicleForModel), 0u);
  }
  {
    SCOPED_TRACE("car and trailer deleted in one frame");
    TearDown();
    SetUp();
    sim::Entity* truck = SpawnChain({{"591", ""}, {"435", ""}});
    ASSERT_NE(truck, nullptr);
    sim::Entity* second = One(kArtict1);
    sim::DeleteEntity(One(kArtict3));
    sim::DeleteEntity(truck);
    RunSeconds(0.5f);
    EXPECT_EQ(Parked(kLinerunner), nullptr);
    // What is left goes to the game.
    ASSERT_TRUE(sim::IsLive(second));
    EXPECT_EQ(sim::CreatedBy(second), sim::kCreatedRandom);
  }
}

// The guard table holds 512 chains: the 513th chain in the world is not
// guarded. Records whose vehicles are gone are used again: after every chain
// was despawned, the next visit guards 512 chains again.
TEST_F(Trailers, GuardTableHoldsFiveHundredTwelveChainsAndReusesTheirRecords) {
  sim::SetVehiclePoolSize(1100);
  // Trucks heading north (trailers behind, to the south) on a 6 m by 16 m
  // grid within 135 m of the player.
  std::vector<std::pair<float, float>> places;
  for (float dy = -128.0f; dy <= 128.0f; dy += 16.0f) {
    for (float dx = -132.0f; dx <= 132.0f; dx += 6.0f) {
      if (sqrtf(dx * dx + dy * dy) <= 135.0f && sqrtf(dx * dx + dy * dy) > 8.0f) {
        places.emplace_back(dx, dy);
      }
    }
  }
  ASSERT_GE(places.size(), 513u);
  for (int i = 0; i < 513; ++i) {
    char name[16];
    snprintf(name, sizeof name, "%03d.ini", i % 999 + 1);
    Put(name, WithTrailers(CarFile(kLinerunner, kX + places[i].first, kY + places[i].second, kZ, 0.0f), {{"435", ""}}));
  }
  Walk(kX, kY);
  Load();
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
    Lines lines = RunSeconds(3.0f);
    EXPECT_EQ(OfModel(kLinerunner).size(), 513u);
    EXPECT_EQ(OfModel(kArtict1).size(), 513u);
    EXPECT_EQ(WithPrefix(lines, "TRAILER_GUARD_TRACKED").size(), 512u);
    Lines full = WithPrefix(lines, "TRAILER_GUARD_REGISTRY_FULL");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(ValueOf(full[0]), 1);
    Walk(kX + 1000.0f, kY);
    RunSeconds(1.0f);
    EXPECT_TRUE(OfModel(kLinerunner).empty());
    Walk(kX, kY);
  }
}

}  // namespace
}  // namespace scenario
