// The renumber journal: the run's map of old, temporary and new names,
// written into the backup folder before the first rename, so that a run cut
// off from outside (the game ending mid-run) can be finished or undone on a
// later start. Pure code: building and checking the text; the tool writes
// and reads the file.
//
// Text (bytes, CR LF line ends; file names hold neither TAB nor CR or LF):
//   ZEB_RENUMBER_JOURNAL 1
//   ROWS <n>                          n = 1..999
//   <old name> TAB <temp name> TAB <new name>     n lines, in the run's order
//   END <n> <checksum>
// The checksum is FNV-1a (32 bits) of every byte before "END", in eight
// upper-case hexadecimal digits. A journal whose end line is missing, whose
// checksum or count differs, or whose rows are not the names the run would
// give (row i: temp "__ZEB_RENUMBER_NNN.tmp" and new "NNN_" + rest of old,
// NNN = i + 1) is rejected whole.
#pragma once

#include <stdint.h>

#include "tools/renumber_plan.h"

namespace zeb {

extern const char kRenumberJournalName[];  // the journal's file name inside the backup folder

// Room for the journal of a full table.
constexpr uint32_t kRenumberJournalCapacity = 32 + kRenumberRowLimit * (3 * (kToolNameCapacity - 1) + 4) + 32;

// Writes the journal of the table's rows (names assigned) into buffer; false
// (nothing usable) when the table is empty or the text does not fit.
bool BuildRenumberJournal(const RenumberTable& table, char* buffer, uint32_t capacity, uint32_t* length);

// Reads a journal into table (rows with number, old, temp and new names).
// False, with an empty table, for any text that is not a whole, unchanged
// journal.
bool ParseRenumberJournal(const char* text, uint32_t length, RenumberTable* table);

// Where an interrupted run stopped, told by which rows' temporary files are
// present (tempPresent[i] for row i of the journal). The first phase moves
// rows 0, 1, ... to their temporary names, the second moves them on to their
// new names in the same order, so the temporary files of a cut-off run are
// the first rows (first phase) or the last rows (second phase). The undo
// paths of both phases leave the same two patterns, so finishing the run from
// the found row is always a step the run itself would have made.
enum class InterruptedPhase : int32_t {
  None = 0,  // no temporary file: every file stands under its old or its new name
  First,     // rows 0..next-1 are at their temporary names, the rest at their old ones
  Second,    // rows next..count-1 are at their temporary names, the rest at their new ones
  Unclear,   // any other pattern: the files were moved by hand; leave them alone
};
InterruptedPhase FindInterruptedPhase(const bool* tempPresent, uint32_t count, uint32_t* next);

}  // namespace zeb
