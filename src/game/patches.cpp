/*
 * Finds, builds and swaps 5-byte relative calls in the running game's code. PatchCallSite saves
 * the five bytes, encodes the new call with MakeCall and stores it through WriteCode;
 * RestoreCallSite asks IsCallTo whether the site still reaches the handler before it puts the
 * saved bytes back. Writing needs gSystem.VirtualProtect to be bound first.
 */
#include "game/patches.h"

#include "base/text.h"
#include "game/access.h"
#include "game/system.h"

namespace zeb {

namespace {
constexpr uint8_t kCallOpcode = 0xE8;
}  // namespace

uint32_t FindCallsTo(uint32_t first, uint32_t last, uint32_t target, uint32_t* sites, uint32_t capacity,
                     uint32_t* lastSite) {
  uint32_t count = 0;
  for (uint32_t address = first; address <= last; ++address) {
    if (!IsCallTo(address, target)) continue;
    // Matches past capacity are still counted, so a result above capacity tells the caller that
    // sites holds only part of them.
    if (count < capacity) sites[count] = address;
    if (lastSite) *lastSite = address;
    ++count;
  }
  return count;
}

bool IsCallTo(uint32_t site, uint32_t target) {
  const uint8_t* code = game::At<const uint8_t>(site);
  if (code[0] != kCallOpcode) return false;
  int32_t displacement;
  CopyBytes(&displacement, code + 1, 4);
  // The displacement counts from the end of the call and wraps at 32 bits: site 0x2000 with
  // 0xFFFFEFFB gives 0x2005 + 0xFFFFEFFB = 0x1000, a backward call.
  return site + kCallLength + static_cast<uint32_t>(displacement) == target;
}

void MakeCall(uint32_t site, uint32_t target, uint8_t out[5]) {
  out[0] = kCallOpcode;
  uint32_t displacement = target - site - kCallLength;
  CopyBytes(out + 1, &displacement, 4);
}

bool WriteCode(uint32_t address, const uint8_t* bytes, uint32_t count) {
  if (!gSystem.VirtualProtect) return false;
  void* code = game::At<void>(address);
  uint32_t previous = 0;
  if (!gSystem.VirtualProtect(code, count, sys::kPageExecuteReadWrite, &previous)) return false;
  CopyBytes(code, bytes, count);
  uint32_t ignored = 0;
  gSystem.VirtualProtect(code, count, previous, &ignored);
  if (gSystem.FlushInstructionCache) gSystem.FlushInstructionCache(sys::CurrentProcess(), code, count);
  return true;
}

bool PatchCallSite(uint32_t site, uint32_t handler, CallPatch* out) {
  uint8_t saved[kCallLength];
  CopyBytes(saved, game::At<const uint8_t>(site), kCallLength);
  uint8_t call[kCallLength];
  MakeCall(site, handler, call);
  if (!WriteCode(site, call, kCallLength)) return false;
  // The record is filled only after the write succeeds, so a failed patch leaves *out as it was.
  out->site = site;
  CopyBytes(out->savedBytes, saved, kCallLength);
  return true;
}

void RestoreCallSite(CallPatch* patch, uint32_t handler) {
  if (patch->site == 0 || !IsCallTo(patch->site, handler)) return;  // someone else owns the site now
  WriteCode(patch->site, patch->savedBytes, kCallLength);
}

}  // namespace zeb
