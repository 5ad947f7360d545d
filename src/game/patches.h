// Redirected 5-byte relative calls in the game's code, each recorded with the
// bytes it replaced so that detach puts the game back exactly.
#pragma once

#include <stdint.h>

namespace zeb {

struct CallPatch {
  uint32_t site;          // address of the 0xE8 byte; 0 when empty
  uint8_t savedBytes[5];  // 0xE8 and the displacement found there
};

constexpr uint32_t kCallLength = 5;

// Writes bytes into the game's code: makes them writable and executable,
// copies, restores the protection and flushes the instruction cache. False,
// with nothing changed, when the protection cannot be changed.
bool WriteCode(uint32_t address, const uint8_t* bytes, uint32_t count);
// Whether the bytes at site are a relative call that reaches target.
bool IsCallTo(uint32_t site, uint32_t target);
// The five bytes of a relative call at site that reaches target.
void MakeCall(uint32_t site, uint32_t target, uint8_t out[5]);
// Scans [first, last] for calls to target; returns the number of matches and
// stores the first `capacity` sites (and always the last one in *lastSite).
uint32_t FindCallsTo(uint32_t first, uint32_t last, uint32_t target, uint32_t* sites, uint32_t capacity,
                     uint32_t* lastSite);

// Points the call at site to handler, keeping the replaced bytes in *out.
bool PatchCallSite(uint32_t site, uint32_t handler, CallPatch* out);
// Puts the recorded bytes back, unless someone else has patched the site since.
void RestoreCallSite(CallPatch* patch, uint32_t handler);

}  // namespace zeb
