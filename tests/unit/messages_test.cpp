// The message catalogue byte for byte in every localization, the encoder that
// produces the edition texts, text selection and the strict Localization rule.
#include "core/font_encoding.h"
#include "core/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <string>
#include <vector>

namespace zeb {
namespace {

// Converts UTF-8 with the system's converter (independent of the module's tables).
std::string Convert(const std::string& utf8, const char* encoding) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open(encoding, "UTF-8");
  // iconv_open reports failure as -1 cast to its handle type, not as null. The empty result lets
  // the test go on after the failure is recorded.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no converter for " << encoding;
    return "";
  }
  // Four output bytes for each input byte are more than the encodings used here need, so the
  // conversion does not run out of space.
  std::string in = utf8, out(in.size() * 4 + 4, '\0');
  char* inPtr = &in[0];
  // iconv moves both pointers and lowers both counts, so it gets copies, and the length of the
  // result follows from what is left over.
  char* outPtr = &out[0];
  size_t inLeft = in.size(), outLeft = out.size();
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) ADD_FAILURE() << "cannot convert " << utf8;
  iconv_close(cd);
  // "Модель " has 13 bytes in UTF-8, so the buffer holds 56. CP1251 needs 7, which leaves 49, and
  // the string is cut to 56 - 49 = 7.
  out.resize(out.size() - outLeft);
  return out;
}

// Decodes UTF-8 into code points. The text must be well formed, because the lead byte alone
// decides how many bytes are taken.
std::vector<uint32_t> Letters(const std::string& utf8) {
  std::vector<uint32_t> letters;
  for (size_t i = 0; i < utf8.size();) {
    uint8_t lead = static_cast<uint8_t>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask removes the length bits of the lead byte. For "А" (D0 90) the length is 2 and the
    // mask 0x1F, which leaves 0x10. Shifted by six and joined with 0x10 from the second byte, this
    // gives 0x410.
    uint32_t letter = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) letter = (letter << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    letters.push_back(letter);
    i += length;
  }
  return letters;
}

// The SanLTD / MSKL font as the edition draws the alphabet: Latin look-alikes,
// the other capitals from 0x80, the other small letters from 0x96.
std::string SanLtd(const std::string& utf8) {
  static const char* const kAlphabet =
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
      "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  // Runs parallel to kAlphabet: the byte at an index draws the letter at the same index. The
  // literals are split because a \x escape swallows following hex digits, so "\x80B" would be read
  // as one number.
  static const char kGlyphs[] =
      "A\x80" "B\x81\x82" "E\x83\x84\x85\x86\x87" "K\x88" "MHO\x89" "PCT\x8A\x8B" "X\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95"
      "a\x96\x97\x98\x99" "e\x9A\x9B\x9C\x9D\x9E\x9F\xA0\xA1\xA2" "o\xA3" "pc\xA4" "y\xA5" "x\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF";
  std::vector<uint32_t> alphabet = Letters(kAlphabet);
  // Different lengths would mean the two tables no longer line up. The -1 takes off the NUL of the
  // literal.
  EXPECT_EQ(alphabet.size(), sizeof kGlyphs - 1);
  std::map<uint32_t, char> glyph;
  for (size_t i = 0; i < alphabet.size(); ++i) glyph[alphabet[i]] = kGlyphs[i];
  std::string out;
  for (uint32_t letter : Letters(utf8)) {
    if (letter < 0x80) {
      out += static_cast<char>(letter);
    } else if (glyph.count(letter)) {
      out += glyph[letter];
    } else {
      // The letter is left out of the result after the failure is recorded.
      ADD_FAILURE() << "letter U+" << std::hex << letter << " not in the SanLTD alphabet";
    }
  }
  return out;
}

// The Russian text is kept once and turned into two expected byte strings, one for each Russian
// edition. Localization n from 2 to 5 is stored at localized[n - 2].
struct CatalogueCase {
  const char* name;
  const LocalizedText* text;
  const char* english;
  const char* russian;     // indexes 2 and 3
  const char* portuguese;  // index 4, as bytes of the MixMods font
  const char* chinese;     // index 5
};

