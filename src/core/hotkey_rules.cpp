/*
 * Turns hotkey text into a Hotkey value and judges that value against keyboard snapshots.
 * ParseHotkey splits the text at '+' and sorts the pieces into modifier modes and one main key;
 * FamilyMatches later tests those modes against the keys that are down, and ModesOverlap compares
 * them between two hotkeys. The only state carried between calls is the pressed flag inside the
 * Hotkey, so UpdateHotkeyPress has to see regular snapshots to notice a release.
 */
#include "core/hotkey_rules.h"

#include "base/text.h"
#include "core/log_lines.h"

namespace zeb {

namespace {

constexpr uint32_t kPieceMax = 23;  // characters of a piece beyond this are dropped
constexpr int32_t kFunctionKeyBase = 0x6F;  // F1 is 0x70

// The modifier words: which field they set and to which mode.
enum class Family : uint8_t { Control, Shift, Alt, Tab };
struct ModifierWord {
  const char* word;
  Family family;
  uint8_t mode;
};
const ModifierWord kModifierWords[] = {
    {"CTRL", Family::Control, 1},  {"CONTROL", Family::Control, 1}, {"LCTRL", Family::Control, 2},
    {"LCONTROL", Family::Control, 2}, {"RCTRL", Family::Control, 3}, {"RCONTROL", Family::Control, 3},
    {"SHIFT", Family::Shift, 1},   {"LSHIFT", Family::Shift, 2},    {"RSHIFT", Family::Shift, 3},
    {"ALT", Family::Alt, 1},       {"LALT", Family::Alt, 2},        {"RALT", Family::Alt, 3},
    {"TAB", Family::Tab, 1},
};

// The main key of a piece, or 0 when the piece names none.
int32_t MainKeyCode(const char* piece, uint32_t length) {
  if (length == 1) {
    char c = piece[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so "p" and "P"
    // both give 0x50.
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return 0;
  }
  if ((length == 2 || length == 3) && (piece[0] == 'F' || piece[0] == 'f')) {
    int32_t number = 0;
    for (uint32_t i = 1; i < length; ++i) {
      if (piece[i] < '0' || piece[i] > '9') return 0;
      number = number * 10 + (piece[i] - '0');
    }
    // F5 becomes 0x6F + 5 = 0x74; F0 and F13 fall through to 0, which means no key.
    if (number >= 1 && number <= 12) return kFunctionKeyBase + number;
  }
  return 0;
}

// Mode 0: none of the family down; 1: any; 2: left and not right; 3: right and not left.
bool FamilyMatches(uint8_t mode, bool left, bool right, bool generic) {
  bool any = left || right || generic;
  switch (mode) {
    case 0: return !any;
    case 1: return any;
    case 2: return left && !right;
    case 3: return right && !left;
    default: return false;
  }
}

// Mode 0 wants the family up, so it overlaps only itself. Mode 1 overlaps 1, 2 and 3, while 2 and
// 3 exclude each other: LCTRL+P and RCTRL+P can coexist, but CTRL+P collides with both.
bool ModesOverlap(uint8_t a, uint8_t b) {
  if (a == 0 || b == 0) return a == 0 && b == 0;
  return a == b || a == 1 || b == 1;
}

}  // namespace

bool ParseHotkey(const char* text, Hotkey* out) {
  if (!out) return false;
  *out = Hotkey{};
  if (!text || text[0] == '\0') return false;
  // Filled apart from *out, which therefore stays cleared on a failing return.
  Hotkey parsed = {};
  const char* p = text;
  while (true) {
    uint32_t pieceLength = 0;
    while (p[pieceLength] != '\0' && p[pieceLength] != '+') ++pieceLength;
    // A trailing '+' leads to one more, empty piece, which is skipped below.
    const char* next = p[pieceLength] == '+' ? p + pieceLength + 1 : nullptr;

    char piece[kPieceMax + 1];
    // The cut comes before the trimming, so leading blanks count toward the limit. It also leaves
    // room for the closing NUL.
    uint32_t length = pieceLength < kPieceMax ? pieceLength : kPieceMax;
    uint32_t start = 0;
    while (start < length && IsBlank(p[start])) ++start;
    while (length > start && IsBlank(p[length - 1])) --length;
    length -= start;
    CopyBytes(piece, p + start, length);
    piece[length] = '\0';

    if (length > 0) {
      const ModifierWord* modifier = nullptr;
      for (const ModifierWord& word : kModifierWords) {
        if (TextEqualsFolded(piece, word.word)) modifier = &word;
      }
      if (modifier) {
        if (modifier->family == Family::Tab) {
          parsed.tab = 1;
        } else {
          uint8_t* mode = modifier->family == Family::Control ? &parsed.ctrl
                          : modifier->family == Family::Shift ? &parsed.shift
                                                              : &parsed.alt;
          // Different modes of one family clash, CTRL+LCTRL included; repeating the same mode is
          // accepted.
          if (*mode != 0 && *mode != modifier->mode) return false;  // e.g. LCTRL+RCTRL
          *mode = modifier->mode;
        }
      } else if (parsed.keyCode == 0) {
        // The first piece that names a key wins. Unknown words and later keys are passed over, so
        // "FOO+A+B" gives A.
        parsed.keyCode = MainKeyCode(piece, length);
      }
    }
    if (!next) break;
    p = next;
  }
  if (parsed.keyCode == 0) return false;
  parsed.valid = 1;
  *out = parsed;
  return true;
}

bool HotkeysOverlap(const Hotkey& a, const Hotkey& b) {
  return a.valid && b.valid && a.keyCode == b.keyCode && a.tab == b.tab && ModesOverlap(a.ctrl, b.ctrl) &&
         ModesOverlap(a.shift, b.shift) && ModesOverlap(a.alt, b.alt);
}

bool HotkeyMatches(const Hotkey& hotkey, const KeyboardSnapshot& keys) {
  // Modifiers the hotkey does not name must be up: a plain "P" does not match while SHIFT is held.
  return keys.main && FamilyMatches(hotkey.ctrl, keys.leftControl, keys.rightControl, keys.control) &&
         FamilyMatches(hotkey.shift, keys.leftShift, keys.rightShift, keys.shift) &&
         FamilyMatches(hotkey.alt, keys.leftAlt, keys.rightAlt, keys.alt) && keys.tab == (hotkey.tab == 1);
}

bool UpdateHotkeyPress(Hotkey* hotkey, const KeyboardSnapshot& keys) {
  if (!hotkey) return false;
  // Losing one part of the combination rearms it. With CTRL+P held, releasing CTRL and pressing it
  // again counts as a new press, although P never moved.
  if (!HotkeyMatches(*hotkey, keys)) {
    hotkey->pressed = 0;
    return false;
  }
  bool wasPressed = hotkey->pressed != 0;
  hotkey->pressed = 1;
  return !wasPressed;
}

bool BuildCreatorHotkeyLine(char* buffer, uint32_t capacity, const Hotkey& hotkey) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  uint32_t position = 0;
  // The chain stops at the first append that fails. CTRL+P gives key=80 ctrl=1 shift=0 alt=0
  // tab=0.
  return AppendText(buffer, capacity, &position, "[ZEB] CREATOR_HOTKEY key=") &&
         AppendDecimal(buffer, capacity, &position, hotkey.keyCode) &&
         AppendText(buffer, capacity, &position, " ctrl=") && AppendDecimal(buffer, capacity, &position, hotkey.ctrl) &&
         AppendText(buffer, capacity, &position, " shift=") &&
         AppendDecimal(buffer, capacity, &position, hotkey.shift) &&
         AppendText(buffer, capacity, &position, " alt=") && AppendDecimal(buffer, capacity, &position, hotkey.alt) &&
         AppendText(buffer, capacity, &position, " tab=") &&
         AppendDecimal(buffer, capacity, &position, hotkey.tab ? 1 : 0) &&
         AppendText(buffer, capacity, &position, "\r\n");
}

}  // namespace zeb
