// ============================================================================
// GAME SIDE OF THE TEXT LOOKUPS: the accessors below read game memory or call
// game routines. They are declared here and defined by the game layer, which
// alone knows game addresses; nothing in config defines them. The lookups that
// use them are inline below so that only their callers need the game layer.
// ============================================================================
#pragma once

#include <stdint.h>

#include "config/game_text.h"
#include "config/game_text_format.h"
#include "config/models.h"
#include "config/writer.h"

namespace zeb {

// Zone lookup: routine 0x572360 (cdecl: const vector* point by reference,
// bool flag, passed as 1) returns a zone record or null; the record's
// 8-character text key is at offset 8. Returns the address of those 8 bytes,
// or null when no zone was found.
const char* HostZoneKeyField(const float position[3]);

// Entry/exit stack position: int32 at 0x96A7C4.
int32_t HostInteriorNameIndex();
// The name key of the entry at a stack position: pointer table read at
// 0x96A71C + 4 * index; the entry's first 8 bytes are its name key. Returns
// null for a position the game's stack does not hold (only 1..4 are valid:
// the stack has four entries at 0x96A720..0x96A72F) or a null entry.
const char* HostInteriorKeyField(int32_t index);

// The 8-character text key at offset 0x32 of a vehicle model record; null
// unless the id's record passes the model-table checks and is of type 6.
const char* HostVehicleKeyField(int32_t modelId);

// The game's own text lookup: routine 0x6A0050 (thiscall on the text object
// at 0xC1B340, const char* key) returns the text in the game's current
// language, or null.
const char* HostGameText(const char* key);

// ---- Lookups built on them -----------------------------------------------------

// The area name for a position outside (interior 0), or else the name of the
// interior the player is in now (the interior number only picks the branch).
// out holds kGameTextCapacity bytes.
inline bool LookupAreaName(int32_t interior, const float position[3], char* out) {
  out[0] = '\0';
  const char* raw = interior == 0 ? HostZoneKeyField(position) : HostInteriorKeyField(HostInteriorNameIndex());
  char key[kTextKeyLength + 1];
  return CopyTextKey(raw, key) && LookupEnglishText(key, out, kGameTextCapacity);
}

// The file-safe name of a vehicle: from its English text, else from the
// game's own text, else "ID" and the id. out holds kVehicleFileNameCapacity
// bytes. Always gives a name.
inline bool MakeVehicleFileName(int32_t modelId, char* out) {
  char key[kTextKeyLength + 1];
  if (CopyTextKey(HostVehicleKeyField(modelId), key)) {
    char english[kGameTextCapacity];
    if (LookupEnglishText(key, english, sizeof english) && MakeFileSafeName(english, out)) return true;
    const char* game = HostGameText(key);
    if (game && game[0] != '\0' && MakeFileSafeName(game, out)) return true;
  }
  ChooseVehicleFileName(modelId, nullptr, nullptr, out);
  return true;
}

// The lookups the writer fills comments with, in the module.
inline WriterLookups ModuleWriterLookups() {
  return WriterLookups{ResolveModel, GetModelClass, LookupIdeModelName, LookupAreaName};
}

}  // namespace zeb
