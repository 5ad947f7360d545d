/*
 * Checks how hotkey text such as "CTRL+P" becomes a Hotkey, and how that Hotkey is then compared,
 * matched against the keyboard and printed. The text cases come first because the later tests
 * build their hotkeys through the same parser, so a parser fault shows up in them too. Keyboard
 * states are made from words instead of real input, which lets a case describe states such as a
 * side key down without its generic key. The press test alone carries state from one step to the
 * next; the other tables can be reordered freely.
 */
#include "core/hotkey_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace zeb {
namespace {

struct ParseCase {
  const char* text;
  bool valid;
  // Letters and digits use their upper-case character code, and function keys count up from 0x70
  // for F1, so F10 is 0x70 + 9 = 0x79.
  int32_t key;
  // For ctrl, shift and alt: 0 = not named, 1 = either side, 2 = left, 3 = right. Tab has no sides
  // and is only 0 or 1.
  uint8_t ctrl, shift, alt, tab;
};

TEST(HotkeyRules, Grammar) {
  const ParseCase cases[] = {
      {"CTRL+P", true, 'P', 1, 0, 0, 0},
      {" ctrl + p ", true, 'P', 1, 0, 0, 0},
      {"\tControl+\tp\t", true, 'P', 1, 0, 0, 0},
      {"LCTRL+P", true, 'P', 2, 0, 0, 0},
      {"lcontrol+P", true, 'P', 2, 0, 0, 0},
      {"RCTRL+RCONTROL+P", true, 'P', 3, 0, 0, 0},
      {"CTRL+CTRL+P", true, 'P', 1, 0, 0, 0},  // repeating a modifier is allowed
      {"SHIFT+F12", true, 0x7B, 0, 1, 0, 0},
      {"LSHIFT+RALT+TAB+7", true, '7', 0, 2, 3, 1},
      {"ALT+F1", true, 0x70, 0, 0, 1, 0},
      {"F01", true, 0x70, 0, 0, 0, 0},
      {"f10", true, 0x79, 0, 0, 0, 0},
      {"F", true, 'F', 0, 0, 0, 0},
      {"p", true, 'P', 0, 0, 0, 0},
      {"0", true, '0', 0, 0, 0, 0},
      {"CTRL+P+Q", true, 'P', 1, 0, 0, 0},    // only the first main key counts
      {"CTRL+PQ+Q", true, 'Q', 1, 0, 0, 0},   // a rejected candidate leaves room for a later one
      {"CTRL+F13+Q", true, 'Q', 1, 0, 0, 0},
      {"P+CTRL", true, 'P', 1, 0, 0, 0},
      {"CTRL++P", true, 'P', 1, 0, 0, 0},     // empty pieces are skipped
      {"TAB+P", true, 'P', 0, 0, 0, 1},
      {"CTRL", false, 0, 0, 0, 0, 0},
      {"CTRL+F13", false, 0, 0, 0, 0, 0},
      {"CTRL+F0", false, 0, 0, 0, 0, 0},
      {"F1234", false, 0, 0, 0, 0, 0},
      {"F1a", false, 0, 0, 0, 0, 0},
      {"CTRL+!", false, 0, 0, 0, 0, 0},
      {"CTRL+\xC4", false, 0, 0, 0, 0, 0},
      {"ESC", false, 0, 0, 0, 0, 0},
      {"LCTRL+RCTRL+P", false, 0, 0, 0, 0, 0},  // conflicting modifier sides stop the parse
      {"CTRL+LCTRL+P", false, 0, 0, 0, 0, 0},
      {"P+LSHIFT+SHIFT", false, 0, 0, 0, 0, 0},
      {"RALT+LALT+P", false, 0, 0, 0, 0, 0},
      {"+", false, 0, 0, 0, 0, 0},
      {"  ", false, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0},
      {nullptr, false, 0, 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    Hotkey h;
    // Stale values go in first: the parser must clear pressed even when it rejects the text, and a
    // valid parse must replace the key code.
    h.pressed = 1;
    h.keyCode = 99;
    const char* shown = c.text ? c.text : "(null)";
    EXPECT_EQ(ParseHotkey(c.text, &h), c.valid) << shown;
    EXPECT_EQ(h.valid, c.valid ? 1 : 0) << shown;
    EXPECT_EQ(h.pressed, 0) << shown;
    // After a rejected text only valid and pressed are checked; the other fields are left open.
    if (!c.valid) continue;
    EXPECT_EQ(h.keyCode, c.key) << shown;
    EXPECT_EQ(h.ctrl, c.ctrl) << shown;
    EXPECT_EQ(h.shift, c.shift) << shown;
    EXPECT_EQ(h.alt, c.alt) << shown;
    EXPECT_EQ(h.tab, c.tab) << shown;
  }
}

TEST(HotkeyRules, PiecesAreCutAfter23CharactersBeforeBlanksAreRemoved) {
  Hotkey h;
  // The main key sits at the 24th character of its piece: it is dropped.
  std::string text = "CTRL+" + std::string(23, ' ') + "P";
  EXPECT_FALSE(ParseHotkey(text.c_str(), &h));
  // With 22 blanks the P is the 23rd character of its piece, the last one kept.
  text = "CTRL+" + std::string(22, ' ') + "P";
  EXPECT_TRUE(ParseHotkey(text.c_str(), &h));
  EXPECT_EQ(h.keyCode, 'P');
  // A long first piece cut to "CONTROL" followed by blanks still reads as the modifier.
  text = "CONTROL" + std::string(16, ' ') + "XXXX+P";
  // "CONTROL" (7) plus 16 blanks fills the 23 characters, so the XXXX is dropped and P becomes the
  // main key.
  EXPECT_TRUE(ParseHotkey(text.c_str(), &h));
  EXPECT_EQ(h.ctrl, 1);
}

// Uses EXPECT because gtest's ASSERT macros need a void function; a bad text is reported, yet the
// caller still gets a Hotkey back.
Hotkey Parsed(const char* text) {
  Hotkey h;
  EXPECT_TRUE(ParseHotkey(text, &h)) << text;
  return h;
}

// Two hotkeys overlap when one keyboard state could satisfy both: same main key, same tab, and
// compatible modifiers. Either-side meets left or right, but left never meets right, and an
// unnamed modifier never meets a named one.
TEST(HotkeyRules, Overlap) {
  struct Case {
    const char *a, *b;
    bool overlap;
  } cases[] = {
      {"CTRL+P", "CTRL+P", true},
      {"CTRL+P", "LCTRL+P", true},
      {"CTRL+P", "RCTRL+P", true},
      {"LCTRL+P", "LCTRL+P", true},
      {"LCTRL+P", "RCTRL+P", false},
      {"P", "CTRL+P", false},
      {"P", "P", true},
      {"CTRL+P", "CTRL+R", false},
      {"CTRL+P", "CTRL+TAB+P", false},
      {"TAB+P", "TAB+P", true},
      {"CTRL+SHIFT+P", "CTRL+P", false},
      {"CTRL+LSHIFT+P", "LCTRL+SHIFT+P", true},
      {"ALT+F1", "RALT+F1", true},
      {"LALT+F1", "RALT+F1", false},
  };
  for (const auto& c : cases) {
    Hotkey a = Parsed(c.a), b = Parsed(c.b);
    EXPECT_EQ(HotkeysOverlap(a, b), c.overlap) << c.a << " / " << c.b;
    // The order of the arguments must not change the answer.
    EXPECT_EQ(HotkeysOverlap(b, a), c.overlap) << c.b << " / " << c.a;
  }
  Hotkey invalid = {};
  invalid.keyCode = 'P';
  Hotkey p = Parsed("P");
  // An invalid hotkey does not overlap even itself. The next check differs from a true overlap
  // only in the valid flag, as both sides have key P and no modifiers.
  EXPECT_FALSE(HotkeysOverlap(invalid, invalid));
  EXPECT_FALSE(HotkeysOverlap(invalid, p));
}

// Keyboard states named by the keys that are down.
KeyboardSnapshot Keys(const char* down) {
  KeyboardSnapshot k = {};
  std::string s = down;
  // Blanks around both strings force whole-word matches; otherwise "ctrl" would be found inside
  // "lctrl".
  auto has = [&](const char* name) { return (" " + s + " ").find(std::string(" ") + name + " ") != std::string::npos; };
  k.main = has("main");
  k.leftControl = has("lctrl");
  k.rightControl = has("rctrl");
  // The generic flag is not derived from the sides, so a case must name "ctrl" itself to set it.
  k.control = has("ctrl");
  k.leftShift = has("lshift");
  k.rightShift = has("rshift");
  k.shift = has("shift");
  k.leftAlt = has("lalt");
  k.rightAlt = has("ralt");
  k.alt = has("alt");
  k.tab = has("tab");
  return k;
}

// An either-side modifier accepts the generic, left or right flag; a sided one needs its own side
// down and the other up; an unnamed one must be up altogether.
TEST(HotkeyRules, MatchingFollowsTheModifierModes) {
  struct Case {
    const char* hotkey;
    const char* down;
    bool match;
  } cases[] = {
      {"CTRL+P", "main lctrl ctrl", true},
      {"CTRL+P", "main rctrl", true},
      {"CTRL+P", "main ctrl", true},
      {"CTRL+P", "main", false},
      {"CTRL+P", "lctrl ctrl", false},  // main key up
      {"CTRL+P", "main lctrl ctrl lshift shift", false},
      {"CTRL+P", "main lctrl ctrl tab", false},
      {"P", "main", true},
      {"P", "main lctrl ctrl", false},
      {"P", "main alt", false},
      {"LCTRL+P", "main lctrl ctrl", true},
      {"LCTRL+P", "main lctrl rctrl ctrl", false},  // both sides down
      {"LCTRL+P", "main rctrl ctrl", false},
      {"LCTRL+P", "main ctrl", false},  // only the generic code: the left side is not seen down
      {"RSHIFT+P", "main rshift", true},
      {"RSHIFT+P", "main lshift rshift", false},
      {"ALT+TAB+F4", "main lalt tab", true},
      {"ALT+TAB+F4", "main lalt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotkeyMatches(Parsed(c.hotkey), Keys(c.down)), c.match) << c.hotkey << " with " << c.down;
  }
}

TEST(HotkeyRules, AHeldCombinationFiresOnceAndReleasingAnyPartReArms) {
  Hotkey h = Parsed("CTRL+P");
  // Order matters: h remembers whether the combination was already held, so each result depends on
  // the steps before it. The last step stays silent because going from left to right Ctrl never
  // breaks CTRL+P.
  const struct Step {
    const char* down;
    bool fires;
  } steps[] = {
      {"main", false},
      {"main lctrl ctrl", true},
      {"main lctrl ctrl", false},
      {"main lctrl ctrl", false},
      {"lctrl ctrl", false},  // P released
      {"main lctrl ctrl", true},
      {"main lctrl ctrl lshift shift", false},  // a forbidden modifier breaks the combination
      {"main lctrl ctrl", true},
      {"main rctrl ctrl", false},  // still held (either side)
  };
  for (const Step& s : steps) EXPECT_EQ(UpdateHotkeyPress(&h, Keys(s.down)), s.fires) << s.down;
  EXPECT_FALSE(UpdateHotkeyPress(nullptr, Keys("main")));
}

TEST(HotkeyRules, CreatorHotkeyLine) {
  char line[kCreatorHotkeyLineCapacity];
  // ASSERT stops the test here on failure, before the comparison reads a buffer that may never
  // have been filled.
  ASSERT_TRUE(BuildCreatorHotkeyLine(line, sizeof line, Parsed("CTRL+P")));
  EXPECT_STREQ(line, "[ZEB] CREATOR_HOTKEY key=80 ctrl=1 shift=0 alt=0 tab=0\r\n");
  // F12 is 0x7B, printed in decimal as 123; the modifiers print their side codes, so RCTRL gives
  // 3, LSHIFT 2 and ALT 1.
  ASSERT_TRUE(BuildCreatorHotkeyLine(line, sizeof line, Parsed("RCTRL+LSHIFT+ALT+TAB+F12")));
  EXPECT_STREQ(line, "[ZEB] CREATOR_HOTKEY key=123 ctrl=3 shift=2 alt=1 tab=1\r\n");
  // The tag "[ZEB] CREATOR_HOTKEY" alone takes 20 characters, so a capacity of 20 cannot hold the
  // line and the call must report failure.
  EXPECT_FALSE(BuildCreatorHotkeyLine(line, 20, Parsed("CTRL+P")));
}

}  // namespace
}  // namespace zeb
