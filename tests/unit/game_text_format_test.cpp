// The game's text file (table directory, MAIN key table sorted by hash, text
// block), the vehicle definition file and file-safe vehicle names. The text
// files here are made by a small writer of that format, with the team's own
// keys and texts.
#include "config/game_text_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zeb {
namespace {

// ---- A writer of the text file format ------------------------------------------------

void Put32(std::vector<uint8_t>* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Set32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
void PutName(std::vector<uint8_t>* bytes, const char* name, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes->push_back(static_cast<uint8_t>(name[i]));
}

// A bitwise CRC-32 as the format defines its key hash, written out here
// independently of the module: reflected 0xEDB88320, start ~0, no final
// inversion, key folded to upper case.
uint32_t ReferenceHash(const std::string& key) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : key) {
    uint8_t c = static_cast<uint8_t>(ch);
    if (c >= 'a' && c <= 'z') c -= 32;
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = ((crc ^ (c >> bit)) & 1u) != 0;
      crc = (crc >> 1) ^ (low ? 0xEDB88320u : 0u);
    }
  }
  return crc;
}

struct TextFile {
  std::vector<uint8_t> bytes;
  size_t mainOffsetField = 0;  // where the MAIN entry's offset is stored
  size_t keyTable = 0;         // offset of "TKEY"
  size_t dataBlock = 0;        // offset of "TDAT"
};

// A file with a table directory of `tables` (MAIN among them) and the MAIN
// table holding `entries` (key, text) sorted by hash unless told otherwise.
TextFile MakeTextFile(std::vector<std::pair<std::string, std::string>> entries,
                      const std::vector<std::string>& tables = {"MAIN", "INTRO", "MISC"}, bool sortByHash = true) {
  TextFile file;
  std::vector<uint8_t>& b = file.bytes;
  Put32(&b, 0x00080004);  // not examined
  PutName(&b, "TABL", 4);
  Put32(&b, static_cast<uint32_t>(12 * tables.size()));
  std::vector<size_t> offsetFields;
  for (const std::string& table : tables) {
    char name[8] = {};
    std::memcpy(name, table.data(), std::min<size_t>(8, table.size()));
    PutName(&b, name, 8);
    offsetFields.push_back(b.size());
    if (table == "MAIN") file.mainOffsetField = b.size();
    Put32(&b, 0);
  }
  // Other tables first, then MAIN: the directory is read up to MAIN only.
  for (size_t t = 0; t < tables.size(); ++t) {
    if (tables[t] == "MAIN") continue;
    Set32(&b, offsetFields[t], static_cast<uint32_t>(b.size()));
    PutName(&b, "TKEY", 4);
    Put32(&b, 0);
  }
  if (sortByHash) {
    std::sort(entries.begin(), entries.end(),
              [](const auto& x, const auto& y) { return ReferenceHash(x.first) < ReferenceHash(y.first); });
  }
  file.keyTable = b.size();
  if (file.mainOffsetField) Set32(&b, file.mainOffsetField, static_cast<uint32_t>(b.size()));
  PutName(&b, "TKEY", 4);
  Put32(&b, static_cast<uint32_t>(8 * entries.size()));
  std::string data;
  for (const auto& entry : entries) {
    Put32(&b, static_cast<uint32_t>(data.size()));
    Put32(&b, ReferenceHash(entry.first));
    data += entry.second;
    data += '\0';
  }
  file.dataBlock = b.size();
  PutName(&b, "TDAT", 4);
  Put32(&b, static_cast<uint32_t>(data.size()));
  PutName(&b, data.data(), data.size());
  return file;
}

struct Reads {
  const std::vector<uint8_t>* bytes;
  std::vector<std::pair<uint32_t, uint32_t>> log;
};

bool ReadBuffer(void* context, uint32_t offset, void* out, uint32_t count) {
  Reads* reads = static_cast<Reads*>(context);
  reads->log.emplace_back(offset, count);
  if (static_cast<uint64_t>(offset) + count > reads->bytes->size()) return false;
  std::memcpy(out, reads->bytes->data() + offset, count);
  return true;
}

