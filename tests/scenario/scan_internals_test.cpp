// The slot table, the parser and the folder scan with the module's code
// linked into the simulated game, so that the table can be looked at and set
// up directly: slot states, cars and trailers registered with the game,
// system errors the folder cannot be made to give, and the reload of a slot's
// file, which the world update calls.
#include <windows.h>

#include <algorithm>
#include <map>
#include <functional>
#include <random>
#include <set>

#include "config/parser.h"
#include "config/slots.h"
#include "config/variants.h"
#include "core/ini_file_image.h"
#include "core/log.h"
#include "core/settings.h"
#include "base/text.h"
#include "core/paths.h"
#include "game/references.h"
#include "game/system.h"
#include "ini_corpus.h"
#include "ini_image_cases.h"
#include "scan_fixtures.h"
#include "scan_support.h"
#include "scenario.h"
#include "world/lifecycle.h"

namespace scenario {
namespace {

using scanfiles::Car;
using scanfiles::Joined;
using scanfiles::LinesOfFile;
using scanfiles::LinesWithCode;
using Lines = std::vector<std::string>;

// ---- System errors on demand ---------------------------------------------------------------------
// The folder search answers with a chosen error for paths that end in a
// chosen text (a file name, or "*.ini" for the listing).
struct SearchFault {
  std::vector<std::pair<std::string, uint32_t>> failures;
  bool listEverything = false;  // the listing matches every name, like "*"
  int listings = 0;             // searches for "*.ini"
};
SearchFault gFault;
zeb::SystemFunctions gRealSystem;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

zeb::SysHandle ZEB_WINAPI FaultyFindFirst(const char* pattern, zeb::FindData* data) {
  std::string path = pattern;
  if (EndsWith(path, "\\*.ini")) ++gFault.listings;
  for (const auto& failure : gFault.failures) {
    if (EndsWith(path, failure.first)) {
      SetLastError(failure.second);
      return reinterpret_cast<zeb::SysHandle>(zeb::kInvalidHandle);
    }
  }
  if (gFault.listEverything && EndsWith(path, "\\*.ini")) path = path.substr(0, path.size() - 5) + "*";
  return gRealSystem.FindFirstFileA(path.c_str(), data);
}

// A file the system denies is denied to an open as well as to a search.
zeb::SysHandle ZEB_WINAPI FaultyCreateFile(const char* path, uint32_t access, uint32_t share, void* security,
                                           uint32_t disposition, uint32_t attributes, zeb::SysHandle model) {
  for (const auto& failure : gFault.failures) {
    if (EndsWith(path, failure.first)) {
      SetLastError(failure.second);
      return reinterpret_cast<zeb::SysHandle>(zeb::kInvalidHandle);
    }
  }
  return gRealSystem.CreateFileA(path, access, share, security, disposition, attributes, model);
}

// A volume whose file system keeps no folder times, and a clock that lags
// behind the folder's times (a share whose server runs ahead).
int32_t ZEB_WINAPI FatVolume(const char*, char*, uint32_t, uint32_t*, uint32_t*, uint32_t*, char* fileSystem,
                             uint32_t size) {
  lstrcpynA(fileSystem, "FAT32", static_cast<int>(size));
  return 1;
}
void ZEB_WINAPI LaggingClock(zeb::FileTime* time) {
  // 1 January 2001
  time->low = 0xD53E8000u;
  time->high = 0x01C0730Au;
}

class SlotTableTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    static bool bound = zeb::BindSystemFunctions();
    ASSERT_TRUE(bound);
    gRealSystem = zeb::gSystem;
    gFault = SearchFault();
    zeb::gSystem.FindFirstFileA = &FaultyFindFirst;
    zeb::gSystem.CreateFileA = &FaultyCreateFile;
    folder_ = sim::PrepareModuleFolder(TestFolder());
    cars_ = folder_ + "\\parked_cars";
    CreateDirectoryA(cars_.c_str(), nullptr);
    scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
    zeb::CopyText(zeb::ModuleDirectory, sizeof zeb::ModuleDirectory, folder_.c_str());
    zeb::LoadSettings();
    zeb::EmptySlotTable();
    zeb::gSlotTable.slotLimitLogged = false;
    log_.SetPath(folder_ + "\\zeb.log");
  }
  void TearDown() override {
    zeb::DropAllSlotReferences();
    zeb::EmptySlotTable();
    zeb::gSystem = gRealSystem;
    GameTest::TearDown();
  }

  void Put(const std::string& name, const std::string& text) { scanfiles::WriteFile(cars_ + "\\" + name, text); }
  void Remove(const std::string& name) { DeleteFileA((cars_ + "\\" + name).c_str()); }
  Lines InitialScan() {
    zeb::RunInitialScan();
    return log_.NewLines();
  }
  Lines Rescan() {
    zeb::RunRescan();
    return log_.NewLines();
  }
  zeb::ConfigSlot* Slot(const std::string& name) {
    int32_t index = zeb::FindSlotByFileName(name.c_str());
    return index >= 0 ? &zeb::gSlotTable.slots[index] : nullptr;
  }
  int32_t SlotCount() const { return zeb::gSlotTable.slotCount; }

  // Puts a car of the slot in the world, registered as the world update does.
  sim::Entity* Park(zeb::ConfigSlot* slot, zeb::SlotState state) {
    sim::Entity* car = sim::CreateVehicle(slot->config.model, sim::Vec3{1, 2, 3});
    slot->runtime.vehicle = reinterpret_cast<zeb::Vehicle*>(car);
    zeb::HostRegisterReference(car, &slot->runtime.vehicle);
    slot->runtime.state = state;
    return car;
  }
  sim::Entity* Hitch(zeb::ConfigSlot* slot, int index) {
    sim::Entity* trailer = sim::CreateVehicle(435, sim::Vec3{1, 12, 3});
    slot->runtime.trailerVehicles[index] = reinterpret_cast<zeb::Vehicle*>(trailer);
    zeb::HostRegisterReference(trailer, &slot->runtime.trailerVehicles[index]);
    slot->runtime.trailersCreated = index + 1;
    return trailer;
  }

  std::string folder_, cars_;
  scanfiles::LogTail log_;
};

// ---- What a new slot holds ----------------------------------------------------------------------

