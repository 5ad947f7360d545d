/*
 * Formats log lines for the tools, each in a local buffer that is passed on only when every part
 * has fitted; a line that is too long is dropped whole. The formatting is skipped while the debug
 * log is off. Messages for the player take a separate way, through SelectText and ShowMessage.
 */
#include "tools/tool_log.h"

#include "base/text.h"
#include "core/log.h"

namespace zeb {

namespace {
constexpr uint32_t kHotkeyLineCapacity = 192;
// Two names of 127 characters take 254, which leaves 130 for the tag, code, labels, line end and
// NUL.
constexpr uint32_t kPairLineCapacity = 384;
}  // namespace

void LogToolHotkey(const char* code, const Hotkey& hotkey) {
  if (!DebugLogOn()) return;
  char line[kHotkeyLineCapacity];
  uint32_t p = 0;
  line[0] = '\0';
  // The chain runs left to right with p marking the end of the text so far, and stops at the first
  // part that does not fit.
  if (AppendText(line, sizeof line, &p, "[ZEB] ") && AppendText(line, sizeof line, &p, code) &&
      AppendText(line, sizeof line, &p, " key=") && AppendDecimal(line, sizeof line, &p, hotkey.keyCode) &&
      AppendText(line, sizeof line, &p, " ctrl=") && AppendDecimal(line, sizeof line, &p, hotkey.ctrl) &&
      AppendText(line, sizeof line, &p, " shift=") && AppendDecimal(line, sizeof line, &p, hotkey.shift) &&
      AppendText(line, sizeof line, &p, " alt=") && AppendDecimal(line, sizeof line, &p, hotkey.alt) &&
      AppendText(line, sizeof line, &p, " tab=") && AppendDecimal(line, sizeof line, &p, hotkey.tab ? 1 : 0) &&
      AppendText(line, sizeof line, &p, "\r\n")) {
    AppendLogText(line);
  }
}

// The fields must bring their own "=", as in "old=".
void LogTwoNames(const char* code, const char* field1, const char* name1, const char* field2, const char* name2) {
  if (!DebugLogOn()) return;
  char line[kPairLineCapacity];
  uint32_t p = 0;
  line[0] = '\0';
  if (AppendText(line, sizeof line, &p, "[ZEB] ") && AppendText(line, sizeof line, &p, code) &&
      AppendChar(line, sizeof line, &p, ' ') && AppendText(line, sizeof line, &p, field1) &&
      AppendText(line, sizeof line, &p, name1) && AppendChar(line, sizeof line, &p, ' ') &&
      AppendText(line, sizeof line, &p, field2) && AppendText(line, sizeof line, &p, name2) &&
      AppendText(line, sizeof line, &p, "\r\n")) {
    AppendLogText(line);
  }
}

void LogRenamePair(const char* code, const char* oldName, const char* newName) {
  LogTwoNames(code, "old=", oldName, "new=", newName);
}

// The 127 in the reason is kToolNameCapacity - 1 written out, so both have to change together.
void LogNameTooLong(const char* code, const char* name) { LogFileError(code, name, "name_over_127_characters"); }

// Nothing is put between the parts, so start and end must contain their own blanks and labels.
void LogNamedCount(const char* start, const char* name, const char* end, int32_t count) {
  if (!DebugLogOn()) return;
  char line[kPairLineCapacity];
  uint32_t p = 0;
  line[0] = '\0';
  if (AppendText(line, sizeof line, &p, "[ZEB] ") && AppendText(line, sizeof line, &p, start) &&
      AppendText(line, sizeof line, &p, name) && AppendText(line, sizeof line, &p, end) &&
      AppendDecimal(line, sizeof line, &p, count) && AppendText(line, sizeof line, &p, "\r\n")) {
    AppendLogText(line);
  }
}

}  // namespace zeb

namespace zeb {

void ShowToolMessage(const LocalizedText& text) { ShowMessage(SelectText(text)); }

}  // namespace zeb
