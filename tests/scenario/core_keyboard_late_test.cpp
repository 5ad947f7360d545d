// The tool hotkeys in a process that starts without user32: the module finds
// GetAsyncKeyState only in an already loaded user32, so this suite runs in a
// process of its own in which nothing has loaded user32 yet.
#include "core_files.h"
#include "scenario.h"
#include "sim/keyboard.h"

namespace scenario {
namespace {

using corefiles::Lines;
using corefiles::Read;
using corefiles::Shown;
using corefiles::WithCodePrefix;

const char kDebugSettings[] = "[SETTINGS]\r\nDebugMode=1\r\n";

std::vector<std::string> LogOf(const std::string& folder) { return Lines(Read(folder + "\\zeb.log")); }

// One test, because its order matters: user32 cannot be taken out of the
// process once it is in.
TEST(KeyboardBinding, WithoutUser32TheHotkeysAreOffAndAUser32LoadedAfterAttachIsBoundOnFirstPoll) {
  if (sim::User32Loaded()) GTEST_SKIP() << "user32 is already loaded in this process; the case cannot be made";

  // No user32 at all: the creator gives its hotkey up for good, with one line.
  sim::Start();
  const std::string first = sim::PrepareModuleFolder("KeyboardBinding\\NoUser32");
  corefiles::Write(first + "\\zeb.ini", kDebugSettings);
  sim::ModuleHandle module = sim::LoadModule(first);
  ASSERT_NE(module, nullptr);
  sim::RunFrames(20);
  EXPECT_FALSE(sim::User32Loaded()) << "the module must never load user32 itself";
  EXPECT_EQ(WithCodePrefix(LogOf(first), "SUBSYSTEM_DISABLED"),
            std::vector<std::string>{"[ZEB] SUBSYSTEM_DISABLED subsystem=CREATOR reason=GetAsyncKeyState_unavailable"})
      << Shown(LogOf(first));
  EXPECT_TRUE(sim::UnloadModule(module));
  ASSERT_FALSE(sim::User32Loaded());

  // A module that attaches before user32 is there and polls only afterwards
  // (no game session until then) binds GetAsyncKeyState at its first poll.
  sim::GameOptions noSession;
  noSession.playerPresent = false;
  sim::Start(noSession);
  const std::string second = sim::PrepareModuleFolder("KeyboardBinding\\LateUser32");
  corefiles::Write(second + "\\zeb.ini", kDebugSettings);
  module = sim::LoadModule(second);
  ASSERT_NE(module, nullptr);
  sim::RunFrames(5);
  ASSERT_TRUE(sim::UseSimulatedKeyboard());
  sim::SetPlayerPresent(true);
  sim::PressKeys({sim::key::kLeftControl, 'P'});
  sim::RunFrames(5);
  EXPECT_GT(sim::KeyboardReads(), 0u);
  EXPECT_EQ(WithCodePrefix(LogOf(second), "CREATOR_HOTKEY"),
            std::vector<std::string>{"[ZEB] CREATOR_HOTKEY key=80 ctrl=1 shift=0 alt=0 tab=0"})
      << Shown(LogOf(second));
  EXPECT_TRUE(WithCodePrefix(LogOf(second), "SUBSYSTEM_DISABLED").empty()) << Shown(LogOf(second));
  sim::ReleaseAllKeys();
  EXPECT_TRUE(sim::UnloadModule(module));
  for (const std::string& anomaly : sim::Anomalies()) ADD_FAILURE() << "the simulated game noticed: " << anomaly;
}

}  // namespace
}  // namespace scenario
