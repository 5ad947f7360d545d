/*
 * Remembers files by name with their stamp, and finds them again through a hash index that ignores
 * A-Z case. The entry table holds the truth and the index is derived from it: forgetting a file
 * only marks the index stale, and the next lookup rebuilds it. Storing a file looks it up first,
 * so the new entry goes into a current index. For a listing pass, clear the seen marks, store or
 * mark what is listed, then drop the rest.
 */
#include "config/scan_memory.h"

#include "base/text.h"

namespace zeb {

namespace {
constexpr uint32_t kBucketMask = kNameIndexBuckets - 1;
static_assert((kNameIndexBuckets & kBucketMask) == 0, "bucket count is a power of two");
static_assert(kRememberedFileCapacity <= static_cast<int32_t>(kNameIndexBuckets / 2), "the index holds every entry");

void RebuildIndex(FileMemory* memory) {
  ClearNameIndex(&memory->index);
  for (int32_t i = 0; i < memory->count; ++i) {
    if (memory->files[i].name[0] != '\0') {
      // Entry numbers stay fixed while free entries leave gaps, so i itself is indexed.
      AddToNameIndex(&memory->index, FoldedNameHash(memory->files[i].name), static_cast<int16_t>(i));
    }
  }
  memory->indexStale = false;
}
}  // namespace

uint32_t FoldedNameHash(const char* name) {
  // FNV-1a over the folded bytes; a null name hashes like an empty one.
  uint32_t hash = 2166136261u;
  if (!name) return hash;
  for (const char* p = name; *p != '\0'; ++p) {
    hash ^= static_cast<uint8_t>(FoldAscii(*p));
    hash *= 16777619u;
  }
  return hash;
}

void ClearNameIndex(NameIndex* index) {
  for (uint32_t i = 0; i < kNameIndexBuckets; ++i) {
    index->buckets[i].entryPlusOne = 0;
    index->buckets[i].hash = 0;
  }
  index->count = 0;
}

bool AddToNameIndex(NameIndex* index, uint32_t hash, int16_t entry) {
  // 0x7FFF is refused because entry + 1 would overflow int16_t. The half-full limit guarantees
  // that the probe below meets an empty bucket.
  if (entry < 0 || entry == 0x7FFF || index->count >= kNameIndexBuckets / 2) return false;
  // Linear probing with wrap-around: if bucket 2047 is taken, the next tried is 0.
  uint32_t position = hash & kBucketMask;
  while (index->buckets[position].entryPlusOne != 0) position = (position + 1) & kBucketMask;
  index->buckets[position].entryPlusOne = static_cast<int16_t>(entry + 1);
  index->buckets[position].hash = hash;
  ++index->count;
  return true;
}

NameIndexWalk StartNameIndexWalk(uint32_t hash) { return NameIndexWalk{hash & kBucketMask, hash, 0}; }

int32_t NextNameIndexEntry(const NameIndex* index, NameIndexWalk* walk) {
  while (walk->steps < kNameIndexBuckets) {
    const NameIndexBucket& bucket = index->buckets[walk->position];
    if (bucket.entryPlusOne == 0) return -1;
    // Step on before returning, so that the next call resumes after this bucket.
    walk->position = (walk->position + 1) & kBucketMask;
    ++walk->steps;
    // Hashes 5 and 2053 both start at bucket 5, so the full hash is compared.
    if (bucket.hash == walk->hash) return bucket.entryPlusOne - 1;
  }
  return -1;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.writeLow == b.writeLow && a.writeHigh == b.writeHigh && a.sizeLow == b.sizeLow && a.sizeHigh == b.sizeHigh;
}

void ForgetAllFiles(FileMemory* memory) {
  for (int32_t i = 0; i < kRememberedFileCapacity; ++i) {
    memory->files[i].name[0] = '\0';
    memory->files[i].seen = 0;
  }
  memory->count = 0;
  ClearNameIndex(&memory->index);
  memory->indexStale = false;
}

int32_t FindRememberedFile(FileMemory* memory, const char* name) {
  if (!name || name[0] == '\0') return -1;
  if (memory->indexStale) RebuildIndex(memory);
  uint32_t hash = FoldedNameHash(name);
  NameIndexWalk walk = StartNameIndexWalk(hash);
  for (int32_t entry = NextNameIndexEntry(&memory->index, &walk); entry >= 0;
       entry = NextNameIndexEntry(&memory->index, &walk)) {
    // Different names can share a hash; only the name decides.
    if (TextEqualsFolded(memory->files[entry].name, name)) return entry;
  }
  return -1;
}

bool RememberFile(FileMemory* memory, const char* name, const FileStamp& stamp, bool unreadable) {
  if (!name || name[0] == '\0' || TextLength(name) >= kListedNameCapacity) return false;
  int32_t entry = FindRememberedFile(memory, name);
  bool fresh = entry < 0;
  if (fresh) {
    // Reuse a freed entry before growing count.
    for (int32_t i = 0; i < memory->count; ++i) {
      if (memory->files[i].name[0] == '\0') {
        entry = i;
        break;
      }
    }
    if (entry < 0) {
      if (memory->count >= kRememberedFileCapacity) return false;
      entry = memory->count++;
    }
  }
  RememberedFile& file = memory->files[entry];
  CopyText(file.name, sizeof file.name, name);
  file.stamp = stamp;
  file.unreadable = unreadable ? 1 : 0;
  file.seen = 1;
  // An updated entry is already indexed, and its folded hash is unchanged.
  if (fresh && !memory->indexStale) {
    AddToNameIndex(&memory->index, FoldedNameHash(name), static_cast<int16_t>(entry));
  }
  return true;
}

void ForgetFile(FileMemory* memory, int32_t entry) {
  if (entry < 0 || entry >= memory->count || memory->files[entry].name[0] == '\0') return;
  memory->files[entry].name[0] = '\0';
  memory->files[entry].seen = 0;
  while (memory->count > 0 && memory->files[memory->count - 1].name[0] == '\0') --memory->count;
  // Emptying one bucket would cut the probe chains running through it, hence a full rebuild.
  memory->indexStale = true;
}

void ClearSeenMarks(FileMemory* memory) {
  for (int32_t i = 0; i < memory->count; ++i) memory->files[i].seen = 0;
}

void ForgetUnseenFiles(FileMemory* memory) {
  for (int32_t i = 0; i < memory->count; ++i) {
    // ForgetFile may lower count during this loop; it trims only nameless entries, so none is
    // missed.
    if (memory->files[i].name[0] != '\0' && !memory->files[i].seen) ForgetFile(memory, i);
  }
}

}  // namespace zeb
