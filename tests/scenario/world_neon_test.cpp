// Neon underglow: four coloured ground shadows under each neon car, queued
// every frame into the game's shadow store, nearest cars first.
#include <math.h>

#include <algorithm>

#include "sim/effects.h"
#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kNrg500 = 522;  // a bike: too narrow for the glow

// The tuning section is appended as text, and the neon colour is written as red, green, blue. The
// default "255,0,128" is what the first test expects back in the shadows as red 255, green 0 and
// blue 128.
std::string NeonCar(int model = kInfernus, float x = kX, float y = kY, const std::string& neon = "255,0,128") {
  return CarFile(model, x, y) + "\r\n[TUNING]\r\nNeon=" + neon + "\r\n";
}

// The shadows of the last frame that lie within 4 m of the vehicle.
std::vector<sim::Shadow> ShadowsAround(const sim::Entity* vehicle) {
  std::vector<sim::Shadow> around;
  sim::Vec3 at = sim::PositionOf(vehicle);
  for (const sim::Shadow& shadow : sim::RenderedShadows()) {
    // Only the horizontal distance counts. The farthest shadow centre of a car lies 2.44 m from
    // its position, so 4 m takes in its whole set, while cars parked 20 m apart cannot claim each
    // other's shadows.
    if (hypotf(shadow.position.x - at.x, shadow.position.y - at.y) < 4.0f) around.push_back(shadow);
  }
  return around;
}

class Neon : public WorldTest {};

TEST_F(Neon, OneCarGlowsWithFourShadowsAroundItsBody) {
  Put("a.ini", NeonCar());
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  // The events may fall before the car is returned or in the two frames after it, so both
  // stretches of the log are joined first. Comparing with a one-line list then also proves that an
  // event was not written twice.
  Lines lines = log_.NewLines();
  lines.push_back("");
  for (const std::string& line : Run(2)) lines.push_back(line);
  EXPECT_EQ(LinesWithCode(lines, "NEON_TRACKED"), Lines{Event("NEON_TRACKED", 255)});
  // The fields of this line carry numbers of the store: model= holds its capacity, 48 here, and
  // interior= the shadows already stored when it was measured. ShadowsStoredBeforeTheFrameAreKept
  // shows the second one as 10.
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_CAPACITY"), Lines{"[ZEB] NEON_SHADOW_CAPACITY model=48 interior=0 value=8"});
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_QUEUED"), Lines{"[ZEB] NEON_SHADOW_QUEUED model=411 value=255"});

  // The simulated car's box: x from -1.0 to 1.0, y from -2.5 to 2.5.
  const std::vector<sim::Shadow>& shadows = sim::RenderedShadows();
  // This has to be an ASSERT, because the loop below indexes four entries.
  ASSERT_EQ(shadows.size(), 4u);
  const float h = sim::HeadingOf(car);
  // The car's right and forward directions on the ground. At heading 0 they are (1, 0) and (0, 1),
  // so an offset a moves along x and an offset b along y.
  const float rx = cosf(h), ry = sinf(h), fx = -sinf(h), fy = cosf(h);
  const sim::Vec3 p = sim::PositionOf(car);
  // Half lengths of the glow, taken from the half sizes of the box: l = 1.4 * 1.15 = 1.61 for the
  // two sides and w = 1.4 * 0.75 = 1.05 for front and back.
  const float l = 1.4f * (2.5f - 1.35f), w = 1.4f * (1.0f - 0.25f);
  struct Expected {
    const char* name;
    float a, b, frontX, frontY, sideX, sideY;
  };
  // The order matters, since entry i is compared with the i-th shadow of the store. At heading 0
  // the left shadow lies at x - 0.96 with front (-0.5, 0) and side (0, -1.61). Front and back are
  // not mirror images: 2.44 m ahead but 2.34 m behind.
  const Expected expected[] = {
      {"left", -0.96f, 0.0f, -0.5f * rx, -0.5f * ry, -l * fx, -l * fy},
      {"right", 0.96f, 0.0f, 0.5f * rx, 0.5f * ry, -l * fx, -l * fy},
      {"front", 0.0f, 2.44f, 0.5f * fx, 0.5f * fy, -w * rx, -w * ry},
      {"back", 0.0f, -2.34f, -0.5f * fx, -0.5f * fy, -w * rx, -w * ry},
  };
  for (size_t i = 0; i < 4; ++i) {
    const Expected& e = expected[i];
    const sim::Shadow& s = shadows[i];
    SCOPED_TRACE(e.name);
    // Positions and directions go through sine and cosine and get a tolerance, while values that
    // are merely handed on are compared exactly below.
    EXPECT_NEAR(s.position.x, p.x + e.a * rx + e.b * fx, 1e-3);
    EXPECT_NEAR(s.position.y, p.y + e.a * ry + e.b * fy, 1e-3);
    EXPECT_FLOAT_EQ(s.position.z, p.z);
    EXPECT_NEAR(s.frontX, e.frontX, 1e-4);
    EXPECT_NEAR(s.frontY, e.frontY, 1e-4);
    EXPECT_NEAR(s.sideX, e.sideX, 1e-4);
    EXPECT_NEAR(s.sideY, e.sideY, 1e-4);
    // Type 2 tells neon from other shadows throughout these tests; the game's own shadows have
    // type 1.
    EXPECT_EQ(s.type, 2u);
    EXPECT_EQ(s.texture, sim::HeadLightsTexture2());
    EXPECT_EQ(s.intensity, 255u);
    EXPECT_EQ(s.red, 255u);
    EXPECT_EQ(s.green, 0u);
    EXPECT_EQ(s.blue, 128u);
    EXPECT_EQ(s.zDistance, 2.0f);
    EXPECT_EQ(s.drawOnWater, 0u);
    EXPECT_EQ(s.scale, 1.0f);
    EXPECT_EQ(s.realtimeShadow, 0u);
    EXPECT_EQ(s.drawOnBuildings, 1u);
  }
  // Every frame again, the capacity measured once.
  EXPECT_EQ(LinesWithCode(Run(10), "NEON_SHADOW_CAPACITY"), Lines{});
  // Still four after ten more frames: the shadows are queued anew for a frame and do not pile up.
  EXPECT_EQ(sim::RenderedShadows().size(), 4u);
}

