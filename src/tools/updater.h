// The INI updater tool: brings every car file of the parked-cars folder to
// the module's canonical text for the values it holds, and renames numbered
// files after their vehicle. A scan pass counts; an apply pass backs up and
// changes. Rewrites replace a file in one step, so a failure half-way leaves
// the old text.
#pragma once

#include <stdint.h>

namespace zeb {

void PollUpdaterTool();

struct UpdaterCounts {
  int32_t files;
  int32_t changes;
  int32_t problems;
};

// One pass over the folder; false only when the search pattern does not fit.
bool RunUpdaterPass(bool apply, UpdaterCounts* counts);

}  // namespace zeb
