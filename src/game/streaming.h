// Model streaming: requests and the loading of requested models.
#pragma once

#include <stdint.h>

#include "game/access.h"
#include "game/models.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kIsUpgradeModelLoaded = 0x407820;
constexpr uint32_t kRequestModel = 0x4087E0;
constexpr uint32_t kRequestUpgradeModel = 0x408C70;
constexpr uint32_t kSetModelDeletable = 0x409C10;
// Synchronous: reads every requested model from the disk before it returns,
// so the frame stalls as long as the disk takes. Never from a per-tick path.
constexpr uint32_t kLoadRequestedModels = 0x40EA10;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kStreamingInfoOperand = 0x408B25; // pointer inside the code
// The streaming table that operand points at: one 20-byte entry per model
// number, whose byte 16 is 1 once the model is in memory. Addresses below
// 0x10000 are no table.
namespace streaming_info {
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kLoadState = 16;   // byte
constexpr uint8_t kLoaded = 1;
constexpr uint32_t kLowestTable = 0x10000;
}  // namespace streaming_info
// The streaming flags of every model and upgrade request the module makes:
// game required, so that the model, once loaded, stays in memory until it is
// handed back with HostSetModelDeletable (no game load clears the flag).
constexpr int32_t kRequestFlags = 2;
}  // namespace game

inline void HostRequestModel(int32_t modelId, int32_t flags) {
  game::Routine<void ZEB_CDECL(int32_t, int32_t)>(game::routine::kRequestModel)(modelId, flags);
}
// 0x408C70, cdecl (int model, int flags): the game also requests the linked
// partner of a side skirt.
inline void HostRequestUpgradeModel(int32_t modelId, int32_t flags) {
  game::Routine<void ZEB_CDECL(int32_t, int32_t)>(game::routine::kRequestUpgradeModel)(modelId, flags);
}
// 0x407820, cdecl (int model) -> byte: 1 only when the upgrade and its linked
// partner, if any, are both loaded.
inline bool HostIsUpgradeModelLoaded(int32_t modelId) {
  return game::Routine<uint8_t ZEB_CDECL(int32_t)>(game::routine::kIsUpgradeModelLoaded)(modelId) != 0;
}
// Whether the streaming table marks the model number as loaded; false when
// the table's address is unusable. The operand is read afresh at every use.
inline bool HostStreamingEntryLoaded(int32_t modelNumber) {
  uint32_t table = *game::At<const volatile uint32_t>(game::kStreamingInfoOperand);
  if (table < game::streaming_info::kLowestTable || modelNumber < 0) return false;
  const uint8_t* entry = game::At<const uint8_t>(table + static_cast<uint32_t>(modelNumber) *
                                                             game::streaming_info::kEntrySize);
  return entry[game::streaming_info::kLoadState] == game::streaming_info::kLoaded;
}
// 0x409C10, cdecl (int model): clears the game-required flag, so that the
// game may free the model once nothing uses it.
inline void HostSetModelDeletable(int32_t modelId) {
  game::Routine<void ZEB_CDECL(int32_t)>(game::routine::kSetModelDeletable)(modelId);
}
// Texture dictionaries are streamed as model numbers right after the model
// records: the model count (raised by limit adjusters) plus their index.
inline int32_t HostTxdStreamingId(int32_t txd) { return HostModelCount() + txd; }
inline void HostLoadRequestedModels() {
  game::Routine<void ZEB_CDECL(uint32_t)>(game::routine::kLoadRequestedModels)(0);
}
}  // namespace zeb
