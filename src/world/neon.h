// Neon underglow drawn under parked cars.
#pragma once

namespace zeb {

void DrawNeon();
// Unregisters and clears every entry of the table.
void ReleaseNeonTable();

}  // namespace zeb
