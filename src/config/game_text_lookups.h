// The lookups of game texts that need the game's memory: area and interior
// names, vehicle names, and the writer's lookups built on them.
#pragma once

#include <stdint.h>

#include "config/game_text.h"
#include "config/game_text_format.h"
#include "config/models.h"
#include "config/writer.h"
#include "game/text.h"

namespace zeb {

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
