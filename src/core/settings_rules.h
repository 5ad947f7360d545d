// The rules of the global settings file: how each key's raw text becomes a
// value, which report line an unusable value gives, the hotkey conflicts and
// the derived paths. Pure code: no system calls, so the native unit tests
// build it as it is; core/settings does the reading and writing.
#pragma once

#include <stdint.h>

#include "core/hotkey_rules.h"

namespace zeb {

struct GlobalSettings;

enum class SettingKind : uint8_t {
  ExactOne,  // any integer is accepted; only 1 turns the value on
  Range,     // an integer in min..max
  HotkeyText,
};

struct SettingRule {
  const char* section;
  const char* key;
  SettingKind kind;
  int32_t min, max;
  int32_t fallback;          // value when missing or unusable (Range); when missing (ExactOne)
  const char* defaultText;   // hotkeys: the default combination; others: the reported fallback
};

// The rules, one per key of the file.
namespace setting {
extern const SettingRule kEnabled, kLocalization, kMessagesEnabled, kDebugMode;
extern const SettingRule kCreatorEnabled, kCaptureTrailer, kCaptureTuning, kCreatorHotkey;
extern const SettingRule kRenumberMode, kRenumberHotkey, kUpdaterEnabled, kUpdaterHotkey;
}  // namespace setting

// Every key of the file, in the order of the template. A rule added above
// belongs here too: the player's guide is checked against this table.
extern const SettingRule* const kAllSettings[];
extern const uint32_t kAllSettingCount;

// The keys of the settings report, in report order.
extern const SettingRule* const kReportedSettings[];
extern const uint32_t kReportedSettingCount;

// The outcome of one key: the value taken and, when the raw text was not
// used as written, the report line's code, reason and fallback.
struct SettingOutcome {
  int32_t value;       // ExactOne and Range
  Hotkey hotkey;       // HotkeyText
  const char* code;    // null: the value was valid, no report line
  const char* reason;
  const char* fallback;
};

// raw null: the key is missing.
SettingOutcome EvaluateSetting(const SettingRule& rule, const char* raw);

// Recomputes the six conflict flags from the tool settings and hotkeys.
void ComputeHotkeyConflicts(GlobalSettings* settings);

// directory + '\' + name into path (capacity bytes). A result that does not
// fit, or an empty directory, leaves the path empty and returns false.
bool JoinPath(char* path, uint32_t capacity, const char* directory, const char* name);

}  // namespace zeb