// The Portuguese texts are compared as they stand, without conversion, so words spelled without
// accents, such as "Renumeracao", must be plain ASCII in the catalogue as well.
const CatalogueCase kCatalogue[] = {
    {"CarFileCreated", &msg::CarFileCreated, "Parked car config created", "Конфиг машины создан",
     "Configura\x9C\xB3o de carro estacionado criada", "停车配置已创建"},
    {"CarFileFailed", &msg::CarFileFailed, "Config create failed", "Ошибка создания конфига",
     "Falha ao criar configura\x9C\xB3o", "配置创建失败"},
    {"RenumberNoFiles", &msg::RenumberNoFiles, "Renumber: no numbered INI files", "Перенумерация: нет нумерованных INI",
     "Sem INI", "无法重新编号"},
    {"RenumberNotNeeded", &msg::RenumberNotNeeded, "Renumber not needed", "Перенумерация не требуется",
     "Renumeracao nao necessaria", "无需重新编号"},
    {"RenumberFailed", &msg::RenumberFailed, "Renumber failed - see zeb.log", "Ошибка перенумерации - см. zeb.log",
     "Renumeracao falhou", "无法重新编号"},
    {"RenumberDone", &msg::RenumberDone, "Renumber complete", "Перенумерация завершена", "Renumeracao concluida",
     "重新编号完成"},
    {"UpdaterNoFiles", &msg::UpdaterNoFiles, "INI Updater: no INI", "INI Updater: нет INI", "INI Updater: sem INI",
     "INI Updater: 没有INI文件"},
    {"UpdaterNotNeeded", &msg::UpdaterNotNeeded, "INI Updater: repair not needed", "INI Updater: ремонт не требуется",
     "INI Updater: reparo nao necessario", "INI Updater: 无需修复"},
    {"UpdaterWithProblems", &msg::UpdaterWithProblems, "INI Updater: completed with problems",
     "INI Updater: завершено с проблемами", "INI Updater: concluido com problemas", "INI Updater: 完成但有问题"},
    {"UpdaterDone", &msg::UpdaterDone, "INI Updater: repair completed", "INI Updater: ремонт завершен",
     "INI Updater: reparo concluido", "INI Updater: 修复完成"},
    {"ModelPrefix", &msg::ModelPrefix, "Model ", "Модель ", "Modelo ", "模型 "},
    {"ModelNotSupportedSuffix", &msg::ModelNotSupportedSuffix, " - not supported", " - не поддерживается",
     " - n\xB3o suportado", " - 不支持"},
    {"TrainNotSupportedSuffix", &msg::TrainNotSupportedSuffix, " - train not supported",
     " - поезд не поддерживается", " - trem n\xB3o suportado", " - 不支持火车"},
};

TEST(Messages, EveryTextInEveryLocalizationByteForByte) {
  for (const CatalogueCase& c : kCatalogue) {
    SCOPED_TRACE(c.name);
    // Building a std::string from a null pointer is undefined, so null entries must stop the test
    // before the comparisons.
    ASSERT_NE(c.text->english, nullptr);
    for (const char* entry : c.text->localized) ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(c.text->english), c.english);
    EXPECT_EQ(std::string(c.text->localized[0]), Convert(c.russian, "CP1251"));
    EXPECT_EQ(std::string(c.text->localized[1]), SanLtd(c.russian));
    EXPECT_EQ(std::string(c.text->localized[2]), c.portuguese);
    EXPECT_EQ(std::string(c.text->localized[3]), Convert(c.chinese, "GB2312"));
  }
}

TEST(Messages, CatalogueRulesAcrossLocalizations) {
  // The updater texts keep their plain prefix in every index.
  for (const LocalizedText* text : {&msg::UpdaterNoFiles, &msg::UpdaterNotNeeded, &msg::UpdaterWithProblems,
                                    &msg::UpdaterDone}) {
    // With start position 0, rfind can match just at the beginning, so a result of 0 means that
    // the text starts with the prefix.
    for (const char* entry : text->localized) EXPECT_EQ(std::string(entry).rfind("INI Updater: ", 0), 0u) << entry;
  }
  // Chinese uses one text for both renumber failures.
  EXPECT_STREQ(msg::RenumberNoFiles.localized[3], msg::RenumberFailed.localized[3]);
  // The two Russian editions draw the same words with different codes.
  EXPECT_STRNE(msg::RenumberDone.localized[0], msg::RenumberDone.localized[1]);
}

