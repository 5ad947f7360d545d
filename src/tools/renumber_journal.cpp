/*
 * Turns a renumber table into a checksummed text and back, accepting on the way back only rows
 * that the naming functions would produce themselves. The text holds a header, the run, the row
 * count, one TAB-separated line per row, and an end line that repeats the count and adds the
 * checksum. BuildRenumberJournal appends these in order, and ParseRows reads them in the same
 * order with one cursor that NextLine moves. The two sides must change together, because the
 * reader tolerates no other spelling.
 */
#include "tools/renumber_journal.h"

#include "core/log_lines.h"
#include "base/text.h"

namespace zeb {

const char kRenumberJournalName[] = "_ZEB_Renumber_Journal.txt";

namespace {

const char kHeaderLine[] = "ZEB_RENUMBER_JOURNAL 2";
const char kRunWord[] = "RUN ";
const char kRowsWord[] = "ROWS ";
const char kEndWord[] = "END ";
const char kHexDigits[] = "0123456789ABCDEF";

// 32-bit FNV-1a. The cast matters: where char is signed, a byte such as 0xE9 would otherwise be
// sign-extended and alter the upper bits of the hash.
uint32_t Fnv1a(const char* text, uint32_t length) {
  uint32_t hash = 2166136261u;
  for (uint32_t i = 0; i < length; ++i) {
    hash ^= static_cast<uint8_t>(text[i]);
    hash *= 16777619u;
  }
  return hash;
}

bool AppendHex(char* buffer, uint32_t capacity, uint32_t* position, uint32_t value) {
  char text[8];
  // Filled from the right, lowest digit first, so leading zeros are kept: 0x1A2B becomes
  // "00001A2B", the fixed width ReadHex demands.
  for (int i = 7; i >= 0; --i) {
    text[i] = kHexDigits[value & 0xF];
    value >>= 4;
  }
  return AppendSpan(buffer, capacity, position, text, 8);
}

// A line of the text at *at (without its CR LF); false when no CR LF ends it.
bool NextLine(const char* text, uint32_t length, uint32_t* at, const char** line, uint32_t* lineLength) {
  uint32_t start = *at;
  uint32_t i = start;
  while (i < length && text[i] != '\r' && text[i] != '\n') ++i;
  // The length test comes first, so a text cut off right after its CR fails here instead of being
  // read past its end. A lone LF or a lone CR fails too.
  if (i + 1 >= length || text[i] != '\r' || text[i + 1] != '\n') return false;
  *line = text + start;
  *lineLength = i - start;
  *at = i + 2;
  return true;
}

bool SpanEquals(const char* span, uint32_t length, const char* text) {
  if (TextLength(text) != length) return false;
  for (uint32_t i = 0; i < length; ++i) {
    if (span[i] != text[i]) return false;
  }
  return true;
}

// The word's length is set only on a match. The rest of the line may be empty, so callers must
// check what follows.
bool StartsWith(const char* span, uint32_t length, const char* word, uint32_t* wordLength) {
  uint32_t n = TextLength(word);
  if (length < n) return false;
  for (uint32_t i = 0; i < n; ++i) {
    if (span[i] != word[i]) return false;
  }
  *wordLength = n;
  return true;
}

// Plain decimal digits without sign or leading zero, value 1..999.
bool ReadRowCount(const char* text, uint32_t length, uint32_t* count) {
  // Three digits at most keep the sum below 1000, so it cannot overflow. Refusing a leading zero
  // gives each count one spelling: "42" passes, "042" does not.
  if (length == 0 || length > 3 || text[0] == '0') return false;
  uint32_t n = 0;
  for (uint32_t i = 0; i < length; ++i) {
    if (!IsDigit(text[i])) return false;
    n = n * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  *count = n;
  return n >= 1 && n <= kRenumberRowLimit;
}

bool ReadHex(const char* text, uint32_t length, uint32_t* value) {
  if (length != 8) return false;
  uint32_t v = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    // 16 marks a character that is no digit. Lower-case letters end up there as well, since the
    // table holds capitals only.
    uint32_t digit = 16;
    for (uint32_t d = 0; d < 16; ++d) {
      if (text[i] == kHexDigits[d]) digit = d;
    }
    if (digit == 16) return false;
    v = (v << 4) | digit;
  }
  *value = v;
  return true;
}

// One field of a row line, up to the next TAB or the end: 1..127 characters.
bool ReadField(const char* line, uint32_t length, uint32_t* at, char* field, bool last) {
  uint32_t start = *at;
  uint32_t i = start;
  while (i < length && line[i] != '\t') ++i;
  uint32_t n = i - start;
  if (n == 0 || n >= kToolNameCapacity) return false;
  // The first two fields must end at a TAB and the last at the end of the line, so a row with a
  // missing or a fourth field is refused.
  if (last ? i != length : i == length) return false;
  CopyBytes(field, line + start, n);
  field[n] = '\0';
  *at = last ? i : i + 1;
  return true;
}

// Fills the table while it checks, so a failure can leave some rows behind; ParseRenumberJournal
// clears them.
JournalRead ParseRows(const char* text, uint32_t length, RenumberTable* table) {
  // The fields become zero-terminated strings later, and a zero byte inside one would hide the
  // characters after it from the name checks.
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == '\0') return JournalRead::Damaged;
  }
  uint32_t at = 0;
  const char* line;
  uint32_t lineLength, word;
  if (!NextLine(text, length, &at, &line, &lineLength) || !SpanEquals(line, lineLength, kHeaderLine)) {
    return JournalRead::Damaged;
  }
  // StartsWith has to pass before the subtraction: it ensures that word is no greater than
  // lineLength, so the unsigned difference cannot wrap.
  if (!NextLine(text, length, &at, &line, &lineLength) || !StartsWith(line, lineLength, kRunWord, &word) ||
      lineLength - word >= kRenumberRunIdCapacity) {
    return JournalRead::Damaged;
  }
  CopyBytes(table->runId, line + word, lineLength - word);
  table->runId[lineLength - word] = '\0';
  uint32_t count = 0;
  if (!IsRenumberRunId(table->runId) || !NextLine(text, length, &at, &line, &lineLength) ||
      !StartsWith(line, lineLength, kRowsWord, &word) || !ReadRowCount(line + word, lineLength - word, &count)) {
    return JournalRead::Damaged;
  }

