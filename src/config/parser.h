// Reading one car INI file into a slot: every value is validated, a bad value
// is replaced by its default and reported once as an issue line. Only the
// Enabled value and the model can keep a file out of the table.
#pragma once

#include <stdint.h>

#include "config/slots.h"
#include "config/variants.h"

namespace zeb {

// What became of a file handed to AddConfigFromFile.
enum class AddOutcome : int32_t {
  Added,               // a slot holds it now
  Rejected,            // read (or judged by its name) and not taken; reported
  RejectedUnreadable,  // not taken because the reader could not open it
  NotTaken,            // not read: no name, already in the table, table full, path too long
};

// Reads a file found by the folder scan into a free slot. showMessages lets an
// unusable model show its in-game message; rescan gives the new slot the state
// WaitFar instead of Idle.
AddOutcome AddConfigFromFile(const char* name, bool showMessages, bool rescan);

// Reads an occupied slot's file again; the result is the slot's spawnEnabled.
// A file that is there but cannot be opened is not read: spawnEnabled is 0
// and reloadArmed is set, so that it is read again before the next spawn.
void ReloadConfigSlot(ConfigSlot* slot, bool showMessages);

// The key readers, each on the slot's file at `path`. Lines carry the slot's
// file name.
int32_t ReadVariantKey(const ConfigSlot* slot, const char* path, const char* key, VariantKind kind);
int32_t ReadFixedKey(const ConfigSlot* slot, const char* path, const char* key, int32_t bound);
void ReadColorKey(ConfigSlot* slot, const char* path);
void ReadBombKey(ConfigSlot* slot, const char* path);
void ReadNeonKey(ConfigSlot* slot, const char* path);
void ReadTrailerChain(ConfigSlot* slot, const char* path);

// ParkedCarsFolder + '\' + name into path (1024 bytes); false when it does not
// fit in 1023 characters.
bool MakeCarFilePath(char* path, const char* name);

}  // namespace zeb
