// The message catalogue and the font tables of the localized game editions.
// Every localized text is written below as readable text and encoded for its
// edition's font by the compiler; a letter that a font cannot draw stops the
// build. Pure code: no system calls.
#include "core/font_encoding.h"
#include "core/messages.h"

namespace zeb {

namespace {

// ---- Font tables ----------------------------------------------------------------
// Each run maps its letters, in order, to consecutive glyph codes from the
// given code on. ASCII is drawn at its own code by every font.

// 2: Russian, 1C edition. The font holds the Cyrillic alphabet in the layout of
// Windows code page 1251: А..я at 0xC0..0xFF, Ё at 0xA8, ё at 0xB8.
constexpr FontRun kRuns1C[] = {
    {u8"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя", 0xC0},
    {u8"Ё", 0xA8},
    {u8"ё", 0xB8},
};

// 3: Russian, SanLTD / MSKL edition. Letters that look like a Latin letter are
// drawn with that Latin glyph; every other letter replaces the game's accented
// Latin glyphs from 0x80 on: the capitals first, then the small letters, each
// in alphabetical order.
constexpr FontRun kRunsSanLtd[] = {
    {u8"А", 'A'}, {u8"В", 'B'}, {u8"Е", 'E'}, {u8"К", 'K'}, {u8"М", 'M'}, {u8"Н", 'H'},
    {u8"О", 'O'}, {u8"Р", 'P'}, {u8"С", 'C'}, {u8"Т", 'T'}, {u8"Х", 'X'},
    {u8"а", 'a'}, {u8"е", 'e'}, {u8"о", 'o'}, {u8"р", 'p'}, {u8"с", 'c'}, {u8"у", 'y'}, {u8"х", 'x'},
    {u8"БГДЁЖЗИЙЛПУФЦЧШЩЪЫЬЭЮЯ", 0x80},     // 0x80..0x95
    {u8"бвгдёжзийклмнптфцчшщъыьэюя", 0x96},  // 0x96..0xAF
};

// 4: Brazilian Portuguese, MixMods edition. The game font's block of accented
// Latin letters from 0x80 on, and after it the letters that the edition adds
// for Portuguese (Ã Õ ã õ at 0xB1..0xB4).
constexpr FontRun kRunsMixMods[] = {
    {u8"ÀÁÂÄÆÇÈÉÊËÌÍÎÏÒÓÔÖÙÚÛÜßàáâäæçèéêëìíîïòóôöùúûüÑñ¿¡", 0x80},  // 0x80..0xB0
    {u8"ÃÕãõ", 0xB1},
};

// 5: Simplified Chinese, CHN 0.94 edition. A double-byte font addressed by
// GB2312 codes (high byte first). Only the characters that the messages use
// are listed, in code order.
constexpr FontRun kRunsChn[] = {
    {u8"败", 0xB0DC}, {u8"编", 0xB1E0}, {u8"不", 0xB2BB}, {u8"车", 0xB3B5}, {u8"成", 0xB3C9}, {u8"持", 0xB3D6},
    {u8"创", 0xB4B4}, {u8"但", 0xB5AB}, {u8"法", 0xB7A8}, {u8"复", 0xB8B4}, {u8"号", 0xBAC5}, {u8"火", 0xBBF0},
    {u8"件", 0xBCFE}, {u8"建", 0xBDA8}, {u8"没", 0xC3BB}, {u8"模", 0xC4A3}, {u8"配", 0xC5E4}, {u8"失", 0xCAA7},
    {u8"题", 0xCCE2}, {u8"停", 0xCDA3}, {u8"完", 0xCDEA}, {u8"文", 0xCEC4}, {u8"问", 0xCECA}, {u8"无", 0xCEDE},
    {u8"新", 0xD0C2}, {u8"型", 0xD0CD}, {u8"修", 0xD0DE}, {u8"需", 0xD0E8}, {u8"已", 0xD2D1}, {u8"有", 0xD3D0},
    {u8"支", 0xD6A7}, {u8"置", 0xD6C3}, {u8"重", 0xD6D8},
};

template <uint32_t N>
constexpr FontTable Table(const FontRun (&runs)[N]) {
  return FontTable{runs, N};
}

constexpr FontTable kFont1C = Table(kRuns1C);
constexpr FontTable kFontSanLtd = Table(kRunsSanLtd);
constexpr FontTable kFontMixMods = Table(kRunsMixMods);
constexpr FontTable kFontChn = Table(kRunsChn);

// One message for the four localized editions; both Russian editions share the
// Russian text.
struct EditionTexts {
  FontText russian1C, russianSanLtd, portuguese, chinese;
  constexpr bool Ok() const { return russian1C.ok && russianSanLtd.ok && portuguese.ok && chinese.ok; }
};

constexpr EditionTexts Encode(const char* russian, const char* portuguese, const char* chinese) {
  return EditionTexts{EncodeForFont(russian, kFont1C), EncodeForFont(russian, kFontSanLtd),
                      EncodeForFont(portuguese, kFontMixMods), EncodeForFont(chinese, kFontChn)};
}

}  // namespace

// A catalogue entry: English, then the readable Russian, Portuguese and Chinese
// texts that are encoded for the edition fonts.
#define ZEB_MESSAGE(name, englishText, russianText, portugueseText, chineseText)                    \
  namespace {                                                                                       \
  constexpr EditionTexts k##name = Encode(russianText, portugueseText, chineseText);                \
  static_assert(k##name.Ok(), #name ": a letter without a glyph in an edition font, or too long");  \
  }                                                                                                 \
  namespace msg {                                                                                   \
  const LocalizedText name = {englishText,                                                          \
                              {k##name.russian1C.bytes, k##name.russianSanLtd.bytes,                \
                               k##name.portuguese.bytes, k##name.chinese.bytes}};                   \
  }

ZEB_MESSAGE(CarFileCreated, "Parked car config created",
            u8"Конфиг машины создан", u8"Configuração de carro estacionado criada", u8"停车配置已创建")
ZEB_MESSAGE(CarFileFailed, "Config create failed",
            u8"Ошибка создания конфига", u8"Falha ao criar configuração", u8"配置创建失败")
ZEB_MESSAGE(RenumberNoFiles, "Renumber: no numbered INI files",
            u8"Перенумерация: нет нумерованных INI", "Sem INI", u8"无法重新编号")
ZEB_MESSAGE(RenumberNotNeeded, "Renumber not needed",
            u8"Перенумерация не требуется", "Renumeracao nao necessaria", u8"无需重新编号")
// In Chinese the same text as RenumberNoFiles.
ZEB_MESSAGE(RenumberFailed, "Renumber failed - see zeb.log",
            u8"Ошибка перенумерации - см. zeb.log", "Renumeracao falhou", u8"无法重新编号")
ZEB_MESSAGE(RenumberDone, "Renumber complete",
            u8"Перенумерация завершена", "Renumeracao concluida", u8"重新编号完成")
ZEB_MESSAGE(UpdaterNoFiles, "INI Updater: no INI",
            u8"INI Updater: нет INI", "INI Updater: sem INI", u8"INI Updater: 没有INI文件")
ZEB_MESSAGE(UpdaterNotNeeded, "INI Updater: repair not needed",
            u8"INI Updater: ремонт не требуется", "INI Updater: reparo nao necessario", u8"INI Updater: 无需修复")
ZEB_MESSAGE(UpdaterWithProblems, "INI Updater: completed with problems",
            u8"INI Updater: завершено с проблемами", "INI Updater: concluido com problemas",
            u8"INI Updater: 完成但有问题")
ZEB_MESSAGE(UpdaterDone, "INI Updater: repair completed",
            u8"INI Updater: ремонт завершен", "INI Updater: reparo concluido", u8"INI Updater: 修复完成")
ZEB_MESSAGE(ModelPrefix, "Model ", u8"Модель ", "Modelo ", u8"模型 ")
ZEB_MESSAGE(ModelNotSupportedSuffix, " - not supported",
            u8" - не поддерживается", u8" - não suportado", u8" - 不支持")
ZEB_MESSAGE(TrainNotSupportedSuffix, " - train not supported",
            u8" - поезд не поддерживается", u8" - trem não suportado", u8" - 不支持火车")

#undef ZEB_MESSAGE

const char* SelectText(const LocalizedText& text, int32_t localization) {
  if (localization >= 2 && localization <= 5) return text.localized[localization - 2];
  return text.english;
}

int32_t ParseLocalizationValue(const char* value) {
  if (!value) return 1;
  uint32_t i = 0;
  while (value[i] == ' ' || value[i] == '\t') ++i;
  if (value[i] < '1' || value[i] > '5') return 1;
  int32_t digit = value[i] - '0';
  for (++i; value[i] != '\0'; ++i) {
    if (value[i] != ' ' && value[i] != '\t') return 1;
  }
  return digit;
}

}  // namespace zeb
