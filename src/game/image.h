// The game executable's image: the header values that tell the 1.0 US
// builds apart, the main loop's frame call and the two call sites the
// module redirects.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

namespace game {

// ---- Executable image -------------------------------------------------------
constexpr uint32_t kImageBase = 0x400000;
constexpr uint32_t kHeaderOffsetField = 0x40003C;  // e_lfanew
constexpr uint32_t kMaxHeaderOffset = 0x1000;
constexpr uint32_t kMinImageSize = 0x81B345;
constexpr uint32_t kFirstCodeValue = 0x401000;     // decides the build
constexpr uint32_t kFirstCodeCompact = 0x53EC8B55; // HostVersion 1001
constexpr uint32_t kFirstCodeHoodlum = 0x16197BE9; // HostVersion 1002
constexpr int32_t kVersionCompact = 1001;
constexpr int32_t kVersionHoodlum = 1002;

// ---- Frame call site ---------------------------------------------------------
// The main loop's 5-byte relative call to the game's process routine.
constexpr uint32_t kFrameCallSite = 0x53E981;
constexpr uint32_t kGameProcess = 0x53BEE0;  // its target in the unmodified game

// ---- Searched call sites -------------------------------------------------------
constexpr uint32_t kNitroSearchFirst = 0x6B0000;
constexpr uint32_t kNitroSearchLast = 0x6B3FFB;
constexpr uint32_t kNitrousControl = 0x6A3EA0;       // thiscall (vehicle, int8 boost)
constexpr uint32_t kTrailerSearchFirst = 0x42CD10;
constexpr uint32_t kTrailerSearchLast = 0x42CE3B;
constexpr uint32_t kPossiblyRemoveVehicle = 0x424F80;  // cdecl (vehicle)

// The nitro call sites: the calls to kNitrousControl in the nitro search
// range. Returns the number of matches and stores the first `capacity`.
uint32_t FindNitroCallSites(uint32_t* sites, uint32_t capacity);
// The vehicle clean-up call sites in the trailer search range: the number of
// matches, and the last one in *lastSite.
uint32_t FindTrailerCallSites(uint32_t* lastSite);
}  // namespace game

// 0, or the recognised build: 1001 (compact) or 1002 (hoodlum). Set at attach.
extern int32_t HostVersion;
// The build of the running executable, read from its image (0: not the 1.0 US game).
int32_t RecogniseExecutable();

// The game's routine whose call the nitro patch sites hold.
inline void HostNitrousControl(Vehicle* vehicle, int32_t boost) {
  game::Routine<void ZEB_THISCALL(Vehicle*, int32_t)>(game::kNitrousControl)(vehicle, boost);
}
// The game's vehicle clean-up routine whose call the trailer patch site holds.
inline void HostPossiblyRemoveVehicle(Vehicle* vehicle) {
  game::Routine<void ZEB_CDECL(Vehicle*)>(game::kPossiblyRemoveVehicle)(vehicle);
}
}  // namespace zeb