  // The rows must be exactly those the run gives its own table, and name
  // nothing but files directly in the folder.
  bool plain = true;
  // New numbers must rise strictly from row to row: 3 then 5 passes, 5 then 5 does not. Starting
  // at 0 also refuses a first number of 0.
  uint32_t lastNumber = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!NextLine(text, length, &at, &line, &lineLength)) return JournalRead::Damaged;
    RenumberEntry& row = table->rows[i];
    uint32_t field = 0;
    if (!ReadField(line, lineLength, &field, row.oldName, false) ||
        !ReadField(line, lineLength, &field, row.tempName, false) ||
        !ReadField(line, lineLength, &field, row.newName, true)) {
      return JournalRead::Damaged;
    }
    // Only noted here, so that damage found further on, such as a missing line or a wrong
    // checksum, is still reported as damage.
    if (!IsPlainFileName(row.oldName) || !IsPlainFileName(row.tempName) || !IsPlainFileName(row.newName)) {
      plain = false;
    }
    int32_t newNumber = 0;
    char newName[kToolNameCapacity], tempName[kToolNameCapacity];
    if (!IsNumberedIniName(row.oldName, &row.number, nullptr) || FindRenumberRow(*table, row.oldName) >= 0 ||
        !IsNumberedIniName(row.newName, &newNumber, nullptr) || static_cast<uint32_t>(newNumber) <= lastNumber ||
        !MakeRenumberNewName(row.oldName, static_cast<uint32_t>(newNumber), newName) ||
        !TextEquals(newName, row.newName) ||
        !MakeRenumberTempName(table->runId, static_cast<uint32_t>(newNumber), tempName) ||
        !TextEquals(tempName, row.tempName)) {
      // A forged row may fail these because it names a path: that is the
      // reason given, not damage.
      return plain ? JournalRead::Damaged : JournalRead::NameNotPlain;
    }
    row.newNumber = newNumber;
    lastNumber = static_cast<uint32_t>(newNumber);
    // The row is counted only after its checks, so the search for a duplicate old name ran while
    // the count covered just the earlier rows.
    table->count = i + 1;
  }

  // The checksum covers every byte before the end line, which cannot include itself.
  const uint32_t endStart = at;
  uint32_t endCount = 0, checksum = 0;
  // The end line must also be the last thing in the text: anything after its CR LF leaves the
  // cursor short of length.
  if (!NextLine(text, length, &at, &line, &lineLength) || at != length ||
      !StartsWith(line, lineLength, kEndWord, &word)) {
    return JournalRead::Damaged;
  }
  uint32_t blank = word;
  while (blank < lineLength && line[blank] != ' ') ++blank;
  // In "END 12 0000001F" word is 4 and blank is 6, so the count is read from "12" and the checksum
  // from the 8 characters after the blank. Testing blank first keeps the remaining length from
  // wrapping when there is no blank.
  if (!(blank < lineLength && ReadRowCount(line + word, blank - word, &endCount) && endCount == count &&
        ReadHex(line + blank + 1, lineLength - blank - 1, &checksum) && checksum == Fnv1a(text, endStart))) {
    return JournalRead::Damaged;
  }
  return plain ? JournalRead::Valid : JournalRead::NameNotPlain;
}

}  // namespace