// The lookup's text, or "<none>".
std::string Find(const std::vector<uint8_t>& bytes, const char* key, uint32_t size = kGameTextCapacity,
                 Reads* reads = nullptr) {
  Reads local{&bytes, {}};
  if (!reads) reads = &local;
  reads->bytes = &bytes;
  const ByteSource source{ReadBuffer, reads};
  std::vector<char> out(size + 1, 'x');
  const bool found = FindGameText(source, key, out.data(), size);
  if (size > 0) {
    EXPECT_LT(std::strlen(out.data()), size);
  }
  if (!found) {
    if (size > 0) {
      EXPECT_STREQ(out.data(), "") << key;
    }
    return "<none>";
  }
  return out.data();
}

const std::vector<std::pair<std::string, std::string>> kSampleTexts = {
    {"VERO", "Verona Beach"},
    {"GAN", "Ganton"},
    {"INFERNU", "Infernus"},
    {"CHEETAH", "Cheetah"},
    {"AMMUN1", "Ammu-Nation"},
    {"LONG", std::string(200, 'L')},
    {"ODD", "\x01starts badly"},
    {"STOP", "Two\nlines"},
    {"EMPTY", ""},
    {"HIGH", "Caf\xc3\xa9 bar"},
};

TEST(GameText, KeyHash) {
  // CRC-32 of "12345678" is 0x9AE0DAAF; the format leaves out the final
  // inversion.
  EXPECT_EQ(TextKeyHash("12345678"), 0x9AE0DAAFu ^ 0xFFFFFFFFu);
  EXPECT_EQ(TextKeyHash("INFERNU"), ReferenceHash("INFERNU"));
  EXPECT_EQ(TextKeyHash("infernu"), TextKeyHash("INFERNU"));
  EXPECT_EQ(TextKeyHash("ABCDEFGHIJ"), TextKeyHash("ABCDEFGH"));  // keys are 8 characters at most
  EXPECT_EQ(TextKeyHash(""), 0xFFFFFFFFu);
}

