// What the parts of the simulated game share among themselves; the tests and
// the demo use sim.h only.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>

#include "sim/sim.h"

#define SIM_CDECL __attribute__((cdecl))
#define SIM_THISCALL __attribute__((thiscall))

namespace sim {

template <typename T>
inline T* GameAt(uint32_t address) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(address));
}
inline uint32_t AddressOf(const void* pointer) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)); }

// A byte or bool result in AL: the game's code leaves the rest of EAX as it
// happens to be, so callers must read the low byte only.
inline uint32_t ByteResult(uint8_t value) { return 0x5A5A5A00u | value; }
// A 16-bit result in AX, the upper half left as it happens to be.
inline uint32_t WordResult(int16_t value) { return 0x5A5A0000u | static_cast<uint16_t>(value); }

// memory.cpp: the game span as the executable holds it.
void BuildGameMemory(const GameOptions& options);
void RestoreExecutableHeader();
// Fills the data of the running game that the world owns (clock, area, ...).
void WriteGameData();

// routines.cpp: the jumps at the game's routine addresses and the call log.
void WriteRoutineJumps();
void ClearCallLog();
void RecordCall(uint32_t routine, uint32_t self, std::initializer_list<uint32_t> args,
                const float* point = nullptr);
inline uint32_t Bits(float value) {
  uint32_t bits;
  __builtin_memcpy(&bits, &value, 4);
  return bits;
}
// Name of a routine address, null when the address is no routine.
const char* FindRoutineName(uint32_t address);

// world.cpp: entities, the player, references and the model table.
void ResetWorld(const GameOptions& options);
bool IsLiveAddress(const void* pointer);
void RegisterReference(void* entity, void** variable);
void UnregisterReference(void* entity, void** variable);
Entity* PlayerVehicle();
const float* PlayerPositionVector();
void SetLastMessage(const char* text);
void SetEntityPosition(void* entity, float x, float y, float z);
// Model records: the table the operands at 0x40CD58 and 0x40CD67 describe.
enum class ModelKind { None, Ped, Car, Bike, Bmx, Quad, MonsterTruck, Heli, Plane, Boat, Train, Trailer, Upgrade };
ModelKind KindOfModel(int32_t model);
void* ModelRecordByName(const char* name, int32_t* outId);
uint32_t ModelTableAddress();
int32_t ModelTableCount();
// Forgets the registrations of variables in [begin, end) (an unloaded module)
// and returns how many there were.
uint32_t DropReferencesInside(uint32_t begin, uint32_t end);

// loader.cpp
void UnloadLeftModules();

// faults.cpp: reports a crash with what the simulated game knows of the address.
void InstallFaultReporter();
// "automobile: nitrous control" style names of game addresses and the
// simulated game's own marks; empty when unknown.
std::string DescribeGameAddress(uint32_t address);

// The export table entry of a loaded module's named function (null when it
// has none), and a write to such an entry: tests point system functions at
// stand-ins while the module binds them.
DWORD* ExportEntry(HMODULE module, const char* name);
void WriteExportEntry(DWORD* entry, DWORD value);

}  // namespace sim
