/*
 * Turns relative calls in the game's code towards this module's handlers and puts them back later.
 * Each installer scans an address range for calls to a known routine, saves the five bytes at a
 * site and writes its own call through WriteCode. gPatches carries the sites and saved bytes from
 * install to RestoreAllPatches, and nitroPatchCount covers only entries that were patched. The
 * scan must come before patching, since a redirected site no longer matches the routine looked
 * for.
 */
#include "host/patches.h"

#include "core/log.h"
#include "core/text.h"
#include "host/game.h"
#include "host/system.h"
#include "world/nitro_manual.h"
#include "world/trailers.h"

namespace zeb {

PatchRegistry gPatches;

namespace {

constexpr uint8_t kCallOpcode = 0xE8;
constexpr uint32_t kCallLength = 5;

uint32_t NitroHandler() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&NitroManualHook)); }
uint32_t TrailerHandler() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&TrailerGuardHook)); }

// Scans [first, last] for calls to target; returns the number of matches and
// stores the first `capacity` sites (and always the last one in *lastSite).
uint32_t FindCallsTo(uint32_t first, uint32_t last, uint32_t target, uint32_t* sites, uint32_t capacity,
                     uint32_t* lastSite) {
  uint32_t count = 0;
  // Steps one byte at a time because x86 instructions have no fixed alignment. Both ends are
  // tested, and an opcode match at last reads the four bytes after it.
  for (uint32_t address = first; address <= last; ++address) {
    if (!IsCallTo(address, target)) continue;
    if (count < capacity) sites[count] = address;
    if (lastSite) *lastSite = address;
    // Counts matches beyond capacity too, so the caller can tell that its array was too small.
    ++count;
  }
  return count;
}

}  // namespace

bool IsCallTo(uint32_t site, uint32_t target) {
  const uint8_t* code = game::At<const uint8_t>(site);
  if (code[0] != kCallOpcode) return false;
  int32_t displacement;
  CopyBytes(&displacement, code + 1, 4);
  // The displacement counts from the end of the call, hence the added 5. Unsigned arithmetic
  // wraps, so backward calls come out right as well.
  return site + kCallLength + static_cast<uint32_t>(displacement) == target;
}

void MakeCall(uint32_t site, uint32_t target, uint8_t out[5]) {
  out[0] = kCallOpcode;
  // For site 0x401000, target 0x401100 gives 0xFB, stored as FB 00 00 00; the backward target
  // 0x400F00 gives 0xFFFFFEFB.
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
  // Read before the write destroys them, and copied to out only once the write succeeds, so a
  // failed patch leaves the record as it was.
  CopyBytes(saved, game::At<const uint8_t>(site), kCallLength);
  uint8_t call[kCallLength];
  MakeCall(site, handler, call);
  if (!WriteCode(site, call, kCallLength)) return false;
  out->site = site;
  CopyBytes(out->savedBytes, saved, kCallLength);
  return true;
}

void RestoreCallSite(CallPatch* patch, uint32_t handler) {
  // The zero test comes first so that an empty record never leads to a read at address 0.
  if (patch->site == 0 || !IsCallTo(patch->site, handler)) return;  // someone else owns the site now
  WriteCode(patch->site, patch->savedBytes, kCallLength);
}

void InstallNitroPatches() {
  uint32_t sites[kMaxNitroPatches];
  uint32_t count = FindCallsTo(game::kNitroSearchFirst, game::kNitroSearchLast, game::kNitrousControl, sites,
                               kMaxNitroPatches, nullptr);
  // With more than eight matches only the first eight sites are known, so none is patched.
  if (count == 0 || count > kMaxNitroPatches) {
    LogEvent("NITRO4_HOOK_UNAVAILABLE", static_cast<int32_t>(count));
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    CallPatch* patch = &gPatches.nitroPatches[gPatches.nitroPatchCount];
    if (!PatchCallSite(sites[i], NitroHandler(), patch)) {
      // A half-hooked nitro would treat some calls of a car and not others:
      // put back what was patched and run without the feature.
      for (uint32_t k = 0; k < gPatches.nitroPatchCount; ++k) {
        RestoreCallSite(&gPatches.nitroPatches[k], NitroHandler());
        gPatches.nitroPatches[k].site = 0;
      }
      gPatches.nitroPatchCount = 0;
      LogEvent("NITRO4_HOOK_UNAVAILABLE", static_cast<int32_t>(count));
      return;
    }
    ++gPatches.nitroPatchCount;
  }
  LogEvent("NITRO4_HOOK_INSTALLED", static_cast<int32_t>(gPatches.nitroPatchCount));
}

void InstallTrailerPatch() {
  if (gSystem.VirtualProtect) {
    uint32_t lastSite = 0;
    uint32_t count =
        FindCallsTo(game::kTrailerSearchFirst, game::kTrailerSearchLast, game::kPossiblyRemoveVehicle, nullptr, 0,
                    &lastSite);
    // Exactly one match is required; lastSite then holds it, although no array was passed.
    if (count == 1 && PatchCallSite(lastSite, TrailerHandler(), &gPatches.trailerPatch)) {
      gPatches.trailerPatchInstalled = true;
    }
  }
  LogEvent("TRAILER_CLEANUP_HOOKS_BITS", gPatches.trailerPatchInstalled ? 4 : 0);
}

void RestoreAllPatches() {
  for (uint32_t i = 0; i < gPatches.nitroPatchCount; ++i) {
    RestoreCallSite(&gPatches.nitroPatches[i], NitroHandler());
    gPatches.nitroPatches[i].site = 0;
  }
  gPatches.nitroPatchCount = 0;
  if (gSystem.VirtualProtect && gPatches.trailerPatch.site != 0 && gPatches.trailerPatchInstalled) {
    RestoreCallSite(&gPatches.trailerPatch, TrailerHandler());
  }
  gPatches.trailerPatchInstalled = false;
}

}  // namespace zeb