TEST_F(SlotTableTest, NewSlotHoldsTheFileAndWaitsAccordingToHowItWasFound) {
  const int32_t spoilers = zeb::CountTuningVariants(560, zeb::kVariantSpoiler);
  const int32_t paintjobs = zeb::CountTuningVariants(560, zeb::kVariantPaintjob);
  ASSERT_GE(spoilers, 1);
  ASSERT_GE(paintjobs, 1);
  Put("full.ini",
      "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=2490.5\r\nY=-1670.25\r\nZ=13.5\r\nAngle=271.5\r\nInterior=3\r\n"
      "[VEHICLE]\r\nModel=sultan\r\n"
      "[TUNING]\r\nSpoiler=" +
          std::to_string(spoilers) + "\r\nWheelType=2\r\nPaintjob=" + std::to_string(paintjobs) +
          "\r\nNitro=4\r\nHydraulics=1\r\nStereo=1\r\nColor=1,2,3,127\r\nBomb=1\r\nNeon=255, 0 ,10\r\n"
          "[TRAILER_1]\r\nTrailer=artict1\r\nColor=5,6,7,8\r\nAngle=12.5\r\n[TRAILER_2]\r\nTrailer=450\r\n");
  Put("over.ini", Car("560", "[TUNING]\r\nSpoiler=" + std::to_string(spoilers + 1) + "\r\n"));
  InitialScan();

  zeb::ConfigSlot* slot = Slot("FULL.ini");
  ASSERT_NE(slot, nullptr);
  const zeb::CarConfig& c = slot->config;
  EXPECT_EQ(c.model, 560);
  EXPECT_EQ(c.interior, 3);
  EXPECT_FLOAT_EQ(c.x, 2490.5f);
  EXPECT_FLOAT_EQ(c.y, -1670.25f);
  EXPECT_FLOAT_EQ(c.z, 13.5f);
  EXPECT_FLOAT_EQ(c.angle, 271.5f);
  EXPECT_EQ(c.spoiler, spoilers);
  EXPECT_EQ(c.wheelType, 2);
  EXPECT_EQ(c.paintjob, paintjobs);
  EXPECT_EQ(c.frontBumper + c.sideSkirt + c.rearBumper + c.exhaust + c.hood + c.roof + c.grill + c.lights, 0);
  EXPECT_EQ(c.nitro, 4);
  EXPECT_EQ(c.hydraulics, 1);
  EXPECT_EQ(c.stereo, 1);
  EXPECT_EQ(std::vector<int32_t>(c.color, c.color + 4), (std::vector<int32_t>{1, 2, 3, 127}));
  EXPECT_EQ(c.bomb, 1);
  EXPECT_EQ(c.neonOn, 1);
  EXPECT_EQ(std::vector<int32_t>({c.neonRed, c.neonGreen, c.neonBlue}), (std::vector<int32_t>{255, 0, 10}));
  ASSERT_EQ(c.trailerCount, 2);
  EXPECT_EQ(c.trailerModel[0], 435);
  EXPECT_EQ(c.trailerModel[1], 450);
  EXPECT_EQ(std::vector<int32_t>(c.trailerColor[0], c.trailerColor[0] + 4), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(std::vector<int32_t>(c.trailerColor[1], c.trailerColor[1] + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_FLOAT_EQ(c.trailerAngle[0], 12.5f);
  EXPECT_EQ(c.trailerAngleSet[0], 1);
  EXPECT_EQ(c.trailerAngleSet[1], 0);
  EXPECT_STREQ(slot->fileName, "full.ini");

  const zeb::SlotRuntime& r = slot->runtime;
  EXPECT_EQ(r.state, zeb::SlotState::Idle);
  EXPECT_EQ(r.vehicle, nullptr);
  EXPECT_EQ(r.spawnCount, 0);
  EXPECT_EQ(r.modelsRequested, 0);
  EXPECT_EQ(r.spawnEnabled, 1);
  EXPECT_EQ(r.reloadArmed, 1);
  EXPECT_EQ(slot->deletePending, 0);
  EXPECT_EQ(slot->lastFileError, 0);

  // One above the model's spoiler count is outside the range.
  ASSERT_NE(Slot("over.ini"), nullptr);
  EXPECT_EQ(Slot("over.ini")->config.spoiler, 0);

  Put("late.ini", Car("411"));
  Rescan();
  ASSERT_NE(Slot("late.ini"), nullptr);
  EXPECT_EQ(Slot("late.ini")->runtime.state, zeb::SlotState::WaitFar) << "found by a rescan: waits until far once";
  EXPECT_EQ(Slot("late.ini")->runtime.spawnEnabled, 1);
  EXPECT_EQ(Slot("late.ini")->runtime.reloadArmed, 1);
}

TEST_F(SlotTableTest, NameInAnotherLetterCaseIsNotAddedAgain) {
  Put("a.ini", Car("411"));
  InitialScan();
  EXPECT_EQ(zeb::AddConfigFromFile("A.INI", true, false), zeb::AddOutcome::NotTaken);
  EXPECT_EQ(zeb::AddConfigFromFile("a.ini", false, true), zeb::AddOutcome::NotTaken);
  EXPECT_EQ(zeb::CountUsedSlots(), 1);
  EXPECT_EQ(log_.NewLines(), Lines{});
}

// ---- Removal, holes and the count ----------------------------------------------------------------

TEST_F(SlotTableTest, RemovedSlotsLeaveHolesAndTheCountShrinksFromTheEnd) {
  for (const char* name : {"a.ini", "b.ini", "c.ini"}) Put(name, Car("411"));
  InitialScan();
  ASSERT_EQ(SlotCount(), 3);
  std::string first = zeb::gSlotTable.slots[0].fileName;
  std::string last = zeb::gSlotTable.slots[2].fileName;

  Remove(last);
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_REMOVED_INACTIVE file=" + last + " model=411 interior=0"});
  EXPECT_EQ(SlotCount(), 2);

  Remove(first);
  Rescan();
  EXPECT_EQ(SlotCount(), 2) << "a hole below the last slot in use";
  EXPECT_EQ(zeb::CountUsedSlots(), 1);

  Put("d.ini", Car("411"));
  Rescan();
  EXPECT_EQ(zeb::FindSlotByFileName("d.ini"), 0) << "the hole is reused first";
  EXPECT_EQ(SlotCount(), 2);

  // The last slot going takes the count down past the holes below it.
  Remove(zeb::gSlotTable.slots[1].fileName);
  Remove("d.ini");
  Rescan();
  EXPECT_EQ(SlotCount(), 0);
}

// ---- A file deleted while its car is in the world ---------------------------------------------------

TEST_F(SlotTableTest, DeletionWaitsForTheCarAndIsCancelledWhenTheFileReturns) {
  Put("a.ini", Car("411"));
  InitialScan();
  zeb::ConfigSlot* slot = Slot("a.ini");
  ASSERT_NE(slot, nullptr);
  sim::Entity* car = Park(slot, zeb::SlotState::Spawned);
  slot->runtime.reloadArmed = 0;

  Remove("a.ini");
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_DELETE_DEFERRED file=a.ini model=411 interior=0"});
  EXPECT_EQ(Rescan(), Lines{}) << "deferred once";
  EXPECT_EQ(slot->deletePending, 1);
  EXPECT_EQ(slot->runtime.vehicle, reinterpret_cast<zeb::Vehicle*>(car));

  Put("a.ini", Car("411"));
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_DELETE_CANCELLED file=a.ini model=411 interior=0"});
  EXPECT_EQ(slot->deletePending, 0);
  EXPECT_EQ(slot->runtime.reloadArmed, 1) << "read again before the next spawn";
  EXPECT_EQ(Rescan(), Lines{});

  // Deleted again; the car leaves the world (despawn): the slot goes.
  Remove("a.ini");
  Rescan();
  zeb::DropSlotReferences(slot);
  sim::DeleteEntity(car);
  EXPECT_EQ(zeb::FinalizePendingDelete(slot, "CONFIG_REMOVED_AFTER_DESPAWN"), 1);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CONFIG_REMOVED_AFTER_DESPAWN file=a.ini model=411 interior=0"});
  EXPECT_EQ(Slot("a.ini"), nullptr);
  EXPECT_EQ(SlotCount(), 0);
}

TEST_F(SlotTableTest, RemovalCheckWhenTheCarLeaves) {
  for (const char* name : {"a.ini", "b.ini", "c.ini"}) Put(name, Car("411"));
  InitialScan();
  // b: the player drives it (Entered): the slot waits, silently.
  zeb::ConfigSlot* b = Slot("b.ini");
  Park(b, zeb::SlotState::Entered);
  Remove("b.ini");
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(b->deletePending, 1);
  EXPECT_NE(Slot("b.ini"), nullptr);
  // Its file comes back before the car is released: no removal.
  Put("b.ini", Car("411"));
  EXPECT_EQ(zeb::FinalizePendingDelete(b, "CONFIG_REMOVED_AFTER_TAKEN"), 0);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CONFIG_DELETE_CANCELLED file=b.ini model=411 interior=0"});
  // Not pending: nothing to check.
  EXPECT_EQ(zeb::FinalizePendingDelete(Slot("c.ini"), nullptr), 0);
  // Pending and gone, car already dropped: default code.
  zeb::ConfigSlot* c = Slot("c.ini");
  c->deletePending = 1;
  Remove("c.ini");
  EXPECT_EQ(zeb::FinalizePendingDelete(c, nullptr), 1);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CONFIG_REMOVED file=c.ini model=411 interior=0"});
  EXPECT_EQ(Slot("c.ini"), nullptr);
}

// A slot whose car the game deleted may still hold registered trailers; they
// are given back before the slot's memory is cleared and reused.
TEST_F(SlotTableTest, ClearingASlotGivesBackItsRegisteredReferences) {
  Put("a.ini", Car("411"));
  InitialScan();
  zeb::ConfigSlot* slot = Slot("a.ini");
  sim::Entity* car = Park(slot, zeb::SlotState::Spawned);
  sim::Entity* first = Hitch(slot, 0);
  sim::Entity* second = Hitch(slot, 1);
  sim::DeleteEntity(car);  // the game removes the car; the trailers stay
  ASSERT_EQ(slot->runtime.vehicle, nullptr);
  ASSERT_EQ(sim::ReferencesOf(first).size(), 1u);

  Remove("a.ini");
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0"});
  EXPECT_TRUE(sim::ReferencesOf(first).empty());
  EXPECT_TRUE(sim::ReferencesOf(second).empty());
  const uint32_t begin = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&zeb::gSlotTable));
  EXPECT_TRUE(sim::ReferencesInside(begin, begin + sizeof zeb::gSlotTable).empty());

  // A new file takes the slot; the game deleting the old trailers leaves it alone.
  Put("b.ini", Car("560"));
  Rescan();
  zeb::ConfigSlot* reused = Slot("b.ini");
  ASSERT_EQ(reused, slot);
  reused->runtime.trailerVehicles[0] = reinterpret_cast<zeb::Vehicle*>(0x1234);  // a value of the new slot's own
  sim::DeleteEntity(first);
  sim::DeleteEntity(second);
  EXPECT_EQ(reused->runtime.trailerVehicles[0], reinterpret_cast<zeb::Vehicle*>(0x1234));
  reused->runtime.trailerVehicles[0] = nullptr;
}

// ---- A probe that cannot tell ----------------------------------------------------------------------

TEST_F(SlotTableTest, ProbeThatCannotTellKeepsTheSlotAndReportsEachErrorOnce) {
  // The errors below are made up without any change in the folder, which a
  // trusted folder stamp would rightly not look at again: without one.
  zeb::gSystem.GetFileAttributesExA = nullptr;
  Put("a.ini", Car("411"));
  InitialScan();
  // The folder cannot be listed and the file cannot be looked at.
  gFault.failures = {{"\\*.ini", 5}, {"\\a.ini", 5}};
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_RECONCILE_SKIPPED file=a.ini reason=access_denied"});
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(Slot("a.ini")->lastFileError, 3);
  gFault.failures = {{"\\*.ini", 4}, {"\\a.ini", 4}};  // too many open files
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_RECONCILE_SKIPPED file=a.ini reason=temporary_error"});
  gFault.failures = {{"\\*.ini", 32}, {"\\a.ini", 32}};  // another error of the same code
  EXPECT_EQ(Rescan(), Lines{});
  gFault.failures.clear();
  EXPECT_EQ(Rescan(), Lines{});
  ASSERT_NE(Slot("a.ini"), nullptr);
  EXPECT_EQ(Slot("a.ini")->deletePending, 0);
  EXPECT_EQ(SlotCount(), 1);
}

// ---- Names the listing may give ------------------------------------------------------------------------

// Some systems match "*.ini" against the short alias of a longer name
// ("car.ini~" as "CAR~1.INI"); a listing that shows every name stands for it.
TEST_F(SlotTableTest, OnlyListedNamesEndingInIniAreTaken) {
  gFault.listEverything = true;
  for (const char* name : {"car.ini~", "a.ini_old", "notes.txt", "b.ini", "C.Ini"}) Put(name, Car("411"));
  CreateDirectoryA((cars_ + "\\dir.ini").c_str(), nullptr);
  Lines lines = InitialScan();
  EXPECT_EQ(LinesWithCode(lines, "CONFIG_ADDED").size(), 2u) << Joined(lines);
  EXPECT_NE(Slot("b.ini"), nullptr);
  EXPECT_NE(Slot("c.ini"), nullptr);
  Put("d.ini~", Car("411"));
  EXPECT_EQ(Rescan(), Lines{});
}

// ---- Live slots of the creator -----------------------------------------------------------------------

void FillPending(const char* name, int32_t trailers) {
  zeb::PendingLiveSlot& p = zeb::gSlotTable.pendingLiveSlot;
  zeb::FillBytes(&p, 0, sizeof p);
  p.pending = 1;
  p.model = 560;
  p.interior = 2;
  p.x = 10;
  p.y = 20;
  p.z = 30;
  p.angle = 45;
  p.trailerCount = trailers;
  for (int32_t i = 0; i < trailers; ++i) {
    p.trailerModel[i] = 435;
    p.trailerAngle[i] = 5.0f * i;
    p.trailerAngleSet[i] = 1;
  }
  zeb::CopyText(p.fileName, sizeof p.fileName, name);
}

TEST_F(SlotTableTest, LiveSlotIsInstalledOrReused) {
  FillPending("001_Sultan.ini", 2);
  zeb::InstallPendingLiveSlot();
  EXPECT_EQ(zeb::gSlotTable.pendingLiveSlot.pending, 1) << "kept until the initial scan is done";
  EXPECT_FALSE(zeb::CanInstallLiveSlot());

  Put("a.ini", Car("411"));
  InitialScan();
  EXPECT_TRUE(zeb::CanInstallLiveSlot());
  zeb::InstallPendingLiveSlot();
  EXPECT_EQ(log_.NewLines(), (Lines{"[ZEB] CREATOR_TRAILER_LIVE_READY file=001_Sultan.ini model=560 interior=2 value=2",
                                    "[ZEB] CREATOR_SLOT_INSTALLED file=001_Sultan.ini model=560 interior=2 value=2"}));
  EXPECT_EQ(zeb::gSlotTable.pendingLiveSlot.pending, 0);
  zeb::ConfigSlot* slot = Slot("001_sultan.ini");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->runtime.state, zeb::SlotState::WaitFar);
  EXPECT_EQ(slot->runtime.spawnEnabled, 1);
  EXPECT_EQ(slot->runtime.reloadArmed, 1);
  EXPECT_EQ(slot->config.trailerCount, 2);
  EXPECT_FLOAT_EQ(slot->config.trailerAngle[1], 5.0f);
  EXPECT_FLOAT_EQ(slot->config.angle, 45.0f);

  // The same file again (the rescan may have loaded it first, ready to
  // spawn): reused, as the new slot it would otherwise be.
  slot->runtime.state = zeb::SlotState::Idle;
  slot->runtime.spawnEnabled = 0;
  slot->runtime.reloadArmed = 0;
  slot->deletePending = 1;
  slot->lastFileError = 1;
  slot->config.x = 500.0f;
  FillPending("001_SULTAN.ini", 0);
  zeb::InstallPendingLiveSlot();
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CREATOR_SLOT_REUSED file=001_Sultan.ini model=560 interior=2 value=1"});
  EXPECT_EQ(slot->runtime.state, zeb::SlotState::WaitFar);
  EXPECT_EQ(slot->runtime.spawnEnabled, 1);
  EXPECT_EQ(slot->runtime.reloadArmed, 1);
  EXPECT_EQ(slot->deletePending, 0);
  EXPECT_EQ(slot->lastFileError, 0);
  EXPECT_FLOAT_EQ(slot->config.x, 10.0f);
  EXPECT_EQ(slot->config.trailerCount, 0);
  EXPECT_STREQ(slot->fileName, "001_Sultan.ini");
  EXPECT_EQ(zeb::CountUsedSlots(), 2);
}

