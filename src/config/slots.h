// The table of configured cars and the scan of the parked-cars folder.
#pragma once

namespace zeb {

extern bool initialScanDone;

void RunInitialScan();
void RunRescan();
// Turns a file the creator just wrote into a live slot.
void InstallPendingLiveSlot();

}  // namespace zeb
