// Model streaming: requests and the loading of requested models.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kIsUpgradeModelLoaded = 0x407820;
constexpr uint32_t kRequestModel = 0x4087E0;
constexpr uint32_t kRequestUpgradeModel = 0x408C70;
constexpr uint32_t kLoadRequestedModels = 0x40EA10;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kStreamingInfoOperand = 0x408B25; // pointer inside the code
}  // namespace game

inline void HostRequestModel(int32_t modelId, int32_t flags) {
  game::Routine<void ZEB_CDECL(int32_t, int32_t)>(game::routine::kRequestModel)(modelId, flags);
}
inline void HostLoadRequestedModels() {
  game::Routine<void ZEB_CDECL(uint32_t)>(game::routine::kLoadRequestedModels)(0);
}
}  // namespace zeb