TEST(GameText, FindsTexts) {
  const TextFile file = MakeTextFile(kSampleTexts);
  struct Case {
    const char* key;
    uint32_t size;
    std::string text;
  };
  const Case cases[] = {
      {"VERO", 128, "Verona Beach"},
      {"vero", 128, "Verona Beach"},  // a-z folded
      {"GAN", 128, "Ganton"},
      {"INFERNU", 128, "Infernus"},
      {"AMMUN1", 128, "Ammu-Nation"},
      {"LONG", 128, std::string(127, 'L')},  // read up to 127 bytes
      {"STOP", 128, "Two"},                  // the first non-printable character ends it
      {"HIGH", 128, "Caf"},
      {"ODD", 128, "<none>"},    // begins with a non-printable byte
      {"EMPTY", 128, "<none>"},
      {"NOPE", 128, "<none>"},
      {"", 128, "<none>"},
      {"VERO", 13, "Verona Beach"},  // exactly fits
      {"VERO", 12, "<none>"},        // would be cut: refused
      {"VERO", 2, "<none>"},
      {"VERO", 1, "<none>"},
      {"VERO", 0, "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(file.bytes, c.key, c.size), c.text) << c.key << " size " << c.size;
}

TEST(GameText, ReadsOnlyWhatItNeeds) {
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 5000; ++i) many.emplace_back("K" + std::to_string(i), "text " + std::to_string(i));
  const TextFile file = MakeTextFile(many);
  for (const char* key : {"K0", "K4999", "K2500", "K17"}) {
    Reads reads{&file.bytes, {}};
    EXPECT_EQ(Find(file.bytes, key, 128, &reads), std::string("text ") + (key + 1));
    // header, three directory entries at most, key header, at most 14 probes
    // of 5000 entries, data header, text.
    EXPECT_LE(reads.log.size(), 1u + 3u + 1u + 14u + 2u) << key;
  }
  // The largest key table the format allows: 131072 entries, 17 probes at most.
  std::vector<std::pair<std::string, std::string>> most;
  for (int i = 0; i < 131072; ++i) most.emplace_back("M" + std::to_string(i), "m");
  most.back().second = "last one";
  const TextFile largest = MakeTextFile(most, {"MAIN"});
  ASSERT_EQ(largest.dataBlock - largest.keyTable, 8u + 1048576u);
  const std::pair<const char*, const char*> probes[] = {{"M131071", "last one"}, {"M0", "m"}, {"NOPE", "<none>"}};
  for (const auto& probe : probes) {
    Reads reads{&largest.bytes, {}};
    EXPECT_EQ(Find(largest.bytes, probe.first, 128, &reads), probe.second);
    EXPECT_LE(reads.log.size(), 1u + 1u + 1u + 18u + 2u) << probe.first;
  }

  // A hash that is not in the table: no read of the data block.
  Reads reads{&file.bytes, {}};
  EXPECT_EQ(Find(file.bytes, "MISSING", 128, &reads), "<none>");
  for (const auto& read : reads.log) EXPECT_LT(read.first, file.dataBlock);
}

// Damaged files: every lookup ends, reads nothing outside the file and finds
// nothing it should not.
TEST(GameText, DamagedFiles) {
  const TextFile good = MakeTextFile(kSampleTexts);
  ASSERT_EQ(Find(good.bytes, "VERO"), "Verona Beach");
  struct Case {
    const char* what;
    void (*spoil)(TextFile*);
  };
  const Case cases[] = {
      {"no TABL tag", [](TextFile* f) { f->bytes[4] = 'X'; }},
      {"directory size 0", [](TextFile* f) { Set32(&f->bytes, 8, 0); }},
      {"directory size below one entry", [](TextFile* f) { Set32(&f->bytes, 8, 11); }},
      {"directory size above 65536", [](TextFile* f) { Set32(&f->bytes, 8, 65544); }},
      {"directory beyond the file", [](TextFile* f) { Set32(&f->bytes, 8, 65532); f->bytes[12] = 'X'; }},
      {"MAIN offset 0", [](TextFile* f) { Set32(&f->bytes, f->mainOffsetField, 0); }},
      {"MAIN offset beyond the file", [](TextFile* f) { Set32(&f->bytes, f->mainOffsetField, 0xFFFFFFF8u); }},
      {"MAIN offset at the end", [](TextFile* f) { Set32(&f->bytes, f->mainOffsetField, f->bytes.size()); }},
      {"MAIN name not padded with zeros",
       [](TextFile* f) { f->bytes[f->mainOffsetField - 4] = 'X'; }},
      {"no TKEY tag", [](TextFile* f) { f->bytes[f->keyTable] = 'X'; }},
      {"key table size 0", [](TextFile* f) { Set32(&f->bytes, f->keyTable + 4, 0); }},
      {"key table size not a multiple of 8", [](TextFile* f) { Set32(&f->bytes, f->keyTable + 4, 12); }},
      {"key table size above 1 MiB", [](TextFile* f) { Set32(&f->bytes, f->keyTable + 4, 1048584); }},
      {"key table beyond the file", [](TextFile* f) { Set32(&f->bytes, f->keyTable + 4, 1048576); }},
      {"no TDAT tag", [](TextFile* f) { f->bytes[f->dataBlock] = 'X'; }},
      {"data size 0", [](TextFile* f) { Set32(&f->bytes, f->dataBlock + 4, 0); }},
      {"data offsets beyond the data size",
       [](TextFile* f) {
         for (size_t at = f->keyTable + 8; at < f->dataBlock; at += 8) Set32(&f->bytes, at, 0xFFFFFF00u);
       }},
      {"data size beyond the file", [](TextFile* f) { Set32(&f->bytes, f->dataBlock + 4, 0xFFFFFFFFu); }},
      {"truncated inside the key table", [](TextFile* f) { f->bytes.resize(f->keyTable + 20); }},
      {"truncated inside the texts", [](TextFile* f) { f->bytes.resize(f->dataBlock + 10); }},
      {"empty", [](TextFile* f) { f->bytes.clear(); }},
  };
  for (const Case& c : cases) {
    TextFile file = good;
    c.spoil(&file);
    const bool sizeOnly = std::string(c.what) == "data size beyond the file";
    for (const auto& entry : kSampleTexts) {
      const std::string found = Find(file.bytes, entry.first.c_str());
      if (sizeOnly && found != "<none>") {
        // A text whose 127-byte window lies inside the file is still read whole.
        EXPECT_EQ(found, Find(good.bytes, entry.first.c_str())) << c.what;
        continue;
      }
      EXPECT_EQ(found, "<none>") << c.what << " " << entry.first;
    }
  }
  // A data size beyond the file: a text whose 127-byte read leaves the file
  // is a short read.
  TextFile single = MakeTextFile({{"K", "abc"}});
  EXPECT_EQ(Find(single.bytes, "K"), "abc");
  Set32(&single.bytes, single.dataBlock + 4, 1000);
  EXPECT_EQ(Find(single.bytes, "K"), "<none>");

  // Every truncation of a good file.
  for (size_t length = 0; length < good.bytes.size(); ++length) {
    const std::vector<uint8_t> cut(good.bytes.begin(), good.bytes.begin() + length);
    const std::string found = Find(cut, "VERO");
    EXPECT_TRUE(found == "<none>" || found == "Verona Beach" || std::string("Verona Beach").rfind(found, 0) == 0)
        << length;
  }
}

// Edited and translated text files carry a directory of 1528 bytes for 127
// tables: the game reads size / 12 entries, rounded down, and so do we.
TEST(GameText, DirectoryOfPartEntriesIsReadRoundedDown) {
  std::vector<std::string> tables;
  for (int i = 0; i < 126; ++i) tables.push_back("T" + std::to_string(i));
  tables.push_back("MAIN");  // entry 127, the last whole one
  TextFile file = MakeTextFile(kSampleTexts, tables);
  ASSERT_EQ(Find(file.bytes, "VERO"), "Verona Beach");
  for (uint32_t size : {1525u, 1528u, 1535u}) {
    Set32(&file.bytes, 8, size);
    EXPECT_EQ(Find(file.bytes, "VERO"), "Verona Beach") << size;
  }
  // MAIN as entry 128 of a directory of 127 whole entries and 4 bytes: not read.
  tables.insert(tables.begin(), "FIRST");
  TextFile beyond = MakeTextFile(kSampleTexts, tables);
  Set32(&beyond.bytes, 8, 1528);
  Reads reads{&beyond.bytes, {}};
  EXPECT_EQ(Find(beyond.bytes, "VERO", kGameTextCapacity, &reads), "<none>");
  for (const auto& read : reads.log) EXPECT_LT(read.first, 12u + 1524u);
}

TEST(GameText, UnsortedHashesEnd) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 300; ++i) entries.emplace_back("U" + std::to_string(i), "u" + std::to_string(i));
  std::mt19937 random(7);
  std::shuffle(entries.begin(), entries.end(), random);
  const TextFile file = MakeTextFile(entries, {"MAIN"}, false);
  int found = 0;
  for (const auto& entry : entries) {
    Reads reads{&file.bytes, {}};
    const std::string text = Find(file.bytes, entry.first.c_str(), 128, &reads);
    if (text != "<none>") {
      EXPECT_EQ(text, entry.second);
      ++found;
    }
    EXPECT_LE(reads.log.size(), 1u + 1u + 1u + 10u + 2u);
  }
  EXPECT_LT(found, 300);
}

