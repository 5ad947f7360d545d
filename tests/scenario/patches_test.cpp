// Code patches in the simulated game: which searched call sites the module
// redirects on the first frame, that the game's calls still reach the game's
// routines through them, and that detach puts every byte back.
#include "scenario.h"

namespace scenario {
namespace {

using sim::addr::kFrameCallSite;
using sim::addr::kNitrousControl;
using sim::addr::kPossiblyRemoveVehicle;

sim::GameOptions WithSites(int nitro, int trailer) {
  sim::GameOptions options;
  options.nitroSites = nitro;
  options.trailerSites = trailer;
  return options;
}

// Every changed byte of the span lies in the five bytes of one of the sites.
::testing::AssertionResult OnlySitesChanged(const std::vector<uint8_t>& before, const std::vector<uint32_t>& sites) {
  for (const sim::MemoryChange& change : sim::ChangesSince(before)) {
    bool inSite = false;
    for (uint32_t site : sites) inSite = inSite || (change.address >= site && change.address + change.length <= site + 5);
    if (!inSite) return ::testing::AssertionFailure() << "unexpected change:\n" << sim::DescribeChanges({change});
  }
  return ::testing::AssertionSuccess();
}

// Whether each site calls into the module, all to one handler; or each still
// holds the game's call to routine.
void ExpectPatched(sim::ModuleHandle module, const std::vector<uint32_t>& sites, const char* what) {
  ASSERT_FALSE(sites.empty());
  uint32_t handler = sim::CallTarget(sites[0]);
  EXPECT_TRUE(sim::InsideModule(module, handler)) << what << " site " << Hex(sites[0]) << " calls " << Hex(handler);
  for (uint32_t site : sites) EXPECT_EQ(sim::CallTarget(site), handler) << what << " site " << Hex(site);
}
void ExpectUnpatched(const std::vector<uint32_t>& sites, uint32_t routine, const char* what) {
  for (uint32_t site : sites) EXPECT_EQ(sim::CallTarget(site), routine) << what << " site " << Hex(site);
}

// ---- Searches -----------------------------------------------------------------------------------

struct SiteCounts {
  const char* name;
  int nitro;
  int trailer;
  bool nitroPatched;    // 1 to 8 matches
  bool trailerPatched;  // exactly one match
};

class SearchTest : public GameTest, public ::testing::WithParamInterface<SiteCounts> {};

TEST_P(SearchTest, FirstFramePatchesTheExpectedSitesAndDetachRestoresThem) {
  const SiteCounts& counts = GetParam();
  sim::Start(WithSites(counts.nitro, counts.trailer));
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(OnlySitesChanged(before, {kFrameCallSite})) << "attach changes the frame call only";

  sim::RunFrame();
  std::vector<uint32_t> changed = {kFrameCallSite};
  if (counts.nitroPatched) {
    ExpectPatched(module, sim::NitroSites(), "nitro");
    for (uint32_t site : sim::NitroSites()) changed.push_back(site);
  } else {
    ExpectUnpatched(sim::NitroSites(), kNitrousControl, "nitro");
  }
  if (counts.trailerPatched) {
    ExpectPatched(module, sim::TrailerSites(), "trailer");
    changed.push_back(sim::TrailerSites()[0]);
  } else {
    ExpectUnpatched(sim::TrailerSites(), kPossiblyRemoveVehicle, "trailer");
  }
  if (counts.nitroPatched && counts.trailerPatched) {
    EXPECT_NE(sim::CallTarget(sim::NitroSites()[0]), sim::CallTarget(sim::TrailerSites()[0]));
  }
  // Nothing else in the searched ranges, the calls beside them included.
  EXPECT_TRUE(OnlySitesChanged(before, changed));

  const std::vector<uint8_t> afterFirstFrame = sim::SnapshotGameMemory();
  sim::RunFrames(100);
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(afterFirstFrame)), "no change") << "patches are made once";

  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change");
}

