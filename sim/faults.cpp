// Crash reports. When code of the module runs into game memory the simulated
// game does not implement (0xCC), or uses a value read from it, the process
// stops at once with what the simulated game knows of the address, so a
// scenario fails loudly and says which part of the game is missing.
#include <windows.h>

#include <stdio.h>

#include "sim/addresses.h"
#include "sim/internal.h"

namespace sim {
namespace {

// Turns an unhandled exception into a report on stderr and ends the process with exit code 3.
// InstallFaultReporter first measures, with a breakpoint of its own, how far from an int3 byte
// this system reports the address, then registers ReportCrash as the filter for unhandled
// exceptions. ReportCrash subtracts that offset to find the byte that was executed and has
// DescribeGameAddress name it. The naming tries the routines first and then kAreas, where the
// first range holding the address wins.
struct Area {
  uint32_t begin;
  uint32_t size;
  const char* name;
};

// Known data and code areas of the game, most specific first.
const Area kAreas[] = {
    {addr::kImageBase, 0x1000, "the executable's header"},
    {addr::kFirstCode, 4, "first code value"},
    {addr::kFrameCallSite, 6, "main loop: call of the game's process routine"},
    {addr::kStreamingInfoOperand, 4, "operand: per-model streaming info array"},
    {addr::kModelCountOperand, 4, "operand: number of model records"},
    {addr::kModelTableOperand, 4, "operand: model record table"},
    {addr::kAreaStackBase, 0xA8, "entry/exit stack"},
    {addr::kAreaStackPosition, 4, "entry/exit stack position"},
    {addr::kLinkedUpgradeList, 0x7C, "linked upgrade list"},
    {addr::kCutsceneRunning, 1, "cutscene running flag"},
    {addr::kCurrentArea, 4, "current area"},
    {addr::kVehiclePool, 4, "vehicle pool pointer"},
    {addr::kGameClock, 4, "game clock"},
    {addr::kTextObject, 0x10, "the game's text object"},
    {addr::kCarGenerators, addr::kCarGeneratorCount * addr::kCarGeneratorSize, "car generator array"},
    {addr::kShadowCount, 2, "number of stored shadows"},
    {addr::kHeadLightsTexture, 8, "head-light shadow textures"},
    {addr::kBloodPoolTexture, 4, "blood pool texture"},
    {addr::kUnimplementedVehicleOps, addr::kUnimplementedOpsSize, "vehicle method table"},
    {addr::kUnimplementedPedOps, addr::kUnimplementedOpsSize, "ped method table"},
    {addr::kUnimplementedModelOps, addr::kUnimplementedOpsSize, "model record method table"},
    {addr::kNitroRangeFirst, addr::kNitroRangeLast + 5 - addr::kNitroRangeFirst, "nitro call search range"},
    {addr::kTrailerRangeFirst, addr::kTrailerRangeLast + 5 - addr::kTrailerRangeFirst, "trailer call search range"},
};

// An address 1 to 15 bytes past a routine's start is still named after that routine; at 16 the
// search goes on.
constexpr uint32_t kNearRoutine = 16;

// Both values are passed whatever the format uses, since snprintf ignores surplus arguments. Text
// beyond 127 characters is cut, so names are appended outside.
std::string Format(const char* format, uint32_t a, uint32_t b = 0) {
  char text[128];
  snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string ModuleOf(uint32_t address) {
  HMODULE module = nullptr;
  // FROM_ADDRESS makes the call take an address inside a module instead of a name, and
  // UNCHANGED_REFCOUNT means no FreeLibrary is owed. An address in no loaded module gives the
  // empty string.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(address)), &module)) {
    return "";
  }
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(module, path, sizeof path);
  std::string name(path, length);
  // With no separator in the path, npos + 1 wraps to 0 and the whole name is kept.
  name = name.substr(name.find_last_of("\\/") + 1);
  return name + Format("+0x%X", address - AddressOf(module));
}

bool InGameSpan(uint32_t address) { return address >= kGameMemoryBegin && address < kGameMemoryEnd; }

// Where a breakpoint is reported: at the 0xCC byte (Windows) or after it
// (seen under Wine on some hosts). Measured once with a breakpoint of our own.
extern "C" void SimCalibrationBreakpoint();
// Written in assembly so that the symbol's address is exactly that of the one-byte int3, with the
// ret one byte later. MeasureBreakpoint relies on both.
__asm__(
    ".text\n"
    ".globl _SimCalibrationBreakpoint\n"
    "_SimCalibrationBreakpoint:\n"
    "  int3\n"
    "  ret\n");
uint32_t gBreakpointReportOffset;

LONG WINAPI MeasureBreakpoint(EXCEPTION_POINTERS* info) {
  const uint32_t breakpoint = AddressOf(reinterpret_cast<const void*>(&SimCalibrationBreakpoint));
  const uint32_t at = AddressOf(info->ExceptionRecord->ExceptionAddress);
  // Any other exception raised during the measurement is passed on untouched.
  if (info->ExceptionRecord->ExceptionCode != EXCEPTION_BREAKPOINT || (at != breakpoint && at != breakpoint + 1)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  gBreakpointReportOffset = at - breakpoint;
  // Resumes at the ret whichever address was reported; going back to the int3 would raise it again
  // without end. Breakpoint 0x401000 reported as 0x401001 gives offset 1 and resumes at 0x401001.
  info->ContextRecord->Eip = breakpoint + 1;
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  uint32_t at = AddressOf(record->ExceptionAddress);
  fprintf(stderr, "\nsimulated game: crash: exception 0x%08lX at 0x%08X", record->ExceptionCode, at);
  std::string owner = ModuleOf(at);
  if (!owner.empty() && !InGameSpan(at)) fprintf(stderr, " (%s)", owner.c_str());
  fprintf(stderr, "\n");

  // The span test has to come before the byte is read below, as a breakpoint can also lie outside
  // the game's memory.
  if (record->ExceptionCode == EXCEPTION_BREAKPOINT && InGameSpan(at - gBreakpointReportOffset)) {
    uint32_t filler = at - gBreakpointReportOffset;
    if (*GameAt<uint8_t>(filler) == 0xCC) {
      std::string name = DescribeGameAddress(filler);
      fprintf(stderr, "  unimplemented game address 0x%06X%s%s\n", filler, name.empty() ? "" : ": ", name.c_str());
    }
  }
  // For an access violation Windows passes the kind of access (0 read, 1 write, 8 execute) and
  // then the address concerned.
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    ULONG_PTR kind = record->ExceptionInformation[0];
    uint32_t target = static_cast<uint32_t>(record->ExceptionInformation[1]);
    fprintf(stderr, "  %s address 0x%08X\n", kind == 1 ? "writing" : kind == 8 ? "executing" : "reading", target);
    // Comparing just the upper half also catches a filler pointer with a field offset added:
    // 0xCCCCCCCC + 0x4D8 is 0xCCCCD1A4.
    if ((target & 0xFFFF0000u) == 0xCCCC0000u) {
      fprintf(stderr, "  (a value read from memory the simulated game does not implement: filler 0xCC)\n");
    } else if ((target & 0xFFFF0000u) == 0xDDDD0000u) {
      fprintf(stderr, "  (a value read from a deleted entity: filler 0xDD)\n");
    }
  }
  // TerminateProcess does not flush the C streams, so buffered output would be lost without this.
  fflush(stdout);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Returns the empty string for an address that is neither near a routine nor in a known area.
std::string DescribeGameAddress(uint32_t address) {
  for (uint32_t routine : RoutineAddresses()) {
    if (address == routine) return FindRoutineName(routine);
    if (address > routine && address - routine < kNearRoutine) {
      return Format("%u bytes after the start of ", address - routine) + FindRoutineName(routine) +
             Format(" (0x%06X)", routine);
    }
  }
  for (const Area& area : kAreas) {
    // The end is exclusive: an area of size 4 covers offsets 0 to 3.
    if (address < area.begin || address - area.begin >= area.size) continue;
    // Method tables show the offset even when it is 0, because the offset tells which operation
    // was called.
    if (area.begin == addr::kUnimplementedVehicleOps || area.begin == addr::kUnimplementedPedOps ||
        area.begin == addr::kUnimplementedModelOps) {
      return std::string(area.name) + Format(" +0x%X: an operation the simulated game does not implement",
                                             address - area.begin);
    }
    if (address == area.begin) return area.name;
    return std::string(area.name) + Format(" +0x%X", address - area.begin);
  }
  return "";
}

void InstallFaultReporter() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The 1 puts the handler at the front of the chain. It must be in place before the breakpoint
  // runs and is removed right after, so later breakpoints reach the crash report.
  void* measure = AddVectoredExceptionHandler(1, &MeasureBreakpoint);
  SimCalibrationBreakpoint();
  RemoveVectoredExceptionHandler(measure);
  SetUnhandledExceptionFilter(&ReportCrash);
}

}  // namespace sim
