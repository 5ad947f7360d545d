// Bookkeeping of the folder scan: a hash index over file names (A-Z folded)
// and the memory of files that were read and not taken, so that an unchanged
// bad file is not read and reported again every second. Pure code: no system
// calls, so the native unit tests build it as it is.
#pragma once

#include <stdint.h>

namespace zeb {

// A name as the folder listing gives it (the system's MAX_PATH).
constexpr uint32_t kListedNameCapacity = 260;

uint32_t FoldedNameHash(const char* name);

// Open addressing over a fixed bucket array; entries are small indexes into
// the caller's own table. At most half the buckets are filled. All zero is an
// empty index.
constexpr uint32_t kNameIndexBuckets = 2048;
struct NameIndexBucket {
  int16_t entryPlusOne;  // 0: empty bucket
  uint32_t hash;
};
struct NameIndex {
  NameIndexBucket buckets[kNameIndexBuckets];
  uint32_t count;
};
void ClearNameIndex(NameIndex* index);
// False when the index is full (more than half the buckets).
bool AddToNameIndex(NameIndex* index, uint32_t hash, int16_t entry);

// Walks the entries added with this hash, in the order they were added.
struct NameIndexWalk {
  uint32_t position;
  uint32_t hash;
  uint32_t steps;
};
NameIndexWalk StartNameIndexWalk(uint32_t hash);
// The next entry with the walk's hash, or -1 at the end.
int32_t NextNameIndexEntry(const NameIndex* index, NameIndexWalk* walk);

// What tells that a file changed: its last write time and size as listed.
struct FileStamp {
  uint32_t writeLow, writeHigh;
  uint32_t sizeLow, sizeHigh;
};
bool SameStamp(const FileStamp& a, const FileStamp& b);

constexpr int32_t kRememberedFileCapacity = 1000;

struct RememberedFile {
  char name[kListedNameCapacity];  // empty: free entry
  FileStamp stamp;
  uint8_t unreadable;  // the reader could not open it when it was read
  uint8_t seen;        // listed by the current pass
};

struct FileMemory {
  RememberedFile files[kRememberedFileCapacity];
  int32_t count;  // one past the highest entry in use
  NameIndex index;
  bool indexStale;  // rebuilt at the next lookup
};

void ForgetAllFiles(FileMemory* memory);
// Index of the entry whose name equals `name` (A-Z folded), or -1.
int32_t FindRememberedFile(FileMemory* memory, const char* name);
// Stores or updates the entry of `name`. False when the table is full or the
// name does not fit; the file is then simply not remembered.
bool RememberFile(FileMemory* memory, const char* name, const FileStamp& stamp, bool unreadable);
void ForgetFile(FileMemory* memory, int32_t entry);
// A listing pass: clear the marks, mark every listed entry, then forget the
// entries whose files were not listed.
void ClearSeenMarks(FileMemory* memory);
void ForgetUnseenFiles(FileMemory* memory);

}  // namespace zeb
