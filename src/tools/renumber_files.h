// The renumber tool's work on the files: a run (listing, order, backup,
// journal, the two rename phases and their rollback) and the settling of
// runs left unfinished, by the content of each file against the run's
// backup copy. It shows the outcome message and writes the log lines; the
// live slots follow their files through RenameLiveSlots.
#pragma once

#include <stdint.h>

namespace zeb {

// One renumber run in mode 1 or 2, once the hotkey fired (its line written).
void RunRenumberFiles(int32_t mode);

// Settles every run whose temporary files are in the folder, each from the
// journal in its own backup folder. True when no temporary file of any run
// is left; otherwise every file left is named in the log (no message: the
// caller tells the player).
bool RecoverInterruptedRenumber();

// The tool's side (renumber.cpp): every live slot and the pending creator
// slot whose file name equals from[i] (A-Z folded, first match) takes to[i]
// and reads its file again before its car next spawns.
void RenameLiveSlots(const char* const* from, const char* const* to, uint32_t count);

}  // namespace zeb