TEST(GameText, RandomBytes) {
  std::mt19937 random(20261216);
  for (int round = 0; round < 3000; ++round) {
    TextFile file = MakeTextFile(kSampleTexts);
    std::vector<uint8_t>& bytes = file.bytes;
    if (round % 3 == 0) {
      // Pure noise behind a valid tag.
      std::uniform_int_distribution<int> length(0, 400);
      bytes.resize(length(random));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      if (bytes.size() >= 8) std::memcpy(bytes.data() + 4, "TABL", 4);
    } else {
      // A good file with a few bytes changed.
      std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
      for (int i = 0; i < 1 + round % 5; ++i) bytes[at(random)] = static_cast<uint8_t>(random());
    }
    for (const char* key : {"VERO", "GAN", "LONG", "NOPE"}) {
      const std::string text = Find(bytes, key);
      for (char c : text) ASSERT_TRUE(c >= 0x20 && c <= 0x7E);
      ASSERT_LE(text.size(), 127u);
    }
  }
}

TEST(GameText, CopiesKeysFromGameMemory) {
  struct Case {
    const char raw[9];
    bool ok;
    const char* key;
  };
  const Case cases[] = {
      {"CHEETAH\0", true, "CHEETAH"},
      {"ABCDEFGH", true, "ABCDEFGH"},  // a full field has no terminator
      {"A\0BCDEFG", true, "A"},
      {"\0ABCDEFG", false, ""},
      {" ABCDEFG", false, ""},
  };
  for (const Case& c : cases) {
    char raw[8];
    std::memcpy(raw, c.raw, 8);
    char key[kTextKeyLength + 1] = "zzzzzzzz";
    EXPECT_EQ(CopyTextKey(raw, key), c.ok) << c.key;
    EXPECT_STREQ(key, c.key);
  }
  char key[kTextKeyLength + 1];
  EXPECT_FALSE(CopyTextKey(nullptr, key));
}

