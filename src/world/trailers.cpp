#include "world/trailers.h"

namespace zeb {

void BuildTrailerChain(ConfigSlot*) {}
void WatchTrailers(ConfigSlot*) {}

void ZEB_CDECL TrailerGuardHook(Vehicle* vehicle) { HostPossiblyRemoveVehicle(vehicle); }

void ReleaseTrailerGuardTable() {}

}  // namespace zeb
