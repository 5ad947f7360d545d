// Manual nitro: a parked car configured with Nitro=4 hands its nitro to the
// module through the game's patched nitro calls; every other call reaches
// the game's nitrous control as it was made.
#include "sim/effects.h"
#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kNitroX10 = 1010;

std::string NitroCar(int nitro, float x = kX) {
  return CarFile(kInfernus, x) + "\r\n[TUNING]\r\nNitro=" + std::to_string(nitro) + "\r\n";
}

class NitroManual : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The game fits the x10 bottle: the car stands as a tuned one would.
    sim::FitUpgradeToNewVehicles(kInfernus, kNitroX10);
  }
  // The game's per-vehicle nitro call made through the first patched site.
  static void GameNitroCall(sim::Entity* vehicle, uint32_t slot) {
    // The cast keeps all 32 bits, so a slot such as 0xABCDEF01 arrives at the site as the test
    // wrote it.
    sim::DriveNitroSite(sim::NitroSites()[0], vehicle, static_cast<int32_t>(slot));
  }
  // Can return null when no car appears, so callers assert on the result first. Reading the log
  // here also empties it: what a test reads later was written after the spawn.
  sim::Entity* SpawnManual() {
    Put("a.ini", NitroCar(4));
    Load();
    sim::Entity* car = RunUntilParked();
    lines_ = log_.NewLines();
    return car;
  }
  // The log up to the spawn, kept for tests that check the tracking line.
  Lines lines_;
};