TEST(Messages, SelectTextTakesTheLocalizedEntryOnlyForTwoToFive) {
  const LocalizedText& text = msg::RenumberDone;
  const struct {
    int32_t localization;
    const char* expected;
  } cases[] = {
      {1, text.english},        {2, text.localized[0]}, {3, text.localized[1]},
      {4, text.localized[2]},   {5, text.localized[3]}, {0, text.english},
      {6, text.english},        {-2, text.english},     {0x7FFFFFFF, text.english},
  };
  // Both sides are const char*, so this compares addresses: SelectText must return the catalogue's
  // own entry, not a copy. Localization 3 takes localized[1], and numbers outside 2 to 5 give the
  // English text.
  for (const auto& c : cases) EXPECT_EQ(SelectText(text, c.localization), c.expected) << c.localization;
  EXPECT_STREQ(SelectText(text, 4), "Renumeracao concluida");
}

TEST(Messages, LocalizationValueIsOneDigitOneToFiveWithBlanksAround) {
  const struct {
    const char* value;
    int32_t expected;
  } cases[] = {
      {"1", 1},      {"2", 2},       {"3", 3},     {"4", 4},    {"5", 5},     {" \t5", 5}, {"4 \t ", 4},
      {"\t 2\t", 2}, {"6", 1},       {"0", 1},     {"9", 1},    {"", 1},      {" \t", 1},  {"12", 1},
      {"02", 1},     {"+2", 1},      {"-3", 1},    {"2;x", 1},  {"3 ;c", 1},  {"2 3", 1},  {"x", 1},
      {"4\r", 1},
  };
  // Anything but a single digit from 1 to 5 falls back to 1, which selects English. "02" and "+2"
  // are refused although they equal 2, and "4\r" is refused because a carriage return is not a
  // blank here.
  for (const auto& c : cases) EXPECT_EQ(ParseLocalizationValue(c.value), c.expected) << '"' << c.value << '"';
  EXPECT_EQ(ParseLocalizationValue(nullptr), 1);
}

// A small font for the encoder's own rules.
constexpr FontRun kTestRuns[] = {{u8"ÄÖ", 0xF0}, {u8"字", 0xB1C2}};
// The 2 is the number of runs and must follow the array. Within a run the codes count up from the
// given one, so "Ä" is 0xF0 and "Ö" is 0xF1.
constexpr FontTable kTestFont = {kTestRuns, 2};

TEST(FontEncoding, EncodesRunsAsciiAndDoubleByteCodes) {
  // constexpr forces the encoding to run during compilation, so EncodeForFont must stay usable in
  // constant expressions.
  constexpr FontText text = EncodeForFont(u8"Ö-Ä 字!", kTestFont);
  static_assert(text.ok, "encoded at compile time");
  // "字" has a code above 0xFF and is written as two bytes, high byte first: 0xB1C2 becomes B1 C2.
  // ASCII characters pass through unchanged.
  EXPECT_EQ(std::string(text.bytes), "\xF1-\xF0 \xB1\xC2!");
}

TEST(FontEncoding, RefusesLettersWithoutGlyphBadUtf8AndOverlongText) {
  EXPECT_FALSE(EncodeForFont(u8"Ü", kTestFont).ok);
  EXPECT_FALSE(EncodeForFont("\xC3", kTestFont).ok);       // cut sequence
  EXPECT_FALSE(EncodeForFont("\xC3\x28", kTestFont).ok);   // bad continuation
  EXPECT_FALSE(EncodeForFont("\xFF", kTestFont).ok);
  // One place is kept for the NUL, so the longest text has kFontTextCapacity - 1 bytes.
  std::string longest(kFontTextCapacity - 1, 'a');
  EXPECT_TRUE(EncodeForFont(longest.c_str(), kTestFont).ok);
  EXPECT_FALSE(EncodeForFont((longest + "a").c_str(), kTestFont).ok);
  std::string wide(kFontTextCapacity - 2, 'a');
  // One byte is free in front of the NUL, but the letter needs two. Adding a u8 literal to a
  // std::string needs literals of type char, as before C++20.
  EXPECT_FALSE(EncodeForFont((wide + u8"字").c_str(), kTestFont).ok);  // the second byte would not fit
  EXPECT_TRUE(EncodeForFont("", kTestFont).ok);
}

}  // namespace
}  // namespace zeb
