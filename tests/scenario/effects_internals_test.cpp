// The feature tables of neon, manual nitro and the oil hand-off, and the
// trailer wreck, with the module's code linked into the simulated game: the
// tables can be filled to their limits with vehicles made directly, and the
// trailer wreck called as the trailer chain calls it.
#include <windows.h>

#include <functional>

#include "base/text.h"
#include "config/slots.h"
#include "core/paths.h"
#include "core/settings.h"
#include "game/references.h"
#include "game/system.h"
#include "scan_support.h"
#include "scenario.h"
#include "sim/creator_scene.h"
#include "sim/effects.h"
#include "sim/local_date.h"
#include "sim/scene.h"
#include "world/halloween.h"
#include "world/neon.h"
#include "world/nitro_manual.h"

namespace scenario {
namespace {

using scanfiles::LinesWithCode;
using Lines = std::vector<std::string>;

constexpr int kInfernus = 411;
constexpr int kArticulatedTrailer = 435;

// The simulated game's vehicle and the module's vehicle type are two views of the same memory, so
// this only changes the pointer's type; null stays null.
zeb::Vehicle* AsVehicle(sim::Entity* entity) { return reinterpret_cast<zeb::Vehicle*>(entity); }

// Gives each test one filled slot: a.ini, model 411, interior 3. The log lines the tests expect
// repeat these values, so changing them in SetUp changes the expected texts too.
class FeatureTables : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    // A function-local static, so the binding runs once per process and later tests reuse its
    // result; if it failed, each of them stops at the assertion.
    static bool bound = zeb::BindSystemFunctions();
    ASSERT_TRUE(bound);
    folder_ = sim::PrepareModuleFolder(TestFolder());
    CreateDirectoryA((folder_ + "\\parked_cars").c_str(), nullptr);
    scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
    // The module is linked in rather than loaded from a folder, so the test sets its directory by
    // hand, before the settings are loaded.
    zeb::CopyText(zeb::ModuleDirectory, sizeof zeb::ModuleDirectory, folder_.c_str());
    zeb::LoadSettings();
    zeb::EmptySlotTable();
    log_.SetPath(folder_ + "\\zeb.log");
    slot_ = &zeb::gSlotTable.slots[0];
    zeb::CopyText(slot_->fileName, sizeof slot_->fileName, "a.ini");
    slot_->config.model = kInfernus;
    slot_->config.interior = 3;
    zeb::gSlotTable.slotCount = 1;
  }
  // The tables, slots and flags are globals that outlive a test. They are emptied while the
  // simulated game still stands, before the base class's teardown, so that no entry or reference
  // reaches the next test.
  void TearDown() override {
    zeb::ReleaseNeonTable();
    zeb::ReleaseNitroManualTable();
    zeb::ReleaseOilHandoffTable();
    zeb::DropAllSlotReferences();
    zeb::EmptySlotTable();
    zeb::halloweenOwner = zeb::halloweenDisabled = false;
    GameTest::TearDown();
  }

  std::string folder_;
  // NewLines returns what was logged since the previous call, so each expectation covers one step
  // alone.
  scanfiles::LogTail log_;
  zeb::ConfigSlot* slot_ = nullptr;
};

// One row per table: how a car gets in, the code logged for a new entry, and the code logged when
// the table is full.
struct TableCase {
  const char* name;
  int capacity;
  std::function<void(zeb::ConfigSlot*, zeb::Vehicle*)> track;
  const char* tracked;
  const char* full;
};

class FullTable : public FeatureTables, public ::testing::WithParamInterface<TableCase> {};

