// File operations of the renumber and updater tools inside the parked-cars
// folder. Every path is built into a 1024-byte buffer; a path that does not
// fit is a failure, never a truncation. Nothing here replaces a file except
// the updater's rewrite, which replaces its file in one step.
#pragma once

#include <stdint.h>

#include "game/system.h"

namespace zeb {

// folder + '\' + name into path (1024 bytes); false when it does not fit.
bool JoinToolPath(char* path, const char* folder, const char* name);
// ParkedCarsFolder + '\' + name.
bool ParkedCarsPath(char* path, const char* name);

// Whether an entry (file or folder) of that full path exists: a listing of
// the path alone, closed at once.
bool EntryExists(const char* path);
bool ParkedCarsEntryExists(const char* name);
// Whether ParkedCarsFolder\name exists and is a file, not a folder.
bool ParkedCarsFileExists(const char* name);

// Whether two files hold the same bytes; false when either cannot be read.
bool SameFileContent(const char* pathA, const char* pathB);

// Moves ParkedCarsFolder\from to ParkedCarsFolder\to with the system's move,
// which never replaces an existing target.
bool RenameInParkedCars(const char* from, const char* to);

// The listing of ParkedCarsFolder\*.ini.
enum class ToolListing : int32_t {
  Started = 0,
  NoFiles,      // no matching file, or no folder
  Failed,       // the system refused the listing for another reason
  PatternTooLong,
};
ToolListing StartCarListing(FindData* data, SysHandle* find);
// The next entry; false at the end, with *failed set when the listing ended
// on an error rather than at its last entry.
bool NextCarListing(SysHandle find, FindData* data, bool* failed);
// Whether a listed name ends with ".ini" (A-Z folded). The listing also
// returns names that match only through their short 8.3 form.
bool ListedNameIsIni(const char* name);

// Reads a whole file of at most capacity - 1 bytes into buffer and
// NUL-terminates it; false when it cannot be opened or read completely.
bool ReadWholeFile(const char* path, char* buffer, uint32_t capacity, uint32_t expected, uint32_t* length);

// Creates a new file (never over an existing one), writes text, flushes it to
// the disk and closes it. On failure the file is removed again.
bool WriteNewFileFlushed(const char* path, const char* text, uint32_t length);

// Removes a file; false when the system function is missing or refuses.
bool DeleteToolFile(const char* path);

// The temporary file of the updater's rewrite, in the parked-cars folder. Its
// name does not end in ".ini", so neither the scan nor a tool reads it.
extern const char kUpdaterWriteTempName[];

// Rewrites ParkedCarsFolder\name with text: the text goes into the temporary
// file, which is flushed and then moved over the file in one step. On any
// failure the file stays as it was and the temporary file is removed. A length
// of 0 writes an empty file the same way.
bool WriteParkedCarsFile(const char* name, const char* text, uint32_t length);

}  // namespace zeb
