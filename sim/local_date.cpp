/*
 * Makes the process see a settable date through GetLocalTime and puts its environment variables
 * back to a saved state. InstallSimulatedDate resets the date and the read counter at each call
 * but patches kernel32 just once; SetLocalDate changes what later reads receive.
 * RestoreProcessEnvironment takes its copy on the first call and on later calls undoes the
 * differences from it.
 */
#include "sim/local_date.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>

#include "sim/effects_internal.h"

namespace sim {
namespace {

SYSTEMTIME gDate;
uint32_t gReads;
bool gInstalled;

void WINAPI SimulatedGetLocalTime(SYSTEMTIME* time) {
  ++gReads;
  if (time) *time = gDate;
}

// The environment of the process at the first Start.
std::map<std::string, std::string> gFirstEnvironment;
bool gEnvironmentSaved;

std::map<std::string, std::string> ReadEnvironment() {
  std::map<std::string, std::string> variables;
  char* block = GetEnvironmentStringsA();
  if (!block) return variables;
  for (const char* entry = block; *entry; entry += strlen(entry) + 1) {
    // Entries such as "=C:=C:\..." start with '=': the name is not empty.
    const char* equals = strchr(entry + 1, '=');
    if (!equals) continue;
    variables[std::string(entry, equals)] = equals + 1;
  }
  FreeEnvironmentStringsA(block);
  return variables;
}

}  // namespace

void InstallSimulatedDate() {
  // SYSTEMTIME holds the weekday third: 1 is Monday, and 15 is the day.
  gDate = SYSTEMTIME{2026, 6, 1, 15, 12, 0, 0, 0};
  gReads = 0;
  if (gInstalled) return;
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  FARPROC function = kernel32 ? GetProcAddress(kernel32, "GetLocalTime") : nullptr;
  if (!function) {
    fprintf(stderr, "simulated calendar: no GetLocalTime in kernel32 (error %lu)\n", GetLastError());
    ExitProcess(3);
  }
  uint8_t* site = reinterpret_cast<uint8_t*>(function);
  uint8_t jump[5] = {0xE9};
  int32_t displacement = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&SimulatedGetLocalTime) -
                                              (reinterpret_cast<uintptr_t>(site) + 5));
  memcpy(jump + 1, &displacement, 4);
  DWORD previous = 0;
  if (!VirtualProtect(site, sizeof jump, PAGE_EXECUTE_READWRITE, &previous)) {
    fprintf(stderr, "simulated calendar: cannot write kernel32's GetLocalTime (error %lu)\n", GetLastError());
    ExitProcess(3);
  }
  memcpy(site, jump, sizeof jump);
  // VirtualProtect fails without a place for the old protection, so previous is passed again.
  VirtualProtect(site, sizeof jump, previous, &previous);
  FlushInstructionCache(GetCurrentProcess(), site, sizeof jump);
  gInstalled = true;
}

void RestoreProcessEnvironment() {
  if (!gEnvironmentSaved) {
    gFirstEnvironment = ReadEnvironment();
    gEnvironmentSaved = true;
    return;
  }
  // The loop walks a copy, so deleting variables inside it does not disturb the iteration.
  for (const auto& variable : ReadEnvironment()) {
    auto first = gFirstEnvironment.find(variable.first);
    if (first == gFirstEnvironment.end()) {
      SetEnvironmentVariableA(variable.first.c_str(), nullptr);
    } else if (first->second != variable.second) {
      SetEnvironmentVariableA(variable.first.c_str(), first->second.c_str());
    }
  }
  for (const auto& variable : gFirstEnvironment) {
    // The size query returns 0 for a missing variable but 1 for an empty one, which needs room for
    // its terminator.
    if (!GetEnvironmentVariableA(variable.first.c_str(), nullptr, 0)) {
      SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
    }
  }
}

void SetLocalDate(uint16_t year, uint16_t month, uint16_t day) {
  gDate.wYear = year;
  gDate.wMonth = month;
  gDate.wDay = day;
  // Day of the week by Sakamoto's rule (0 = Sunday).
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the year before, so a leap day falls at the year's
  // end.
  int y = year - (month < 3 ? 1 : 0);
  // For 15 June 2026: 2026 + 506 - 20 + 5 + 3 + 15 = 2535, and 2535 % 7 = 1, Monday.
  gDate.wDayOfWeek = static_cast<WORD>((y + y / 4 - y / 100 + y / 400 + kOffsets[(month + 11) % 12] + day) % 7);
}

uint32_t LocalTimeReads() { return gReads; }

}  // namespace sim
