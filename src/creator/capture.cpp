#include "creator/capture.h"

namespace zeb {

void CaptureVehicle(Ped*, Vehicle*, bool, int32_t, int32_t) {}

}  // namespace zeb