TEST_F(SlotTableTest, FullTableInstallsNoLiveSlotAndReportsOnce) {
  InitialScan();
  for (int32_t i = 0; i < zeb::kSlotCapacity; ++i) {
    zeb::CopyText(zeb::gSlotTable.slots[i].fileName, zeb::kSlotNameCapacity, ("f" + std::to_string(i) + ".ini").c_str());
  }
  zeb::gSlotTable.slotCount = zeb::kSlotCapacity;
  EXPECT_FALSE(zeb::CanInstallLiveSlot());
  FillPending("new.ini", 0);
  zeb::InstallPendingLiveSlot();
  zeb::InstallPendingLiveSlot();
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] SLOT_LIMIT_REACHED value=1000"});
  EXPECT_EQ(zeb::gSlotTable.pendingLiveSlot.pending, 1);
  EXPECT_EQ(zeb::AllocateSlot(), -1);

  zeb::ClearSlot(&zeb::gSlotTable.slots[500]);
  EXPECT_TRUE(zeb::CanInstallLiveSlot());
  zeb::InstallPendingLiveSlot();
  EXPECT_EQ(zeb::FindSlotByFileName("new.ini"), 500);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CREATOR_SLOT_INSTALLED file=new.ini model=560 interior=2 value=1000"});
}

