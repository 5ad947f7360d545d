// The Halloween easter egg of 31 October.
#pragma once

namespace zeb {

void HalloweenFrame();
// Unregisters and clears all entries of the oil hand-off table.
void ReleaseOilHandoffTable();

}  // namespace zeb
