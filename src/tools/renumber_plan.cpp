#include "tools/renumber_plan.h"

#include "base/text.h"

namespace zeb {

namespace {

constexpr uint32_t kPrefixLength = 4;  // "NNN_"
const char kTempPrefix[] = "__ZEB_RENUMBER_";

const char* RestOf(const RenumberEntry& row) { return row.oldName + kPrefixLength; }

// <0, 0, >0 as a sorts before, with, after b: bytes unsigned, only A-Z
// folded; a text that is a prefix of the other sorts first.
int32_t CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    uint8_t x = static_cast<uint8_t>(FoldAscii(*a)), y = static_cast<uint8_t>(FoldAscii(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

bool SortsBefore(const RenumberEntry& a, const RenumberEntry& b, int32_t mode) {
  if (mode == kRenumberByName) {
    int32_t c = CompareFolded(RestOf(a), RestOf(b));
    if (c != 0) return c < 0;
  }
  return a.number < b.number;
}

void WriteThreeDigits(char* out, uint32_t n) {
  out[0] = static_cast<char>('0' + n / 100);
  out[1] = static_cast<char>('0' + n / 10 % 10);
  out[2] = static_cast<char>('0' + n % 10);
}

}  // namespace

bool IsNumberedIniName(const char* name, int32_t* number, const char** rest) {
  if (number) *number = 0;
  if (rest) *rest = nullptr;
  if (!name || TextLength(name) < 9) return false;
  if (!IsDigit(name[0]) || !IsDigit(name[1]) || !IsDigit(name[2]) || name[3] != '_') return false;
  int32_t n = (name[0] - '0') * 100 + (name[1] - '0') * 10 + (name[2] - '0');
  if (n == 0 || !EndsWithFolded(name, ".ini")) return false;
  if (number) *number = n;
  if (rest) *rest = name + kPrefixLength;
  return true;
}

RenumberListing AddRenumberRow(RenumberTable* table, const char* listedName) {
  int32_t number = 0;
  if (TextEqualsFolded(listedName, "example.ini") || !IsNumberedIniName(listedName, &number, nullptr)) {
    return RenumberListing::Skipped;
  }
  // A row holding a cut name would neither match the file nor reach its
  // backup copy; the file stays out of the run instead.
  if (TextLength(listedName) >= kToolNameCapacity) return RenumberListing::NameTooLong;
  if (table->count >= kRenumberRowLimit) return RenumberListing::TableFull;
  RenumberEntry& row = table->rows[table->count++];
  row.number = number;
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
    while (j > 0 && SortsBefore(table->rows[index], table->rows[order[j - 1]], mode)) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = index;
  }
  // Position i takes the row order[i]: follow each cycle of the permutation.
  for (uint32_t start = 0; start < n; ++start) {
    if (order[start] == kPlaced) continue;
    if (order[start] == start) {
      order[start] = kPlaced;
      continue;
    }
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

bool MakeRenumberNames(const char* oldName, uint32_t position, char* newName, char* tempName) {
  newName[0] = '\0';
  tempName[0] = '\0';
  if (position < 1 || position > kRenumberRowLimit || TextLength(oldName) >= kToolNameCapacity ||
      !IsNumberedIniName(oldName, nullptr, nullptr)) {
    return false;
  }
  // The new name only replaces the old one's four-character prefix, so it
  // fits whenever the old name does.
  WriteThreeDigits(newName, position);
  newName[3] = '_';
  CopyText(newName + kPrefixLength, kToolNameCapacity - kPrefixLength, oldName + kPrefixLength);
  uint32_t p = 0;
  AppendText(tempName, kToolNameCapacity, &p, kTempPrefix);
  WriteThreeDigits(tempName + p, position);
  p += 3;
  tempName[p] = '\0';
  AppendText(tempName, kToolNameCapacity, &p, ".tmp");
  return true;
}

void AssignRenumberNames(RenumberTable* table) {
  for (uint32_t i = 0; i < table->count && i < kRenumberRowLimit; ++i) {
    RenumberEntry& row = table->rows[i];
    MakeRenumberNames(row.oldName, i + 1, row.newName, row.tempName);
  }
}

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

bool RenumberTargetBlocked(const RenumberTable& table, uint32_t row, bool targetExists) {
  if (!targetExists || row >= table.count) return false;
  return FindRenumberRow(table, table.rows[row].newName) < 0;
}

}  // namespace zeb
