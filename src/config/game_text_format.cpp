/*
 * Finds the text of a key in a binary text file, finds the name of a model id in a line-based
 * definition file, and turns a text into a name fit for a file. The key search hashes the key,
 * then goes from the table directory to the MAIN key table and on to the text block, reading
 * through the caller's ByteSource. The line search keeps its state in an IdeScan between blocks:
 * BeginIdeScan comes first, FeedIdeScan takes each block until it returns true, and FinishIdeScan
 * is called when the data runs out.
 */
#include "config/game_text_format.h"

#include "core/log_lines.h"
#include "base/text.h"

namespace zeb {

namespace {

// Text file layout.
constexpr uint32_t kDirectoryStart = 12;
constexpr uint32_t kDirectoryEntry = 12;
constexpr uint32_t kDirectoryMin = 12, kDirectoryMax = 65536;
constexpr uint32_t kKeyEntry = 8;
// The upper bounds limit the work a damaged size can cause: 65536 / 12 is at most 5461 directory
// entries, and 1048576 / 8 is 131072 keys, which the binary search settles in at most 18 reads.
constexpr uint32_t kKeyTableMin = 8, kKeyTableMax = 1048576;
constexpr uint32_t kBlockHeader = 8;  // tag and size
constexpr uint32_t kTextReadLimit = kGameTextCapacity - 1;

// Built byte by byte, so neither the alignment of the buffer nor the byte order of the machine
// matters: 0C 00 00 00 gives 12.
uint32_t ReadLittle32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

bool HasTag(const uint8_t* bytes, const char* tag) {
  for (uint32_t i = 0; i < 4; ++i) {
    if (bytes[i] != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

bool Read(const ByteSource& source, uint32_t offset, void* out, uint32_t count) {
  return source.read(source.context, offset, out, count);
}

// a + b, false when it leaves 32 bits (every offset of the file is 32-bit).
bool AddOffset(uint32_t a, uint32_t b, uint32_t* sum) {
  if (b > 0xFFFFFFFFu - a) return false;
  *sum = a + b;
  return true;
}

bool IsPrintable(uint8_t c) { return c >= 0x20 && c <= 0x7E; }
bool IsAsciiAlnum(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool FindTextUnchecked(const ByteSource& source, const char* key, char* out, uint32_t size) {
  uint8_t header[12];
  if (!Read(source, 0, header, sizeof header) || !HasTag(header + 4, "TABL")) return false;
  // The game takes size / 12 entries, rounded down: edited and translated
  // files in circulation carry a few bytes more than their entries, and the
  // game reads them all the same.
  const uint32_t directorySize = ReadLittle32(header + 8);
  if (directorySize < kDirectoryMin || directorySize > kDirectoryMax) return false;

  uint32_t table = 0;
  // A size of 40 gives 3 entries and leaves 4 bytes unread. A nonzero table also ends the loop, so
  // the first MAIN entry wins.
  for (uint32_t k = 0; k < directorySize / kDirectoryEntry && table == 0; ++k) {
    uint8_t entry[kDirectoryEntry];
    if (!Read(source, kDirectoryStart + kDirectoryEntry * k, entry, sizeof entry)) return false;
    static const uint8_t kMainName[8] = {'M', 'A', 'I', 'N', 0, 0, 0, 0};
    bool isMain = true;
    // All eight bytes must match, padding included, so a longer name that starts with MAIN is not
    // taken.
    for (uint32_t i = 0; i < 8; ++i) isMain = isMain && entry[i] == kMainName[i];
    if (isMain) {
      table = ReadLittle32(entry + 8);
      // Zero doubles as "not found yet" in the loop condition, so a MAIN entry with offset 0 has
      // to fail here.
      if (table == 0) return false;
    }
  }
  if (table == 0) return false;

  uint8_t keyHeader[kBlockHeader];
  if (!Read(source, table, keyHeader, sizeof keyHeader) || !HasTag(keyHeader, "TKEY")) return false;
  const uint32_t keyTableSize = ReadLittle32(keyHeader + 4);
  if (keyTableSize % kKeyEntry != 0 || keyTableSize < kKeyTableMin || keyTableSize > kKeyTableMax) return false;
  uint32_t keysStart = 0, dataHeaderAt = 0;
  // Once both sums fit in 32 bits, the entry offsets computed in the search below cannot wrap, as
  // they stay below dataHeaderAt.
  if (!AddOffset(table, kBlockHeader, &keysStart) || !AddOffset(keysStart, keyTableSize, &dataHeaderAt))
    return false;

  // Binary search; bounded by log2 of the entry count whatever the file holds
  // (unsorted hashes only make keys unfindable).
  const uint32_t wanted = TextKeyHash(key);
  uint32_t lower = 0, upper = keyTableSize / kKeyEntry;
  uint32_t dataOffset = 0;
  bool matched = false;
  // The candidates are the entries from lower up to but not including upper; hashes are compared
  // unsigned.
  while (lower < upper && !matched) {
    const uint32_t middle = lower + (upper - lower) / 2;
    uint8_t entry[kKeyEntry];
    if (!Read(source, keysStart + kKeyEntry * middle, entry, sizeof entry)) return false;
    const uint32_t hash = ReadLittle32(entry + 4);
    if (hash < wanted) {
      lower = middle + 1;
    } else if (hash > wanted) {
      upper = middle;
    } else {
      // A key entry is the text's offset within the data block, followed by the hash.
      dataOffset = ReadLittle32(entry);
      matched = true;
    }
  }
  if (!matched) return false;

  uint8_t dataHeader[kBlockHeader];
  if (!Read(source, dataHeaderAt, dataHeader, sizeof dataHeader) || !HasTag(dataHeader, "TDAT")) return false;
  const uint32_t dataSize = ReadLittle32(dataHeader + 4);
  // This keeps the subtraction below from wrapping and leaves at least one byte to read.
  if (dataOffset >= dataSize) return false;
  uint32_t textAt = 0;
  if (!AddOffset(dataHeaderAt, kBlockHeader, &textAt) || !AddOffset(textAt, dataOffset, &textAt)) return false;
  uint32_t count = dataSize - dataOffset;
  // A text near the end of the block asks for just the bytes that remain, because the reader fails
  // on a short read.
  if (count > kTextReadLimit) count = kTextReadLimit;
  uint8_t text[kTextReadLimit];
  if (!Read(source, textAt, text, count)) return false;

  uint32_t copied = 0;
  while (copied < count && IsPrintable(text[copied])) {
    // One byte stays reserved for the NUL: with size 5, four characters fit and a fifth fails.
    if (copied + 1 >= size) return false;  // the text would be cut
    out[copied] = static_cast<char>(text[copied]);
    ++copied;
  }
  out[copied] = '\0';
  return copied > 0;
}

}  // namespace

uint32_t TextKeyHash(const char* key) {
  uint32_t crc = 0xFFFFFFFFu;
  // The index is tested before the character, so a full 8-character key needs no terminator.
  for (uint32_t i = 0; i < kTextKeyLength && key[i] != '\0'; ++i) {
    uint8_t c = static_cast<uint8_t>(key[i]);
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

bool FindGameText(const ByteSource& source, const char* key, char* out, uint32_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!key || key[0] == '\0' || !source.read || size < 2) return false;
  // The search may fail after copying part of a text, so out is emptied again here.
  if (!FindTextUnchecked(source, key, out, size)) {
    out[0] = '\0';
    return false;
  }
  return true;
}

bool CopyTextKey(const char* raw, char* key) {
  key[0] = '\0';
  if (!raw || raw[0] == '\0' || raw[0] == ' ') return false;
  uint32_t i = 0;
  for (; i < kTextKeyLength && raw[i] != '\0'; ++i) key[i] = raw[i];
  key[i] = '\0';
  return true;
}

// ---- Vehicle definition file ---------------------------------------------------

bool IdeLineName(const char* line, uint32_t length, bool cut, int32_t modelId, char* out, uint32_t size) {
  if (!out || modelId < 0) return false;
  uint32_t i = 0;
  while (i < length && IsBlank(line[i])) ++i;
  // Lines that do not start with a number, such as section words and remarks, drop out here.
  if (i == length || !IsDigit(line[i])) return false;
  uint32_t number = 0;
  bool tooLarge = false;
  for (; i < length && IsDigit(line[i]); ++i) {
    const uint32_t digit = static_cast<uint32_t>(line[i] - '0');
    // Tests before multiplying whether number * 10 + digit still fits in 31 bits: after 214748364
    // a 7 is accepted and an 8 is not. From then on number keeps its old value, which is why the
    // flag is checked along with it.
    if (number > (0x7FFFFFFFu - digit) / 10) tooLarge = true;
    if (!tooLarge) number = number * 10 + digit;
  }
  if (tooLarge || number != static_cast<uint32_t>(modelId)) return false;
  while (i < length && IsBlank(line[i])) ++i;
  if (i == length || line[i] != ',') return false;
  ++i;
  while (i < length && IsBlank(line[i])) ++i;
  const uint32_t start = i;
  // For id 411, the line "411, abc, def" gives "abc".
  for (; i < length; ++i) {
    const char c = line[i];
    if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == ',') break;
  }
  const uint32_t count = i - start;
  if (count == 0 || count >= size) return false;
  if (cut && i == length) return false;  // the name may go on past the kept part
  CopyBytes(out, line + start, count);
  out[count] = '\0';
  return true;
}

// The scan keeps the out pointer, so the caller's buffer must stay valid until the scan is over.
void BeginIdeScan(IdeScan* scan, int32_t modelId, char* out, uint32_t size) {
  scan->modelId = modelId;
  scan->out = out;
  scan->size = size;
  scan->length = 0;
  scan->cut = false;
  scan->found = false;
}

namespace {
// Resets the line state whether or not the line matched. The LF of a CR LF pair ends a line of
// length 0, which is skipped.
bool EndIdeLine(IdeScan* scan) {
  if (scan->length > 0 &&
      IdeLineName(scan->line, scan->length, scan->cut, scan->modelId, scan->out, scan->size))
    scan->found = true;
  scan->length = 0;
  scan->cut = false;
  return scan->found;
}
}  // namespace

bool FeedIdeScan(IdeScan* scan, const char* block, uint32_t count) {
  if (scan->found) return true;
  for (uint32_t i = 0; i < count; ++i) {
    const char c = block[i];
    if (c == '\r' || c == '\n') {
      if (EndIdeLine(scan)) return true;
    } else if (scan->length < kIdeLineCapacity - 1) {
      scan->line[scan->length++] = c;
    } else {
      // The rest of an overlong line is dropped up to its line end, but its kept front is still
      // parsed, with cut telling IdeLineName that the end is missing.
      scan->cut = true;
    }
  }
  return false;
}

// An earlier find returns at once, so the name already in out is not parsed again.
bool FinishIdeScan(IdeScan* scan) { return scan->found || EndIdeLine(scan); }

// ---- File-safe vehicle names -------------------------------------------------------

bool MakeFileSafeName(const char* text, char* out) {
  out[0] = '\0';
  if (!text) return false;
  uint32_t length = 0;
  bool gap = false;
  for (const char* p = text; *p != '\0'; ++p) {
    const uint8_t c = static_cast<uint8_t>(*p);
    if (!IsAsciiAlnum(c)) {
      // The '_' is only noted here and written when another kept character follows, so "  Big--
      // Rig!" becomes "Big_Rig".
      gap = length > 0;
      continue;
    }
    // A pending '_' counts too: at length 94 one more character fits, but not a '_' and a
    // character.
    if (length + (gap ? 2u : 1u) > kVehicleFileNameCapacity - 1) {
      out[0] = '\0';
      return false;
    }
    if (gap) out[length++] = '_';
    out[length++] = static_cast<char>(c);
    gap = false;
  }
  out[length] = '\0';
  return length > 0;
}

void ChooseVehicleFileName(int32_t modelId, const char* englishText, const char* gameText, char* out) {
  // A text without a single ASCII letter or digit fails here as well, and the next source is
  // tried. With no usable text, id 411 gives "ID411".
  if (englishText && englishText[0] != '\0' && MakeFileSafeName(englishText, out)) return;
  if (gameText && gameText[0] != '\0' && MakeFileSafeName(gameText, out)) return;
  uint32_t position = 0;
  out[0] = '\0';
  AppendText(out, kVehicleFileNameCapacity, &position, "ID");
  AppendDecimal(out, kVehicleFileNameCapacity, &position, modelId);
}

}  // namespace zeb