TEST_F(Neon, NearestCarsFirstWhenTheStoreHasRoomForFewer) {
  // Half the places for the game and room for three cars.
  sim::SetShadowStoreCapacity(2 * 3 * 4);
  // Deliberately out of order, so that file order and distance give different winners: by file the
  // first three would be 50, 10 and 70. From the player, 20 m to the north, the farthest car is
  // about 92.2 m away, which is within the 100 m limit, so only the lack of places can keep a car
  // dark.
  const float offsets[] = {50.0f, 10.0f, 70.0f, 30.0f, 90.0f};
  for (int i = 0; i < 5; ++i) Put(std::string(1, static_cast<char>('a' + i)) + ".ini", NeonCar(kInfernus, kX + offsets[i]));
  Walk(kX, kY + 20.0f);
  Load();
  RunSeconds(3.0f);
  ASSERT_EQ(CountOf(kInfernus), 5);
  Run(1);
  std::vector<float> lit;
  for (sim::Entity* car : sim::LiveVehicles()) {
    // A car counts as lit with any shadow near it; the total of 12 below then rules out cars that
    // got only part of their four.
    if (!ShadowsAround(car).empty()) lit.push_back(sim::PositionOf(car).x - kX);
  }
  // Sorted because the order of the live vehicles has no bearing on which cars are lit.
  std::sort(lit.begin(), lit.end());
  EXPECT_EQ(lit, (std::vector<float>{10.0f, 30.0f, 50.0f}));
  EXPECT_EQ(sim::RenderedShadows().size(), 12u);
}