// ---- Vehicle definition file --------------------------------------------------------

std::string IdeName(const std::string& file, int32_t id, uint32_t size = 128, size_t block = kIdeBlockSize) {
  std::vector<char> out(size + 1, 'x');
  IdeScan scan;
  BeginIdeScan(&scan, id, out.data(), size);
  bool found = false;
  for (size_t at = 0; at < file.size() && !found; at += block) {
    found = FeedIdeScan(&scan, file.data() + at, static_cast<uint32_t>(std::min(block, file.size() - at)));
  }
  if (!found) found = FinishIdeScan(&scan);
  return found ? std::string(out.data()) : "<none>";
}

TEST(IdeFile, LineRules) {
  struct Case {
    std::string file;
    int32_t id;
    uint32_t size;
    std::string name;
  };
  const std::string name127(127, 'n');
  const Case cases[] = {
      {"411, infernus, infernus, car, INFERNUS, INFERNU, null, executive, 10, 0, 0, -1, 0.7, 0.7, -1\r\n", 411, 128,
       "infernus"},
      {"  \t411 , infernus,x\n", 411, 128, "infernus"},
      {"411,infernus,x\n", 411, 128, "infernus"},
      {"4110, wrong\n411, right\n", 411, 128, "right"},
      {"0411, zero\n", 411, 128, "zero"},
      {"411 infernus\n", 411, 128, "<none>"},  // no comma
      {"411,\n", 411, 128, "<none>"},
      {"411, #x\n", 411, 128, "<none>"},
      {"411, inf#x\n", 411, 128, "inf"},
      {"411, inf x\n", 411, 128, "inf"},
      {"411, inf\tx\n", 411, 128, "inf"},
      {std::string("411, in\0f\n", 10), 411, 128, "in"},
      {"# 411, comment\n  ; 411, no\ncars\n411, yes\n", 411, 128, "yes"},
      {"411, last line without end", 411, 128, "last"},
      {"411, lastname", 411, 128, "lastname"},
      {"411, first\n411, second\n", 411, 128, "first"},
      {"411, " + name127 + "\n", 411, 128, name127},
      {"411, " + name127 + "\n411, short\n", 411, 127, "short"},  // too long for the buffer: next line
      {"\r\r\n\n411, crs\r", 411, 128, "crs"},
      {"99999999999999999411, big\n411, ok\n", 411, 128, "ok"},
      {"2147483647, max\n", INT_MAX, 128, "max"},
      {"2147483648, over\n", INT_MIN, 128, "<none>"},
      {"411, a\n", -411, 128, "<none>"},
      {"", 411, 128, "<none>"},
      {"411", 411, 128, "<none>"},
      {"411, a\n", 411, 1, "<none>"},
      {"411, ab\n", 411, 2, "<none>"},
      {"411, a\n", 411, 2, "a"},
  };
  for (const Case& c : cases) {
    for (size_t block : {size_t{1}, size_t{3}, size_t{kIdeBlockSize}}) {
      EXPECT_EQ(IdeName(c.file, c.id, c.size, block), c.name) << '"' << c.file << "\" id " << c.id << " block "
                                                             << block;
    }
  }
}

