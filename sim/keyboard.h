// The simulated keyboard. The module reads keys with GetAsyncKeyState, which
// it finds by name in the process's loaded user32; to answer it, the start of
// the real user32 GetAsyncKeyState is replaced by a jump to the simulated
// keyboard. Nothing is pressed until a test presses it.
#pragma once

#include <stdint.h>

#include <initializer_list>

namespace sim {

// Whether user32 is loaded in the process (the module binds its keyboard
// function only from an already loaded user32).
bool User32Loaded();
// Loads user32 when needed and makes its GetAsyncKeyState answer from the
// simulated keyboard. Returns false (with a message on stderr) when that fails.
bool UseSimulatedKeyboard();
// Key states by virtual-key code; the generic Control, Shift and Alt codes are
// down whenever one of their sides is.
void PressKeys(std::initializer_list<int32_t> keys);
void ReleaseKeys(std::initializer_list<int32_t> keys);
void ReleaseAllKeys();
// How many times GetAsyncKeyState was answered by the simulated keyboard.
uint32_t KeyboardReads();

// Virtual-key codes the module reads.
namespace key {
constexpr int32_t kTab = 0x09, kShift = 0x10, kControl = 0x11, kAlt = 0x12;
constexpr int32_t kLeftShift = 0xA0, kRightShift = 0xA1, kLeftControl = 0xA2, kRightControl = 0xA3;
constexpr int32_t kLeftAlt = 0xA4, kRightAlt = 0xA5;
constexpr int32_t kF1 = 0x70;
}  // namespace key

}  // namespace sim
