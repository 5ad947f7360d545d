/*
 * Connects the message catalogue to the module's settings: picks the text, shows it and rereads
 * the language.
 */
#include "core/messages.h"

#include "core/settings.h"
#include "game/system.h"
#include "game/text.h"

namespace zeb {

const char* SelectText(const LocalizedText& text) { return SelectText(text, gSettings.localization); }

void ShowMessage(const char* text) {
  if (!gSettings.messagesEnabled || !text || text[0] == '\0') return;
  HostShowMessage(text);
}

void RefreshLocalization() {
  // Without the reader or the settings path the stored value stays.
  if (!gSystem.GetPrivateProfileStringA || SettingsPath[0] == '\0') return;
  char value[32];
  value[0] = '\0';
  // The default "1" means that a key removed from the file switches to English instead of keeping
  // the previous language.
  gSystem.GetPrivateProfileStringA("SETTINGS", "Localization", "1", value, sizeof value, SettingsPath);
  value[sizeof value - 1] = '\0';
  gSettings.localization = ParseLocalizationValue(value);
}

}  // namespace zeb
