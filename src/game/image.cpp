/*
 * Identifies the running game build and finds the calls to redirect. RecogniseExecutable reads the
 * loaded image at its fixed base and returns a version number, or 0 at the first check that fails.
 * The two finders search fixed code ranges for calls to one routine each.
 */
#include "game/image.h"

#include "game/patches.h"
#include "game/system.h"

namespace zeb {

int32_t HostVersion;

namespace {

// PE header facts checked on the game's image.
constexpr uint16_t kDosSignature = 0x5A4D;
constexpr uint32_t kPeSignature = 0x4550;
constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kOptionalMagic32 = 0x10B;
constexpr uint32_t kMachineOffset = 4;  // from the PE signature
constexpr uint32_t kOptionalMagicOffset = 24;
// The optional header begins 24 bytes after the signature; the image base lies 28 bytes into it
// (24 + 28 = 52), the image size 56 (24 + 56 = 80).
constexpr uint32_t kImageBaseOffset = 52;
constexpr uint32_t kImageSizeOffset = 80;

}  // namespace

int32_t RecogniseExecutable() {
  if (FirstLoadedModule() != game::At<void>(game::kImageBase)) return 0;
  if (*game::At<const uint16_t>(game::kImageBase) != kDosSignature) return 0;
  uint32_t headerOffset = *game::At<const uint32_t>(game::kHeaderOffsetField);
  // Bounded before it is followed, which keeps the header reads below close to the image base.
  if (headerOffset > game::kMaxHeaderOffset) return 0;
  const uint8_t* nt = game::At<const uint8_t>(game::kImageBase + headerOffset);
  if (game::Field<uint32_t>(nt, 0) != kPeSignature) return 0;
  if (game::Field<uint16_t>(nt, kMachineOffset) != kMachineI386) return 0;
  if (game::Field<uint16_t>(nt, kOptionalMagicOffset) != kOptionalMagic32) return 0;
  if (game::Field<uint32_t>(nt, kImageBaseOffset) != game::kImageBase) return 0;
  if (game::Field<uint32_t>(nt, kImageSizeOffset) < game::kMinImageSize) return 0;
  uint32_t firstCode = *game::At<const uint32_t>(game::kFirstCodeValue);
  if (firstCode == game::kFirstCodeCompact) return game::kVersionCompact;
  if (firstCode == game::kFirstCodeHoodlum) return game::kVersionHoodlum;
  return 0;
}

namespace game {

uint32_t FindNitroCallSites(uint32_t* sites, uint32_t capacity) {
  return FindCallsTo(kNitroSearchFirst, kNitroSearchLast, kNitrousControl, sites, capacity, nullptr);
}

uint32_t FindTrailerCallSites(uint32_t* lastSite) {
  // With no array and a capacity of 0, only the count and the last site are wanted.
  return FindCallsTo(kTrailerSearchFirst, kTrailerSearchLast, kPossiblyRemoveVehicle, nullptr, 0, lastSite);
}

}  // namespace game
}  // namespace zeb
