#include "world/nitro_manual.h"

namespace zeb {

void TrackNitroManual(ConfigSlot*, Vehicle*) {}

void ZEB_THISCALL NitroManualHook(Vehicle* vehicle, int32_t flag) { HostNitrousControl(vehicle, flag); }

void ReleaseNitroManualTable() {}

}  // namespace zeb
