// The second half of a creator press: the captured car as a new numbered car
// file in the parked-cars folder, the message, the log summary and the live
// slot handed to the slot table.
#pragma once

#include <stdint.h>

#include "config/car_config.h"
#include "game/system.h"

namespace zeb {

// Writes the capture as a new file; shows the outcome. A failure shows the
// creator's failure message and leaves no file behind.
void WriteCreatedConfig(const CarConfig& car);

// The lowest free file number, a new file "NNN_<vehicle name>.ini" created
// only if it did not exist, open for writing. False on failure (with its log
// line when the file could not be created).
bool CreateNumberedConfigFile(int32_t modelId, char* path /* kPathCapacity */, SysHandle* file);

// The creator's failure message.
void ShowCreatorFailure();

}  // namespace zeb
