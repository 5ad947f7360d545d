/*
 * Holds one rule per settings key and turns raw text into a usable value. EvaluateSetting chooses
 * an evaluator by the rule's kind; null text stands for a missing key. The outcome carries a value
 * or hotkey in every case, and a code, reason and fallback text only when there is an issue to
 * report. ComputeHotkeyConflicts works on the loaded settings as a whole, after the single keys
 * have been evaluated.
 */
#include "core/settings_rules.h"

#include "base/text.h"
#include "core/ini_values.h"
#include "core/settings.h"

namespace zeb {

namespace setting {
// Columns: section, key, kind, min, max, fallback value, reported fallback / default hotkey.
const SettingRule kEnabled          = {"SETTINGS",        "Enabled",           SettingKind::ExactOne,   0, 1, 1, "1"};
const SettingRule kLocalization     = {"SETTINGS",        "Localization",      SettingKind::Range,      1, 5, 1, "1"};
const SettingRule kMessagesEnabled  = {"SETTINGS",        "MessagesEnabled",   SettingKind::ExactOne,   0, 1, 1, "1"};
const SettingRule kDebugMode        = {"SETTINGS",        "DebugMode",         SettingKind::Range,      0, 1, 0, "0"};
const SettingRule kCreatorEnabled   = {"INI_CREATOR",     "INICreatorEnabled", SettingKind::Range,      0, 1, 1, "1"};
const SettingRule kCaptureTrailer   = {"CAPTURE_VEHICLE", "Trailer",           SettingKind::Range,      0, 1, 1, "1"};
const SettingRule kCaptureTuning    = {"CAPTURE_VEHICLE", "Tuning",            SettingKind::Range,      0, 1, 1, "1"};
// For hotkey rules the three numbers are not used; the last column is parsed as the default
// hotkey.
const SettingRule kCreatorHotkey    = {"INI_CREATOR",     "INICreatorHotkey",  SettingKind::HotkeyText, 0, 0, 0, "CTRL+P"};
const SettingRule kRenumberMode     = {"INI_RENUMBER",    "INIRenumberMode",   SettingKind::Range,      0, 2, 0, "0"};
const SettingRule kRenumberHotkey   = {"INI_RENUMBER",    "INIRenumberHotkey", SettingKind::HotkeyText, 0, 0, 0, "CTRL+R"};
const SettingRule kUpdaterEnabled   = {"INI_UPDATER",     "INIUpdaterEnabled", SettingKind::Range,      0, 1, 0, "0"};
const SettingRule kUpdaterHotkey    = {"INI_UPDATER",     "INIUpdaterHotkey",  SettingKind::HotkeyText, 0, 0, 0, "CTRL+U"};
}  // namespace setting

const SettingRule* const kAllSettings[] = {
    &setting::kEnabled,        &setting::kMessagesEnabled, &setting::kLocalization,    &setting::kDebugMode,
    &setting::kCaptureTuning,  &setting::kCaptureTrailer,  &setting::kCreatorEnabled,  &setting::kCreatorHotkey,
    &setting::kRenumberMode,   &setting::kRenumberHotkey,  &setting::kUpdaterEnabled,  &setting::kUpdaterHotkey,
};
const uint32_t kAllSettingCount = sizeof(kAllSettings) / sizeof(kAllSettings[0]);

// DebugMode and Tuning are read but not reported.
const SettingRule* const kReportedSettings[] = {
    &setting::kEnabled,        &setting::kLocalization,   &setting::kMessagesEnabled, &setting::kCreatorEnabled,
    &setting::kCaptureTrailer, &setting::kCreatorHotkey,  &setting::kRenumberMode,    &setting::kRenumberHotkey,
    &setting::kUpdaterEnabled, &setting::kUpdaterHotkey,
};
const uint32_t kReportedSettingCount = sizeof(kReportedSettings) / sizeof(kReportedSettings[0]);

namespace {

// Also builds the accepted outcomes, with a null code. Everything not passed in, including the
// hotkey, starts zeroed.
SettingOutcome Issue(int32_t value, const char* code, const char* reason, const char* fallback) {
  SettingOutcome outcome = {};
  outcome.value = value;
  outcome.code = code;
  outcome.reason = reason;
  outcome.fallback = fallback;
  return outcome;
}

// A missing key and an unreadable one differ here: missing takes the rule's fallback, which is 1
// for both keys of this kind, while text that does not parse gives 0. A number other than 1, such
// as 2, also gives 0 but is not reported. The rule's min and max play no part.
SettingOutcome EvaluateExactOne(const SettingRule& rule, const char* raw) {
  if (!raw) return Issue(rule.fallback, "INI_FALLBACK", "missing", rule.defaultText);
  int32_t number;
  if (!ParseSettingsInteger(raw, &number)) return Issue(0, "INI_VALUE", "not_exact_1", "0");
  return Issue(number == 1 ? 1 : 0, nullptr, nullptr, nullptr);
}

SettingOutcome EvaluateRange(const SettingRule& rule, const char* raw) {
  if (!raw) return Issue(rule.fallback, "INI_FALLBACK", "missing", rule.defaultText);
  // Tested before parsing so that the report says "empty" and not "invalid_integer".
  if (raw[0] == '\0') return Issue(rule.fallback, "INI_FALLBACK", "empty", rule.defaultText);
  int32_t number;
  if (!ParseSettingsInteger(raw, &number)) {
    return Issue(rule.fallback, "INI_FALLBACK", "invalid_integer", rule.defaultText);
  }
  // Both bounds are allowed, and a value outside them is replaced, not clamped: Localization 7
  // becomes the fallback 1, not the nearest limit 5.
  if (number < rule.min || number > rule.max) {
    return Issue(rule.fallback, "INI_FALLBACK", "out_of_range", rule.defaultText);
  }
  return Issue(number, nullptr, nullptr, nullptr);
}

SettingOutcome EvaluateHotkey(const SettingRule& rule, const char* raw) {
  SettingOutcome outcome = Issue(0, nullptr, nullptr, nullptr);
  if (raw && ParseHotkey(raw, &outcome.hotkey)) return outcome;
  // Overwrites whatever the failed parse may have left in the hotkey. The result is not checked,
  // so defaultText in the table must itself be a valid hotkey.
  ParseHotkey(rule.defaultText, &outcome.hotkey);
  outcome.code = "INI_FALLBACK";
  outcome.reason = !raw ? "missing" : raw[0] == '\0' ? "empty" : "invalid_hotkey";
  outcome.fallback = rule.defaultText;
  return outcome;
}

}  // namespace

SettingOutcome EvaluateSetting(const SettingRule& rule, const char* raw) {
  switch (rule.kind) {
    case SettingKind::ExactOne: return EvaluateExactOne(rule, raw);
    case SettingKind::Range: return EvaluateRange(rule, raw);
    case SettingKind::HotkeyText: return EvaluateHotkey(rule, raw);
  }
  // Reached only for a kind outside the three cases; the fallback is then used without a report.
  return Issue(rule.fallback, nullptr, nullptr, nullptr);
}

void ComputeHotkeyConflicts(GlobalSettings* s) {
  if (!s) return;
  // The flags are only ever set further down, so without this reset a conflict from an earlier
  // load would stay after the keys were changed.
  s->creatorBlocked = s->renumberBlocked = s->updaterBlocked = false;
  s->conflictCreatorRenumber = s->conflictCreatorUpdater = s->conflictRenumberUpdater = false;
  // Modes 1 and 2 both count as switched on.
  bool renumberOn = s->renumberMode != 0;
  // Each pair is tested by itself, and a pair counts only when both tools are on. If the creator
  // and renumber keys overlap, both are blocked and the updater stays usable; if all three
  // overlap, the three tests together block them all. With renumberMode 0 its hotkey blocks
  // nothing.
  if (renumberOn && s->creatorEnabled && HotkeysOverlap(s->creatorHotkey, s->renumberHotkey)) {
    s->creatorBlocked = s->renumberBlocked = s->conflictCreatorRenumber = true;
  }
  if (s->updaterEnabled && s->creatorEnabled && HotkeysOverlap(s->creatorHotkey, s->updaterHotkey)) {
    s->creatorBlocked = s->updaterBlocked = s->conflictCreatorUpdater = true;
  }
  if (s->updaterEnabled && renumberOn && HotkeysOverlap(s->renumberHotkey, s->updaterHotkey)) {
    s->renumberBlocked = s->updaterBlocked = s->conflictRenumberUpdater = true;
  }
}

// Joins "C:\Game" and "zeb.ini" into "C:\Game\zeb.ini", adding the separator itself, so the
// directory should come without one. The directory must not lie in the path buffer, which is
// cleared before the directory is read.
bool JoinPath(char* path, uint32_t capacity, const char* directory, const char* name) {
  if (!path || capacity == 0) return false;
  path[0] = '\0';
  uint32_t position = 0;
  if (!directory || directory[0] == '\0' || !AppendText(path, capacity, &position, directory) ||
      !AppendChar(path, capacity, &position, '\\') || !AppendText(path, capacity, &position, name)) {
    // Empties a partly built path, so a cut name cannot be taken for a real file.
    path[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace zeb
