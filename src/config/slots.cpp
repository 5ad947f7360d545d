#include "config/slots.h"

namespace zeb {

bool initialScanDone;

void RunInitialScan() { initialScanDone = true; }
void RunRescan() {}
void InstallPendingLiveSlot() {}

}  // namespace zeb