// All or nothing: on failure length is 0 and, if there is a buffer, it holds an empty string. A
// table without rows is refused, as the reader accepts no count below 1.
bool BuildRenumberJournal(const RenumberTable& table, char* buffer, uint32_t capacity, uint32_t* length) {
  *length = 0;
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  const uint32_t count = table.count;
  if (count == 0 || count > kRenumberRowLimit) return false;
  uint32_t p = 0;
  // The first append that does not fit turns ok false, and every later step is then skipped.
  bool ok = IsRenumberRunId(table.runId) && AppendText(buffer, capacity, &p, kHeaderLine) &&
            AppendText(buffer, capacity, &p, "\r\n") && AppendText(buffer, capacity, &p, kRunWord) &&
            AppendText(buffer, capacity, &p, table.runId) && AppendText(buffer, capacity, &p, "\r\n") &&
            AppendText(buffer, capacity, &p, kRowsWord) &&
            AppendDecimal(buffer, capacity, &p, static_cast<int32_t>(count)) &&
            AppendText(buffer, capacity, &p, "\r\n");
  for (uint32_t i = 0; ok && i < count; ++i) {
    const RenumberEntry& row = table.rows[i];
    ok = AppendText(buffer, capacity, &p, row.oldName) && AppendChar(buffer, capacity, &p, '\t') &&
         AppendText(buffer, capacity, &p, row.tempName) && AppendChar(buffer, capacity, &p, '\t') &&
         AppendText(buffer, capacity, &p, row.newName) && AppendText(buffer, capacity, &p, "\r\n");
  }
  // Must be taken before the end line is appended, while p still marks the end of the rows; the
  // reader hashes the same span.
  const uint32_t checksum = ok ? Fnv1a(buffer, p) : 0;
  ok = ok && AppendText(buffer, capacity, &p, kEndWord) &&
       AppendDecimal(buffer, capacity, &p, static_cast<int32_t>(count)) && AppendChar(buffer, capacity, &p, ' ') &&
       AppendHex(buffer, capacity, &p, checksum) && AppendText(buffer, capacity, &p, "\r\n");
  if (!ok) {
    buffer[0] = '\0';
    return false;
  }
  *length = p;
  return true;
}

JournalRead ParseRenumberJournal(const char* text, uint32_t length, RenumberTable* table) {
  ClearRenumberTable(table);
  JournalRead read = text ? ParseRows(text, length, table) : JournalRead::Damaged;
  // The caller gets either a fully checked table or a cleared one, so names from a refused journal
  // cannot reach the file moves.
  if (read != JournalRead::Valid) ClearRenumberTable(table);
  return read;
}

}  // namespace zeb
