// Where the module lives: its folder, from which every path of the module
// (settings, log, parked-cars folder) is derived.
#pragma once

#include <stdint.h>

namespace zeb {

constexpr uint32_t kPathCapacity = 1024;  // paths hold at most 1023 characters

// Folder of the module file, without a trailing separator.
extern char ModuleDirectory[kPathCapacity];

// Records the folder of the module file. False (and an empty folder) when the
// system gives no name, a name that may have been cut, or no folder part.
bool RecordModuleDirectory(void* module);

}  // namespace zeb