// ---- Reading a slot's file again ---------------------------------------------------------------------------

TEST_F(SlotTableTest, ReloadFollowsTheFileThroughChangesAndAbsence) {
  Put("a.ini", Car("411", "[TUNING]\r\nColor=1,1,1,1\r\n"));
  InitialScan();
  zeb::ConfigSlot* slot = Slot("a.ini");
  ASSERT_NE(slot, nullptr);
  slot->runtime.modelsRequested = 1;

  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] RELOAD_OK file=a.ini model=411 interior=0"});
  EXPECT_EQ(slot->runtime.modelsRequested, 0);

  Put("a.ini", "[SPAWN]\r\nEnabled=0\r\n[POSITION]\r\nX=5\r\nY=6\r\nZ=7\r\nAngle=8\r\nInterior=4\r\n"
               "[VEHICLE]\r\nModel=560\r\n[TUNING]\r\nColor=9,9,9,9\r\n");
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] RELOAD_DISABLED file=a.ini model=560 interior=4"});
  EXPECT_EQ(slot->runtime.spawnEnabled, 0);
  EXPECT_EQ(slot->config.color[0], 9);
  EXPECT_FLOAT_EQ(slot->config.x, 5.0f);

  // Gone: one line per reason; the car is no longer spawned.
  Remove("a.ini");
  slot->runtime.spawnEnabled = 1;
  slot->runtime.modelsRequested = 1;
  zeb::ReloadConfigSlot(slot, true);
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(), Lines{"[ZEB] CONFIG_READ_FAILED file=a.ini reason=file_not_found"});
  EXPECT_EQ(slot->runtime.spawnEnabled, 0);
  EXPECT_EQ(slot->runtime.modelsRequested, 0);
  gFault.failures = {{"\\a.ini", 5}};
  zeb::ReloadConfigSlot(slot, true);
  gFault.failures = {{"\\a.ini", 1450}};
  zeb::ReloadConfigSlot(slot, true);
  gFault.failures = {{"\\a.ini", 21}};
  zeb::ReloadConfigSlot(slot, true);
  gFault.failures.clear();
  scanfiles::RemoveTree(cars_);
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(), (Lines{"[ZEB] CONFIG_READ_FAILED file=a.ini reason=access_denied",
                                    "[ZEB] CONFIG_READ_FAILED file=a.ini reason=open_failed",
                                    "[ZEB] CONFIG_READ_FAILED file=a.ini reason=path_not_found"}));

  // Back, with new content: recovered and read as it is now.
  CreateDirectoryA(cars_.c_str(), nullptr);
  Put("a.ini", Car("Sultan", "[TUNING]\r\nBomb=1\r\n"));
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(), (Lines{"[ZEB] CONFIG_RECOVERED file=a.ini", "[ZEB] MODEL_NAME_RESOLVED file=a.ini model=560",
                                    "[ZEB] RELOAD_OK file=a.ini model=560 interior=0"}));
  EXPECT_EQ(slot->runtime.spawnEnabled, 1);
  EXPECT_EQ(slot->config.bomb, 1);
  EXPECT_EQ(slot->config.color[0], -1);
  EXPECT_EQ(slot->lastFileError, 0);
}

