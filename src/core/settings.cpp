/*
 * Fills gSettings from the settings file and derives the module's paths. LoadSettings needs
 * ModuleDirectory to be recorded first, because each path is joined to it. Every key goes through
 * ReadSetting, which hands the raw text, or null for a missing key, to the key's rule. Loading
 * keeps only the resulting value or hotkey; WriteSettingsReport later reads and evaluates the keys
 * again to log what was wrong.
 */
#include "core/settings.h"

#include "core/ini.h"
#include "core/log.h"

namespace zeb {

GlobalSettings gSettings;
char SettingsPath[kPathCapacity];
char ParkedCarsFolder[kPathCapacity];
char LogPath[kPathCapacity];

namespace {

constexpr uint32_t kLoadReadCapacity = 64;
constexpr char kSettingsFileName[] = "zeb.ini";

// Reads one key of "zeb.ini" into `raw` and applies its rule.
SettingOutcome ReadSetting(const SettingRule& rule, char* raw, uint32_t capacity) {
  bool present = ReadIniRaw(SettingsPath, rule.section, rule.key, raw, capacity);
  return EvaluateSetting(rule, present ? raw : nullptr);
}

int32_t LoadValue(const SettingRule& rule) {
  char raw[kLoadReadCapacity];
  return ReadSetting(rule, raw, sizeof raw).value;
}

Hotkey LoadHotkey(const SettingRule& rule) {
  char raw[kLoadReadCapacity];
  return ReadSetting(rule, raw, sizeof raw).hotkey;
}

}  // namespace

void LoadSettings() {
  logHeaderWritten = false;
  gSettings.creatorEnabled = false;
  gSettings.captureTrailer = false;
  gSettings.captureTuning = false;
  gSettings.creatorHotkey = Hotkey{};
  // The paths come before the first LoadValue, since every read below uses SettingsPath.
  JoinPath(SettingsPath, kPathCapacity, ModuleDirectory, kSettingsFileName);
  JoinPath(ParkedCarsFolder, kPathCapacity, ModuleDirectory, "parked_cars");
  gSettings.enabled = LoadValue(setting::kEnabled) == 1;
  gSettings.localization = LoadValue(setting::kLocalization);
  gSettings.messagesEnabled = LoadValue(setting::kMessagesEnabled) == 1;
  gSettings.debugMode = LoadValue(setting::kDebugMode);
  if (gSettings.debugMode == 1) {
    JoinPath(LogPath, kPathCapacity, ModuleDirectory, "zeb.log");
  } else {
    // Removes the path that an earlier load with the log on may have left.
    LogPath[0] = '\0';
  }
  LoadToolSettings();
}

// Can run on its own once SettingsPath is set; it leaves the paths and the SETTINGS values as they
// are.
void LoadToolSettings() {
  gSettings.creatorEnabled = LoadValue(setting::kCreatorEnabled) == 1;
  gSettings.captureTrailer = LoadValue(setting::kCaptureTrailer) == 1;
  gSettings.captureTuning = LoadValue(setting::kCaptureTuning) == 1;
  gSettings.creatorHotkey = LoadHotkey(setting::kCreatorHotkey);
  gSettings.renumberMode = LoadValue(setting::kRenumberMode);
  gSettings.renumberHotkey = LoadHotkey(setting::kRenumberHotkey);
  gSettings.updaterEnabled = LoadValue(setting::kUpdaterEnabled) == 1;
  gSettings.updaterHotkey = LoadHotkey(setting::kUpdaterHotkey);
  // Has to come last: it compares the hotkeys and on/off values loaded just above.
  ComputeHotkeyConflicts(&gSettings);
}

void WriteSettingsReport() {
  if (!DebugLogOn()) return;
  for (uint32_t i = 0; i < kReportedSettingCount; ++i) {
    const SettingRule& rule = *kReportedSettings[i];
    char raw[kIniReadCapacity];
    bool present = ReadIniRaw(SettingsPath, rule.section, rule.key, raw, sizeof raw);
    SettingOutcome outcome = EvaluateSetting(rule, present ? raw : nullptr);
    // A null code means the value was accepted, so there is nothing to log.
    if (outcome.code) {
      LogIniIssue(outcome.code, kSettingsFileName, rule.section, rule.key, present ? raw : nullptr, outcome.reason,
                  outcome.fallback);
    }
  }
}

void WriteHotkeyConflictLines() {
  if (!DebugLogOn()) return;
  if (gSettings.conflictCreatorRenumber) LogEvent("HOTKEY_CONFLICT_CREATOR_RENUMBER", gSettings.creatorHotkey.keyCode);
  // Both updater conflicts share one line, so an updater key that clashes with both other tools is
  // logged once.
  if (gSettings.conflictCreatorUpdater || gSettings.conflictRenumberUpdater) {
    LogEvent("HOTKEY_CONFLICT_UPDATER", gSettings.updaterHotkey.keyCode);
  }
}

}  // namespace zeb
