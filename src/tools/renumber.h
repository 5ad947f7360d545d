// The INI renumber tool: gives the numbered car files a gap-free sequence in
// one of two orders, through temporary names, with a backup of every file and
// a journal of the run's names in the backup folder, so that a run cut off
// from outside, or whose rollback was refused, is settled later (the file
// work is in renumber_files).
#pragma once

#include <stdint.h>

namespace zeb {

// Once per frame: on the first call, settles runs left unfinished (the
// failure message when a file stays under a temporary name); then runs the
// tool on the rising edge of its hotkey chord.
void PollRenumberTool();

}  // namespace zeb
