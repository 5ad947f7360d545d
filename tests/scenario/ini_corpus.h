// INI files and key reads for the profile reader suites: the parser's keys,
// the project's fixture car files and a seeded corpus of generated and
// mutated files.
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "module/example_template.h"
#include "ini_image_cases.h"
#include "scan_fixtures.h"
#include "scan_support.h"

namespace inicorpus {

// Both readers receive these fields in this order. The size is in bytes and counts the terminating
// NUL, so 128 leaves room for 127 characters. Queries are built with positional braces, so
// swapping two string fields would still compile and ask the wrong question.
struct Query {
  std::string section, key, fallback;
  uint32_t size;
};

// Every key the parser reads, with its 128-byte buffer and the missing-key
// default.
inline std::vector<Query> ParserQueries(int trailers = 11) {
  const std::string& sentinel = inicases::Sentinel();
  std::vector<Query> queries = {{"SPAWN", "Enabled", sentinel, 128},  {"VEHICLE", "Model", sentinel, 128},
                                {"POSITION", "X", sentinel, 128},     {"POSITION", "Y", sentinel, 128},
                                {"POSITION", "Z", sentinel, 128},     {"POSITION", "Angle", sentinel, 128},
                                {"POSITION", "Interior", sentinel, 128}};
  for (const char* key : {"FrontBumper", "SideSkirt", "RearBumper", "Spoiler", "Exhaust", "Hood", "Roof", "Grill",
                          "Lights", "WheelType", "Paintjob", "Nitro", "Hydraulics", "Stereo", "Color", "Bomb",
                          "Neon"}) {
    queries.push_back({"TUNING", key, sentinel, 128});
  }
  // Seven single keys and seventeen tuning keys come first, then three per trailer: the default of
  // 11 trailers gives 57 queries, 2 trailers give 30.
  for (int n = 1; n <= trailers; ++n) {
    std::string section = "TRAILER_" + std::to_string(n);
    for (const char* key : {"Trailer", "Color", "Angle"}) queries.push_back({section, key, sentinel, 128});
  }
  return queries;
}

// The parser's keys again with buffers too small for their values.
inline std::vector<Query> WithSmallBuffers(const std::vector<Query>& queries, std::initializer_list<uint32_t> sizes) {
  // The full-size queries stay in front and one whole pass is added per size: 30 queries with five
  // sizes become 180.
  std::vector<Query> out = queries;
  for (uint32_t size : sizes) {
    for (Query q : queries) {
      q.size = size;
      out.push_back(q);
    }
  }
  return out;
}

// The car files of the other suites and the module's own example file in
// every language.
inline std::vector<std::pair<std::string, std::string>> FixtureFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const scanfiles::Fixture& fixture : scanfiles::Fixtures()) files.push_back({fixture.name, fixture.text});
  files.push_back(
      {"bench", scanfiles::Car("411", "[TUNING]\r\nColor=1,2,3,4\r\nNeon=-1,-1,-1\r\n[TRAILER_1]\r\nTrailer=\r\n")});
  files.push_back({"world", "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=1200.500\r\nY=-1500.500\r\nZ=13.300\r\n"
                            "Angle=90.000\r\nInterior=0\r\n\r\n[VEHICLE]\r\nModel=411\r\n"});
  for (int localization = 1; localization <= 5; ++localization) {
    // Static to keep 16 KB off the stack. Each round overwrites it, so the list has to take its
    // own string copy. A language that yields no text is left out without failing.
    static char text[16384];
    if (zeb::BuildExampleText(localization, text, sizeof text) > 0) {
      files.push_back({"example_" + std::to_string(localization), text});
    }
  }
  return files;
}

// Random choices come from one generator whose state moves on with each draw, so adding, removing
// or reordering a draw changes what is built after it. The standard fixes the output of mt19937
// but not how uniform_int_distribution maps it, so another standard library may build a different
// corpus from the same seed.
class Corpus {
 public:
  explicit Corpus(uint32_t seed) : random_(seed) {}

  // Gives 0 to count - 1. The count must be at least 1, since the distribution is undefined for an
  // empty range. Repeating an entry in the tables below gives it more weight.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Pick(static_cast<int>(items.size()))]; }

