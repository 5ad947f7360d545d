// Redirected 5-byte relative calls in the game's code, each recorded with the
// bytes it replaced so that detach puts the game back exactly.
#pragma once

#include <stdint.h>

namespace zeb {

struct CallPatch {
  uint32_t site;          // address of the 0xE8 byte; 0 when empty
  uint8_t savedBytes[5];  // 0xE8 and the displacement found there
};

constexpr uint32_t kMaxNitroPatches = 8;

struct PatchRegistry {
  CallPatch nitroPatches[kMaxNitroPatches];
  uint32_t nitroPatchCount;
  CallPatch trailerPatch;
  bool trailerPatchInstalled;
};
extern PatchRegistry gPatches;

// Writes bytes into the game's code: makes them writable and executable,
// copies, restores the protection and flushes the instruction cache. False,
// with nothing changed, when the protection cannot be changed.
bool WriteCode(uint32_t address, const uint8_t* bytes, uint32_t count);
// Whether the bytes at site are a relative call that reaches target.
bool IsCallTo(uint32_t site, uint32_t target);
// The five bytes of a relative call at site that reaches target.
void MakeCall(uint32_t site, uint32_t target, uint8_t out[5]);

bool PatchCallSite(uint32_t site, uint32_t handler, CallPatch* out);
void RestoreCallSite(CallPatch* patch, uint32_t handler);
void InstallNitroPatches();
void InstallTrailerPatch();
void RestoreAllPatches();

}  // namespace zeb
