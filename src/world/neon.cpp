#include "world/neon.h"

namespace zeb {

void DrawNeon() {}
void ReleaseNeonTable() {}

}  // namespace zeb
