#include "world/trailers.h"

namespace zeb {

void ZEB_CDECL TrailerGuardHook(Vehicle* vehicle) { HostPossiblyRemoveVehicle(vehicle); }

void ReleaseTrailerGuardTable() {}

}  // namespace zeb
