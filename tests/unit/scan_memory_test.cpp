// The folder scan's bookkeeping: the folded-name index and the memory of
// files that were read and not taken.
#include "config/scan_memory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zeb {
namespace {

// Collects the entries a walk yields for one hash. A negative result ends the walk, so stored
// entry numbers have to be zero or more. The position is kept in the local walk, not in the const
// index.
std::vector<int32_t> Walk(const NameIndex& index, uint32_t hash) {
  std::vector<int32_t> entries;
  NameIndexWalk walk = StartNameIndexWalk(hash);
  for (int32_t e = NextNameIndexEntry(&index, &walk); e >= 0; e = NextNameIndexEntry(&index, &walk)) {
    entries.push_back(e);
  }
  return entries;
}

TEST(ScanMemory, NamesHashAlikeInAnyLetterCase) {
  EXPECT_EQ(FoldedNameHash("007_Infernus.ini"), FoldedNameHash("007_INFERNUS.INI"));
  EXPECT_NE(FoldedNameHash("007_Infernus.ini"), FoldedNameHash("008_Infernus.ini"));
  // Only A-Z fold: other bytes keep their identity.
  EXPECT_NE(FoldedNameHash("\xC4.ini"), FoldedNameHash("\xE4.ini"));
}

TEST(ScanMemory, NameIndexWalksEntriesOfAHashInInsertionOrder) {
  auto index = std::make_unique<NameIndex>();
  *index = NameIndex{};  // all zero: empty
  // A zeroed index has to read as empty before ClearNameIndex has run on it.
  EXPECT_TRUE(Walk(*index, 7).empty());

  ClearNameIndex(index.get());
  // Entries 3 and 9 share a hash; 5 has another hash landing in the same bucket.
  ASSERT_TRUE(AddToNameIndex(index.get(), 7, 3));
  // Adding the bucket count leaves the bucket as it was but changes the hash, so the walk must
  // compare whole hashes: hash 7 yields 3 and 9 and skips the 5 added between them.
  ASSERT_TRUE(AddToNameIndex(index.get(), 7 + kNameIndexBuckets, 5));
  ASSERT_TRUE(AddToNameIndex(index.get(), 7, 9));
  EXPECT_EQ(Walk(*index, 7), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(Walk(*index, 7 + kNameIndexBuckets), (std::vector<int32_t>{5}));
  // Hash 8 belongs to the bucket next to the three entries just added, yet none was added under
  // it, so its walk must find nothing.
  EXPECT_TRUE(Walk(*index, 8).empty());
  // The last bucket wraps around to the first.
  ASSERT_TRUE(AddToNameIndex(index.get(), kNameIndexBuckets - 1, 11));
  ASSERT_TRUE(AddToNameIndex(index.get(), kNameIndexBuckets - 1, 12));
  EXPECT_EQ(Walk(*index, kNameIndexBuckets - 1), (std::vector<int32_t>{11, 12}));
  // A negative entry is refused because a walk could not tell it from its own end mark.
  EXPECT_FALSE(AddToNameIndex(index.get(), 1, -1));

  ClearNameIndex(index.get());
  // Giving every entry the same hash makes one long run, the hardest case for adding and walking.
  for (uint32_t i = 0; i < kNameIndexBuckets / 2; ++i) ASSERT_TRUE(AddToNameIndex(index.get(), 42, int16_t(i)));
  EXPECT_FALSE(AddToNameIndex(index.get(), 42, 0)) << "at most half the buckets";
  // The refused add must not have left an entry behind.
  EXPECT_EQ(Walk(*index, 42).size(), kNameIndexBuckets / 2);
}

// Builds a stamp from the two parts the tests vary; the other two stay fixed, so a mismatch
// between stamps comes from the write or size argument.
FileStamp Stamp(uint32_t write, uint32_t size) { return FileStamp{write, 1, size, 0}; }

TEST(ScanMemory, RemembersFilesByFoldedNameWithTheirStamps) {
  auto memory = std::make_unique<FileMemory>();
  ForgetAllFiles(memory.get());
  EXPECT_EQ(FindRememberedFile(memory.get(), "bad.ini"), -1);

  ASSERT_TRUE(RememberFile(memory.get(), "bad.ini", Stamp(10, 5), false));
  ASSERT_TRUE(RememberFile(memory.get(), "locked.ini", Stamp(11, 6), true));
  int32_t bad = FindRememberedFile(memory.get(), "BAD.INI");
  ASSERT_GE(bad, 0);
  EXPECT_TRUE(SameStamp(memory->files[bad].stamp, Stamp(10, 5)));
  // A difference in either part is enough: here the size is 6 instead of 5, below the write part
  // is 12 instead of 10.
  EXPECT_FALSE(SameStamp(memory->files[bad].stamp, Stamp(10, 6)));
  EXPECT_FALSE(SameStamp(memory->files[bad].stamp, Stamp(12, 5)));
  int32_t locked = FindRememberedFile(memory.get(), "locked.ini");
  ASSERT_GE(locked, 0);
  EXPECT_EQ(memory->files[locked].unreadable, 1);

  // A changed file read again and rejected again: the same entry, new stamp.
  ASSERT_TRUE(RememberFile(memory.get(), "Bad.ini", Stamp(20, 5), false));
  // An update under another letter case keeps the entry's index, so the index found earlier still
  // works and the count stays at 2.
  EXPECT_EQ(FindRememberedFile(memory.get(), "bad.ini"), bad);
  EXPECT_TRUE(SameStamp(memory->files[bad].stamp, Stamp(20, 5)));
  EXPECT_EQ(memory->count, 2);

  // Forgetting leaves a hole that the next file reuses; lookups still work.
  ForgetFile(memory.get(), bad);
  EXPECT_EQ(FindRememberedFile(memory.get(), "bad.ini"), -1);
  // Forgetting one file must not shift the others, or indexes already held would point at the
  // wrong file.
  EXPECT_EQ(FindRememberedFile(memory.get(), "locked.ini"), locked);
  ASSERT_TRUE(RememberFile(memory.get(), "other.ini", Stamp(1, 1), false));
  EXPECT_EQ(FindRememberedFile(memory.get(), "other.ini"), bad);
  // -1 is what a failed lookup returns, so it may be passed on unchecked. 999 names an entry that
  // no file occupies here.
  ForgetFile(memory.get(), -1);  // nothing
  ForgetFile(memory.get(), 999);
}

TEST(ScanMemory, ForgetsFilesThatAListingNoLongerShows) {
  auto memory = std::make_unique<FileMemory>();
  ForgetAllFiles(memory.get());
  for (const char* name : {"a.ini", "b.ini", "c.ini", "d.ini"}) RememberFile(memory.get(), name, Stamp(1, 1), false);
  ClearSeenMarks(memory.get());
  // The lookup result is used as an index without a check, which works because these names were
  // remembered just above; a miss would give -1.
  memory->files[FindRememberedFile(memory.get(), "b.ini")].seen = 1;
  memory->files[FindRememberedFile(memory.get(), "d.ini")].seen = 1;
  // Sweeps out a and c, which lie between kept entries, in one call. The order matters: clear the
  // marks, mark what the listing shows, then forget the rest.
  ForgetUnseenFiles(memory.get());
  EXPECT_EQ(FindRememberedFile(memory.get(), "a.ini"), -1);
  EXPECT_GE(FindRememberedFile(memory.get(), "b.ini"), 0);
  EXPECT_EQ(FindRememberedFile(memory.get(), "c.ini"), -1);
  EXPECT_GE(FindRememberedFile(memory.get(), "d.ini"), 0);

  // Clearing without marking anything stands for a listing that shows no files, so the sweep must
  // empty the memory.
  ClearSeenMarks(memory.get());
  ForgetUnseenFiles(memory.get());
  EXPECT_EQ(memory->count, 0);
  EXPECT_EQ(FindRememberedFile(memory.get(), "d.ini"), -1);
}

TEST(ScanMemory, FullMemoryAndOverlongNamesAreNotRemembered) {
  auto memory = std::make_unique<FileMemory>();
  ForgetAllFiles(memory.get());
  for (int32_t i = 0; i < kRememberedFileCapacity; ++i) {
    ASSERT_TRUE(RememberFile(memory.get(), (std::to_string(i) + ".ini").c_str(), Stamp(i, i), false));
  }
  EXPECT_FALSE(RememberFile(memory.get(), "one-more.ini", Stamp(1, 1), false));
  // "999.INI" matches the remembered "999.ini" by folded name, so the full memory takes the new
  // stamp in the existing entry.
  EXPECT_TRUE(RememberFile(memory.get(), "999.INI", Stamp(5, 5), false)) << "an update needs no room";
  // Samples entries 0, 97, 194 and so on. A freshly cleared memory hands out indexes in the order
  // of adding, so file i sits at entry i.
  for (int32_t i = 0; i < kRememberedFileCapacity; i += 97) {
    EXPECT_EQ(FindRememberedFile(memory.get(), (std::to_string(i) + ".ini").c_str()), i);
  }

  ForgetAllFiles(memory.get());
  // The capacity includes the terminator, so the longest name has one character less. A longer
  // name is refused, not cut, since a cut name could stand for another file.
  const std::string longest(kListedNameCapacity - 1, 'n');
  EXPECT_TRUE(RememberFile(memory.get(), longest.c_str(), Stamp(1, 1), false));
  EXPECT_GE(FindRememberedFile(memory.get(), longest.c_str()), 0);
  EXPECT_FALSE(RememberFile(memory.get(), (longest + "n").c_str(), Stamp(1, 1), false));
  EXPECT_FALSE(RememberFile(memory.get(), "", Stamp(1, 1), false));
}

}  // namespace
}  // namespace zeb