TEST_F(SlotTableTest, ReloadOfAnUnusableModel) {
  Put("a.ini", Car("411"));
  InitialScan();
  zeb::ConfigSlot* slot = Slot("a.ini");
  const uint32_t messages = sim::CallCount(sim::addr::kSetHelpMessage);

  Put("a.ini", Car("freight"));
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(),
            (Lines{"[ZEB] MODEL_NAME_RESOLVED file=a.ini model=537",
                   "[ZEB] INI_REJECT file=a.ini section=VEHICLE key=Model value=\"537\" reason=train_not_supported",
                   "[ZEB] RELOAD_INVALID_MODEL file=a.ini model=537 interior=0 value=10"}));
  EXPECT_EQ(sim::LastMessage(), "Model 537 - train not supported");
  EXPECT_EQ(slot->runtime.spawnEnabled, 0);

  zeb::ReloadConfigSlot(slot, false);
  log_.NewLines();
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), messages + 1) << "silent reload: no message";

  // A model that cannot be read: no id to report or to show.
  Put("a.ini", Car("nosuchcar"));
  zeb::ReloadConfigSlot(slot, true);
  EXPECT_EQ(log_.NewLines(),
            (Lines{"[ZEB] INI_REJECT file=a.ini section=VEHICLE key=Model value=\"nosuchcar\" "
                   "reason=id_or_name_not_found",
                   "[ZEB] RELOAD_INVALID_MODEL file=a.ini interior=0 value=0"}));
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), messages + 1);
  EXPECT_EQ(slot->runtime.spawnEnabled, 0);
}

// ---- The rescan lists the folder once: the same outcome as a probe per slot ------------------------------

