#include "world/colours.h"

namespace zeb {

void ApplyColours(ConfigSlot*, Vehicle*) {}
void ApplyBomb(ConfigSlot*, Vehicle*) {}

}  // namespace zeb