TEST_F(Neon, CarsThatCannotGlowGetNoShadowsUntilTheyCanAgain) {
  // A change must darken a glowing car and its undo must bring the glow back, so that the next
  // case starts from a lit car again.
  struct Case {
    const char* name;
    std::function<void(sim::Entity*)> change, undo;
  };
  // Turning the car over twice puts it back on its wheels, so that case uses one call for both
  // directions. The distance case goes just past the limit, to 100.5 m, and returns to 30 m.
  const Case cases[] = {
      {"on its roof", [](sim::Entity* car) { sim::TurnOver(car); }, [](sim::Entity* car) { sim::TurnOver(car); }},
      {"wrecked (no health)", [](sim::Entity* car) { sim::SetHealth(car, 0.0f); },
       [](sim::Entity* car) { sim::SetHealth(car, 1000.0f); }},
      {"more than 100 m from the player", [](sim::Entity*) { Walk(kX + 100.5f, kY); },
       [](sim::Entity*) { Walk(kX + 30.0f, kY); }},
  };
  Put("a.ini", NeonCar());
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  Run(1);
  ASSERT_EQ(sim::RenderedShadows().size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(car);
    // One frame is enough in both directions: whether a car may glow is decided afresh in the
    // frame itself.
    Run(1);
    EXPECT_EQ(sim::RenderedShadows().size(), 0u);
    c.undo(car);
    Run(1);
    EXPECT_EQ(sim::RenderedShadows().size(), 4u);
  }
}

// Numbers that are not finite in a car's matrix, and a car whose model lost
// its collision model: no glow, nothing passed to the game, no crash.
TEST_F(Neon, BrokenCarsAreSkippedWithoutHarm) {
  struct Case {
    const char* name;
    sim::MatrixRow row;
    sim::Vec3 value;
  };
  // One row is spoiled at a time, so a check missing for a single row shows up under that row's
  // name.
  const Case cases[] = {
      {"up row not a number", sim::MatrixRow::Up, {0, 0, NAN}},
      {"position not a number", sim::MatrixRow::Position, {NAN, NAN, 13.0f}},
      {"right row infinite", sim::MatrixRow::Right, {INFINITY, 0, 0}},
      {"forward row not a number", sim::MatrixRow::Forward, {NAN, NAN, 0}},
  };
  Put("a.ini", NeonCar());
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  Run(1);
  ASSERT_EQ(sim::RenderedShadows().size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The healthy row is kept and written back after the frame; otherwise the next case would
    // start with two broken rows.
    const sim::Vec3 kept = sim::MatrixRowOf(car, c.row);
    sim::SetMatrixRow(car, c.row, c.value);
    sim::RunFrame();
    EXPECT_EQ(sim::RenderedShadows().size(), 0u);
    sim::SetMatrixRow(car, c.row, kept);
    Run(1);
    EXPECT_EQ(sim::RenderedShadows().size(), 4u);
  }
  // Comes last because nothing loads the model again afterwards.
  sim::UnloadModel(kInfernus);
  Run(2);
  EXPECT_EQ(sim::RenderedShadows().size(), 0u) << "no collision model";
}

TEST_F(Neon, ABikeIsTooNarrowForTheGlow) {
  Put("a.ini", NeonCar(kNrg500));
  Load();
  ASSERT_NE(RunUntilParked(2.0f, kNrg500), nullptr);
  Lines lines = Run(5);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "NEON_SHADOW_QUEUED"), Lines{});
  // Looks at the store itself as well as at the log, so shadows queued without a line would be
  // noticed too.
  EXPECT_EQ(sim::RenderedShadows().size(), 0u);
}

