// Tool hotkeys: the keyboard side. The value, grammar and edge rule are in
// core/hotkey_rules; this layer reads the keyboard through the late-bound
// GetAsyncKeyState.
#pragma once

#include <stdint.h>

#include "core/hotkey_rules.h"

namespace zeb {

// Set once keyboard polling cannot be bound; turns every tool hotkey off.
extern bool keyboardUnavailable;

// True once per press of the combination. The caller has checked that its
// tool is enabled, the hotkey valid and unblocked, and the keyboard available.
// Binds GetAsyncKeyState from a loaded user32 when it is not bound yet; when
// that fails, sets keyboardUnavailable and writes one SUBSYSTEM_DISABLED line.
bool IsHotkeyNewlyPressed(Hotkey* hotkey, const char* subsystem);
// The "[ZEB] CREATOR_HOTKEY" line written when the creator hotkey fires.
void WriteCreatorHotkeyLine(const Hotkey& hotkey);

}  // namespace zeb
