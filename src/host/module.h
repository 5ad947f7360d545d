// Module-wide facts set at attach: where the module lives and which game
// build it runs in.
#pragma once

#include <stdint.h>

namespace zeb {

constexpr uint32_t kPathCapacity = 1024;  // paths hold at most 1023 characters

// Folder of the module file, without a trailing separator.
extern char ModuleDirectory[kPathCapacity];
// 0 (not recognised), 1001 or 1002.
extern int32_t HostVersion;

// The frame hook at the game's main-loop call.
struct FrameHook {
  uint8_t siteWasCall;
  uint8_t savedDisplacement[4];
  uint32_t originalTarget;
  uint8_t hookInstalled;
};
extern FrameHook gFrameHook;

}  // namespace zeb
