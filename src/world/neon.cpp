#include "world/neon.h"

namespace zeb {

void TrackNeon(ConfigSlot*, Vehicle*) {}
void DrawNeon() {}
void ReleaseNeonTable() {}
bool FindNeonTrackerEntry(const Vehicle*, int32_t*, int32_t*, int32_t*) { return false; }

}  // namespace zeb
