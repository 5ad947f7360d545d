// Module entry and frame driver in the simulated game: which executables the
// module hooks, what it leaves untouched, and that the game's own routine runs
// exactly once per frame through the hook.
#include "scenario.h"

namespace scenario {
namespace {

using sim::addr::kFrameCallSite;
using sim::addr::kGameProcess;

sim::GameOptions WithFirstCode(uint32_t firstCode) {
  sim::GameOptions options;
  options.firstCode = firstCode;
  return options;
}

// ---- Recognised builds ------------------------------------------------------------------

struct Build {
  const char* name;
  uint32_t firstCode;
};

class RecognisedBuild : public GameTest, public ::testing::WithParamInterface<Build> {};

TEST_P(RecognisedBuild, HooksTheFrameCallAndChainsToTheGameOncePerFrame) {
  sim::Start(WithFirstCode(GetParam().firstCode));
  const std::vector<uint8_t> original = sim::ReadBytes(kFrameCallSite, 6);

  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr) << "LoadLibrary error " << sim::LastLoadError();

  // The five bytes now call into the module; the return after them stays.
  uint32_t target = sim::CallTarget(kFrameCallSite);
  EXPECT_TRUE(sim::InsideModule(module, target)) << "the call at 0x53E981 reaches " << Hex(target);
  EXPECT_EQ(sim::ReadBytes(kFrameCallSite + 5, 1), std::vector<uint8_t>{0xC3});
  EXPECT_EQ(sim::GameProcessRuns(), 0u) << "attach must not run the game's routine";
  EXPECT_FALSE(IsFile(moduleFolder + "\\zeb.ini"));
  // With the game's code calling into it, the module pins itself in the
  // process (named by an address inside it), once.
  ASSERT_EQ(sim::PinRequests().size(), 1u);
  EXPECT_EQ(sim::PinRequests()[0].flags, 0x5u) << "GET_MODULE_HANDLE_EX_FLAG_PIN | _FROM_ADDRESS";
  EXPECT_TRUE(sim::ModulePinned(module));

  for (uint32_t frame = 1; frame <= 3; ++frame) {
    sim::RunFrame();
    EXPECT_EQ(sim::GameProcessRuns(), frame) << "after frame " << frame;
  }
  // The first frame made the module's files with the functions bound at
  // attach (through kernel32's export table, forwarders and all).
  EXPECT_TRUE(IsFile(moduleFolder + "\\zeb.ini"));
  EXPECT_TRUE(IsFolder(moduleFolder + "\\parked_cars"));
  sim::RunFrames(300);
  EXPECT_EQ(sim::GameProcessRuns(), 303u);
  EXPECT_EQ(sim::PinRequests().size(), 1u) << "pinned once, not again for the call sites patched later";

  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_EQ(sim::ReadBytes(kFrameCallSite, 6), original);
  sim::RunFrame();
  EXPECT_EQ(sim::GameProcessRuns(), 304u);
}

INSTANTIATE_TEST_SUITE_P(Builds, RecognisedBuild,
                         ::testing::Values(Build{"Build1001", sim::kCodeBuild1001},
                                           Build{"Build1002", sim::kCodeBuild1002}),
                         [](const ::testing::TestParamInfo<Build>& info) { return std::string(info.param.name); });

// ---- Frames without a session or without model data ---------------------------------------

struct FrameWorld {
  const char* name;
  bool playerPresent;
  bool modelTableUsable;
};

class FrameWithoutWork : public GameTest, public ::testing::WithParamInterface<FrameWorld> {};

// Frames that end early (no player character, no model data yet) still run the
// game's routine once each.
TEST_P(FrameWithoutWork, StillRunsTheGameOncePerFrame) {
  sim::GameOptions options;
  options.playerPresent = GetParam().playerPresent;
  options.modelTableUsable = GetParam().modelTableUsable;
  sim::Start(options);
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  for (uint32_t frame = 1; frame <= 60; ++frame) {
    sim::RunFrame();
    ASSERT_EQ(sim::GameProcessRuns(), frame);
  }
  sim::SetPlayerPresent(!GetParam().playerPresent);  // a session starts or ends
  sim::RunFrames(60);
  EXPECT_EQ(sim::GameProcessRuns(), 120u);
  EXPECT_TRUE(sim::UnloadModule(module));
}

INSTANTIATE_TEST_SUITE_P(Worlds, FrameWithoutWork,
                         ::testing::Values(FrameWorld{"NoPlayer", false, true},
                                           FrameWorld{"NoModelData", true, false},
                                           FrameWorld{"Neither", false, false}),
                         [](const ::testing::TestParamInfo<FrameWorld>& info) { return std::string(info.param.name); });

// ---- Executables the module does not recognise ---------------------------------------------

struct ForeignExecutable {
  const char* name;
  uint32_t firstCode;
  sim::HeaderFault headerFault;
};

class ForeignExecutableTest : public GameTest, public ::testing::WithParamInterface<ForeignExecutable> {};

// The module loads (the loader sees success) but stays inert: no byte of the
// game's memory changes, neither at attach, nor over many frames (when a hooked
// module would search and patch), nor at detach; the game runs its frames
// through its own call.
TEST_P(ForeignExecutableTest, StaysInertAndNeverWritesGameMemory) {
  sim::GameOptions options;
  options.firstCode = GetParam().firstCode;
  options.headerFault = GetParam().headerFault;
  options.nitroSites = 1;
  options.trailerSites = 1;
  sim::Start(options);
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();

  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr) << "an unrecognised executable is no failure; LoadLibrary error "
                             << sim::LastLoadError();
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change") << "after attach";
  EXPECT_EQ(sim::CallTarget(kFrameCallSite), kGameProcess);

