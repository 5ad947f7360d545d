// The renumber tool's work table: which files take part, the order they are
// numbered in and the names they get. Pure code: no system calls, so the
// native unit tests build it as it is; the tool itself does the listing and
// the renames.
#pragma once

#include <stdint.h>

namespace zeb {

// File names the tools handle: at most 127 characters and the NUL.
constexpr uint32_t kToolNameCapacity = 128;
constexpr uint32_t kRenumberRowLimit = 999;
// "__ZEB_RENUMBER_" + three digits + ".tmp".
constexpr uint32_t kRenumberTempNameLength = 22;

enum RenumberMode : int32_t {
  kRenumberKeepOrder = 1,  // by the current number, gaps removed
  kRenumberByName = 2,     // by the name after the number prefix
};

// Three digits 001..999, "_", at least one more character and ".ini" (A-Z
// folded), 9 characters at least. On success *number is the number and *rest
// points into name at character 4; both are zeroed first.
bool IsNumberedIniName(const char* name, int32_t* number, const char** rest);

struct RenumberEntry {
  int32_t number;
  char oldName[kToolNameCapacity];
  char newName[kToolNameCapacity];
  char tempName[kToolNameCapacity];
};

struct RenumberTable {
  uint32_t count;
  RenumberEntry rows[kRenumberRowLimit];
};

enum class RenumberListing : int32_t {
  Added = 0,
  Skipped,      // "example.ini" or not a numbered name: not part of the run
  NameTooLong,  // numbered, but longer than 127 characters: left out of the run
  TableFull,    // a 1000th numbered file: the run must stop untouched
};

// Takes one listed file name (directories are the caller's to skip) into the
// next row, in listing order.
RenumberListing AddRenumberRow(RenumberTable* table, const char* listedName);

// Orders the rows, stably: equal keys keep the order in which they were added.
// kRenumberKeepOrder: by number. kRenumberByName: by the rest (A-Z folded,
// bytes unsigned, a prefix first), then by number.
void SortRenumberRows(RenumberTable* table, int32_t mode);

// Row i gets the number i + 1: newName "NNN_" + rest, tempName
// "__ZEB_RENUMBER_NNN.tmp".
void AssignRenumberNames(RenumberTable* table);

// The names of the file that takes number `position` (1..999): "NNN_" + the
// rest of oldName, and "__ZEB_RENUMBER_NNN.tmp". False for a name that is
// not numbered or longer than 127 characters, or a position out of range.
bool MakeRenumberNames(const char* oldName, uint32_t position, char* newName, char* tempName);

// Whether a row's name changes (A-Z folded comparison).
bool RenumberRowChanges(const RenumberEntry& row);
uint32_t CountRenumberChanges(const RenumberTable& table);

// The first row whose old name equals name (A-Z folded), or -1.
int32_t FindRenumberRow(const RenumberTable& table, const char* name);

// Whether row's new name would be refused in the second phase: an entry of
// that name exists (targetExists, from the folder) and is not the old name of
// a row, which the first phase moves out of the way.
bool RenumberTargetBlocked(const RenumberTable& table, uint32_t row, bool targetExists);

}  // namespace zeb
