// Tool hotkeys: the text grammar, the overlap test and the per-frame edge test.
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

// Set once keyboard polling cannot be bound; turns every tool hotkey off.
extern bool keyboardUnavailable;

bool ParseHotkey(const char* text, Hotkey* out);
bool HotkeysOverlap(const Hotkey& a, const Hotkey& b);
// True once per press of the combination. The caller has checked that its
// tool is enabled, the hotkey valid and unblocked, and the keyboard available.
bool IsHotkeyNewlyPressed(Hotkey* hotkey, const char* subsystem);
// The "[ZEB] CREATOR_HOTKEY" line written when the creator hotkey fires.
void WriteCreatorHotkeyLine(const Hotkey& hotkey);

}  // namespace zeb
