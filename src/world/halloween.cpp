#include "world/halloween.h"

namespace zeb {

void HalloweenFrame() {}
void ReleaseOilHandoffTable() {}

}  // namespace zeb