  sim::RunFrames(100);
  EXPECT_EQ(sim::GameProcessRuns(), 100u);
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change") << "after 100 frames";

  EXPECT_TRUE(sim::UnloadModule(module));
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change") << "after detach";
  EXPECT_TRUE(sim::PinRequests().empty()) << "an inert module can be unloaded";
}

INSTANTIATE_TEST_SUITE_P(
    Executables, ForeignExecutableTest,
    ::testing::Values(ForeignExecutable{"UnknownBuild", 0x0024448B, sim::HeaderFault::None},
                      ForeignExecutable{"NearlyBuild1001", sim::kCodeBuild1001 + 1, sim::HeaderFault::None},
                      ForeignExecutable{"NearlyBuild1002", sim::kCodeBuild1002 ^ 0x01000000u, sim::HeaderFault::None},
                      ForeignExecutable{"WrongImageBase", sim::kCodeBuild1001, sim::HeaderFault::ImageBase},
                      ForeignExecutable{"ImageTooSmall", sim::kCodeBuild1001, sim::HeaderFault::ImageSize},
                      ForeignExecutable{"NoDosSignature", sim::kCodeBuild1001, sim::HeaderFault::DosSignature},
                      ForeignExecutable{"HeaderTooFar", sim::kCodeBuild1001, sim::HeaderFault::HeaderOffset},
                      ForeignExecutable{"NoPeSignature", sim::kCodeBuild1001, sim::HeaderFault::PeSignature},
                      ForeignExecutable{"OtherMachine", sim::kCodeBuild1002, sim::HeaderFault::Machine},
                      ForeignExecutable{"OptionalHeader64", sim::kCodeBuild1002, sim::HeaderFault::OptionalMagic}),
    [](const ::testing::TestParamInfo<ForeignExecutable>& info) { return std::string(info.param.name); });

// ---- Attach failures ----------------------------------------------------------------------------

struct FailedAttach {
  const char* name;
  bool frameSiteIsCall;
  bool frameSiteLocked;
};

class FailedAttachTest : public GameTest, public ::testing::WithParamInterface<FailedAttach> {};

