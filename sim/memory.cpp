// The game's image: the span 0x401000..0xC4FFFF reserved by the program's
// first section, the executable's header fields, the main loop's frame call,
// the searched call sites and the data the game keeps at fixed addresses.
// Every byte the simulated game does not implement holds 0xCC, so code that
// runs into it stops at once and data read from it is plainly wrong.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/internal.h"
#include "sim/scene_internal.h"
#include "sim/vehicle_models.h"

// The game's memory, placed by the linker script at 0x401000. Declared in
// assembly so that the section is uninitialised ("b"): the compiler would
// store a named section's zeros in the file. Start() fills it.
__asm__(
    ".section .bss.game,\"bw\"\n"
    ".globl _gGameSpan\n"
    "_gGameSpan:\n"
    ".space 0x84F000\n"
    ".text\n");
extern "C" uint8_t gGameSpan[0x84F000];
static_assert(sizeof gGameSpan == sim::kGameMemoryEnd - sim::kGameMemoryBegin, "the span reaches 0xC50000");

namespace sim {
namespace {

constexpr uint8_t kFiller = 0xCC;
constexpr uint8_t kCall = 0xE8;
constexpr uint8_t kReturn = 0xC3;

GameOptions gOptions;
std::vector<uint32_t> gNitroSites, gTrailerSites, gNitroDecoys, gTrailerDecoys;

// ---- Executable header ---------------------------------------------------------------
// Offsets inside the header, from the PE signature.
constexpr uint32_t kHeaderOffsetField = 0x3C;
constexpr uint32_t kMachineField = 4;
constexpr uint32_t kOptionalMagicField = 24;
constexpr uint32_t kImageBaseField = 52;
constexpr uint32_t kImageSizeField = 80;

struct SavedHeader {
  bool saved = false;
  uint8_t bytes[0x400];
};
SavedHeader gSavedHeader;

uint8_t* HeaderPage() { return GameAt<uint8_t>(addr::kImageBase); }

bool WriteHeader(uint32_t offset, const void* bytes, uint32_t count) {
  DWORD previous = 0;
  if (!VirtualProtect(HeaderPage(), 0x1000, PAGE_READWRITE, &previous)) return false;
  memcpy(HeaderPage() + offset, bytes, count);
  VirtualProtect(HeaderPage(), 0x1000, previous, &previous);
  return true;
}

void ApplyHeaderFault(HeaderFault fault) {
  uint32_t peOffset;
  memcpy(&peOffset, HeaderPage() + kHeaderOffsetField, 4);
  const uint16_t notMz = 0x4D5A, amd64 = 0x8664, magic64 = 0x20B;
  const uint32_t farOffset = 0x1004, notPe = 0x5850, otherBase = 0x10000000, smallSize = addr::kGameImageSize - 1;
  switch (fault) {
    case HeaderFault::None: return;
    case HeaderFault::DosSignature: WriteHeader(0, &notMz, 2); return;
    case HeaderFault::HeaderOffset: WriteHeader(kHeaderOffsetField, &farOffset, 4); return;
    case HeaderFault::PeSignature: WriteHeader(peOffset, &notPe, 4); return;
    case HeaderFault::Machine: WriteHeader(peOffset + kMachineField, &amd64, 2); return;
    case HeaderFault::OptionalMagic: WriteHeader(peOffset + kOptionalMagicField, &magic64, 2); return;
    case HeaderFault::ImageBase: WriteHeader(peOffset + kImageBaseField, &otherBase, 4); return;
    case HeaderFault::ImageSize: WriteHeader(peOffset + kImageSizeField, &smallSize, 4); return;
  }
}

void CheckOwnImage() {
  const uint8_t* header = HeaderPage();
  uint32_t peOffset, imageBase, imageSize;
  memcpy(&peOffset, header + kHeaderOffsetField, 4);
  memcpy(&imageBase, header + peOffset + kImageBaseField, 4);
  memcpy(&imageSize, header + peOffset + kImageSizeField, 4);
  if (imageBase != addr::kImageBase || imageSize < addr::kGameImageSize ||
      GameAt<uint8_t>(kGameMemoryBegin) != gGameSpan) {
    fprintf(stderr, "simulated game: the program is not laid out as the game (base 0x%X, size 0x%X, span at %p)\n",
            imageBase, imageSize, static_cast<void*>(gGameSpan));
    ExitProcess(3);
  }
}

// ---- Code --------------------------------------------------------------------------------
void Put(uint32_t address, std::initializer_list<uint8_t> bytes) {
  memcpy(GameAt<uint8_t>(address), bytes.begin(), bytes.size());
}
void Put32(uint32_t address, uint32_t value) { memcpy(GameAt<uint8_t>(address), &value, 4); }
void PutCall(uint32_t site, uint32_t target) {
  Put(site, {kCall});
  Put32(site + 1, target - site - 5);
}

// The game's per-vehicle nitro call: a thiscall routine (vehicle in ECX,
// boost) that passes both on to the nitrous control routine.
//   push dword [esp+4] ; call 0x6A3EA0 ; ret 4
// The call's E8 byte is at stub + 4.
void PutNitroCaller(uint32_t site, uint32_t target) {
  Put(site - 4, {0xFF, 0x74, 0x24, 0x04});
  PutCall(site, target);
  Put(site + 5, {0xC2, 0x04, 0x00});
}

// The game's vehicle clean-up call: a cdecl routine (vehicle).
//   push dword [esp+4] ; call 0x424F80 ; add esp, 4 ; ret
void PutTrailerCaller(uint32_t site, uint32_t target) {
  Put(site - 4, {0xFF, 0x74, 0x24, 0x04});
  PutCall(site, target);
  Put(site + 5, {0x83, 0xC4, 0x04, kReturn});
}

// Sites in the order they are placed: the first and the last byte of the
// range, then spread over it.
const uint32_t kNitroSiteOrder[] = {addr::kNitroRangeFirst, addr::kNitroRangeLast, 0x6B0400, 0x6B0800, 0x6B0C00,
                                    0x6B1000,               0x6B1400,              0x6B1800, 0x6B1C00};
const uint32_t kTrailerSiteOrder[] = {addr::kTrailerRangeFirst, addr::kTrailerRangeLast, 0x42CD30, 0x42CD50, 0x42CD70,
                                      0x42CD90,                 0x42CDB0,                0x42CDD0, 0x42CDF0};
constexpr int kMaxSites = 9;

void PlaceCallSites(const GameOptions& options) {
  gNitroSites.clear();
  gTrailerSites.clear();
  for (int i = 0; i < options.nitroSites && i < kMaxSites; ++i) {
    PutNitroCaller(kNitroSiteOrder[i], addr::kNitrousControl);
    gNitroSites.push_back(kNitroSiteOrder[i]);
  }
  for (int i = 0; i < options.trailerSites && i < kMaxSites; ++i) {
    PutTrailerCaller(kTrailerSiteOrder[i], addr::kPossiblyRemoveVehicle);
    gTrailerSites.push_back(kTrailerSiteOrder[i]);
  }
  // Calls that are no sites: just outside the range, and inside it to the
  // byte after the routine.
  gNitroDecoys = {0x6AFFF0, 0x6B4010, 0x6B2000};
  PutNitroCaller(0x6AFFF0, addr::kNitrousControl);
  PutNitroCaller(0x6B4010, addr::kNitrousControl);
  PutNitroCaller(0x6B2000, addr::kNitrousControl + 1);
  gTrailerDecoys = {0x42CD00, 0x42CE50, 0x42CE10};
  PutTrailerCaller(0x42CD00, addr::kPossiblyRemoveVehicle);
  PutTrailerCaller(0x42CE50, addr::kPossiblyRemoveVehicle);
  PutTrailerCaller(0x42CE10, addr::kPossiblyRemoveVehicle + 1);
}

}  // namespace

void RestoreExecutableHeader() {
  if (gSavedHeader.saved) WriteHeader(0, gSavedHeader.bytes, sizeof gSavedHeader.bytes);
}

void WriteGameData() {
  Put32(addr::kGameClock, 0);
  Put32(addr::kCurrentArea, 0);
  Put(addr::kCutsceneRunning, {0});
  Put32(addr::kAreaStackPosition, 0);
  WriteGameTextData();  // the entry/exit stack's entries (game_texts.cpp)
  Put(addr::kShadowCount, {0, 0});
  vehicle_models::WriteLinkedUpgradeList();  // the side-skirt pairs and their count
  memset(GameAt<uint8_t>(addr::kCarGenerators), 0, addr::kCarGeneratorCount * addr::kCarGeneratorSize);
  WriteSceneData();  // the vehicle pool (vehicles.cpp)
  WriteStreamingTable();  // the streaming table's operand (streaming.cpp)
}

void BuildGameMemory(const GameOptions& options) {
  gOptions = options;
  if (!gSavedHeader.saved) {
    memcpy(gSavedHeader.bytes, HeaderPage(), sizeof gSavedHeader.bytes);
    gSavedHeader.saved = true;
  }
  RestoreExecutableHeader();
  CheckOwnImage();

  DWORD previous = 0;
  if (!VirtualProtect(gGameSpan, sizeof gGameSpan, PAGE_EXECUTE_READWRITE, &previous)) {
    fprintf(stderr, "simulated game: cannot make the game span writable and executable (error %lu)\n",
            GetLastError());
    ExitProcess(3);
  }
  memset(gGameSpan, kFiller, sizeof gGameSpan);

  Put32(addr::kFirstCode, options.firstCode);
  ApplyHeaderFault(options.headerFault);

  // The main loop: call the process routine, return to the loop.
  if (options.frameSiteIsCall) {
    PutCall(addr::kFrameCallSite, addr::kGameProcess);
  } else {
    Put(addr::kFrameCallSite, {0xB8});  // mov eax, imm32: the same four bytes, no call
    Put32(addr::kFrameCallSite + 1, addr::kGameProcess - addr::kFrameCallSite - 5);
  }
  Put(addr::kFrameCallSite + 5, {kReturn});

  WriteRoutineJumps();
  PlaceCallSites(options);
  Put32(addr::kModelCountOperand, options.modelTableUsable ? static_cast<uint32_t>(ModelTableCount()) : 0);
  Put32(addr::kModelTableOperand, options.modelTableUsable ? ModelTableAddress() : 0);
  WriteGameData();
  FlushInstructionCache(GetCurrentProcess(), gGameSpan, sizeof gGameSpan);
}

const GameOptions& Options() { return gOptions; }

const char* HeaderFaultName(HeaderFault fault) {
  switch (fault) {
    case HeaderFault::None: return "None";
    case HeaderFault::DosSignature: return "DosSignature";
    case HeaderFault::HeaderOffset: return "HeaderOffset";
    case HeaderFault::PeSignature: return "PeSignature";
    case HeaderFault::Machine: return "Machine";
    case HeaderFault::OptionalMagic: return "OptionalMagic";
    case HeaderFault::ImageBase: return "ImageBase";
    case HeaderFault::ImageSize: return "ImageSize";
  }
  return "?";
}

// ---- Reading and writing ---------------------------------------------------------------------
std::vector<uint8_t> ReadBytes(uint32_t address, uint32_t count) {
  const uint8_t* p = GameAt<uint8_t>(address);
  return std::vector<uint8_t>(p, p + count);
}

void WriteBytes(uint32_t address, const std::vector<uint8_t>& bytes) {
  memcpy(GameAt<uint8_t>(address), bytes.data(), bytes.size());
  FlushInstructionCache(GetCurrentProcess(), GameAt<uint8_t>(address), bytes.size());
}

uint32_t ReadU32(uint32_t address) {
  uint32_t value;
  memcpy(&value, GameAt<uint8_t>(address), 4);
  return value;
}

uint32_t CallTarget(uint32_t site) {
  if (*GameAt<uint8_t>(site) != kCall) return 0;
  return site + 5 + ReadU32(site + 1);
}

std::vector<uint8_t> CallBytes(uint32_t site, uint32_t target) {
  uint32_t displacement = target - site - 5;
  std::vector<uint8_t> bytes(5, kCall);
  memcpy(&bytes[1], &displacement, 4);
  return bytes;
}

std::vector<uint8_t> SnapshotGameMemory() { return std::vector<uint8_t>(gGameSpan, gGameSpan + sizeof gGameSpan); }

std::vector<MemoryChange> ChangesSince(const std::vector<uint8_t>& snapshot) {
  std::vector<MemoryChange> changes;
  if (snapshot.size() != sizeof gGameSpan) return {{kGameMemoryBegin, static_cast<uint32_t>(sizeof gGameSpan)}};
  auto ownData = [](uint32_t address) { return address >= addr::kGameClock && address < addr::kGameClock + 4; };
  constexpr uint32_t kBlock = 0x1000;
  for (uint32_t i = 0; i < sizeof gGameSpan; ++i) {
    if (i % kBlock == 0 && memcmp(gGameSpan + i, &snapshot[i], kBlock) == 0) {
      i += kBlock - 1;  // an unchanged block
      continue;
    }
    uint32_t address = kGameMemoryBegin + i;
    if (gGameSpan[i] == snapshot[i] || ownData(address)) continue;
    if (!changes.empty() && changes.back().address + changes.back().length == address) {
      ++changes.back().length;
    } else {
      changes.push_back({address, 1});
    }
  }
  return changes;
}

std::string DescribeChanges(const std::vector<MemoryChange>& changes) {
  std::string text;
  char line[160];
  for (const MemoryChange& change : changes) {
    snprintf(line, sizeof line, "0x%06X..0x%06X", change.address, change.address + change.length - 1);
    text += line;
    std::string name = DescribeGameAddress(change.address);
    if (!name.empty()) text += " (" + name + ")";
    text += "\n";
  }
  return text.empty() ? "no change" : text;
}

const std::vector<uint32_t>& NitroSites() { return gNitroSites; }
const std::vector<uint32_t>& TrailerSites() { return gTrailerSites; }
const std::vector<uint32_t>& NitroDecoys() { return gNitroDecoys; }
const std::vector<uint32_t>& TrailerDecoys() { return gTrailerDecoys; }

void DriveNitroSite(uint32_t site, Entity* vehicle, int32_t boost) {
  auto caller = reinterpret_cast<void(SIM_THISCALL*)(Entity*, int32_t)>(static_cast<uintptr_t>(site - 4));
  caller(vehicle, boost);
}

void DriveTrailerSite(uint32_t site, Entity* vehicle) {
  auto caller = reinterpret_cast<void(SIM_CDECL*)(Entity*)>(static_cast<uintptr_t>(site - 4));
  caller(vehicle);
}

}  // namespace sim
