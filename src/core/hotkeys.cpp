#include "core/hotkeys.h"

namespace zeb {

bool keyboardUnavailable;

bool ParseHotkey(const char*, Hotkey* out) {
  if (out) *out = Hotkey{};
  return false;
}
bool HotkeysOverlap(const Hotkey&, const Hotkey&) { return false; }
bool IsHotkeyNewlyPressed(Hotkey*, const char*) { return false; }
void WriteCreatorHotkeyLine(const Hotkey&) {}

}  // namespace zeb
