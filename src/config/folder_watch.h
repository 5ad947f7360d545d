// What the rescan knows about the parked-cars folder without listing it, so
// that a rescan of an unchanged folder lists nothing.
//
// Two signs of a change are kept from the last listing on:
//  - the folder's stamp (whether it exists, its creation and last-write
//    times): the file system changes it in the same call that adds, deletes
//    or renames a file, so any change of names is seen at once;
//  - the system's change notification on the folder, for what leaves the
//    folder's stamp alone: a file written over in place, its size, its
//    attributes. A system may report it a little after the change.
// A folder without car files, or without a folder, is followed by its stamp
// alone: the notification would hold the folder open, and a folder being
// deleted goes only once no handle names it. Where the notification cannot
// be set up on a folder with car files, or has been seen to stay silent
// about changes the stamp showed, every rescan lists the folder as before.
#pragma once

#include <stdint.h>

namespace zeb {

// Records the folder's stamp and sets up the notification afresh. Called
// just before a listing, so that every change after it is caught.
void OpenFolderWatch();
// Whether this rescan has to list the folder: its stamp changed, the
// notification fired (it is set again before the listing), or the watch
// cannot be had. `contentsMatter`: the scan remembers files by their stamps,
// so a file written over in place counts too; otherwise only names count.
bool FolderNeedsListing(bool contentsMatter);
// The listing found no car file or no folder: the notification lets go of
// the folder, whose stamp alone is followed from now on.
void NoteFolderMissing();
// The scan could not take everything it listed (the table full, a listing
// cut short): the next rescan lists the folder again.
void NoteListingIncomplete();
// Gives the notification back to the system.
void CloseFolderWatch();
// A new game session: closed, and trusted again.
void ResetFolderWatch();

// The watch is no longer trusted: every rescan lists the folder.
bool FolderWatchDistrusted();

}  // namespace zeb
