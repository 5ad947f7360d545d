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

enum RenumberMode : int32_t {
  kRenumberKeepOrder = 1,  // by the current number, gaps removed
  kRenumberByName = 2,     // by the name after the number prefix
};

// Three digits 001..999, "_", at least one more character and ".ini" (A-Z
// folded), 9 characters at least. On success *number is the number and *rest
// points into name at character 4; both are zeroed first.
bool IsNumberedIniName(const char* name, int32_t* number, const char** rest);

// Whether a name read from a listing or a journal names a file directly in
// the folder and nothing else: 1..127 characters; no path separator, drive
// colon, wildcard ('?' also stands for a character the ANSI code page
// lacks), other character Windows refuses or control character; not only
// dots; no trailing dot or blank (Windows drops them, so the name would mean
// another file); no device name (CON, NUL, COM1, ... with any extension).
bool IsPlainFileName(const char* name);

// The identity of a run: the date and time of its backup folder's name
// (eight digits, an underscore, six digits), and its two-digit counter after
// one more underscore when the folder has one.
constexpr uint32_t kRenumberRunIdCapacity = 19;
bool IsRenumberRunId(const char* text);
// The run identity of a renumber backup folder's own name; false (empty id)
// for any other name.
bool RenumberRunIdOfFolder(const char* folderOwnName, char* runId);

// The temporary name of the file numbered `number` in run `runId`:
// "__ZEB_RENUMBER_" + run id + "_" + three digits + ".tmp" (38 or 41 characters).
constexpr uint32_t kRenumberTempNameMaxLength = 41;
bool MakeRenumberTempName(const char* runId, uint32_t number, char* tempName);
// The run and number of a temporary name; false for any other name.
bool ParseRenumberTempName(const char* name, char* runId, uint32_t* number);
// The listing pattern of every run's temporary files.
extern const char kRenumberTempPattern[];

struct RenumberEntry {
  int32_t number;     // the number of the old name
  int32_t newNumber;  // the number it gets
  char oldName[kToolNameCapacity];
  char newName[kToolNameCapacity];
  char tempName[kToolNameCapacity];
};

struct RenumberTable {
  uint32_t count;
  char runId[kRenumberRunIdCapacity];
  // Numbers kept by numbered files left out of the run: no row gets them.
  uint8_t numberKept[kRenumberRowLimit + 1];
  RenumberEntry rows[kRenumberRowLimit];
};

// Empties the table (rows, run and kept numbers).
void ClearRenumberTable(RenumberTable* table);

enum class RenumberListing : int32_t {
  Added = 0,
  Skipped,         // "example.ini" or not a numbered name: not part of the run
  NameTooLong,     // numbered, but longer than 127 characters: left out, keeps its number
  NameUnreadable,  // numbered, but not a plain name (a character the code page lacks): left out, keeps its number
  TableFull,       // a 1000th numbered file: the run must stop untouched
};

// Takes one listed file name (directories are the caller's to skip) into the
// next row, in listing order.
RenumberListing AddRenumberRow(RenumberTable* table, const char* listedName);

// Orders the rows, stably: equal keys keep the order in which they were added.
// kRenumberKeepOrder: by number. kRenumberByName: by the rest (A-Z folded,
// bytes unsigned, a prefix first), then by number.
void SortRenumberRows(RenumberTable* table, int32_t mode);

// Gives the rows, in order, the numbers 1, 2, 3 ... that no left-out file
// keeps: newNumber and newName "NNN_" + rest. False when the numbers run out
// (more than 999 with the kept ones).
bool AssignRenumberNumbers(RenumberTable* table);
// Sets the run identity and every row's temporary name from it.
bool AssignRenumberTempNames(RenumberTable* table, const char* runId);

// "NNN_" + the rest of oldName; false for a name that is not numbered or
// longer than 127 characters, or a number out of range.
bool MakeRenumberNewName(const char* oldName, uint32_t number, char* newName);

// Whether a row's name changes (A-Z folded comparison).
bool RenumberRowChanges(const RenumberEntry& row);
uint32_t CountRenumberChanges(const RenumberTable& table);

// The first row whose old name equals name (A-Z folded), or -1.
int32_t FindRenumberRow(const RenumberTable& table, const char* name);

}  // namespace zeb
