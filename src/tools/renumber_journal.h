// The renumber journal: the run's map of old, temporary and new names,
// written into the run's backup folder before the first rename, so that a
// run cut off from outside (the game ending mid-run), or one whose rollback
// was refused, can be settled later. Pure code: building and checking the
// text; the tool writes and reads the file.
//
// Text (bytes, CR LF line ends; file names hold neither TAB nor CR or LF):
//   ZEB_RENUMBER_JOURNAL 2
//   RUN <run id>                      the run's identity (see renumber_plan.h)
//   ROWS <n>                          n = 1..999
//   <old name> TAB <temp name> TAB <new name>     n lines, in the run's order
//   END <n> <checksum>
// The checksum is FNV-1a (32 bits) of every byte before "END", in eight
// upper-case hexadecimal digits. A journal whose end line is missing, whose
// checksum or count differs, or whose rows are not the names the run would
// give (temp "__ZEB_RENUMBER_" + run id + "_NNN.tmp" and new "NNN_" + rest of
// old, NNN rising from row to row) is rejected whole; so is one that names
// anything but plain files in the folder.
#pragma once

#include <stdint.h>

#include "tools/renumber_plan.h"

namespace zeb {

extern const char kRenumberJournalName[];  // the journal's file name inside the backup folder

// Room for the journal of a full table.
constexpr uint32_t kRenumberJournalCapacity = 64 + kRenumberRowLimit * (3 * (kToolNameCapacity - 1) + 4) + 32;

// Writes the journal of the table's rows (names and run assigned) into
// buffer; false (nothing usable) when the table is empty or the text does not fit.
bool BuildRenumberJournal(const RenumberTable& table, char* buffer, uint32_t capacity, uint32_t* length);

enum class JournalRead : int32_t {
  Valid = 0,
  Damaged,        // not a whole, unchanged journal of this form
  NameNotPlain,   // a row names a path, a device or a name Windows would change
};
// Reads a journal into table (run, rows with numbers and names). Anything
// but Valid leaves an empty table.
JournalRead ParseRenumberJournal(const char* text, uint32_t length, RenumberTable* table);

}  // namespace zeb
