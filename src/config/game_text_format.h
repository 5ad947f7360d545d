// The game data files behind the written comments and file names: the text
// file ("text\american.gxt": table directory, MAIN key table sorted by hash,
// text block) and the vehicle definition file ("data\vehicles.ide"), and the
// file-safe vehicle name. Pure code: the file is reached through a reader the
// caller hands in, so every read is bounds-checked here and the native tests
// run the parsers over buffers.
#pragma once

#include <stdint.h>

namespace zeb {

// A text read from the text file holds at most 127 characters.
constexpr uint32_t kGameTextCapacity = 128;
// Game text keys are 8-character fields, NUL-padded when shorter.
constexpr uint32_t kTextKeyLength = 8;
// A file-safe vehicle name: at most 95 characters.
constexpr uint32_t kVehicleFileNameCapacity = 96;
// Lines of the vehicle definition file keep at most 511 characters.
constexpr uint32_t kIdeLineCapacity = 512;
constexpr uint32_t kIdeBlockSize = 1024;

// ---- Text file ------------------------------------------------------------------

// The key hash of the text file: CRC-32 (reflected polynomial 0xEDB88320,
// start 0xFFFFFFFF, no final inversion) over the key with a-z folded to upper
// case. The key ends at its first NUL or after kTextKeyLength characters.
uint32_t TextKeyHash(const char* key);

// Reads exactly count bytes at an absolute offset; false on a short read or
// any failure.
struct ByteSource {
  bool (*read)(void* context, uint32_t offset, void* out, uint32_t count);
  void* context;
};

// The text of a key (at most kTextKeyLength characters) in the text file:
// the printable ASCII run (0x20..0x7E) at the start of the key's text, which
// is read up to 127 bytes. Fails on a missing key or output, a damaged file
// (wrong tags, sizes out of range, offsets outside the file), a key that is
// not in the table, a text that does not begin with a printable character,
// or a run that does not fit in size - 1 characters (never cut). out is
// empty on failure. A table directory of S bytes holds S / 12 entries, as the
// game reads it, whether or not S is a whole number of entries.
bool FindGameText(const ByteSource& source, const char* key, char* out, uint32_t size);

// A text key read from game memory (kTextKeyLength bytes, not necessarily
// terminated) as a terminated text in key[kTextKeyLength + 1]. False when its
// first byte is NUL or a space: the game has no text for it.
bool CopyTextKey(const char* raw, char* key);

// ---- Vehicle definition file -----------------------------------------------------

// One line (length characters, not terminated; cut when the file's line was
// longer than kIdeLineCapacity - 1): blanks, the model id in decimal, blanks,
// ',', blanks, the name up to NUL, tab, LF, CR, space, '#' or ','. True with
// the name when the id matches and the name is non-empty, shorter than size
// and not running into the cut end of a longer line.
bool IdeLineName(const char* line, uint32_t length, bool cut, int32_t modelId, char* out, uint32_t size);

// Reads the file block by block: lines end at CR and at LF.
struct IdeScan {
  int32_t modelId;
  char* out;
  uint32_t size;
  char line[kIdeLineCapacity];
  uint32_t length;  // characters kept in line
  bool cut;         // the current line had more than kIdeLineCapacity - 1 characters
  bool found;
};
void BeginIdeScan(IdeScan* scan, int32_t modelId, char* out, uint32_t size);
// Feeds one block; true as soon as a line has given the name (stop reading).
bool FeedIdeScan(IdeScan* scan, const char* block, uint32_t count);
// At the end of the file: tries a last line without line end. True when found.
bool FinishIdeScan(IdeScan* scan);

// ---- File-safe vehicle names -------------------------------------------------------

// ASCII letters and digits kept; a run of anything else between two kept
// characters becomes one '_', at the start or end it is dropped. False (out
// empty) for an empty result or one above 95 characters. out holds
// kVehicleFileNameCapacity bytes.
bool MakeFileSafeName(const char* text, char* out);
// The vehicle's file name from the English text of its key (null or empty
// when not found), else from the game's own text (same), else "ID" and the id
// in decimal.
void ChooseVehicleFileName(int32_t modelId, const char* englishText, const char* gameText, char* out);

}  // namespace zeb
