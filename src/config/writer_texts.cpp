/*
 * Holds the comment texts for each language in one constant table and maps the Localization
 * setting to a row of it. The selected row is returned by reference to static data, so its strings
 * can be kept without copying.
 */
#include "config/writer_texts.h"

namespace zeb {

// Rows are picked by fixed index in SelectWriterTexts, and the strings fill the WriterTexts fields
// by position, so a new field needs its string at the same place in all four rows. Texts without a
// leading "; " get it from the separator the writer puts before them.
const WriterTexts kWriterTextsByLanguage[kWriterLanguages] = {
    {
        u8"0 = off, 1 = on",
        u8"; -1 = GTA default colour, 0-126 = colour index",
        u8"; -1 = off; R,G,B = 0-255",
        u8"; 0 = no tuning, ",
        u8" = choose variant",
        u8"; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode",
        u8"; 0 = do not install, 1 = install",
        u8"ID or model name",
        u8"Trailer angle relative to the preceding vehicle",
    },
    {
        u8"0 = выкл, 1 = вкл",
        u8"; -1 = стандартный цвет, 0-126 = индекс цвета",
        u8"; -1 = выкл; R,G,B = 0-255",
        u8"; 0 = без тюнинга, ",
        u8" = выбор варианта",
        u8"; 0 = не устанавливать, 1 = x2, 2 = x5, 3 = x10, 4 = ручной режим",
        u8"; 0 = не устанавливать, 1 = установить",
        u8"ID или название модели",
        u8"Угол прицепа относительно предыдущего звена",
    },
    {
        u8"0 = desativado, 1 = ativado",
        u8"; -1 = cor padrao GTA, 0-126 = indice de cor",
        u8"; -1 = desligado; R,G,B = 0-255",
        u8"; 0 = sem tuning, ",
        u8" = escolher variante",
        u8"; 0 = nao instalar, 1 = x2, 2 = x5, 3 = x10, 4 = modo manual",
        u8"; 0 = nao instalar, 1 = instalar",
        u8"ID ou nome do modelo",
        u8"Angulo do reboque em relacao ao segmento anterior",
    },
    {
        u8"0 = 关闭, 1 = 开启",
        u8"; -1 = GTA默认颜色, 0-126 = 颜色编号",
        u8"; -1 = 关闭; R,G,B = 0-255",
        u8"; 0 = 无改装, ",
        u8" = 选择款式",
        u8"; 0 = 不安装, 1 = x2, 2 = x5, 3 = x10, 4 = 手动模式",
        u8"; 0 = 不安装, 1 = 安装",
        u8"ID 或模型名称",
        u8"挂车相对于前一节的角度",
    },
};

// Settings and rows are numbered differently: 2 and 3 both give row 1, 5 gives row 3, and unknown
// values such as 0 or 9 fall back to row 0.
const WriterTexts& SelectWriterTexts(int32_t localization) {
  switch (localization) {
    case 2:
    case 3:
      return kWriterTextsByLanguage[1];
    case 4:
      return kWriterTextsByLanguage[2];
    case 5:
      return kWriterTextsByLanguage[3];
    default:
      return kWriterTextsByLanguage[0];
  }
}

}  // namespace zeb
