// The in-memory profile reader against the system's profile-string reader
// under Wine: every fixture car file, the hand-written rule table and a
// seeded corpus of generated and mutated files, each read key by key through
// both, compared byte for byte (result count, text, and the bytes of the
// caller's buffer the reader leaves alone). Then the module's file image:
// files of exactly its size and one byte more, locked files, files that grow
// while read, read errors.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "core/ini_file_image.h"
#include "core/ini_image.h"
#include "game/system.h"
#include "ini_corpus.h"
#include "ini_image_cases.h"
#include "scan_fixtures.h"
#include "scan_support.h"
#include "scenario.h"

namespace scenario {
namespace {

using inicorpus::Corpus;
using inicorpus::FixtureFiles;
using inicorpus::ParserQueries;
using inicorpus::Query;
using inicorpus::WithSmallBuffers;

// Buffers start filled with this byte, so a reader that clears or pads past its terminator shows
// up in the comparison. The guard bytes lie beyond the size a reader is told, where an overrun
// would change them.
constexpr uint8_t kUntouched = 0xAB;
constexpr uint32_t kGuard = 8;

// A short folder of its own under the system's temporary folder, removed at
// the end.
class TempRoot {
 public:
  TempRoot() {
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) ADD_FAILURE() << "no temporary folder";
    // The temporary path ends in a backslash, so the name is appended directly. The process id
    // keeps parallel runs apart, but two roots alive in one process would share the folder, and
    // the second would delete the first one's files.
    path_ = std::string(temp) + "zi" + std::to_string(GetCurrentProcessId());
    sim::RemoveTree(path_);
    if (!CreateDirectoryA(path_.c_str(), nullptr)) ADD_FAILURE() << "cannot create " << path_;
  }
  ~TempRoot() { sim::RemoveTree(path_); }
  // A new file name each time: the system reader keeps parsed files by name
  // and time stamp, and two contents written within one tick of the clock
  // would otherwise meet the first one's parse.
  std::string Put(const std::string& bytes) {
    std::string file = path_ + "\\f" + std::to_string(++count_) + ".ini";
    scanfiles::WriteFile(file, bytes);
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int count_ = 0;
};

struct Answer {
  bool answered;
  uint32_t count;
  std::vector<uint8_t> buffer;
};

Answer SystemAnswer(const std::string& file, const Query& q) {
  Answer a{true, 0, std::vector<uint8_t>(q.size + kGuard, kUntouched)};
  // Section and key are never null here; a null would ask for a list of names instead. A value
  // that is too long is cut and size - 1 returned: 411 read into 2 bytes gives "4" and a count of
  // 1.
  a.count = GetPrivateProfileStringA(q.section.c_str(), q.key.c_str(), q.fallback.c_str(),
                                     reinterpret_cast<char*>(a.buffer.data()), q.size, file.c_str());
  return a;
}

Answer ImageAnswer(const std::string& bytes, const Query& q) {
  Answer a{false, 0, std::vector<uint8_t>(q.size + kGuard, kUntouched)};
  a.answered = zeb::ReadProfileImage(bytes.data(), static_cast<uint32_t>(bytes.size()), q.section.c_str(),
                                     q.key.c_str(), q.fallback.c_str(), reinterpret_cast<char*>(a.buffer.data()),
                                     q.size, &a.count);
  return a;
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // The backslash is escaped too, so a literal \x41 typed in a file cannot be confused with an
    // escaped byte. A tab becomes \x09 and an untouched byte \xAB.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}
std::string Escaped(const std::vector<uint8_t>& bytes) { return Escaped(std::string(bytes.begin(), bytes.end())); }

bool IsAsciiWithoutNul(const std::string& bytes) {
  for (unsigned char c : bytes) {
    if (c == 0 || c >= 0x80) return false;
  }
  return true;
}

// Reads every query of a file through both readers and keeps the first few
// differences; counts the reads the image left to the system reader.
class Differential {
 public:
  explicit Differential(TempRoot* root) : root_(root) {}

  void Check(const std::string& origin, const std::string& bytes, const std::vector<Query>& queries) {
    std::string file = root_->Put(bytes);
    bool plain = IsAsciiWithoutNul(bytes);
    for (const Query& q : queries) {
      Answer image = ImageAnswer(bytes, q);
      ++reads_;
      if (!image.answered) {
        ++unsure_;
        // A plain ASCII file never needs the system reader.
        if (plain) Note(origin, bytes, q, "the image gave no answer for an ASCII file");
        continue;
      }
      Answer system = SystemAnswer(file, q);
      // Comparing whole buffers covers the text, the terminator, the untouched tail and the guard
      // in one step.
      if (system.count != image.count || system.buffer != image.buffer) {
        Note(origin, bytes, q,
             "system " + std::to_string(system.count) + " \"" + Escaped(system.buffer) + "\", image " +
                 std::to_string(image.count) + " \"" + Escaped(image.buffer) + "\"");
      }
    }
    DeleteFileA(file.c_str());
  }

  void Report() {
    // Check only collects differences, so a test that leaves out this call passes whatever was
    // found.
    EXPECT_EQ(differences_, 0) << notes_;
    printf("  %d reads compared, %d left to the system reader\n", reads_, unsure_);
  }

 private:
  void Note(const std::string& origin, const std::string& bytes, const Query& q, const std::string& what) {
    // Every difference is counted, but only the first 12 are described, since each note carries
    // the whole file. That dump lets a case be repeated without the corpus.
    if (++differences_ > 12) return;
    notes_ += origin + ": [" + Escaped(q.section) + "] " + Escaped(q.key) + " size " + std::to_string(q.size) +
              " fallback \"" + Escaped(q.fallback) + "\": " + what + "\n  file: " + Escaped(bytes) + "\n";
  }

  TempRoot* root_;
  int reads_ = 0, unsure_ = 0, differences_ = 0;
  std::string notes_;
};

TEST(ProfileReader, HandTableIsTheSystemReadersAnswer) {
  TempRoot root;
  for (const inicases::Case& c : inicases::AnsweredCases()) {
    std::string file = root.Put(c.file);
    Query q{c.section, c.key, c.fallback, c.size};
    Answer system = SystemAnswer(file, q);
    // Builds the full buffer a correct read leaves. For "411" in 5 bytes that is three digits, one
    // NUL and one 0xAB, then eight guard bytes of 0xAB. The expected text must be shorter than the
    // size for the terminator to fit.
    std::vector<uint8_t> expected(c.size + kGuard, kUntouched);
    for (size_t i = 0; i < c.expected.size(); ++i) expected[i] = static_cast<uint8_t>(c.expected[i]);
    expected[c.expected.size()] = 0;
    EXPECT_EQ(system.count, c.expected.size()) << c.name;
    EXPECT_EQ(Escaped(system.buffer), Escaped(expected)) << c.name;
  }
}

TEST(ProfileReader, HandTableAndFixturesReadAlike) {
  TempRoot root;
  Differential differential(&root);
  for (const inicases::Case& c : inicases::AnsweredCases()) {
    // 30 parser queries at six sizes make 180, and the case's own query makes 181. The parser's
    // keys are asked even where the case is about another key.
    std::vector<Query> queries = WithSmallBuffers(ParserQueries(2), {1, 2, 5, 13, 14});
    queries.push_back({c.section, c.key, c.fallback, c.size});
    differential.Check(c.name, c.file, queries);
  }
  for (const auto& file : FixtureFiles()) {
    differential.Check(file.first, file.second, WithSmallBuffers(ParserQueries(), {1, 2, 3, 4, 8, 13, 14}));
  }
  differential.Report();
}

TEST(ProfileReader, SeededCorpusReadsAlike) {
  TempRoot root;
  Differential differential(&root);
  Corpus corpus(20261216);
  std::vector<std::pair<std::string, std::string>> fixtures = FixtureFiles();
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) {
    std::string text;
    std::string origin;
    // Even numbers are generated files. Of the 1500 odd ones, those divisible by three (3, 9, 15
    // and on, 500 in all) mutate a freshly generated text and the other 1000 mutate a fixture.
    if (i % 2 == 0) {
      text = corpus.Generated();
      origin = "generated " + std::to_string(i);
    } else {
      const auto& base = corpus.Pick(fixtures);
      text = corpus.Mutated(i % 3 == 0 ? corpus.Generated() : base.second);
      origin = "mutated " + std::to_string(i) + " of " + base.first;
    }
    differential.Check(origin, text, corpus.Queries());
  }
  differential.Report();
}

// ---- The module's file image -------------------------------------------------------------------

zeb::SystemFunctions gRealSystem;
// These are globals because the replacement read is a plain function pointer and has no other way
// to receive test data. The path and the growth must be set before GrowingRead is called.
std::string gGrowingPath;
std::string gGrowth;
int gReadCalls = 0;

// The first read of the file is followed by an append from another program.
int32_t ZEB_WINAPI GrowingRead(zeb::SysHandle file, void* buffer, uint32_t size, uint32_t* read, void* overlapped) {
  // The real read comes first, so the loader's first result holds no appended bytes and it must
  // read on to find them.
  int32_t ok = gRealSystem.ReadFile(file, buffer, size, read, overlapped);
  if (++gReadCalls == 1) {
    // This open succeeds only if the loader's own handle shares writing. With append access alone,
    // the data goes to the end of the file.
    HANDLE other = CreateFileA(gGrowingPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (other == INVALID_HANDLE_VALUE ||
        !::WriteFile(other, gGrowth.data(), static_cast<DWORD>(gGrowth.size()), &written, nullptr)) {
      ADD_FAILURE() << "cannot append to " << gGrowingPath;
    }
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  }
  return ok;
}

int32_t ZEB_WINAPI FailingRead(zeb::SysHandle, void*, uint32_t, uint32_t* read, void*) {
  *read = 0;
  SetLastError(ERROR_READ_FAULT);
  return 0;
}

class FileImage : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool bound = zeb::BindSystemFunctions();
    ASSERT_TRUE(bound);
    // The whole table is saved so that TearDown can undo any pointer a test replaced, even when an
    // assertion ended the test early.
    gRealSystem = zeb::gSystem;
    gReadCalls = 0;
  }
  void TearDown() override {
    zeb::gSystem = gRealSystem;
    // The image is module-wide state, so dropping it keeps one test's file from reaching the next.
    // This runs before root_ removes the folder.
    zeb::DropIniFileImage();
  }

