// The simulated local date. The module reads the date with GetLocalTime,
// which it finds by name in the process's kernel32; to answer it, the start
// of that function is replaced by a jump to the simulated calendar (every
// Start installs it). After Start the date is 15 June 2026, 12:00:00, so that
// no test depends on the day it runs.
//
// The process environment belongs to the game process too: every Start puts
// it back as it was at the first Start (a fresh game process), so a variable
// a module set in one scenario is gone in the next.
#pragma once

#include <stdint.h>

namespace sim {

void SetLocalDate(uint16_t year, uint16_t month, uint16_t day);
// How many times GetLocalTime was answered by the simulated calendar.
uint32_t LocalTimeReads();

}  // namespace sim
