// The INI creator: captures the player's vehicle into a new car file.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

void CaptureVehicle(Ped* player, Vehicle* vehicle, bool driving, int32_t entryModel, int32_t lastDrivenModel);

}  // namespace zeb
