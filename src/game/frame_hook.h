// The frame hook: the game's main loop calls its process routine through a
// 5-byte relative call; the module points that call at its own frame
// function, which calls the previous target in turn.
#pragma once

#include <stdint.h>

namespace zeb {

struct FrameHook {
  uint8_t siteWasCall;
  uint8_t savedDisplacement[4];
  uint32_t originalTarget;
  uint8_t hookInstalled;
};
extern FrameHook gFrameHook;

// Points the frame call at handler. Refused when the site holds no call, or
// when the call already reaches handler or a module whose export table names
// it exportName (another copy of this module: one copy is enough).
bool InstallFrameHook(uint32_t handler, const char* exportName);
// Puts the frame call back, unless someone else has patched it since.
void RemoveFrameHook(uint32_t handler);
// Calls the frame call's previous target (the game's process routine).
void CallFrameTarget();

}  // namespace zeb
