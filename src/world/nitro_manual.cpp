#include "world/nitro_manual.h"

#include "game/image.h"

namespace zeb {

void TrackNitroManual(ConfigSlot*, Vehicle*) {}

void NitroManualHook(Vehicle* vehicle, int32_t flag) { HostNitrousControl(vehicle, flag); }

void ReleaseNitroManualTable() {}
bool IsNitroManualVehicle(const Vehicle*) { return false; }

}  // namespace zeb
