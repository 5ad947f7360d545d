// How the module reaches the game executable: typed routines at fixed
// addresses, data at fixed addresses and object fields at byte offsets. Only
// src/game knows an address, an offset or a calling convention; the rest of
// the module calls the named wrappers of the headers beside this one, one per
// game object.
//
// Conventions of the game (an MSVC build): member routines are thiscall
// (object in ECX, callee pops); everything else is cdecl. Every bool, 8-bit
// or 16-bit argument takes a full 4-byte stack slot, so the wrappers pass
// them as 32-bit words. Byte results are read from the low byte only.
#pragma once

#include <stdint.h>

#define ZEB_CDECL __attribute__((cdecl))
#define ZEB_THISCALL __attribute__((thiscall))

namespace zeb {

// Opaque game objects; their fields are reached through game::Field.
struct Entity;
struct Vehicle;
struct Ped;
struct ModelRecord;

namespace game {

// A game routine at a fixed address, typed by its signature.
template <typename Fn>
inline Fn* Routine(uint32_t address) { return reinterpret_cast<Fn*>(static_cast<uintptr_t>(address)); }

template <typename T>
inline T* At(uint32_t address) { return reinterpret_cast<T*>(static_cast<uintptr_t>(address)); }

// Reads a field of a game object at a byte offset.
template <typename T>
inline T& Field(void* object, uint32_t offset) { return *reinterpret_cast<T*>(static_cast<uint8_t*>(object) + offset); }
template <typename T>
inline const T& Field(const void* object, uint32_t offset) {
  return *reinterpret_cast<const T*>(static_cast<const uint8_t*>(object) + offset);
}

// A method-table entry of an object, null when the table or the entry is missing.
inline void* Operation(const void* object, uint32_t offset) {
  void* const* methods = Field<void* const*>(object, 0);
  return methods ? methods[offset / 4] : nullptr;
}
}  // namespace game

}  // namespace zeb
