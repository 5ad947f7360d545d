// The hotkey value, its text grammar, the overlap test and the per-press
// edge rule. Pure code: no system calls, so the native unit tests build it as
// it is; the keyboard is read by core/hotkeys.
#pragma once

#include <stdint.h>

namespace zeb {

struct Hotkey {
  int32_t keyCode;  // virtual-key code of the main key
  uint8_t ctrl;     // modifier modes: 0 up, 1 either side, 2 left only, 3 right only
  uint8_t shift;
  uint8_t alt;
  uint8_t tab;
  uint8_t valid;
  uint8_t pressed;  // the combination was down at the last test
};

// Virtual-key codes read besides the main key, in the order they are read.
namespace vk {
constexpr int32_t kLeftControl = 0xA2, kRightControl = 0xA3, kControl = 0x11;
constexpr int32_t kLeftShift = 0xA0, kRightShift = 0xA1, kShift = 0x10;
constexpr int32_t kLeftAlt = 0xA4, kRightAlt = 0xA5, kAlt = 0x12;
constexpr int32_t kTab = 0x09;
}  // namespace vk

// The down state of the main key and of the ten other keys a test reads.
struct KeyboardSnapshot {
  bool main;
  bool leftControl, rightControl, control;
  bool leftShift, rightShift, shift;
  bool leftAlt, rightAlt, alt;
  bool tab;
};

// Parses text such as "CTRL+P" into *out (cleared first, pressed included).
// Returns whether the text is a valid hotkey; the result is also in `valid`.
bool ParseHotkey(const char* text, Hotkey* out);
// Whether one key press can satisfy both hotkeys.
bool HotkeysOverlap(const Hotkey& a, const Hotkey& b);
// Whether the snapshot matches the combination exactly as its modes demand.
bool HotkeyMatches(const Hotkey& hotkey, const KeyboardSnapshot& keys);
// Updates the edge state from a snapshot; true only on the frame a press begins.
bool UpdateHotkeyPress(Hotkey* hotkey, const KeyboardSnapshot& keys);

constexpr uint32_t kCreatorHotkeyLineCapacity = 192;
// "[ZEB] CREATOR_HOTKEY key=.. ctrl=.. shift=.. alt=.. tab=.." CR LF.
bool BuildCreatorHotkeyLine(char* buffer, uint32_t capacity, const Hotkey& hotkey);

}  // namespace zeb
