// The text work of model lookups: the word of an INI value, decimal ids and
// the composed "model not supported" messages.
#include "config/model_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace zeb {
namespace {

// The word starts after leading blanks and ends at the next space or tab. A semicolon does not end
// it, so "a;b" is one word, and a comment needs a blank in front of it.
TEST(ModelText, FirstWordOfTheValue) {
  const struct {
    const char* raw;
    bool ok;
    const char* word;
  } cases[] = {
      {"411", true, "411"},
      {" \t411\t; Infernus", true, "411"},
      {"Infernus ; comment", true, "Infernus"},
      {"\tinfernus\t", true, "infernus"},
      {"a;b", true, "a;b"},
      {"", false, ""},
      {" \t ", false, ""},
  };
  for (const auto& c : cases) {
    char word[kModelWordCapacity];
    EXPECT_EQ(ExtractModelWord(c.raw, word), c.ok) << c.raw;
    // Checked for refused texts too: the word must then be an empty string, not left unset.
    EXPECT_STREQ(word, c.word) << c.raw;
  }
  char word[kModelWordCapacity];
  // The capacity includes the NUL. A word that fills it exactly is accepted, and one character
  // more is refused rather than cut, since a cut name could match another model.
  std::string longest(kModelWordCapacity - 1, 'x');
  EXPECT_TRUE(ExtractModelWord((" " + longest + " tail").c_str(), word));
  EXPECT_EQ(std::string(word), longest);
  EXPECT_FALSE(ExtractModelWord((longest + "x").c_str(), word));
  EXPECT_FALSE(ExtractModelWord(nullptr, word));
}

TEST(ModelText, DecimalIdsFitIn32SignedBits) {
  const struct {
    const char* word;
    bool ok;
    int32_t value;
  } cases[] = {
      {"411", true, 411},
      {"+411", true, 411},
      {"-5", true, -5},
      {"0", true, 0},
      {"-0", true, 0},
      {"000411", true, 411},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"+2147483648", false, 0},
      {"-2147483649", false, 0},
      {"4294967707", false, 0},  // 411 after wrapping 32 bits
      {"99999999999", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"41a", false, 0},
      {"4-1", false, 0},
      {"++4", false, 0},
      {"Infernus", false, 0},
  };
  for (const auto& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(ParseModelNumber(c.word, &value), c.ok) << c.word;
    // The 12345 must survive a refusal, so the number may be stored just after the whole word has
    // been checked, including the overflow test.
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.word;
  }
}

std::string Convert(const std::string& utf8, const char* encoding) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  // The output has room for four bytes per input byte, and the unused rest is cut off after the
  // conversion.
  std::string in = utf8, out(in.size() * 4 + 4, '\0');
  char* inPtr = &in[0];
  char* outPtr = &out[0];
  size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

// The one model name this lookup knows; -3 for "broken" (a negative id is
// not found).
bool LookUp(void*, const char* word, int32_t* id) {
  // The comparison is exact, so "Infernus" with a capital is not found here.
  if (std::string(word) == "infernus") *id = 411;
  else if (std::string(word) == "broken") *id = -3;
  else return false;
  return true;
}

// A word that is a number is used directly, even a negative one such as -5. Other words go to the
// lookup, and there a negative id counts as not found, so "broken" fails although LookUp returns
// true.
TEST(ModelText, ModelWordByIdOrName) {
  const struct {
    const char* raw;
    bool ok;
    int32_t id;
    uint8_t byName;
  } cases[] = {
      {"411 ; Infernus", true, 411, 0}, {"  -5", true, -5, 0}, {"infernus\t; car", true, 411, 1},
      {"Infernus", false, 99, 0},       {"broken", false, 99, 0}, {"", false, 99, 0},
  };
  for (const auto& c : cases) {
    int32_t id = 99;
    // The 7 is neither flag value, so the expected 0 proves that a failed call resets byName,
    // while id keeps its 99.
    uint8_t byName = 7;
    EXPECT_EQ(ResolveModelWord(c.raw, LookUp, nullptr, &id, &byName), c.ok) << c.raw;
    EXPECT_EQ(id, c.id) << c.raw;
    EXPECT_EQ(byName, c.byName) << c.raw;
  }
  int32_t id = 99;
  // Without a lookup function a name cannot be resolved. The pointer for byName may be null.
  EXPECT_FALSE(ResolveModelWord("infernus", nullptr, nullptr, &id, nullptr));
  EXPECT_EQ(id, 99);
}

TEST(ModelText, NotSupportedMessageInEveryLocalization) {
  // Localization 3 is given as the bytes of its font. Those literals are split where the next
  // letter, such as 'e', would be read as part of the \x escape.
  const struct {
    int32_t localization;
    int32_t model;
    ModelClass modelClass;
    std::string expected;
  } cases[] = {
      {1, 449, kClassTrain, "Model 449 - train not supported"},
      {1, 411, kClassUnusable, "Model 411 - not supported"},
      {1, -5, kClassUnusable, "Model -5 - not supported"},
      {1, INT32_MIN, kClassUnusable, "Model -2147483648 - not supported"},
      {6, 449, kClassTrain, "Model 449 - train not supported"},
      {0, 3, kClassTunable, "Model 3 - not supported"},
      {4, 411, kClassUnusable, "Modelo 411 - n\xB3o suportado"},
      {4, 538, kClassTrain, "Modelo 538 - trem n\xB3o suportado"},
      {2, 411, kClassUnusable, Convert("Модель 411 - не поддерживается", "CP1251")},
      {2, 538, kClassTrain, Convert("Модель 538 - поезд не поддерживается", "CP1251")},
      {3, 411, kClassUnusable, "Mo\x99" "e\xA0\xAC 411 - \xA2" "e \xA3" "o\x99\x99" "ep\x9B\x9D\x97" "ae\xA4" "c\xAF"},
      {5, 411, kClassUnusable, Convert("模型 411 - 不支持", "GB2312")},
      {5, 2147483647, kClassTrain, Convert("模型 2147483647 - 不支持火车", "GB2312")},
  };
  for (const auto& c : cases) {
    char text[kModelMessageLimit + 1];
    // The message is prefix, number and suffix, with prefix and suffix taken from the same
    // localization. Just kClassTrain gets the train suffix, so even kClassTunable reads "not
    // supported". Localizations 0 and 6 give English.
    EXPECT_TRUE(ComposeModelNotSupported(text, sizeof text, c.localization, c.model, c.modelClass));
    EXPECT_EQ(std::string(text), c.expected) << c.localization << " " << c.model;
  }
}

TEST(ModelText, MessageThatDoesNotFitIsDroppedWhole) {
  char text[26];  // "Model 411 - not supported" needs 26 bytes
  EXPECT_TRUE(ComposeModelNotSupported(text, sizeof text, 1, 411, kClassUnusable));
  EXPECT_STREQ(text, "Model 411 - not supported");
  // The fourth digit raises the need to 27 bytes. The buffer must then be empty, neither a cut
  // message nor the one left from the call before.
  EXPECT_FALSE(ComposeModelNotSupported(text, sizeof text, 1, 4110, kClassUnusable));
  EXPECT_STREQ(text, "");
  // With size 0 there is no room even for a NUL.
  EXPECT_FALSE(ComposeModelNotSupported(text, 0, 1, 411, kClassUnusable));
}

}  // namespace
}  // namespace zeb
