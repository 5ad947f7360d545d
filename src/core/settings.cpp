#include "core/settings.h"

#include "core/log.h"
#include "core/text.h"

namespace zeb {

GlobalSettings gSettings;
char SettingsPath[kPathCapacity];
char ParkedCarsFolder[kPathCapacity];
char LogPath[kPathCapacity];

namespace {
void BuildPath(char* path, const char* name) {
  uint32_t position = 0;
  path[0] = '\0';
  if (!AppendText(path, kPathCapacity, &position, ModuleDirectory) || !AppendChar(path, kPathCapacity, &position, '\\') ||
      !AppendText(path, kPathCapacity, &position, name)) {
    path[0] = '\0';
  }
}
}  // namespace

void LoadSettings() {
  logHeaderWritten = false;
  BuildPath(SettingsPath, "zeb.ini");
  BuildPath(ParkedCarsFolder, "parked_cars");
  gSettings.enabled = true;
  gSettings.localization = 1;
  gSettings.messagesEnabled = true;
  gSettings.debugMode = 0;
  LogPath[0] = '\0';
  LoadToolSettings();
}

void LoadToolSettings() {
  gSettings.creatorEnabled = true;
  gSettings.captureTrailer = true;
  gSettings.captureTuning = true;
  ParseHotkey("CTRL+P", &gSettings.creatorHotkey);
  gSettings.renumberMode = 0;
  ParseHotkey("CTRL+R", &gSettings.renumberHotkey);
  gSettings.updaterEnabled = false;
  ParseHotkey("CTRL+U", &gSettings.updaterHotkey);
}

void WriteSettingsReport() {}
void WriteHotkeyConflictLines() {}

}  // namespace zeb