  std::string Blanks() {
    static const std::vector<std::string> blanks = {"", "", "", " ", "\t", "  \t", "\x1A", "\v", "\f", " \x1A "};
    return Pick(blanks);
  }
  std::string LineEnd() {
    static const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    return Pick(ends);
  }
  std::string Section() {
    // Besides the parser's names there are near misses: other letter case, a blank on either side,
    // a missing number, and TRAILER_1 next to TRAILER_10, which a prefix comparison would mix up.
    static const std::vector<std::string> names = {"SPAWN",    "POSITION", "VEHICLE",   "TUNING",    "TRAILER_1",
                                                    "TRAILER_2", "TRAILER_10", "TRAILER_11", "spawn",   "Tuning",
                                                    " TUNING",  "TUNING ",   "TRAILER_",  "",          "OTHER"};
    return Pick(names);
  }
  std::string Key() {
    static const std::vector<std::string> names = {"Enabled", "Model", "X",     "Y",       "Z",        "Angle",
                                                    "Interior", "Spoiler", "Nitro", "Color", "Bomb",     "Neon",
                                                    "Trailer", "enabled", "MODEL", "Colo",  "Colorx",   "Front Bumper",
                                                    "FrontBumper", ";Model", "#Bomb", "[Neon", ""};
    return Pick(names);
  }
  // Joins pieces made in the order written (a braced list is evaluated in
  // order, operands of + are not), so that the seed alone fixes the corpus.
  static std::string Sequence(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
  }
  // Gives 1 to 31, so NUL is never produced, but CR and LF can be, and a value holding one breaks
  // across lines.
  std::string Control() { return std::string(1, static_cast<char>(1 + Pick(31))); }
  std::string Value() {
    switch (Pick(14)) {
      case 0: return std::to_string(Pick(700) - 100);
      case 1: return "411\t\t; Infernus";
      case 2: return "\"411\"";
      case 3: {
        std::string text = "'" + std::string(Pick(3), 'q');
        return text + (Pick(2) ? "'" : "\"");
      }
      case 4: return "\"";
      case 5: return std::string(100 + Pick(60), static_cast<char>('a' + Pick(26)));
      case 6: return "1,2,3,4 ; red";
      case 7: return "";
      case 8: return "=" + std::to_string(Pick(9));
      case 9: return "\x1D" "ZEB_MISSING\x1D";
      case 10: {
        std::string text = Control() + "x";
        return text + Control();
      }
      case 11: return "-1,-1,-1\x7F";
      // 120 to 135 letters between two quotes, so the text falls on both sides of what a 128-byte
      // buffer can hold, whether or not the quotes are counted.
      case 12: return "\"" + std::string(120 + Pick(16), 'v') + "\"";
      default: return "12.5 ; c";
    }
  }
  std::string Line() {
    switch (Pick(10)) {
      case 0:
      case 1: {
        std::string header = "[" + Section();
        switch (Pick(5)) {
          case 0: return header;  // no ']'
          case 1: return header + "] ; note";
          case 2: return header + "]x]";
          default: return header + "]";
        }
      }
      case 2: return ";" + Value();
      case 3: return "";
      case 4: return Key();  // no '='
      default: return Sequence({Key(), Blanks(), "=", Blanks(), Value()});
    }
  }
  std::string Generated() {
    std::string text;
    int lines = 1 + Pick(30);
    for (int i = 0; i < lines; ++i) {
      text += Blanks();
      text += Line();
      text += Blanks();
      // The pick is drawn only for the last line, and its 0 leaves about one file in three without
      // a final line end.
      if (i + 1 < lines || Pick(3)) text += LineEnd();
    }
    return text;
  }
  std::string Mutated(std::string text) {
    // The NUL is built by length, since a literal holding just a NUL would convert to an empty
    // string.
    static const std::vector<std::string> pieces = {"[", "]", "=", ";", "\"", "'", " ", "\t", "\r", "\n", "\r\n",
                                                    "\x1A", "\v", "#", ",", "Enabled", "[TUNING]", "Model=",
                                                    "\xA0", "\xE9", "\xD0\x9F", std::string(1, '\0'), "\xEF\xBB\xBF"};
    int mutations = 1 + Pick(5);
    for (int m = 0; m < mutations; ++m) {
      // Worked out again each round because the text changes length. The added 1 lets the position
      // equal the size, which erase and insert accept as the end.
      size_t at = text.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(text.size()) + 1));
      switch (Pick(5)) {
        case 0:
          text.erase(at, static_cast<size_t>(Pick(12)));
          break;
        case 1: {
          // Bytes outside ASCII, NUL and marks now and then: the image must
          // then leave the read to the system (or agree with it).
          const std::string& piece = Pick(pieces);
          if (static_cast<unsigned char>(piece[0]) >= 0x80 || piece[0] == '\0') {
            // Kept one time in four, because such a byte can leave reads unanswered and so
            // uncompared. The UTF-8 mark goes to the front, the place where it acts as a mark.
            if (Pick(4) == 0) text.insert(piece[0] == '\xEF' ? 0 : at, piece);
          } else {
            text.insert(at, piece);
          }
          break;
        }
        case 2:
          text.insert(at, Sequence({Blanks(), Line(), LineEnd()}));
          break;
        case 3:
          for (size_t i = at; i < text.size() && i < at + 8; ++i) {
            if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 32);
          }
          break;
        default:
          // Gives 0x01 to 0x7E, so this case adds neither NUL nor a byte outside ASCII. A position
          // at the very end changes nothing.
          if (at < text.size()) text[at] = static_cast<char>(0x01 + Pick(0x7E));
          break;
      }
    }
    return text;
  }
  // The parser's keys, then a few picked at random with random sizes and
  // fallbacks.
  std::vector<Query> Queries() {
    std::vector<Query> queries = ParserQueries(2);
    static const std::vector<std::string> fallbacks = {inicases::Sentinel(), "", "   ", "ab  ", "\"q\"", "'"};
    static const std::vector<uint32_t> sizes = {1, 2, 3, 4, 6, 8, 13, 14, 16, 32, 127, 128};
    for (int i = 0; i < 6; ++i) {
      std::string section = Section(), key = Key();
      // A blank section or empty key is skipped and not drawn again, so a file gets 30 parser
      // queries and up to six more.
      if (section.find_first_not_of(" ") == std::string::npos || key.empty()) continue;
      queries.push_back({section, key, Pick(fallbacks), Pick(sizes)});
    }
    return queries;
  }

 private:
  std::mt19937 random_;
};

}  // namespace inicorpus
