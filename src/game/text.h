// Game text: the text object and its lookup, zone and interior names, and
// the on-screen message.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kFindZone = 0x572360;
constexpr uint32_t kShowMessage = 0x588BE0;
constexpr uint32_t kGetText = 0x6A0050;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kAreaStackBase = 0x96A71C;        // 1-based pointer table
constexpr uint32_t kAreaStackPosition = 0x96A7C4;    // int32
constexpr uint32_t kTextObject = 0xC1B340;
}  // namespace game

inline void HostShowMessage(const char* text) {
  game::Routine<void ZEB_CDECL(const char*, uint32_t, uint32_t, uint32_t)>(game::routine::kShowMessage)(text, 1, 0, 0);
}

// Text keys of game objects, read by the module's own text lookups. Each is
// null when the game has none to give.
// Zone lookup: routine 0x572360 (cdecl: const vector* point by reference,
// bool flag, passed as 1) returns a zone record; the record's 8-character
// text key is at offset 8. Returns the address of those 8 bytes. The game
// always finds a zone (the whole map's, where no smaller one holds the
// point), so this never returns null there; the null check stays only for
// an executable that answers otherwise.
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
// language. It never returns null: an unknown key gives an empty text.
const char* HostGameText(const char* key);

}  // namespace zeb