TEST_P(FullTable, RefusesOneMoreCarWithOneLineAndReusesAFreedEntry) {
  const TableCase& c = GetParam();
  // The capacity serves as the mark of the hand-off row; another table of 128 entries would take
  // this branch as well.
  if (c.capacity == 128) {  // the hand-off keeps cars of slots with the effect
    zeb::HalloweenStateOf(slot_).halloweenApplied = 1;
  }
  std::vector<sim::Entity*> cars;
  // The bound is inclusive: a capacity of 1000 makes 1001 cars, at x = 0 to 1000, and the last is
  // the one to be refused.
  for (int i = 0; i <= c.capacity; ++i) cars.push_back(sim::CreateVehicle(kInfernus, sim::Vec3{1.0f * i, 0, 13}));
  // The hand-off row ignores its vehicle argument and works from the slot alone, so the car is put
  // in the slot for the call. It is taken out again because one of these cars is deleted later.
  auto track = [&](sim::Entity* car) {
    slot_->runtime.vehicle = AsVehicle(car);
    c.track(slot_, AsVehicle(car));
    slot_->runtime.vehicle = nullptr;
  };
  for (int i = 0; i < c.capacity; ++i) track(cars[i]);
  EXPECT_EQ(LinesWithCode(log_.NewLines(), c.tracked).size(), static_cast<size_t>(c.capacity));
  track(cars[c.capacity]);
  // Compares the whole output, so the refusal must be the only line; for neon it ends in
  // value=1000.
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] " + std::string(c.full) + " file=a.ini model=411 interior=3 value=" +
                                   std::to_string(c.capacity)});
  // The table is still full here. Silence shows that a known car is neither entered twice nor
  // reported as refused.
  track(cars[5]);
  EXPECT_EQ(log_.NewLines(), Lines{}) << "a car already in the table";
  // The game deletes a car: its entry is the next one used.
  sim::DeleteEntity(cars[7]);
  // The very car refused before now gets in, since the deletion left one entry free.
  track(cars[c.capacity]);
  Lines lines = log_.NewLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(LinesWithCode(lines, c.tracked).size(), 1u);
  // One reference, from the successful entry; the earlier refusal must not have left another
  // behind.
  EXPECT_EQ(sim::ReferencesOf(cars[c.capacity]).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FullTable,
    ::testing::Values(TableCase{"Neon", 1000, &zeb::TrackNeon, "NEON_TRACKED", "NEON_TRACK_FULL"},
                      TableCase{"NitroManual", 1000, &zeb::TrackNitroManual, "NITRO4_TRACKED",
                                "NITRO4_REGISTRY_FULL"},
                      TableCase{"OilHandoff", 128,
                                [](zeb::ConfigSlot* slot, zeb::Vehicle*) { zeb::HalloweenHandoff(slot); },
                                "HALLOWEEN_OIL_HANDOFF_TRACK", "HALLOWEEN_OIL_HANDOFF_FULL"}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST_F(FeatureTables, TrailerOfAWreckedCarIsWreckedAndRestored) {
  zeb::HalloweenStateOf(slot_).halloweenApplied = 1;
  sim::Entity* trailer = sim::CreateVehicle(kArticulatedTrailer, sim::Vec3{0, 0, 13});
  sim::SetBombByte(trailer, 0x09);  // a timed bomb and another bit
  // The log takes model=435 from the argument, not 411 from the slot, and the last argument comes
  // back as value=2.
  zeb::HalloweenTrailerWreck(slot_, AsVehicle(trailer), kArticulatedTrailer, 2);
  EXPECT_EQ(log_.NewLines(), (Lines{"[ZEB] HALLOWEEN_TRAILER_WRECK_BEFORE file=a.ini model=435 interior=3 value=2",
                                   "[ZEB] HALLOWEEN_TRAILER_WRECK_APPLIED file=a.ini model=435 interior=3 value=2"}));
  // One wreck was counted, yet health and state read as undamaged: the wreck really ran and was
  // then undone.
  EXPECT_EQ(sim::WreckCount(trailer), 1);
  EXPECT_EQ(sim::Health(trailer), sim::kFullHealth);
  EXPECT_EQ(sim::WreckState(trailer), 0);
  EXPECT_EQ(sim::EngineStatus(trailer), 0u);
  EXPECT_EQ(sim::BombTypeOf(trailer), 1) << "the bomb the wreck took off is put back";
}

TEST_F(FeatureTables, TrailerWreckNeedsTheEffectALiveTrailerAndATrailerModel) {
  sim::Entity* trailer = sim::CreateVehicle(kArticulatedTrailer, sim::Vec3{0, 0, 13});
  sim::Entity* car = sim::CreateVehicle(kInfernus, sim::Vec3{0, 10, 13});
  sim::Entity* gone = sim::CreateVehicle(kArticulatedTrailer, sim::Vec3{0, 20, 13});
  sim::DeleteEntity(gone);
  zeb::HalloweenTrailerWreck(slot_, AsVehicle(trailer), kArticulatedTrailer, 1);  // the car was not wrecked
  // With the effect on, each call below can be refused only for its own vehicle or model.
  zeb::HalloweenStateOf(slot_).halloweenApplied = 1;
  zeb::HalloweenTrailerWreck(slot_, AsVehicle(car), kInfernus, 1);
  zeb::HalloweenTrailerWreck(slot_, AsVehicle(gone), kArticulatedTrailer, 1);
  zeb::HalloweenTrailerWreck(slot_, nullptr, kArticulatedTrailer, 1);
  EXPECT_EQ(log_.NewLines(), Lines{});
  // The missing log lines alone would not prove that the game's routine was left uncalled.
  EXPECT_EQ(sim::CallCount(sim::addr::kBlowUpCarCutscene), 0u);
}

// The slot's car is now a bike (its file changed while the Halloween car was
// gone): its trailers are left alone and the slot's easter egg ends.
TEST_F(FeatureTables, TrailerOfABikeInAFormerHalloweenSlotIsLeftAlone) {
  constexpr int kNrg500 = 522;
  zeb::HalloweenSlotState& r = zeb::HalloweenStateOf(slot_);
  r.halloweenApplied = r.partsPending = 1;
  r.partsMask = 63;
  sim::Entity* bike = sim::CreateVehicle(kNrg500, sim::Vec3{0, 10, 13});
  sim::Entity* trailer = sim::CreateVehicle(kArticulatedTrailer, sim::Vec3{0, 0, 13});
  // The slot's configured model is still 411; only the vehicle it holds is a bike.
  slot_->runtime.vehicle = AsVehicle(bike);
  zeb::HalloweenTrailerWreck(slot_, AsVehicle(trailer), kArticulatedTrailer, 1);
  slot_->runtime.vehicle = nullptr;
  EXPECT_EQ(log_.NewLines(), Lines{});
  EXPECT_EQ(sim::WreckCount(trailer), 0);
  EXPECT_EQ(r.halloweenApplied, 0);
  EXPECT_EQ(r.partsPending, 0);
  EXPECT_EQ(r.partsMask, 0);
}

// The easter egg keeps its state beside the slot table, by slot index: every
// way a slot's record is cleared (removal, a new session, reuse) clears it
// too, and a slot's state is its own.
TEST_F(FeatureTables, EasterEggStateGoesWithTheSlotsRecord) {
  const std::pair<const char*, std::function<void()>> clearers[] = {
      {"removal", [&] { zeb::ClearSlot(slot_); }},
      {"new session", [] { zeb::EmptySlotTable(); }},
      {"reuse", [&] { zeb::ResetSlotRecord(slot_); }},
  };
  for (const auto& [name, clear] : clearers) {
    // Set anew in each round, because the previous clearer may have emptied the table.
    zeb::gSlotTable.slotCount = 2;
    zeb::CopyText(zeb::gSlotTable.slots[1].fileName, sizeof zeb::gSlotTable.slots[1].fileName, "b.ini");
    // Taken before the clearing and read after it: the state stays at the same place and only its
    // contents are reset.
    zeb::HalloweenSlotState& r = zeb::HalloweenStateOf(slot_);
    r.halloweenApplied = r.partsPending = r.alarmDone = 1;
    r.partsMask = 63;
    r.oil.oilTracking = 1;
    r.oil.distanceSinceSpot = 1.5f;
    zeb::HalloweenStateOf(&zeb::gSlotTable.slots[1]).halloweenApplied = 1;
    clear();
    EXPECT_EQ(r.halloweenApplied, 0) << name;
    EXPECT_EQ(r.partsPending, 0) << name;
    EXPECT_EQ(r.alarmDone, 0) << name;
    EXPECT_EQ(r.partsMask, 0) << name;
    EXPECT_EQ(r.oil.oilTracking, 0) << name;
    EXPECT_EQ(r.oil.distanceSinceSpot, 0.0f) << name;
    // Only a new session may touch the second slot; after removal or reuse of the first, its flag
    // must still be 1.
    const bool sessionClearsAll = std::string(name) == "new session";
    EXPECT_EQ(zeb::HalloweenStateOf(&zeb::gSlotTable.slots[1]).halloweenApplied, sessionClearsAll ? 0 : 1) << name;
    // Removal and reuse leave this flag set, so it is reset by hand before the next round.
    zeb::HalloweenStateOf(&zeb::gSlotTable.slots[1]).halloweenApplied = 0;
  }
}

}  // namespace
}  // namespace scenario