TEST_F(Neon, CarReleasedToTheGameKeepsItsGlowUntilTheGameDeletesIt) {
  Put("a.ini", NeonCar());
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(15);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(LinesWithCode(RunSeconds(0.4f), "CAR_TAKEN").size(), 1u);
  Run(1);
  EXPECT_EQ(ShadowsAround(car).size(), 4u) << "the player's car still glows";
  // Being taken by the player does not end the module's hold on the car. The glow depends on that
  // hold, so it has to last until the car is deleted.
  EXPECT_TRUE(ModuleHolds(car));
  // The player leaves the car before it is deleted, so he is not left sitting in an entity that no
  // longer exists.
  sim::SetPlayerVehicle(nullptr);
  sim::DeleteEntity(car);
  Run(2);
  EXPECT_EQ(sim::RenderedShadows().size(), 0u);
}

TEST_F(Neon, FailedCapacityProbeIsTriedAgainNextFrame) {
  // A store whose count moves by two per shadow cannot be measured.
  sim::SetShadowStoreStep(2);
  Put("a.ini", NeonCar());
  Load();
  ASSERT_NE(RunUntilParked(), nullptr);
  const uint32_t calls = sim::ShadowStoreCalls();
  Lines lines = Run(3);
  // Three frames give exactly three calls: one failed probe in each and no neon shadow queued
  // after it, which would have raised the count further.
  EXPECT_EQ(sim::ShadowStoreCalls() - calls, 3u) << "one probe per frame";
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_CAPACITY"), Lines{});
  EXPECT_EQ(sim::RenderedShadows().size(), 0u) << "the probe's count was put back";
  sim::SetShadowStoreStep(1);
  lines = Run(2);
  // The failed probes leave no trace in the result: the capacity is the same 48 that an
  // undisturbed start measures.
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_CAPACITY"), Lines{"[ZEB] NEON_SHADOW_CAPACITY model=48 interior=0 value=8"});
  EXPECT_EQ(sim::RenderedShadows().size(), 4u);
}

// The game stores its own shadows (cars, peds, head-light pools at night) in
// the render after the frame routine, behind the module's: half the store is
// left to them.
TEST_F(Neon, TenCarsLeaveTheGameHalfTheStore) {
  // Exactly half of the 48 places, so a seventh neon car would already push out shadows of the
  // game.
  sim::SetGameShadowsPerFrame(24);
  for (int i = 0; i < 10; ++i) {
    Put(std::string(1, static_cast<char>('a' + i)) + ".ini", NeonCar(kInfernus, kX + 8.0f * i));
  }
  // Opposite the middle of the row, which runs from kX to kX + 72. The outermost cars are about 41
  // m away, so distance keeps none of the ten dark.
  Walk(kX + 36.0f, kY + 20.0f);
  Load();
  RunSeconds(3.0f);
  ASSERT_EQ(CountOf(kInfernus), 10);
  Run(1);
  std::vector<uint32_t> types;
  for (const sim::Shadow& shadow : sim::RenderedShadows()) types.push_back(shadow.type);
  std::vector<uint32_t> expected(24, 2u);  // six cars' neon
  expected.resize(48, 1u);                 // then the game's own
  EXPECT_EQ(types, expected);
  EXPECT_EQ(sim::GameShadowsLost(), 0u) << "every shadow of the game found a place";
}

TEST_F(Neon, ShadowsStoredBeforeTheFrameAreKept) {
  sim::SetShadowsStoredBeforeFrame(10);
  Put("a.ini", NeonCar());
  Put("b.ini", NeonCar(kInfernus, kX + 10.0f));
  Put("c.ini", NeonCar(kInfernus, kX + 20.0f));
  Put("d.ini", NeonCar(kInfernus, kX + 40.0f));
  Load();
  Lines lines = RunSeconds(3.0f);
  ASSERT_EQ(CountOf(kInfernus), 4);
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_CAPACITY"), Lines{"[ZEB] NEON_SHADOW_CAPACITY model=48 interior=10 value=8"});
  // Four cars compete for 14 places. Three use 12 of them, and the two left over stay empty, as a
  // car is not lit in part: 10 + 12 = 22 shadows.
  Run(1);
  // 48 places, 10 taken, 24 for the game: (38 - 24) / 4 = 3 cars.
  ASSERT_EQ(sim::RenderedShadows().size(), 22u);
  // The earlier shadows must keep their places at the front, with neon appended behind them.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(sim::RenderedShadows()[i].type, 1u) << "stored before, " << i;
}

