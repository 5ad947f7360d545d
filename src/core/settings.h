// The global settings file "zeb.ini": values, derived paths and conflicts.
#pragma once

#include <stdint.h>

#include "core/hotkeys.h"
#include "host/module.h"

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

// Derived paths (from ModuleDirectory); an empty path disables what uses it.
extern char SettingsPath[kPathCapacity];
extern char ParkedCarsFolder[kPathCapacity];
extern char LogPath[kPathCapacity];

void LoadSettings();
void LoadToolSettings();
void WriteSettingsReport();
// Writes the hotkey conflict lines when their flags are set.
void WriteHotkeyConflictLines();

// The text of a fresh "zeb.ini".
extern const char kSettingsTemplate[];

}  // namespace zeb