TEST_F(NitroManual, BoostOnlyWhileThePlayerHoldsTheControlsInTheCar) {
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(LinesWithCode(lines_, "NITRO4_TRACKED"), Lines{Event("NITRO4_TRACKED", 0)});
  // Three boosts and a strength of 0.6. The strength sets the effect's power below, and the boosts
  // must still be three at the end: manual nitro does not use them up.
  sim::SetNitro(car, 3, 0.6f);
  const uint32_t passed = sim::CallCount(sim::addr::kNitrousControl);

  struct Buttons {
    bool carGunFired, lookLeft, lookRight, lookBehind;
  };
  // The steps share one car and build on each other. A line is written only when the hold begins
  // or ends, so "still down" expects none, and neither does "looking right", because looking left
  // has already ended the hold.
  struct Step {
    const char* name;
    bool inCar;
    Buttons pad;
    Lines lines;
    bool held;
  };
  const Step steps[] = {
      {"on foot, button down", false, {true, false, false, false}, {}, false},
      {"in the car, button up", true, {false, false, false, false}, {}, false},
      {"in the car, button down", true, {true, false, false, false}, {"[ZEB] NITRO4_HOLD_ON value=0"}, true},
      {"still down", true, {true, false, false, false}, {}, true},
      {"looking left", true, {true, true, false, false}, {"[ZEB] NITRO4_HOLD_OFF value=0"}, false},
      {"looking right", true, {true, false, true, false}, {}, false},
      {"looking behind", true, {true, false, false, true}, {}, false},
      {"down again", true, {true, false, false, false}, {"[ZEB] NITRO4_HOLD_ON value=0"}, true},
      {"button up", true, {false, false, false, false}, {"[ZEB] NITRO4_HOLD_OFF value=0"}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    sim::SetPlayerVehicle(step.inCar ? car : nullptr);
    sim::SetPad(step.pad.carGunFired, step.pad.lookLeft, step.pad.lookRight, step.pad.lookBehind);
    const uint32_t effects = sim::CallCount(sim::addr::kDoNitroEffect);
    const uint32_t stops = sim::CallCount(sim::addr::kStopNitroEffect);
    // Empties the log, so that the comparison below sees the lines of this one call.
    log_.NewLines();
    GameNitroCall(car, 0);
    EXPECT_EQ(log_.NewLines(), step.lines);
    if (step.held) {
      // While the hold lasts the level sits just below zero; without it the level is set back to a
      // full 1.0.
      EXPECT_EQ(sim::NitroLevel(car), -0.000001f);
      // An ASSERT, since the checks below read the last recorded call of this routine.
      ASSERT_EQ(sim::CallCount(sim::addr::kDoNitroEffect), effects + 1);
      // Strength maps onto the upper half of the power range: 0.6 * 0.5 + 0.5 = 0.8, and full
      // strength would give 1.0.
      EXPECT_EQ(sim::Calls(sim::addr::kDoNitroEffect).back().FloatArg(0), 0.6f * 0.5f + 0.5f);
      EXPECT_EQ(sim::Calls(sim::addr::kDoNitroEffect).back().self, reinterpret_cast<uintptr_t>(car));
    } else {
      EXPECT_EQ(sim::NitroLevel(car), 1.0f);
      // The effect is stopped on every call without a hold, also when none was running, unlike the
      // log line, which marks only the change.
      EXPECT_EQ(sim::CallCount(sim::addr::kStopNitroEffect), stops + 1);
    }
  }
  EXPECT_EQ(sim::CallCount(sim::addr::kNitrousControl), passed) << "the game's nitro never ran for this car";
  EXPECT_EQ(sim::NitroBoosts(car), 3);
}

TEST_F(NitroManual, NoStrengthGivesHalfPower) {
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  // The lower end of the same formula: 0 * 0.5 + 0.5 = 0.5, so an empty strength still pushes.
  sim::SetNitro(car, 3, 0.0f);
  sim::SetPlayerVehicle(car);
  sim::SetPad(true);
  GameNitroCall(car, 0);
  ASSERT_FALSE(sim::Calls(sim::addr::kDoNitroEffect).empty());
  EXPECT_EQ(sim::Calls(sim::addr::kDoNitroEffect).back().FloatArg(0), 0.5f);
}

// The argument is a signed byte in a 4-byte slot: only its low byte decides,
// and the slot reaches the game exactly as the caller made it.
struct SlotCase {
  const char* name;
  bool tracked;
  uint32_t slot;
  // False means the call must turn up at the game's own routine with the same vehicle and slot.
  bool handledByModule;
};

class NitroSlot : public NitroManual, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(NitroSlot, LowByteDecidesAndTheSlotPassesUnchanged) {
  const SlotCase& c = GetParam();
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  // Same model with the same bottle, but made by the game, so the module does not track it.
  sim::Entity* other = sim::CreateVehicle(kInfernus, sim::Vec3{kX + 40.0f, kY, kZ});
  sim::Entity* target = c.tracked ? car : other;
  // The chosen car gets the player and the pressed button in either case, which leaves tracking
  // and the slot's value as the only differences.
  sim::SetPlayerVehicle(target);
  sim::SetPad(true);
  const uint32_t before = sim::CallCount(sim::addr::kNitrousControl);
  GameNitroCall(target, c.slot);
  if (c.handledByModule) {
    EXPECT_EQ(sim::CallCount(sim::addr::kNitrousControl), before);
    EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] NITRO4_HOLD_ON value=0"});
  } else {
    // Exactly one more call: passed on, and not passed on twice. It also guarantees that there is
    // a last call to read.
    ASSERT_EQ(sim::CallCount(sim::addr::kNitrousControl), before + 1);
    const sim::Call call = sim::Calls(sim::addr::kNitrousControl).back();
    EXPECT_EQ(call.self, reinterpret_cast<uintptr_t>(target));
    EXPECT_EQ(call.args, std::vector<uint32_t>{c.slot});
    EXPECT_EQ(log_.NewLines(), Lines{});
  }
}

// 0x7F7F7F00 ends in the byte 00 and is handled like a plain 0, whereas 0xABCDEF01 ends in 01 and
// goes to the game. 0xFF is -1 as a signed byte and goes to the game as well. An untracked car is
// passed on whatever its low byte says.
INSTANTIATE_TEST_SUITE_P(
    Calls, NitroSlot,
    ::testing::Values(SlotCase{"TrackedZero", true, 0x00000000u, true},
                      SlotCase{"TrackedZeroLowByteUpperBitsSet", true, 0x7F7F7F00u, true},
                      SlotCase{"TrackedStart", true, 0x00000001u, false},
                      SlotCase{"TrackedStop", true, 0x000000FFu, false},
                      SlotCase{"TrackedStartUpperBitsSet", true, 0xABCDEF01u, false},
                      SlotCase{"UntrackedZero", false, 0x00000000u, false},
                      SlotCase{"UntrackedZeroUpperBitsSet", false, 0x12345600u, false},
                      SlotCase{"UntrackedStart", false, 0x00000001u, false}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(NitroManual, EveryPatchedSiteReachesTheHandler) {
  sim::GameOptions options;
  options.nitroSites = 8;
  // The simulation is started anew with eight sites, so the bottle and the player's place are set
  // again before the car spawns.
  sim::Start(options);
  sim::FitUpgradeToNewVehicles(kInfernus, kNitroX10);
  Walk(kX + 30.0f, kY);
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  // The button goes down and up again at each site. Without the release the hold would carry over,
  // and the second site would write no HOLD_ON line even if it worked, so the count of eight below
  // would fail.
  for (uint32_t site : sim::NitroSites()) {
    sim::SetPad(true);
    sim::DriveNitroSite(site, car, 0);
    sim::SetPad(false);
    sim::DriveNitroSite(site, car, 0);
  }
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "NITRO4_HOLD_ON").size(), 8u);
  EXPECT_EQ(sim::CallCount(sim::addr::kNitrousControl), 0u);
}