// A car in another area than the player (outside while he is in an interior)
// is not seen: it takes no places of the game's.
TEST_F(Neon, CarsInAnotherAreaThanThePlayerDoNotGlow) {
  Put("a.ini", NeonCar());
  Load();
  sim::Entity* car = RunUntilParked();
  ASSERT_NE(car, nullptr);
  Run(1);
  ASSERT_EQ(sim::RenderedShadows().size(), 4u);
  // Only 30 m from the parked car, a distance at which it glows outside, so the area alone makes
  // the difference.
  sim::EnterInterior(1, sim::Vec3{kX + 30.0f, kY, 13.3f}, "GANG");
  Run(2);
  // Shows that the car went dark and was not simply removed.
  ASSERT_TRUE(sim::IsLive(car));
  EXPECT_EQ(sim::RenderedShadows().size(), 0u);
  sim::LeaveInterior(sim::Vec3{kX + 30.0f, kY, 13.3f});
  Run(2);
  EXPECT_EQ(sim::RenderedShadows().size(), 4u);
}

struct BadStoreCase {
  const char* name;
  std::function<void()> setUp;
  // The exact capacity lines expected; empty when no measurement succeeds.
  Lines capacity;
};

class BadShadowStore : public WorldTest, public ::testing::WithParamInterface<BadStoreCase> {};

TEST_P(BadShadowStore, NeonStaysDarkAndTheGameRuns) {
  // Runs before the module is loaded, so the very first probe already meets the fault.
  GetParam().setUp();
  Put("a.ini", NeonCar());
  Load();
  ASSERT_NE(RunUntilParked(), nullptr);
  Lines lines = log_.NewLines();
  for (const std::string& line : Run(5)) lines.push_back(line);
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_CAPACITY"), GetParam().capacity);
  EXPECT_EQ(LinesWithCode(lines, "NEON_SHADOW_QUEUED"), Lines{});
  // Checks types and not the count, because CountAtFull puts shadows of type 1 into the store
  // beforehand.
  for (const sim::Shadow& shadow : sim::RenderedShadows()) EXPECT_NE(shadow.type, 2u);
}

// With only the third texture switched on there is nothing to draw the glow with. CountAtFull does
// get measured, but capacity and stored count are both 65535, which leaves 0 places. A store
// without places yields no measurement at all.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadShadowStore,
    ::testing::Values(BadStoreCase{"NoTextures", [] { sim::SetShadowTextures(false, false, true); }, {}},
                      BadStoreCase{"CountAtFull", [] { sim::SetShadowsStoredBeforeFrame(0xFFFF); },
                                   {"[ZEB] NEON_SHADOW_CAPACITY model=65535 interior=65535 value=8"}},
                      BadStoreCase{"NoPlaces", [] { sim::SetShadowStoreCapacity(0); }, {}}),
    [](const ::testing::TestParamInfo<BadStoreCase>& info) { return std::string(info.param.name); });

TEST_F(Neon, TheOtherHeadLightTextureServesWhenTheFirstIsMissing) {
  // Only the second texture is missing, the one the first test finds in use, so the glow must
  // switch to the other head-light texture instead of going dark.
  sim::SetShadowTextures(true, false, true);
  Put("a.ini", NeonCar());
  Load();
  ASSERT_NE(RunUntilParked(), nullptr);
  Run(1);
  ASSERT_EQ(sim::RenderedShadows().size(), 4u);
  EXPECT_EQ(sim::RenderedShadows()[0].texture, sim::HeadLightsTexture());
}

}  // namespace
}  // namespace scenario
