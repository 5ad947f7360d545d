// In-game messages: one short text in the game's help-message box, in the
// localization chosen in "zeb.ini".
//
// Localization: 1 English; 2 Russian (1C edition); 3 Russian (SanLTD / MSKL
// edition); 4 Brazilian Portuguese (MixMods edition); 5 Simplified Chinese
// (CHN 0.94 edition); any other value means English. The texts of indexes
// 2..5 are byte strings in the font encoding of that edition (see
// message_texts.cpp), not plain text.
#pragma once

#include <stdint.h>

namespace zeb {

struct LocalizedText {
  const char* english;
  const char* localized[4];  // indexes 2..5
};

// The catalogue.
namespace msg {
extern const LocalizedText CarFileCreated;  // shown after the new file's name and " - "
extern const LocalizedText CarFileFailed;
extern const LocalizedText RenumberNoFiles;
extern const LocalizedText RenumberNotNeeded;
extern const LocalizedText RenumberFailed;
extern const LocalizedText RenumberDone;
extern const LocalizedText UpdaterNoFiles;
extern const LocalizedText UpdaterNotNeeded;
extern const LocalizedText UpdaterWithProblems;
extern const LocalizedText UpdaterDone;
// The model messages are composed: prefix, model id in decimal, suffix.
extern const LocalizedText ModelPrefix;
extern const LocalizedText ModelNotSupportedSuffix;
extern const LocalizedText TrainNotSupportedSuffix;
}  // namespace msg

// Pure parts (message_texts.cpp).
// The entry of `text` for a localization: indexes 2..5 their own, else English.
const char* SelectText(const LocalizedText& text, int32_t localization);
// The strict reading of a Localization value: after leading spaces and tabs,
// one digit '1'..'5' followed only by spaces and tabs; anything else gives 1.
int32_t ParseLocalizationValue(const char* value);

// Module parts (messages.cpp), on the module-wide settings.
// The entry for the current localization.
const char* SelectText(const LocalizedText& text);
// Shows the text in the game's help box, unless messages are switched off or
// the text is empty. Replaces whatever help text the game shows.
void ShowMessage(const char* text);
// Reads SETTINGS / Localization from "zeb.ini" again into the settings.
void RefreshLocalization();

}  // namespace zeb
