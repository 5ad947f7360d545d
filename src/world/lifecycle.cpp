#include "world/lifecycle.h"

namespace zeb {

void DistancePass() {}
void WorldUpdate() {}
void DropAllSlotReferences() {}
void ResetExteriorReadiness() {}

}  // namespace zeb
