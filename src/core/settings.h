// The global settings file "zeb.ini": values, derived paths and conflicts.
// The rules of each key are in core/settings_rules; this layer reads the file.
#pragma once

#include <stdint.h>

#include "core/hotkeys.h"
#include "core/paths.h"
#include "core/settings_rules.h"

namespace zeb {

struct GlobalSettings {
  bool enabled;
  int32_t localization;  // 1..5
  bool messagesEnabled;
  int32_t debugMode;     // 0/1
  bool creatorEnabled;
  bool captureTrailer;
  bool captureTuning;
  Hotkey creatorHotkey;
  int32_t renumberMode;  // 0..2
  Hotkey renumberHotkey;
  bool updaterEnabled;
  Hotkey updaterHotkey;

  bool creatorBlocked;
  bool renumberBlocked;
  bool updaterBlocked;
  bool conflictCreatorRenumber;
  bool conflictCreatorUpdater;
  bool conflictRenumberUpdater;
};

extern GlobalSettings gSettings;

// Derived paths (from ModuleDirectory). A path that does not fit in 1023
// characters is empty, and an empty path disables everything that uses it.
extern char SettingsPath[kPathCapacity];
extern char ParkedCarsFolder[kPathCapacity];
extern char LogPath[kPathCapacity];

// Paths, the SETTINGS section, then the tool part. Clears the log's
// header-written flag.
void LoadSettings();
// The creator, capture, renumber and updater keys, the hotkeys and conflicts.
void LoadToolSettings();
// One issue line per missing or unusable key (debug log on).
void WriteSettingsReport();
// Writes the hotkey conflict lines when their flags are set (debug log on).
void WriteHotkeyConflictLines();

// The text of a fresh "zeb.ini".
extern const char kSettingsTemplate[];

}  // namespace zeb