  // Every parser key of the file answered from its image, as the system
  // reader answers it now.
  void ExpectImageReadsLikeTheSystem(const std::string& path) {
    // The image for this path must be loaded already. ReadIniFileImage reports no count, so only
    // the buffers are compared. The fatal assertion below ends just this helper, not the calling
    // test.
    for (const Query& q : WithSmallBuffers(ParserQueries(2), {2, 13})) {
      Answer system = SystemAnswer(path, q);
      std::vector<uint8_t> buffer(q.size + kGuard, kUntouched);
      ASSERT_TRUE(zeb::ReadIniFileImage(path.c_str(), q.section.c_str(), q.key.c_str(), q.fallback.c_str(),
                                        reinterpret_cast<char*>(buffer.data()), q.size))
          << q.section << " " << q.key;
      EXPECT_EQ(Escaped(buffer), Escaped(system.buffer)) << q.section << " " << q.key << " size " << q.size;
    }
  }

  TempRoot root_;
};

std::string PaddedTo(const std::string& head, const std::string& tail, size_t size) {
  // Head and tail together must not be longer than size, or the unsigned subtraction wraps to a
  // huge count. With 60 and 12 bytes and a size of 100, 28 letters are added.
  return head + std::string(size - head.size() - tail.size(), 'p') + tail;
}

TEST_F(FileImage, HoldsFilesUpToItsSizeAndLeavesLargerOnesToTheSystem) {
  // The last key sits in the image's last bytes.
  const std::string head = scanfiles::Car("411", "[TUNING]\r\n;");
  const std::string tail = "\r\nNeon=1,2,3";
  std::string exact = root_.Put(PaddedTo(head, tail, zeb::kIniImageCapacity));
  ASSERT_TRUE(zeb::LoadIniFileImage(exact.c_str()));
  ExpectImageReadsLikeTheSystem(exact);

  std::string over = root_.Put(PaddedTo(head, tail, zeb::kIniImageCapacity + 1));
  EXPECT_FALSE(zeb::LoadIniFileImage(over.c_str()));
  char out[128];
  EXPECT_FALSE(zeb::ReadIniFileImage(over.c_str(), "TUNING", "Neon", "", out, sizeof out));
  EXPECT_FALSE(zeb::ReadIniFileImage(exact.c_str(), "TUNING", "Neon", "", out, sizeof out))
      << "the image before is gone";
}

TEST_F(FileImage, AnswersOnlyForItsOwnPath) {
  std::string a = root_.Put(scanfiles::Car("411"));
  std::string b = root_.Put(scanfiles::Car("560"));
  ASSERT_TRUE(zeb::LoadIniFileImage(a.c_str()));
  char out[128];
  // Asking for another path fails but keeps the image, as the next read of the first file shows.
  EXPECT_FALSE(zeb::ReadIniFileImage(b.c_str(), "VEHICLE", "Model", "", out, sizeof out));
  ASSERT_TRUE(zeb::ReadIniFileImage(a.c_str(), "VEHICLE", "Model", "", out, sizeof out));
  EXPECT_STREQ(out, "411");
  zeb::DropIniFileImage();
  EXPECT_FALSE(zeb::ReadIniFileImage(a.c_str(), "VEHICLE", "Model", "", out, sizeof out));
  {
    // The scope loads the file on entry and drops it at the closing brace, so the check after the
    // block finds nothing.
    zeb::IniFileImageScope scope(b.c_str());
    EXPECT_TRUE(zeb::HasIniFileImage(b.c_str()));
  }
  EXPECT_FALSE(zeb::HasIniFileImage(b.c_str()));
}

TEST_F(FileImage, FilesItCannotTakeAreLeftToTheSystem) {
  struct Odd {
    const char* name;
    std::string text;
  };
  // The texts with NULs need explicit lengths. For the UTF-16 one, two mark bytes and five
  // two-byte characters make 12.
  const Odd odd[] = {
      {"utf8 mark", "\xEF\xBB\xBF" + scanfiles::Car("411")},
      {"utf16 mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12)},
      {"nul", scanfiles::Car("411") + std::string(1, '\0')},
  };
  for (const Odd& file : odd) {
    std::string path = root_.Put(file.text);
    EXPECT_FALSE(zeb::LoadIniFileImage(path.c_str())) << file.name;
  }
  EXPECT_FALSE(zeb::LoadIniFileImage((root_.path() + "\\absent.ini").c_str()));
  EXPECT_FALSE(zeb::LoadIniFileImage(root_.path().c_str())) << "a folder";
  EXPECT_FALSE(zeb::LoadIniFileImage(""));
  EXPECT_FALSE(zeb::LoadIniFileImage(nullptr));

  // A read error.
  std::string path = root_.Put(scanfiles::Car("411"));
  zeb::gSystem.ReadFile = &FailingRead;
  EXPECT_FALSE(zeb::LoadIniFileImage(path.c_str()));
  zeb::gSystem.ReadFile = nullptr;
  EXPECT_FALSE(zeb::LoadIniFileImage(path.c_str())) << "no read function bound";
}

TEST_F(FileImage, LockedFileIsLeftToTheSystemReader) {
  std::string path = root_.Put(scanfiles::Car("411"));
  // A share mode of 0 makes later opens fail, even from this same process, until the handle is
  // closed.
  HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(zeb::LoadIniFileImage(path.c_str()));
  CloseHandle(lock);
  ASSERT_TRUE(zeb::LoadIniFileImage(path.c_str()));
  ExpectImageReadsLikeTheSystem(path);
}

TEST_F(FileImage, FileThatGrowsWhileReadIsTakenWhole) {
  gGrowingPath = root_.Put(scanfiles::Car("411", "[TUNING]\r\nNitro=1\r\n"));
  // The file ends inside [TUNING], so Neon joins that section and [TRAILER_1] starts after it. A
  // loader that stopped at the size it first saw would miss both.
  gGrowth = "Neon=1,2,3\r\n[TRAILER_1]\r\nTrailer=435\r\n";
  zeb::gSystem.ReadFile = &GrowingRead;
  ASSERT_TRUE(zeb::LoadIniFileImage(gGrowingPath.c_str()));
  EXPECT_GE(gReadCalls, 2);
  zeb::gSystem.ReadFile = gRealSystem.ReadFile;
  ExpectImageReadsLikeTheSystem(gGrowingPath);
  char out[128];
  ASSERT_TRUE(zeb::ReadIniFileImage(gGrowingPath.c_str(), "TRAILER_1", "Trailer", "", out, sizeof out));
  EXPECT_STREQ(out, "435");

  // Growing past the image's size while read: the system reader takes it.
  gReadCalls = 0;
  gGrowingPath = root_.Put(scanfiles::Car("411"));
  // The growth alone is one byte more than the capacity, so the file ends up too large whatever it
  // held before. The counter was reset above so that the append happens again.
  gGrowth = ";" + std::string(zeb::kIniImageCapacity, 'g');
  zeb::gSystem.ReadFile = &GrowingRead;
  EXPECT_FALSE(zeb::LoadIniFileImage(gGrowingPath.c_str()));
}

TEST_F(FileImage, KeyItCannotAnswerHandsTheRestOfTheFileToTheSystem) {
  // The bytes after the semicolon are outside ASCII. Loading accepts them, and Enabled, which is
  // read first, is answered; the read of Nitro, whose line holds them, is not.
  std::string path = root_.Put(scanfiles::Car("411", "[TUNING]\r\nNitro=1\t; \xE6\xB0\xAE\r\nNeon=1,2,3\r\n"));
  ASSERT_TRUE(zeb::LoadIniFileImage(path.c_str()));
  char out[128];
  ASSERT_TRUE(zeb::ReadIniFileImage(path.c_str(), "SPAWN", "Enabled", "", out, sizeof out));
  EXPECT_STREQ(out, "1");
  EXPECT_FALSE(zeb::ReadIniFileImage(path.c_str(), "TUNING", "Nitro", "", out, sizeof out));
  EXPECT_FALSE(zeb::HasIniFileImage(path.c_str()));
  // Neon's own line is plain ASCII; it is refused because the Nitro read has already dropped the
  // image.
  EXPECT_FALSE(zeb::ReadIniFileImage(path.c_str(), "TUNING", "Neon", "", out, sizeof out));
}

}  // namespace
}  // namespace scenario
