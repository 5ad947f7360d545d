// Effects: the shadow store and lasting ground shadows.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {
namespace routine {
constexpr uint32_t kAddPermanentShadow = 0x706F60;
constexpr uint32_t kStoreShadow = 0x707390;
}  // namespace routine
}  // namespace game

namespace game {
constexpr uint32_t kShadowCount = 0xC403DC;          // u16
constexpr uint32_t kHeadlightShadowTexture2 = 0xC403F8;
constexpr uint32_t kHeadlightShadowTexture1 = 0xC403FC;
constexpr uint32_t kBloodPoolTexture = 0xC40400;
}  // namespace game

}  // namespace zeb