TEST(IdeFile, LongLines) {
  const std::string huge(2 * 1024 * 1024, 'x');
  struct Case {
    std::string file;
    std::string name;
  };
  const Case cases[] = {
      {huge + "\n411, infernus\n", "infernus"},
      {"411, " + huge + "\n411, second\n", "second"},         // the name runs past the kept 511 characters
      {"411, first, " + huge + "\n", "first"},                // ends well inside them
      {std::string(500, ' ') + "411, infernus\n411, b\n", "b"},  // cut inside the name: not taken
      {std::string(490, ' ') + "411, infernus\n", "infernus"},   // 503 characters: whole
      {std::string(501, ' ') + "411, infer\n", "infer"},          // 511 characters: whole
      {std::string(502, ' ') + "411, infer\n", "<none>"},         // 512: the last letter is not kept
      {std::string(500, ' ') + "411, infer, x\n", "infer"},       // cut after the name's end
      {"411, " + huge, "<none>"},                                   // truncated file, last line too long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdeName(c.file, 411), c.name) << c.file.substr(0, 40);
    EXPECT_EQ(IdeName(c.file, 411, 128, 4096), c.name) << c.file.substr(0, 40);
  }
}

// ---- File-safe names -----------------------------------------------------------------------

TEST(VehicleFileName, NameRule) {
  struct Case {
    std::string text;
    std::string name;
  };
  const Case cases[] = {
      {"Infernus", "Infernus"},
      {"Hotring Racer", "Hotring_Racer"},
      {"Hotring Racer A", "Hotring_Racer_A"},
      {"  --BF Injection!! ", "BF_Injection"},
      {"Mr. Whoopee", "Mr_Whoopee"},
      {"a  - . \t b", "a_b"},
      {"Caf\xc3\xa9 Racer", "Caf_Racer"},
      {"\xc3\xa9t\xc3\xa9", "t"},
      {"", "<none>"},
      {" !?- ", "<none>"},
      {std::string(95, 'a'), std::string(95, 'a')},
      {std::string(95, 'a') + " ! ", std::string(95, 'a')},
      {std::string(96, 'a'), "<none>"},
      {std::string(94, 'a') + " b", "<none>"},  // 96 with the underscore
      {std::string(93, 'a') + " b", std::string(93, 'a') + "_b"},
  };
  for (const Case& c : cases) {
    char out[kVehicleFileNameCapacity] = "junk";
    const bool ok = MakeFileSafeName(c.text.c_str(), out);
    EXPECT_EQ(ok ? std::string(out) : "<none>", c.name) << c.text;
    if (!ok) {
      EXPECT_STREQ(out, "");
    }
  }
}

TEST(VehicleFileName, Fallbacks) {
  struct Case {
    int32_t id;
    const char* english;
    const char* game;
    const char* name;
  };
  const Case cases[] = {
      {411, "Infernus", "Other", "Infernus"},
      {411, nullptr, "Infernus (game)", "Infernus_game"},
      {411, "", "Game", "Game"},
      {411, "!!!", "Game", "Game"},
      {411, nullptr, nullptr, "ID411"},
      {411, "...", "\xd0\x98\xd0\xbd", "ID411"},
      {-5, nullptr, nullptr, "ID-5"},
      {INT_MIN, nullptr, nullptr, "ID-2147483648"},
  };
  for (const Case& c : cases) {
    char out[kVehicleFileNameCapacity];
    ChooseVehicleFileName(c.id, c.english, c.game, out);
    EXPECT_STREQ(out, c.name) << c.id;
  }
}

}  // namespace
}  // namespace zeb