INSTANTIATE_TEST_SUITE_P(Counts, SearchTest,
                         ::testing::Values(SiteCounts{"NoNitroOneTrailer", 0, 1, false, true},
                                           SiteCounts{"OneNitroNoTrailer", 1, 0, true, false},
                                           SiteCounts{"TwoNitroTwoTrailers", 2, 2, true, false},
                                           SiteCounts{"EightNitroOneTrailer", 8, 1, true, true},
                                           SiteCounts{"NineNitroNineTrailers", 9, 9, false, false}),
                         [](const ::testing::TestParamInfo<SiteCounts>& info) { return std::string(info.param.name); });

// ---- The game's calls through the sites ---------------------------------------------------------

class PatchedSites : public GameTest {};

// The game's vehicle code calls through the redirected sites exactly as
// before: the game's routines still get each call with its arguments, while
// the module is loaded and after it is gone.
TEST_F(PatchedSites, GameCallsStillReachTheGameRoutines) {
  sim::Start(WithSites(2, 1));
  sim::Entity* car = sim::CreateVehicle(411, {2500.0f, -1660.0f, 13.0f});
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  sim::RunFrame();
  ASSERT_TRUE(sim::InsideModule(module, sim::CallTarget(sim::NitroSites()[1])));

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "module loaded" : "module unloaded");
    uint32_t nitroCalls = sim::CallCount(kNitrousControl);
    sim::DriveNitroSite(sim::NitroSites()[1], car, 1);
    sim::DriveNitroSite(sim::NitroSites()[0], car, 0);
    ASSERT_EQ(sim::CallCount(kNitrousControl), nitroCalls + 2);
    std::vector<sim::Call> calls = sim::Calls(kNitrousControl);
    EXPECT_EQ(calls[calls.size() - 2].self, reinterpret_cast<uintptr_t>(car));
    EXPECT_EQ(calls[calls.size() - 2].args.at(0) & 0xFF, 1u);
    EXPECT_EQ(calls.back().args.at(0) & 0xFF, 0u);

    uint32_t removeCalls = sim::CallCount(kPossiblyRemoveVehicle);
    sim::DriveTrailerSite(sim::TrailerSites()[0], car);
    ASSERT_EQ(sim::CallCount(kPossiblyRemoveVehicle), removeCalls + 1);
    EXPECT_EQ(sim::Calls(kPossiblyRemoveVehicle).back().args.at(0), reinterpret_cast<uintptr_t>(car));

    if (pass == 0) EXPECT_TRUE(sim::UnloadModule(module));
  }
}

// ---- Protection changes that fail --------------------------------------------------------------

struct LockedPage {
  const char* name;
  uint32_t lockedAddress;
  bool nitroPatched;
  bool trailerPatched;
};

class LockedPageTest : public GameTest, public ::testing::WithParamInterface<LockedPage> {};

// A nitro site whose page cannot be made writable leaves every nitro site as
// the game has it, including those patched before it (all or none); the
// trailer site is independent.
TEST_P(LockedPageTest, NitroSitesAreAllOrNone) {
  sim::GameOptions options = WithSites(8, 1);
  options.lockedCode = {GetParam().lockedAddress};
  sim::Start(options);
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);

  sim::RunFrame();
  EXPECT_GT(sim::RefusedProtectionChanges(), 0u);
  if (GetParam().nitroPatched) {
    ExpectPatched(module, sim::NitroSites(), "nitro");
  } else {
    ExpectUnpatched(sim::NitroSites(), kNitrousControl, "nitro");
  }
  if (GetParam().trailerPatched) {
    ExpectPatched(module, sim::TrailerSites(), "trailer");
  } else {
    ExpectUnpatched(sim::TrailerSites(), kPossiblyRemoveVehicle, "trailer");
  }
  sim::RunFrames(10);
  EXPECT_EQ(sim::GameProcessRuns(), 11u);

  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change");
}

