/*
 * Keeps one flag per virtual-key code, which the tests set and clear, and answers GetAsyncKeyState
 * from those flags. UseSimulatedKeyboard must succeed first; until then key presses change the
 * flags but callers still get the real keyboard. The jump is written once and stays in place, so
 * later calls return at once. Releasing keys does not reset the count of reads.
 */
#include "sim/keyboard.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace sim {
namespace {

bool gDown[256];
uint32_t gReads;
bool gInstalled;

bool Down(int32_t key) { return key >= 0 && key < 256 && gDown[key]; }

SHORT WINAPI SimulatedGetAsyncKeyState(int key) {
  ++gReads;
  bool down = Down(key);
  // The generic modifier codes are down with either side.
  if (key == key::kControl) down = down || Down(key::kLeftControl) || Down(key::kRightControl);
  if (key == key::kShift) down = down || Down(key::kLeftShift) || Down(key::kRightShift);
  if (key == key::kAlt) down = down || Down(key::kLeftAlt) || Down(key::kRightAlt);
  // Only the top bit, "down now", is reported; the low bit stays clear.
  return down ? static_cast<SHORT>(0x8000) : 0;
}

}  // namespace

bool User32Loaded() { return GetModuleHandleA("user32.dll") != nullptr; }

bool UseSimulatedKeyboard() {
  if (gInstalled) return true;
  HMODULE user32 = LoadLibraryA("user32.dll");
  FARPROC function = user32 ? GetProcAddress(user32, "GetAsyncKeyState") : nullptr;
  if (!function) {
    fprintf(stderr, "simulated keyboard: no GetAsyncKeyState in user32 (error %lu)\n", GetLastError());
    return false;
  }
  uint8_t* site = reinterpret_cast<uint8_t*>(function);
  uint8_t jump[5] = {0xE9};
  // The jump's operand counts from the end of its five bytes: from 0x1000 to 0x3000 it is 0x3000 -
  // 0x1005 = 0x1FFB.
  int32_t displacement = static_cast<int32_t>(reinterpret_cast<uintptr_t>(&SimulatedGetAsyncKeyState) -
                                              (reinterpret_cast<uintptr_t>(site) + 5));
  memcpy(jump + 1, &displacement, 4);
  DWORD previous = 0;
  if (!VirtualProtect(site, sizeof jump, PAGE_EXECUTE_READWRITE, &previous)) {
    fprintf(stderr, "simulated keyboard: cannot write user32's GetAsyncKeyState (error %lu)\n", GetLastError());
    return false;
  }
  memcpy(site, jump, sizeof jump);
  VirtualProtect(site, sizeof jump, previous, &previous);
  // Makes sure the processor does not run stale instructions from before the write.
  FlushInstructionCache(GetCurrentProcess(), site, sizeof jump);
  gInstalled = true;
  return true;
}

void PressKeys(std::initializer_list<int32_t> keys) {
  for (int32_t key : keys) {
    if (key >= 0 && key < 256) gDown[key] = true;
  }
}

void ReleaseKeys(std::initializer_list<int32_t> keys) {
  for (int32_t key : keys) {
    if (key >= 0 && key < 256) gDown[key] = false;
  }
}

void ReleaseAllKeys() { memset(gDown, 0, sizeof gDown); }

uint32_t KeyboardReads() { return gReads; }

}  // namespace sim