TEST_F(NitroManual, NitroThreeAndCarsWithoutTheBottleKeepTheGamesNitro) {
  // This car does have the bottle, as the set-up fits it to the model, but asks for mode 3; the
  // second car neither asks for nitro nor gets a bottle.
  Put("a.ini", NitroCar(3));
  Put("b.ini", CarFile(560, kX + 20.0f));  // no bottle fitted
  Load();
  RunSeconds(3.0f);
  ASSERT_EQ(CountOf(kInfernus), 1);
  ASSERT_EQ(CountOf(560), 1);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "NITRO4_TRACKED"), Lines{});
  for (sim::Entity* car : sim::LiveVehicles()) {
    // The list of live vehicles is filtered for real vehicles other than the player, so only the
    // two parked cars receive the call.
    if (sim::KindOf(car) != sim::EntityKind::Vehicle || car == sim::Player()) continue;
    // Slot 0 is the value the module would handle itself for a manual car, so its arrival at the
    // game proves that the car is not one.
    const uint32_t before = sim::CallCount(sim::addr::kNitrousControl);
    GameNitroCall(car, 0);
    EXPECT_EQ(sim::CallCount(sim::addr::kNitrousControl), before + 1);
  }
}

TEST_F(NitroManual, ReleasedCarStaysManualUntilTheGameDeletesIt) {
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  sim::SetPlayerVehicle(car);
  Run(15);
  Walk(kX + 500.0f, kY);
  EXPECT_EQ(LinesWithCode(RunSeconds(0.4f), "CAR_TAKEN").size(), 1u);
  sim::SetPad(true);
  // The log has already reported the car as taken, yet the call is still handled by the module.
  GameNitroCall(car, 0);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] NITRO4_HOLD_ON value=0"});
  EXPECT_TRUE(ModuleHolds(car));
  sim::SetPlayerVehicle(nullptr);
  sim::DeleteEntity(car);
  // The entry is free again: the next manual car takes it.
  Walk(kX + 30.0f, kY);
  // The new car's tracking line carries the value 0 again, as the first one's did.
  sim::Entity* again = RunUntilParked(3.0f);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), "NITRO4_TRACKED"), Lines{Event("NITRO4_TRACKED", 0)});
}

TEST_F(NitroManual, TableIsReleasedOnAWorldReload) {
  sim::Entity* car = SpawnManual();
  ASSERT_NE(car, nullptr);
  ASSERT_TRUE(ModuleHolds(car));
  sim::SetClock(sim::Clock() / 2);  // the game timer goes back: a new session
  Lines lines = Run(1);
  EXPECT_EQ(LinesWithCode(lines, "game timer reset").size(), 1u);
  // The car itself is still there and is used again below; only the module's hold on it has ended.
  EXPECT_FALSE(ModuleHolds(car));
  sim::SetPlayerVehicle(car);
  sim::SetPad(true);
  // Button and slot are those that started a hold before the reload, so the only thing that can
  // send this call to the game is the emptied table.
  const uint32_t before = sim::CallCount(sim::addr::kNitrousControl);
  GameNitroCall(car, 0);
  EXPECT_EQ(sim::CallCount(sim::addr::kNitrousControl), before + 1) << "the old car has the game's nitro again";
}

}  // namespace
}  // namespace scenario