// The rescan as first described: every slot probed in index order, then the
// folder listed for new files.
void ProbeEverySlotRescan() {
  using namespace zeb;
  for (int32_t i = 0; i < gSlotTable.slotCount; ++i) {
    ConfigSlot* slot = &gSlotTable.slots[i];
    if (!SlotInUse(*slot)) continue;
    int32_t error = 0;
    int32_t found = ProbeConfigFile(slot, &error);
    if (found == 1) {
      if (slot->deletePending) {
        slot->deletePending = 0;
        slot->lastFileError = 0;
        slot->runtime.reloadArmed = 1;
        LogEvent("CONFIG_DELETE_CANCELLED", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
      }
    } else if (found < 0) {
      if (error != slot->lastFileError) {
        slot->lastFileError = error;
        LogFileError("CONFIG_RECONCILE_SKIPPED", slot->fileName, ProbeErrorReason(error));
      }
    } else if (slot->runtime.state == SlotState::Spawned && slot->runtime.vehicle) {
      if (!slot->deletePending) {
        slot->deletePending = 1;
        LogEvent("CONFIG_DELETE_DEFERRED", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
      }
    } else {
      slot->deletePending = 1;
      if (!slot->runtime.vehicle) {
        LogEvent("CONFIG_REMOVED_INACTIVE", slot->fileName, slot->config.model, slot->config.interior, kAbsent);
        ClearSlot(slot);
      }
    }
  }
  auto full = [] {
    bool hole = false;
    for (int32_t i = 0; i < gSlotTable.slotCount; ++i) hole = hole || !SlotInUse(gSlotTable.slots[i]);
    return gSlotTable.slotCount > 0 && !hole && gSlotTable.slotCount >= kSlotCapacity;
  };
  if (full()) {
    ReportSlotLimit();
    return;
  }
  int32_t before = CountUsedSlots();
  char pattern[kPathCapacity];
  FindData data;
  SysHandle find = MakeCarFilePath(pattern, "*.ini") ? gSystem.FindFirstFileA(pattern, &data) : nullptr;
  if (IsValidHandle(find)) {
    do {
      if ((data.attributes & sys::kAttributeDirectory) || !IsCarIniName(data.fileName)) continue;
      if (full()) {
        ReportSlotLimit();
        break;
      }
      AddConfigFromFile(data.fileName, false, true);
    } while (gSystem.FindNextFileA(find, &data));
    gSystem.FindClose(find);
  }
  if (CountUsedSlots() > before) LogEvent("RESCAN_NEW_CONFIGS", CountUsedSlots() - before);
}

std::string TableSummary() {
  std::string text = "slotCount=" + std::to_string(zeb::gSlotTable.slotCount) + "\n";
  for (int32_t i = 0; i < zeb::gSlotTable.slotCount; ++i) {
    const zeb::ConfigSlot& s = zeb::gSlotTable.slots[i];
    text += std::to_string(i) + ": " + s.fileName + " state=" + std::to_string(int(s.runtime.state)) +
            " car=" + (s.runtime.vehicle ? "1" : "0") + " pending=" + std::to_string(s.deletePending) +
            " error=" + std::to_string(s.lastFileError) + " armed=" + std::to_string(s.runtime.reloadArmed) +
            " model=" + std::to_string(s.config.model) + "\n";
  }
  return text;
}

struct StepRecord {
  std::string operation;
  Lines lines;
  std::string table;
};

// One run: the same seeded sequence of changes to the folder and to the cars
// in the world, each followed by a rescan.
std::vector<StepRecord> RunSequence(SlotTableTest* test, const std::string& cars, bool listOnce, uint32_t seed,
                                    int steps) {
  scanfiles::RemoveTree(cars);
  CreateDirectoryA(cars.c_str(), nullptr);
  zeb::DropAllSlotReferences();
  zeb::EmptySlotTable();
  std::mt19937 random(seed);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  auto path = [&](const std::string& name) { return cars + "\\" + name; };
  std::vector<std::string> names;
  for (int i = 0; i < 24; ++i) names.push_back("car_" + std::to_string(i) + ".ini");
  for (int i = 0; i < 16; ++i) scanfiles::WriteFile(path(names[i]), Car(i % 3 ? "411" : "560"));
  scanfiles::LogTail log(test->folder_ + "\\zeb.log");
  log.Skip();
  zeb::RunInitialScan();
  std::vector<StepRecord> records{{"initial scan", log.NewLines(), TableSummary()}};

  // A random slot that satisfies `wanted`, or null.
  auto slotWhere = [&](bool (*wanted)(const zeb::ConfigSlot&)) -> zeb::ConfigSlot* {
    std::vector<zeb::ConfigSlot*> found;
    for (int32_t i = 0; i < zeb::gSlotTable.slotCount; ++i) {
      if (zeb::SlotInUse(zeb::gSlotTable.slots[i]) && wanted(zeb::gSlotTable.slots[i])) {
        found.push_back(&zeb::gSlotTable.slots[i]);
      }
    }
    return found.empty() ? nullptr : found[pick(found.size())];
  };
  auto withCar = [](const zeb::ConfigSlot& s) { return s.runtime.vehicle != nullptr; };
  auto pending = [](const zeb::ConfigSlot& s) { return s.deletePending != 0; };

  std::vector<sim::Entity*> cars_in_world;
  for (int step = 0; step < steps; ++step) {
    std::string name = names[pick(names.size())];
    // Half the time the change concerns a slot whose car is in the world, or
    // whose removal waits for its car.
    if (pick(2)) {
      zeb::ConfigSlot* interesting = slotWhere(pick(2) ? +withCar : +pending);
      if (interesting) name = interesting->fileName;
    }
    std::string operation;
    zeb::ConfigSlot* slot = test->Slot(name);
    switch (pick(10)) {
      case 0:
      case 1:
        operation = "delete " + name;
        DeleteFileA(path(name).c_str());
        break;
      case 2:
        operation = "write " + name;
        scanfiles::WriteFile(path(name), Car(pick(2) ? "411" : "560"));
        break;
      case 3: {
        std::string other = names[pick(names.size())];
        operation = "rename " + name + " to " + other;
        MoveFileA(path(name).c_str(), path(other).c_str());
        break;
      }
      case 4: {
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        operation = "rename " + name + " to " + upper;
        MoveFileA(path(name).c_str(), path(upper).c_str());
        break;
      }
      case 5:
      case 6:
        if (slot && !slot->runtime.vehicle) {
          zeb::SlotState state = pick(2) ? zeb::SlotState::Spawned : zeb::SlotState::LeftNear;
          operation = "car of " + name + " in state " + std::to_string(int(state));
          cars_in_world.push_back(test->Park(slot, state));
        }
        break;
      case 7: {
        // One of the cars in the world leaves it.
        slot = slotWhere(+withCar);
        if (slot) {
          operation = std::string("car of ") + slot->fileName + " leaves";
          zeb::DropSlotReferences(slot);
          slot->runtime.state = zeb::SlotState::Rearmed;
          zeb::FinalizePendingDelete(slot, "CONFIG_REMOVED_AFTER_DESPAWN");
        }
        break;
      }
      case 9:
        // A folder where the file was: the listing skips it, the search by
        // exact path finds it.
        operation = "folder replaces " + name;
        DeleteFileA(path(name).c_str());
        CreateDirectoryA(path(name).c_str(), nullptr);
        break;
      case 8:
        operation = "folder entry " + name + ".dir";
        CreateDirectoryA(path(name + "_x.ini").c_str(), nullptr);
        scanfiles::WriteFile(path(name + "~"), Car("411"));
        break;
    }
    if (listOnce) {
      zeb::RunRescan();
    } else {
      ProbeEverySlotRescan();
    }
    records.push_back({operation, log.NewLines(), TableSummary()});
  }
  zeb::DropAllSlotReferences();
  for (sim::Entity* car : cars_in_world) {
    if (sim::IsLive(car)) sim::DeleteEntity(car);
  }
  return records;
}

TEST_F(SlotTableTest, ListingOnceBehavesAsAProbePerSlot) {
  std::set<std::string> codes;
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    std::vector<StepRecord> listed = RunSequence(this, cars_, true, seed, 60);
    std::vector<StepRecord> probed = RunSequence(this, cars_, false, seed, 60);
    ASSERT_EQ(listed.size(), probed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
      ASSERT_EQ(listed[i].operation, probed[i].operation) << "seed " << seed << " step " << i;
      EXPECT_EQ(listed[i].lines, probed[i].lines)
          << "seed " << seed << " step " << i << " (" << listed[i].operation << ")\nlisting once:\n"
          << Joined(listed[i].lines) << "probing every slot:\n" << Joined(probed[i].lines);
      EXPECT_EQ(listed[i].table, probed[i].table) << "seed " << seed << " step " << i << " (" << listed[i].operation
                                                  << ")";
      for (const std::string& line : listed[i].lines) codes.insert(line.substr(0, line.find(' ', 6)));
    }
  }
  // The sequences met every case of the reconcile.
  for (const char* code : {"CONFIG_ADDED", "RESCAN_NEW_CONFIGS", "CONFIG_REMOVED_INACTIVE", "CONFIG_DELETE_DEFERRED",
                           "CONFIG_DELETE_CANCELLED", "CONFIG_REMOVED_AFTER_DESPAWN"}) {
    EXPECT_EQ(codes.count(std::string("[ZEB] ") + code), 1u) << code;
  }
}

// ---- One read per car file -----------------------------------------------------------------------

// Reads with the file image out of action: no read of a whole car file
// succeeds, so every key goes to the system reader as it did before.
int32_t ZEB_WINAPI ReadWithoutImage(zeb::SysHandle file, void* buffer, uint32_t size, uint32_t* read,
                                    void* overlapped) {
  if (size > zeb::kIniImageCapacity) {
    SetLastError(ERROR_READ_FAULT);
    return 0;
  }
  return gRealSystem.ReadFile(file, buffer, size, read, overlapped);
}

int gImageReads = 0;
int32_t ZEB_WINAPI CountImageReads(zeb::SysHandle file, void* buffer, uint32_t size, uint32_t* read,
                                   void* overlapped) {
  if (size > zeb::kIniImageCapacity) ++gImageReads;
  return gRealSystem.ReadFile(file, buffer, size, read, overlapped);
}

// Files that change between the listing and the read: the listing's answer
// for a name is followed by a change of that file.
std::map<std::string, std::string> gRewriteWhenListed;  // name -> new text ("" removes the file)
std::string gListedFolder;
void ChangeListedFile(const char* name) {
  auto change = gRewriteWhenListed.find(name);
  if (change == gRewriteWhenListed.end()) return;
  std::string path = gListedFolder + "\\" + name;
  if (change->second.empty()) {
    DeleteFileA(path.c_str());
  } else {
    scanfiles::WriteFile(path, change->second);
  }
}
zeb::SysHandle ZEB_WINAPI ChangingFindFirst(const char* pattern, zeb::FindData* data) {
  zeb::SysHandle find = FaultyFindFirst(pattern, data);
  if (zeb::IsValidHandle(find)) ChangeListedFile(data->fileName);
  return find;
}
int32_t ZEB_WINAPI ChangingFindNext(zeb::SysHandle find, zeb::FindData* data) {
  int32_t found = gRealSystem.FindNextFileA(find, data);
  if (found) ChangeListedFile(data->fileName);
  return found;
}

std::string TableBytes() {
  return std::string(reinterpret_cast<const char*>(&zeb::gSlotTable), sizeof zeb::gSlotTable);
}

struct ScanPicture {
  Lines scanLines, reloadLines;
  std::string scanTable, reloadTable;
};

TEST_F(SlotTableTest, ScanAndReloadAreTheSameWithTheFileImage) {
  // Every fixture car file of the scan suite, the rule table's files, and
  // variants of the fixtures in other letter cases, line ends and blanks.
  std::map<std::string, std::string> files;
  for (const scanfiles::Fixture& fixture : scanfiles::Fixtures()) {
    std::string text = fixture.text;
    files[std::string(fixture.name) + ".ini"] = text;
    std::string lower = text, lineFeeds, spaced;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (char c : text) {
      if (c != '\r') lineFeeds += c;
      spaced += c == '=' ? std::string(" \t=\x1A ") : c == '\n' ? std::string("\n  ") : std::string(1, c);
    }
    files[std::string(fixture.name) + "_lower.ini"] = lower;
    files[std::string(fixture.name) + "_lf.ini"] = lineFeeds;
    files[std::string(fixture.name) + "_spaced.ini"] = spaced;
  }
  for (const inicases::Case& c : inicases::AnsweredCases()) files[std::string("rule_") + c.name + ".ini"] = c.file;
  for (const inicases::UnsureCase& c : inicases::UnsureCases()) files[std::string("odd_") + c.name + ".ini"] = c.file;
  // The module's example file in every language, and a seeded corpus of
  // mutated car files and generated ones.
  std::vector<std::pair<std::string, std::string>> fixtures = inicorpus::FixtureFiles();
  for (const auto& fixture : fixtures) files[fixture.first + "_fixture.ini"] = fixture.second;
  inicorpus::Corpus corpus(1216);
  for (int i = 0; i < 200; ++i) {
    std::string text = i % 4 == 0 ? corpus.Generated() : corpus.Mutated(corpus.Pick(fixtures).second);
    files["corpus_" + std::to_string(i) + ".ini"] = text;
  }
  // Outside ASCII where it cannot matter, and where it can.
  files["utf8_comments.ini"] = "; \xD0\x9F\xD1\x80\xD0\xB8\r\n" + Car("411", "[TUNING]\r\nNeon=1,2,3\r\n");
  files["utf8_inline.ini"] = Car("411", "[TUNING]\r\nNitro=1\t; \xE6\xB0\xAE\r\nNeon=1,2,3\r\nBomb=1\r\n");
  // Around the image's size: exactly its size, one byte more.
  const std::string head = Car("411", "[TUNING]\r\nNeon=1,2,3\r\n;");
  files["image_size.ini"] = head + std::string(zeb::kIniImageCapacity - head.size(), 'c');
  files["image_size_plus_one.ini"] = head + std::string(zeb::kIniImageCapacity + 1 - head.size(), 'c');
  // Changed after the listing named them.
  files["changes.ini"] = Car("411");
  files["vanishes.ini"] = Car("411");
  files["locked.ini"] = Car("411");

  ScanPicture pictures[2];
  for (int withImage = 0; withImage < 2; ++withImage) {
    scanfiles::RemoveTree(cars_);
    CreateDirectoryA(cars_.c_str(), nullptr);
    for (const auto& file : files) Put(file.first, file.second);
    gListedFolder = cars_;
    gRewriteWhenListed = {{"changes.ini", Car("560", "[TUNING]\r\nBomb=1\r\n")}, {"vanishes.ini", ""}};
    HANDLE locked = CreateFileA((cars_ + "\\locked.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    gImageReads = 0;
    zeb::gSystem.ReadFile = withImage ? &CountImageReads : &ReadWithoutImage;
    zeb::gSystem.FindFirstFileA = &ChangingFindFirst;
    zeb::gSystem.FindNextFileA = &ChangingFindNext;
    zeb::DropAllSlotReferences();
    zeb::EmptySlotTable();
    zeb::gSlotTable.slotLimitLogged = false;
    log_.Skip();

    ScanPicture& picture = pictures[withImage];
    picture.scanLines = InitialScan();
    picture.scanTable = TableBytes();
    // The files change again and are read once more, slot by slot.
    gRewriteWhenListed.clear();
    Put("changes.ini", Car("560", "[TUNING]\r\nNitro=2\r\n[TRAILER_1]\r\nTrailer=435\r\nAngle=12.5\r\n"));
    for (int32_t i = 0; i < zeb::gSlotTable.slotCount; ++i) {
      if (zeb::SlotInUse(zeb::gSlotTable.slots[i])) zeb::ReloadConfigSlot(&zeb::gSlotTable.slots[i], true);
    }
    picture.reloadLines = log_.NewLines();
    picture.reloadTable = TableBytes();
    CloseHandle(locked);
    // One whole-file read per parse of a file that could be opened.
    if (withImage) EXPECT_GT(gImageReads, static_cast<int>(files.size()));
    zeb::gSystem.ReadFile = gRealSystem.ReadFile;
    zeb::gSystem.FindNextFileA = gRealSystem.FindNextFileA;
    EXPECT_FALSE(zeb::HasIniFileImage((cars_ + "\\changes.ini").c_str())) << "the image lives only for one parse";
  }
  EXPECT_GT(pictures[0].scanLines.size(), files.size() / 2);
  EXPECT_EQ(pictures[1].scanLines, pictures[0].scanLines) << "with the image:\n"
                                                          << Joined(pictures[1].scanLines) << "without:\n"
                                                          << Joined(pictures[0].scanLines);
  EXPECT_TRUE(pictures[1].scanTable == pictures[0].scanTable) << "the slot tables differ after the scan";
  EXPECT_EQ(pictures[1].reloadLines, pictures[0].reloadLines) << "with the image:\n"
                                                              << Joined(pictures[1].reloadLines) << "without:\n"
                                                              << Joined(pictures[0].reloadLines);
  EXPECT_TRUE(pictures[1].reloadTable == pictures[0].reloadTable) << "the slot tables differ after the reloads";
}

// ---- The folder's stamp -----------------------------------------------------------------------

void WriteOver(const std::string& path, const std::string& text) {
  // Written over from the start: neither truncated nor made anew, so the
  // folder itself does not change.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

TEST_F(SlotTableTest, SettledFolderIsListedOnlyAfterAChange) {
  Put("a.ini", Car("411"));
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  InitialScan();
  gFault.listings = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rescan(), Lines{}) << "rescan " << i;
  EXPECT_EQ(gFault.listings, 0);
  Put("b.ini", Car("560"));
  EXPECT_EQ(Rescan(), (Lines{"[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=2",
                            "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
  EXPECT_EQ(gFault.listings, 1);
  // Changed moments ago: listed until the change has settled.
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(gFault.listings, 2);
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(gFault.listings, 3);
}

// A change of names made just before the rescan, with nothing in between, is
// listed by that rescan: the folder's stamp changes in the same call.
TEST_F(SlotTableTest, ChangeOfNamesJustBeforeTheRescanIsListedByIt) {
  Put("a.ini", Car("411"));
  Put("bad.ini", "[SPAWN]\r\nEnabled=2\r\n");
  InitialScan();
  const std::string cars = cars_;
  const struct {
    const char* kind;
    std::function<void(int)> change;
  } kinds[] = {
      {"added", [&](int round) { Put("n" + std::to_string(round) + ".ini", Car("411")); }},
      {"deleted", [&](int round) { Remove("n" + std::to_string(round) + ".ini"); }},
      {"renamed",
       [&](int round) {
         std::string other = cars + "\\bad" + std::to_string(round) + ".ini";
         MoveFileA((cars + "\\bad.ini").c_str(), other.c_str());
         MoveFileA(other.c_str(), (cars + "\\bad.ini").c_str());
       }},
      {"replaced",
       [&](int) {
         Put("bad.tmp", "[SPAWN]\r\nEnabled=2\r\n");
         MoveFileExA((cars + "\\bad.tmp").c_str(), (cars + "\\bad.ini").c_str(), MOVEFILE_REPLACE_EXISTING);
       }},
  };
  for (int round = 0; round < 5; ++round) {
    for (const auto& kind : kinds) {
      ASSERT_TRUE(scanfiles::SettleFolder(cars_));
      zeb::RunRescan();  // lists the folder changed by the last round and trusts its stamp
      gFault.listings = 0;
      zeb::RunRescan();
      EXPECT_EQ(gFault.listings, 0) << kind.kind << ", round " << round << ": settled";
      kind.change(round);
      zeb::RunRescan();
      EXPECT_EQ(gFault.listings, 1) << kind.kind << ", round " << round;
    }
  }
  log_.NewLines();
}

// A file read and not taken, written over in place, leaves the folder's stamp
// alone: its own stamp has the next rescan list the folder.
TEST_F(SlotTableTest, RememberedFileWrittenOverInPlaceIsReadAgain) {
  Put("a.ini", Car("411"));
  Put("off.ini", "[SPAWN]\r\nEnabled=0\r\n");
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  InitialScan();
  gFault.listings = 0;
  EXPECT_EQ(Rescan(), Lines{});
  WriteOver(cars_ + "\\a.ini", Car("560"));
  EXPECT_EQ(Rescan(), Lines{}) << "a car's own file is read again when its car is placed";
  EXPECT_EQ(gFault.listings, 0);
  WriteOver(cars_ + "\\off.ini", Car("560"));
  EXPECT_EQ(Rescan(), (Lines{"[ZEB] CONFIG_ADDED file=off.ini model=560 interior=0 value=2",
                            "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
  EXPECT_EQ(gFault.listings, 1);
}

// Where the stamp cannot be trusted the folder is listed at every rescan, as
// it always was: more files read and not taken than looking at each costs
// less than a listing, a volume without folder times, a clock behind the
// folder's times, the system functions missing.
TEST_F(SlotTableTest, FolderIsListedAtEveryRescanWhereItsStampCannotBeTrusted) {
  const struct {
    const char* what;
    std::function<void(SlotTableTest*)> arrange;
  } cases[] = {
      {"65 files not taken",
       [](SlotTableTest* test) {
         for (int i = 0; i < 65; ++i) test->Put("off" + std::to_string(i) + ".ini", "[SPAWN]\r\nEnabled=0\r\n");
       }},
      {"FAT volume", [](SlotTableTest*) { zeb::gSystem.GetVolumeInformationA = &FatVolume; }},
      {"clock behind", [](SlotTableTest*) { zeb::gSystem.GetSystemTimeAsFileTime = &LaggingClock; }},
      {"no volume functions", [](SlotTableTest*) { zeb::gSystem.GetVolumePathNameA = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Put("a.ini", Car("411"));
    c.arrange(this);
    ASSERT_TRUE(scanfiles::SettleFolder(cars_));
    InitialScan();
    gFault.listings = 0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Rescan(), Lines{});
    EXPECT_EQ(gFault.listings, 3);
    Put("b.ini", Car("560"));
    Lines lines = Rescan();
    EXPECT_EQ(LinesWithCode(lines, "RESCAN_NEW_CONFIGS"), Lines{"[ZEB] RESCAN_NEW_CONFIGS value=1"}) << Joined(lines);
  }
}

// A folder deleted and made again between two rescans, within one clock step:
// the new folder's creation time differs.
TEST_F(SlotTableTest, FolderDeletedAndMadeAgainIsListed) {
  Put("a.ini", Car("411"));
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  InitialScan();
  gFault.listings = 0;
  EXPECT_EQ(Rescan(), Lines{});
  scanfiles::RemoveTree(cars_);
  ASSERT_TRUE(CreateDirectoryA(cars_.c_str(), nullptr));
  Put("b.ini", Car("560"));
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  EXPECT_EQ(Rescan(), (Lines{"[ZEB] CONFIG_REMOVED_INACTIVE file=a.ini model=411 interior=0",
                            "[ZEB] CONFIG_ADDED file=b.ini model=560 interior=0 value=1",
                            "[ZEB] RESCAN_NEW_CONFIGS value=1"}));
  EXPECT_EQ(gFault.listings, 1);
}

// With the table full a listed file waits for a free slot; a slot freed when
// a deleted file's car leaves the world changes nothing in the folder, and
// the next rescan still takes the waiting file.
TEST_F(SlotTableTest, FileWaitingForAFreeSlotIsTakenOnceOneIsFree) {
  for (int i = 0; i < zeb::kSlotCapacity; ++i) Put("c" + std::to_string(1000 + i) + ".ini", Car("411"));
  Put("z_late.ini", Car("560"));
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  InitialScan();
  ASSERT_EQ(zeb::CountUsedSlots(), zeb::kSlotCapacity);
  zeb::ConfigSlot* slot = Slot("c1000.ini");
  ASSERT_NE(slot, nullptr);
  sim::Entity* car = Park(slot, zeb::SlotState::Spawned);
  Remove("c1000.ini");
  EXPECT_EQ(Rescan(), Lines{"[ZEB] CONFIG_DELETE_DEFERRED file=c1000.ini model=411 interior=0"});
  ASSERT_TRUE(scanfiles::SettleFolder(cars_));
  EXPECT_EQ(Rescan(), Lines{});
  gFault.listings = 0;
  EXPECT_EQ(Rescan(), Lines{});
  EXPECT_EQ(gFault.listings, 0) << "the waiting file alone does not make every rescan list";
  zeb::DropSlotReferences(slot);
  sim::DeleteEntity(car);
  EXPECT_EQ(zeb::FinalizePendingDelete(slot, "CONFIG_REMOVED"), 1);
  log_.NewLines();
  Lines lines = Rescan();
  EXPECT_EQ(LinesWithCode(lines, "CONFIG_ADDED"),
            Lines{"[ZEB] CONFIG_ADDED file=z_late.ini model=560 interior=0 value=1000"})
      << Joined(lines);
}

}  // namespace
}  // namespace scenario
