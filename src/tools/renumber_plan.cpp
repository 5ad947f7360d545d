/*
 * Plans a renumber run in memory: names go in as text and every result lands in the caller's
 * RenumberTable. The calls build on each other: ClearRenumberTable, AddRenumberRow for each listed
 * name, SortRenumberRows, AssignRenumberNumbers, then AssignRenumberTempNames. Sorting has to come
 * before numbering because numbers follow row position, and temporary names are made from the new
 * numbers. The numberKept flags set while adding are what numbering later steps over.
 */
#include "tools/renumber_plan.h"

#include "base/text.h"
#include "tools/backup_names.h"

namespace zeb {

// Has to keep agreeing with kTempPrefix and kTempSuffix below. The wildcard matches more than real
// temporary names, so a match still needs ParseRenumberTempName.
const char kRenumberTempPattern[] = "__ZEB_RENUMBER_*.tmp";

namespace {

constexpr uint32_t kPrefixLength = 4;  // "NNN_"
const char kTempPrefix[] = "__ZEB_RENUMBER_";
const char kTempSuffix[] = ".tmp";
constexpr uint32_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr uint32_t kRunIdShort = 15;  // YYYYMMDD_HHMMSS
constexpr uint32_t kRunIdLong = 18;   // YYYYMMDD_HHMMSS_NN
// Both checks tie the lengths here to the header's constants, 18 + 1 = 19 and 15 + 18 + 4 + 4 =
// 41, so changing one side alone stops the build.
static_assert(kRunIdLong + 1 == kRenumberRunIdCapacity, "run id and its NUL");
static_assert(kTempPrefixLength + kRunIdLong + 4 + 4 == kRenumberTempNameMaxLength, "prefix, id, _NNN, .tmp");

// Needs an old name of at least four characters, which holds for rows added by AddRenumberRow.
const char* RestOf(const RenumberEntry& row) { return row.oldName + kPrefixLength; }

// <0, 0, >0 as a sorts before, with, after b: bytes unsigned, only A-Z
// folded; a text that is a prefix of the other sorts first.
int32_t CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // sort before the letters.
    uint8_t x = static_cast<uint8_t>(FoldAscii(*a)), y = static_cast<uint8_t>(FoldAscii(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// Any mode other than kRenumberByName orders by number. By name, "010_Bus.ini" and "002_bus.ini"
// have equal rests, so 2 goes before 10. Equal rows give false both ways, which SortRenumberRows
// needs to stay stable.
bool SortsBefore(const RenumberEntry& a, const RenumberEntry& b, int32_t mode) {
  if (mode == kRenumberByName) {
    int32_t c = CompareFolded(RestOf(a), RestOf(b));
    if (c != 0) return c < 0;
  }
  return a.number < b.number;
}

// Takes 0..999 and writes no NUL: 47 gives '0', '4', '7'.
void WriteThreeDigits(char* out, uint32_t n) {
  out[0] = static_cast<char>('0' + n / 100);
  out[1] = static_cast<char>('0' + n / 10 % 10);
  out[2] = static_cast<char>('0' + n % 10);
}

bool DigitsAt(const char* text, uint32_t from, uint32_t count) {
  for (uint32_t i = from; i < from + count; ++i) {
    if (!IsDigit(text[i])) return false;
  }
  return true;
}

// Whether the span text[0..length) equals word with A-Z folded.
bool SpanEqualsFolded(const char* text, uint32_t length, const char* word) {
  uint32_t i = 0;
  for (; i < length && word[i] != '\0'; ++i) {
    if (FoldAscii(text[i]) != FoldAscii(word[i])) return false;
  }
  // Both must end together: "CO" leaves the N of "CON" over, and "CONS" has a character too many.
  return i == length && word[i] == '\0';
}

// The names Windows gives to devices: a file name whose part before the
// first dot (blanks at its end dropped) is one of them opens the device.
bool IsDeviceName(const char* name) {
  // For "con .ini" the part before the dot is "con ", which shrinks to "con" and matches CON.
  uint32_t length = 0;
  while (name[length] != '\0' && name[length] != '.') ++length;
  while (length > 0 && name[length - 1] == ' ') --length;
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (SpanEqualsFolded(name, length, device)) return true;
  }
  // COM and LPT with a digit, or the superscript digits 1, 2, 3 of code page 1252.
  if (length == 4 && (SpanEqualsFolded(name, 3, "COM") || SpanEqualsFolded(name, 3, "LPT"))) {
    uint8_t last = static_cast<uint8_t>(name[3]);
    return IsDigit(name[3]) || last == 0xB9 || last == 0xB2 || last == 0xB3;
  }
  return false;
}

}  // namespace

bool IsNumberedIniName(const char* name, int32_t* number, const char** rest) {
  if (number) *number = 0;
  if (rest) *rest = nullptr;
  // The shortest form is "001_a.ini"; without this limit "001_.ini", with nothing between prefix
  // and extension, would pass the tests below.
  if (!name || TextLength(name) < 9) return false;
  if (!IsDigit(name[0]) || !IsDigit(name[1]) || !IsDigit(name[2]) || name[3] != '_') return false;
  int32_t n = (name[0] - '0') * 100 + (name[1] - '0') * 10 + (name[2] - '0');
  // Number 000 is refused, so a number that comes out of here is 1..999 and can index numberKept.
  if (n == 0 || !EndsWithFolded(name, ".ini")) return false;
  if (number) *number = n;
  if (rest) *rest = name + kPrefixLength;
  return true;
}

bool IsPlainFileName(const char* name) {
  if (!name) return false;
  const uint32_t length = TextLength(name);
  if (length == 0 || length >= kToolNameCapacity) return false;
  bool onlyDots = true;
  for (uint32_t i = 0; i < length; ++i) {
    // Unsigned, so that letters from 0x80 up are not taken for control characters below 0x20.
    const uint8_t c = static_cast<uint8_t>(name[i]);
    if (c < 0x20) return false;
    switch (c) {
      case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
    if (c != '.') onlyDots = false;
  }
  if (onlyDots || name[length - 1] == '.' || name[length - 1] == ' ') return false;
  return !IsDeviceName(name);
}

bool IsRenumberRunId(const char* text) {
  if (!text) return false;
  const uint32_t length = TextLength(text);
  // The length is settled first, so the fixed positions read below all lie inside the text. Only
  // the shape is checked, not whether the digits form a real date.
  if (length != kRunIdShort && length != kRunIdLong) return false;
  if (!DigitsAt(text, 0, 8) || text[8] != '_' || !DigitsAt(text, 9, 6)) return false;
  return length == kRunIdShort || (text[15] == '_' && DigitsAt(text, 16, 2));
}

bool RenumberRunIdOfFolder(const char* folderOwnName, char* runId) {
  runId[0] = '\0';
  const uint32_t prefix = TextLength(kRenumberBackupPrefix);
  // Guarantees an underscore position and at least one character of id after the prefix. The
  // prefix itself is compared with exact case.
  if (!folderOwnName || TextLength(folderOwnName) <= prefix + 1) return false;
  for (uint32_t i = 0; i < prefix; ++i) {
    if (folderOwnName[i] != kRenumberBackupPrefix[i]) return false;
  }
  const char* id = folderOwnName + prefix + 1;
  if (folderOwnName[prefix] != '_' || !IsRenumberRunId(id)) return false;
  return CopyText(runId, kRenumberRunIdCapacity, id);
}

bool MakeRenumberTempName(const char* runId, uint32_t number, char* tempName) {
  tempName[0] = '\0';
  if (number < 1 || number > kRenumberRowLimit || !IsRenumberRunId(runId)) return false;
  uint32_t p = 0;
  // The fifth element stays 0 and ends the text for AppendText: number 7 gives "_007".
  char digits[5] = {'_', 0, 0, 0, 0};
  WriteThreeDigits(digits + 1, number);
  if (AppendText(tempName, kToolNameCapacity, &p, kTempPrefix) && AppendText(tempName, kToolNameCapacity, &p, runId) &&
      AppendText(tempName, kToolNameCapacity, &p, digits) && AppendText(tempName, kToolNameCapacity, &p, kTempSuffix)) {
    return true;
  }
  tempName[0] = '\0';
  return false;
}

bool ParseRenumberTempName(const char* name, char* runId, uint32_t* number) {
  runId[0] = '\0';
  *number = 0;
  if (!name) return false;
  // For a name shorter than 23 characters the unsigned subtraction below wraps, but the minimum
  // length of 38 rejects it before idLength is used. A length of 41 gives 41 - 15 - 8 = 18, the
  // long id; 39 gives 16 and is refused.
  const uint32_t length = TextLength(name);
  // Prefix, run id, "_NNN", ".tmp": the length tells the id's form.
  const uint32_t idLength = length - kTempPrefixLength - 8;
  if (length < kTempPrefixLength + kRunIdShort + 8 || (idLength != kRunIdShort && idLength != kRunIdLong)) return false;
  if (!SpanEqualsFolded(name, kTempPrefixLength, kTempPrefix) || !EndsWithFolded(name, kTempSuffix)) return false;
  const char* digits = name + kTempPrefixLength + idLength;
  if (digits[0] != '_' || !DigitsAt(digits, 1, 3)) return false;
  const uint32_t n = static_cast<uint32_t>((digits[1] - '0') * 100 + (digits[2] - '0') * 10 + (digits[3] - '0'));
  // The id is copied out because IsRenumberRunId measures a NUL-terminated text, while in the name
  // more characters follow it.
  char id[kRenumberRunIdCapacity];
  CopyBytes(id, name + kTempPrefixLength, idLength);
  id[idLength] = '\0';
  if (n == 0 || !IsRenumberRunId(id)) return false;
  CopyText(runId, kRenumberRunIdCapacity, id);
  *number = n;
  return true;
}

// Needed before the first AddRenumberRow, which relies on count and numberKept. Old row contents
// stay behind but are out of reach with count 0, and adding a row sets all its fields anew.
void ClearRenumberTable(RenumberTable* table) {
  table->count = 0;
  table->runId[0] = '\0';
  FillBytes(table->numberKept, 0, sizeof table->numberKept);
}

RenumberListing AddRenumberRow(RenumberTable* table, const char* listedName) {
  int32_t number = 0;
  if (TextEqualsFolded(listedName, "example.ini") || !IsNumberedIniName(listedName, &number, nullptr)) {
    return RenumberListing::Skipped;
  }
  // A file the tool cannot name exactly (a cut name, a name with characters
  // the code page lacks) is left out; it keeps its number, so that no other
  // file is given the same one.
  if (TextLength(listedName) >= kToolNameCapacity) {
    table->numberKept[number] = 1;
    return RenumberListing::NameTooLong;
  }
  if (!IsPlainFileName(listedName)) {
    table->numberKept[number] = 1;
    return RenumberListing::NameUnreadable;
  }
  // Tested after the left-out cases, so even a full table still records the numbers those files
  // keep.
  if (table->count >= kRenumberRowLimit) return RenumberListing::TableFull;
  RenumberEntry& row = table->rows[table->count++];
  row.number = number;
  row.newNumber = 0;
  CopyText(row.oldName, kToolNameCapacity, listedName);
  row.newName[0] = '\0';
  row.tempName[0] = '\0';
  return RenumberListing::Added;
}

void SortRenumberRows(RenumberTable* table, int32_t mode) {
  // Sorting row indices and moving each row once keeps a full table cheap to
  // order inside one frame.
  constexpr uint16_t kPlaced = 0xFFFF;
  uint16_t order[kRenumberRowLimit];
  const uint32_t n = table->count <= kRenumberRowLimit ? table->count : kRenumberRowLimit;
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t index = static_cast<uint16_t>(i);
    uint32_t j = i;
    // Insertion sort: only strictly greater entries move up, so a row stops behind its equals and
    // keeps its listing order.
    while (j > 0 && SortsBefore(table->rows[index], table->rows[order[j - 1]], mode)) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = index;
  }
  // Position i takes the row order[i]: follow each cycle of the permutation.
  for (uint32_t start = 0; start < n; ++start) {
    // No row index can equal kPlaced, since indices end at 998.
    if (order[start] == kPlaced) continue;
    if (order[start] == start) {
      order[start] = kPlaced;
      continue;
    }
    // Held back because the first copy overwrites this row. With order {2, 0, 1}, row 2 goes to
    // place 0, row 1 to place 2, and the held row 0 closes the cycle at place 1.
    RenumberEntry held;
    CopyBytes(&held, &table->rows[start], sizeof held);
    uint32_t j = start;
    for (;;) {
      uint32_t from = order[j];
      order[j] = kPlaced;
      if (from == start) {
        CopyBytes(&table->rows[j], &held, sizeof held);
        break;
      }
      CopyBytes(&table->rows[j], &table->rows[from], sizeof held);
      j = from;
    }
  }
}

// With number 3, "012_bus.ini" becomes "003_bus.ini". The two names must be separate buffers,
// since newName is emptied before oldName is read.
bool MakeRenumberNewName(const char* oldName, uint32_t number, char* newName) {
  newName[0] = '\0';
  if (number < 1 || number > kRenumberRowLimit || TextLength(oldName) >= kToolNameCapacity ||
      !IsNumberedIniName(oldName, nullptr, nullptr)) {
    return false;
  }
  // The new name only replaces the old one's four-character prefix, so it
  // fits whenever the old name does.
  WriteThreeDigits(newName, number);
  newName[3] = '_';
  CopyText(newName + kPrefixLength, kToolNameCapacity - kPrefixLength, oldName + kPrefixLength);
  return true;
}

// If number 2 is kept, three rows get 1, 3 and 4. On false the rows before the failing one already
// carry their new numbers and names.
bool AssignRenumberNumbers(RenumberTable* table) {
  uint32_t number = 0;
  for (uint32_t i = 0; i < table->count && i < kRenumberRowLimit; ++i) {
    RenumberEntry& row = table->rows[i];
    // The limit is tested before numberKept is read, because number 1000 would lie past the
    // array's last index, 999.
    do ++number;
    while (number <= kRenumberRowLimit && table->numberKept[number]);
    if (number > kRenumberRowLimit || !MakeRenumberNewName(row.oldName, number, row.newName)) return false;
    row.newNumber = static_cast<int32_t>(number);
  }
  return true;
}

// Each row needs its newNumber first: the 0 set by AddRenumberRow is out of range and makes this
// fail. In that case the run id stays set.
bool AssignRenumberTempNames(RenumberTable* table, const char* runId) {
  if (!CopyText(table->runId, kRenumberRunIdCapacity, runId) || !IsRenumberRunId(runId)) {
    table->runId[0] = '\0';
    return false;
  }
  for (uint32_t i = 0; i < table->count && i < kRenumberRowLimit; ++i) {
    RenumberEntry& row = table->rows[i];
    if (!MakeRenumberTempName(runId, static_cast<uint32_t>(row.newNumber), row.tempName)) return false;
  }
  return true;
}

// After numbering, only the digits can differ, because the rest is copied unchanged. Before
// numbering, newName is empty and the row counts as changed.
bool RenumberRowChanges(const RenumberEntry& row) { return !TextEqualsFolded(row.oldName, row.newName); }

uint32_t CountRenumberChanges(const RenumberTable& table) {
  uint32_t changes = 0;
  for (uint32_t i = 0; i < table.count && i < kRenumberRowLimit; ++i) {
    if (RenumberRowChanges(table.rows[i])) ++changes;
  }
  return changes;
}

int32_t FindRenumberRow(const RenumberTable& table, const char* name) {
  for (uint32_t i = 0; i < table.count && i < kRenumberRowLimit; ++i) {
    if (TextEqualsFolded(table.rows[i].oldName, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace zeb
