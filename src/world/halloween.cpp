#include "world/halloween.h"

namespace zeb {

bool halloweenOwner;
bool halloweenDisabled;

void HalloweenSpawnCheck(ConfigSlot*, Vehicle*) {}
void HalloweenHandoff(ConfigSlot*) {}
void HalloweenFrame() {}
void ReleaseOilHandoffTable() {}

}  // namespace zeb
