// Entries for the game calls the module redirects. Each entry has the calling
// convention of the call it replaces and passes the call on to a handler of
// the module, a plain function; without a handler it does what the game's
// call did.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

using FrameHandler = void (*)();
// boost: the game passes a signed byte in a 4-byte slot; the slot arrives whole.
using NitroCallHandler = void (*)(Vehicle* vehicle, int32_t boost);
using VehicleCleanupHandler = void (*)(Vehicle* vehicle);

namespace game {

// The main loop's call to the process routine (cdecl, no arguments).
uint32_t FrameEntry(FrameHandler handler);
// The per-vehicle nitro calls (thiscall: vehicle, boost).
uint32_t NitroCallEntry(NitroCallHandler handler);
// The vehicle clean-up call (cdecl: vehicle).
uint32_t VehicleCleanupEntry(VehicleCleanupHandler handler);

}  // namespace game
}  // namespace zeb