// The loader is told of the failure and the game is left exactly as it was.
TEST_P(FailedAttachTest, ReportsFailureAndWritesNothing) {
  sim::GameOptions options;
  options.frameSiteIsCall = GetParam().frameSiteIsCall;
  if (GetParam().frameSiteLocked) options.lockedCode = {kFrameCallSite};
  sim::Start(options);
  const std::vector<uint8_t> before = sim::SnapshotGameMemory();

  EXPECT_EQ(LoadFresh(), nullptr);
  EXPECT_EQ(sim::LastLoadError(), kEntryFailed);
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(before)), "no change");
  if (GetParam().frameSiteLocked) EXPECT_GT(sim::RefusedProtectionChanges(), 0u);
  EXPECT_TRUE(sim::PinRequests().empty());
  if (GetParam().frameSiteIsCall) {
    sim::RunFrames(3);
    EXPECT_EQ(sim::GameProcessRuns(), 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, FailedAttachTest,
                         ::testing::Values(FailedAttach{"FrameSiteIsNoCall", false, false},
                                           FailedAttach{"FrameSiteCannotBeWritten", true, true}),
                         [](const ::testing::TestParamInfo<FailedAttach>& info) { return std::string(info.param.name); });

class Entry : public GameTest {};

// A second copy of the module (another folder, so the loader maps it anew)
// finds the call already reaching the first copy: it refuses to load and
// patches nothing; the first copy goes on driving the frames.
TEST_F(Entry, SecondCopyRefusesToLoadAndPatchesNothing) {
  const std::vector<uint8_t> original = sim::ReadBytes(kFrameCallSite, 6);
  sim::ModuleHandle first = LoadFresh("first");
  ASSERT_NE(first, nullptr);
  sim::RunFrame();
  const std::vector<uint8_t> withFirst = sim::SnapshotGameMemory();

  EXPECT_EQ(LoadFresh("second"), nullptr);
  EXPECT_EQ(sim::LastLoadError(), kEntryFailed);
  ASSERT_EQ(sim::PinRequests().size(), 1u) << "only the first copy pins itself";
  EXPECT_TRUE(sim::ModulePinned(first));
  EXPECT_EQ(sim::DescribeChanges(sim::ChangesSince(withFirst)), "no change");
  EXPECT_TRUE(sim::InsideModule(first, sim::CallTarget(kFrameCallSite)));

  sim::RunFrames(10);
  EXPECT_EQ(sim::GameProcessRuns(), 11u);
  EXPECT_TRUE(sim::UnloadModule(first));
  EXPECT_EQ(sim::ReadBytes(kFrameCallSite, 6), original);
}

// ---- Detach ---------------------------------------------------------------------------------------

// Along the process-exit path the module restores the frame call too; the
// game's own call then drives the frames.
TEST_F(Entry, ProcessExitDetachRestoresTheFrameCall) {
  const std::vector<uint8_t> original = sim::ReadBytes(kFrameCallSite, 6);
  sim::ModuleHandle module = LoadFresh();
  ASSERT_NE(module, nullptr);
  sim::RunFrames(5);
  sim::DetachAtProcessExit(module);
  EXPECT_EQ(sim::ReadBytes(kFrameCallSite, 6), original);
  sim::RunFrames(5);
  EXPECT_EQ(sim::GameProcessRuns(), 10u);
}

// ---- Crash reports of the simulated game ------------------------------------------------------------

// Code that runs into game memory the simulated game does not implement
// stops the process with a report that names the address. (An access through
// a value read from such memory is reported too, but under Wine on an
// emulated CPU it arrives as an illegal instruction, so it is not tested.)
void RunIntoUnimplementedOperation() {
  sim::Start();
  reinterpret_cast<void (*)()>(static_cast<uintptr_t>(sim::addr::kUnimplementedVehicleOps + 0x10))();
}

TEST(SimulatedGameDeathTest, CrashReportNamesTheUnimplementedOperation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(RunIntoUnimplementedOperation(),
               "unimplemented game address 0xC4E010: vehicle method table .0x10: an operation the simulated "
               "game does not implement");
}

}  // namespace
}  // namespace scenario
