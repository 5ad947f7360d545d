#include "world/neon.h"

namespace zeb {

void TrackNeon(ConfigSlot*, Vehicle*) {}
void DrawNeon() {}
void ReleaseNeonTable() {}

}  // namespace zeb