// Sites in address order: 0x6B0000, 0x6B0400, 0x6B0800, 0x6B0C00 on one page,
// 0x6B1000.. on the next: locking that one fails the fifth patch.
INSTANTIATE_TEST_SUITE_P(Pages, LockedPageTest,
                         ::testing::Values(LockedPage{"FifthNitroSite", 0x6B1000, false, true},
                                           LockedPage{"LastNitroSite", 0x6B3FFB, false, true},
                                           LockedPage{"TrailerSite", 0x42CD10, true, false}),
                         [](const ::testing::TestParamInfo<LockedPage>& info) { return std::string(info.param.name); });

// ---- Detach -----------------------------------------------------------------------------------------

enum class Detach { FreeLibrary, ProcessExit };

class DetachTest : public GameTest, public ::testing::WithParamInterface<Detach> {};

// Both detach paths put back every patched byte: the frame call and all sites.
TEST_P(DetachTest, RestoresEveryPatchedByte) {
  sim::Start(WithSites(8, 1));
  sim::Entity* car = sim::CreateVehicle(560, {2490.0f, -1670.0f, 13.0f});
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  sim::RunFrames(50);
  ASSERT_TRUE(sim::InsideModule(module, sim::CallTarget(sim::TrailerSites()[0])));

  if (GetParam() == Detach::FreeLibrary) {
    EXPECT_TRUE(sim::UnloadModule(module));
  } else {
    sim::DetachAtProcessExit(module);
  }
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change");
  sim::RunFrames(5);
  EXPECT_EQ(sim::GameProcessRuns(), 55u);
  sim::DriveNitroSite(sim::NitroSites()[7], car, 1);
  EXPECT_EQ(sim::CallCount(kNitrousControl), 1u);
}

INSTANTIATE_TEST_SUITE_P(Paths, DetachTest, ::testing::Values(Detach::FreeLibrary, Detach::ProcessExit),
                         [](const ::testing::TestParamInfo<Detach>& info) {
                           return std::string(info.param == Detach::FreeLibrary ? "FreeLibrary" : "ProcessExit");
                         });

struct Repatched {
  const char* name;
  int site;      // 0 the frame call, 1 the first nitro site, 2 the last nitro site, 3 the trailer site
  bool asJump;   // another component turned the module's call into a jump; else it calls elsewhere
};

class RepatchedTest : public GameTest, public ::testing::WithParamInterface<Repatched> {};

// A site that another component changed after the module is left as that
// component made it; everything else is restored.
TEST_P(RepatchedTest, DetachLeavesTheOtherComponentsPatch) {
  sim::Start(WithSites(8, 1));
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  sim::RunFrame();

  const uint32_t sites[] = {kFrameCallSite, sim::NitroSites().front(), sim::NitroSites()[1], sim::TrailerSites()[0]};
  const uint32_t site = sites[GetParam().site];
  ASSERT_TRUE(sim::InsideModule(module, sim::CallTarget(site)));
  std::vector<uint8_t> theirs = sim::ReadBytes(site, 5);
  if (GetParam().asJump) {
    theirs[0] = 0xE9;
  } else {
    theirs = sim::CallBytes(site, sim::addr::kUnimplementedVehicleOps);  // some other component's code
  }
  sim::WriteBytes(site, theirs);

  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_EQ(sim::ReadBytes(site, 5), theirs);
  EXPECT_TRUE(OnlySitesChanged(before, {site}));
}

INSTANTIATE_TEST_SUITE_P(Sites, RepatchedTest,
                         ::testing::Values(Repatched{"FrameCallRedirected", 0, false},
                                           Repatched{"FrameCallMadeAJump", 0, true},
                                           Repatched{"FirstNitroSiteRedirected", 1, false},
                                           Repatched{"LastNitroSiteMadeAJump", 2, true},
                                           Repatched{"TrailerSiteRedirected", 3, false}),
                         [](const ::testing::TestParamInfo<Repatched>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
