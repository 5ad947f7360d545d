/*
 * Polls the keyboard for a hotkey and logs the creator hotkey. The polling function is bound on
 * first use, then the key states go into a snapshot, and UpdateHotkeyPress decides whether a new
 * press began.
 */
#include "core/hotkeys.h"

#include "core/log.h"
#include "game/system.h"

namespace zeb {

bool keyboardUnavailable;

namespace {
bool KeyDown(int32_t key) { return gSystem.GetAsyncKeyState(key) < 0; }  // the sign bit: down now
}  // namespace

bool IsHotkeyNewlyPressed(Hotkey* hotkey, const char* subsystem) {
  if (!hotkey) return false;
  if (!gSystem.GetAsyncKeyState && !BindKeyboardFunction()) {
    // Nothing here tests this flag first, so a caller that ignores it repeats the binding attempt
    // and the log line on each call.
    keyboardUnavailable = true;
    LogSubsystemDisabled(subsystem);
    return false;
  }
  KeyboardSnapshot keys;
  keys.main = KeyDown(hotkey->keyCode);
  keys.leftControl = KeyDown(vk::kLeftControl);
  keys.rightControl = KeyDown(vk::kRightControl);
  keys.control = KeyDown(vk::kControl);
  keys.leftShift = KeyDown(vk::kLeftShift);
  keys.rightShift = KeyDown(vk::kRightShift);
  keys.shift = KeyDown(vk::kShift);
  keys.leftAlt = KeyDown(vk::kLeftAlt);
  keys.rightAlt = KeyDown(vk::kRightAlt);
  keys.alt = KeyDown(vk::kAlt);
  keys.tab = KeyDown(vk::kTab);
  return UpdateHotkeyPress(hotkey, keys);
}

void WriteCreatorHotkeyLine(const Hotkey& hotkey) {
  if (!DebugLogOn()) return;
  char line[kCreatorHotkeyLineCapacity];
  if (BuildCreatorHotkeyLine(line, sizeof line, hotkey)) AppendLogText(line);
}

}  // namespace zeb
