#include "world/trailers.h"

#include "game/image.h"

namespace zeb {

void BuildTrailerChain(ConfigSlot*) {}
void WatchTrailers(ConfigSlot*) {}

void TrailerGuardHook(Vehicle* vehicle) { HostPossiblyRemoveVehicle(vehicle); }

void ReleaseTrailerGuardTable() {}

}  // namespace zeb
