// The INI renumber tool: gives the numbered car files a gap-free sequence in
// one of two orders, through temporary names, with a backup of every file and
// a journal of the run's names in the backup folder, so that a run cut off
// from outside is finished or undone on the next start.
#pragma once

#include <stdint.h>

namespace zeb {

// Once per frame: on the first call, recovers a run that was cut off; then
// runs the tool on the rising edge of its hotkey chord.
void PollRenumberTool();

// Finishes or undoes a run whose temporary files are still in the folder,
// from the newest journal that matches them. Does nothing without them.
void RecoverInterruptedRenumber();

}  // namespace zeb
