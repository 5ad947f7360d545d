// What the rescan knows about the parked-cars folder without listing it, so
// that a rescan of an unchanged folder lists nothing.
//
// The folder's stamp (whether it exists, its creation and last-write times)
// is recorded before each listing. The file system changes the folder's
// last-write time in the same call that adds, deletes or renames a file in
// it, so a change of names shows at the next rescan however soon it follows;
// nothing is held open and nothing reports later. A stamp is trusted only
// once the folder's last change is a few seconds old (file times are kept
// in steps: a second change within the same step would leave the time as it
// was), and only on volumes whose file system keeps folder times; otherwise
// the folder is listed at every rescan, as it always was.
#pragma once

#include <stdint.h>

#include "config/scan_memory.h"

namespace zeb {

// Records the folder's stamp. Called just before a listing, so that every
// change after it shows.
void RecordFolderStamp();
// Whether the folder's names may have changed since the recorded stamp: it
// differs, or no stamp is trusted.
bool FolderStampChanged();
// The scan could not take everything it listed (the table full, a listing
// cut short): the next rescan lists the folder again.
void NoteListingIncomplete();
// A new game session: nothing recorded, the volume looked at again.
void ForgetFolderStamp();

// A file's last-write time and size, as a listing gives them; false when
// the file cannot be looked at.
bool ReadFileStamp(const char* path, FileStamp* stamp);

}  // namespace zeb
