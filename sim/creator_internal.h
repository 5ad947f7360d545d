// What the creator's part of the simulated game (game_texts.cpp,
// capture_support.cpp) gives the routines, the loader and the scene reset.
#pragma once

#include <stdint.h>

#include <windows.h>

#include "sim/creator_scene.h"

namespace sim {

// game_texts.cpp
// The zone record (its text key at offset 8) for a point, or null.
void* FindZoneRecord(const float* point);
// The game's text in its current language; an empty text for an unknown key.
const char* GameTextFor(const char* key);
// Vehicle text keys into the model records, default zones and texts, an
// empty entry/exit stack. Called by every Start after the model table is built.
void ResetGameTexts();
// The entry/exit stack's four entries, empty; with the game's data at every Start.
void WriteGameTextData();
// The game's text and vehicle definition files beside the program, written when missing.
void EnsureGameFiles();

// capture_support.cpp
// 0x431F80: a vehicle for a script at the position. The game does not check
// its allocation, so a full pool crashes here as it would in the game.
// It first clears the space around the position as the game does.
void* CreateTemporaryVehicle(int32_t model, float x, float y, float z);
// The scenarios' switch: the add-upgrade routine lists a side skirt's partner too.
bool SideSkirtPartnerListed();
void ResetCaptureSupport();
// While a module loads, kernel32's CreateFileA and WriteFile exports point at
// wrappers that carry out the write faults; the module keeps what it bound.
void RedirectFileExports(HMODULE kernel32);
void RestoreFileExports(HMODULE kernel32);

// The game dereferences a null pointer: a crash the fault reporter names.
[[noreturn]] void CrashAsTheGame(const char* what);

}  // namespace sim
