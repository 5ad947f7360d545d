/*
 * Builds the example car file in memory from a fixed list of lines, adding a translated comment to
 * those that have one. The Localization value picks one row of the comment table, and each line's
 * Comment value picks the entry in that row, so the keys and values are the same in each language.
 * Text is appended through a shared write position, and the first append that does not fit
 * abandons the whole result.
 */
#include "module/example_template.h"

#include "base/text.h"

namespace zeb {

namespace {

// The comments written behind the values, one set per language.
enum Comment : uint8_t { kNone, kOnOff, kArea, kModel, kColour, kNeon, kVariant, kNitro, kInstall, kAngle, kCommentCount };

// The order must match the rows of kComments, since the value is used directly as the row index.
enum Language : uint8_t { kEnglish, kPortuguese, kRussian, kChinese, kLanguageCount };

// A new Comment value needs an entry at the same index in all four rows. A row that is too short
// still compiles: its last entries become null pointers, which BuildExampleText would pass on as
// text.
const char* const kComments[kLanguageCount][kCommentCount] = {
    {
        // English
        nullptr,
        "; 0 = off, 1 = on",
        "; Area name",
        "; Model ID or name",
        "; -1 = GTA default colour, 0-126 = colour index",
        "; -1 = off; R,G,B = 0-255",
        "; 0 = no tuning, 1-N = choose variant",
        "; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode",
        "; 0 = do not install, 1 = install",
        "; Trailer angle relative to previous link",
    },
    {
        // Portuguese
        nullptr,
        "; 0 = desligado, 1 = ligado",
        "; Nome da area",
        "; ID ou nome do modelo",
        "; -1 = cor padrao GTA, 0-126 = indice de cor",
        "; -1 = desligado; R,G,B = 0-255",
        "; 0 = sem tuning, 1-N = escolher variante",
        "; 0 = nao instalar, 1 = x2, 2 = x5, 3 = x10, 4 = modo manual",
        "; 0 = nao instalar, 1 = instalar",
        "; Angulo do reboque relativo ao anterior",
    },
    {
        // Russian
        nullptr,
        "; 0 = выкл, 1 = вкл",
        "; Название района",
        "; ID или название модели",
        "; -1 = стандартный цвет, 0-126 = индекс цвета",
        "; -1 = выкл; R,G,B = 0-255",
        "; 0 = без тюнинга, 1-N = выбор варианта",
        "; 0 = не устанавливать, 1 = x2, 2 = x5, 3 = x10, 4 = ручной режим",
        "; 0 = не устанавливать, 1 = установить",
        "; Угол прицепа относительно предыдущего звена",
    },
    {
        // Chinese
        nullptr,
        "; 0 = 关闭, 1 = 开启",
        "; 区域名称",
        "; 模型 ID 或名称",
        "; -1 = GTA默认颜色, 0-126 = 颜色编号",
        "; -1 = 关闭; R,G,B = 0-255",
        "; 0 = 无改装, 1-N = 选择款式",
        "; 0 = 不安装, 1 = x2, 2 = x5, 3 = x10, 4 = 手动模式",
        "; 0 = 不安装, 1 = 安装",
        "; 挂车相对上一节的角度",
    },
};

// One line of the file: the text, then (when it has a comment) a run of tabs
// and the comment in the chosen language.
struct ExampleLine {
  const char* text;
  // With tab stops every 8 columns the counts line the comments up at column 32: "Model=" has 6
  // characters and needs four tabs, "Color=-1,-1,-1,-1" has 17 and needs two. Changing the length
  // of a text may call for another count.
  uint8_t tabs;
  // An index into the chosen language row; kNone also means that tabs is not used.
  Comment comment;
};

// Kept in file order, with empty texts for blank lines. Line ends are added while building and do
// not belong in the texts.
const ExampleLine kExampleLines[] = {
    {"; ============================================================", 0, kNone},
    {"; ZEBRAWAY V1.2 - PARKED CAR EXAMPLE", 0, kNone},
    {"; ============================================================", 0, kNone},
    {"", 0, kNone},
    {"", 0, kNone},
    {"[SPAWN]", 0, kNone},
    {"", 0, kNone},
    {"Enabled=0", 3, kOnOff},
    {"", 0, kNone},
    {"", 0, kNone},
    {"[POSITION]", 0, kNone},
    {"", 0, kNone},
    {"X=", 0, kNone},
    {"Y=", 0, kNone},
    {"Z=", 0, kNone},
    {"Angle=", 0, kNone},
    {"Interior=", 3, kArea},
    {"", 0, kNone},
    {"", 0, kNone},
    {"[VEHICLE]", 0, kNone},
    {"", 0, kNone},
    {"Model=", 4, kModel},
    {"", 0, kNone},
    {"", 0, kNone},
    {"[TUNING]", 0, kNone},
    {"", 0, kNone},
    {"Color=-1,-1,-1,-1", 2, kColour},
    {"Neon=-1,-1,-1", 3, kNeon},
    {"Paintjob=0", 3, kVariant},
    {"FrontBumper=0", 3, kVariant},
    {"RearBumper=0", 3, kVariant},
    {"SideSkirt=0", 3, kVariant},
    {"Roof=0", 4, kVariant},
    {"Spoiler=0", 3, kVariant},
    {"Exhaust=0", 3, kVariant},
    {"Hood=0", 4, kVariant},
    {"Grill=0", 4, kVariant},
    {"Lights=0", 3, kVariant},
    {"WheelType=0", 3, kVariant},
    {"Nitro=0", 4, kNitro},
    {"Hydraulics=0", 3, kInstall},
    {"Stereo=0", 3, kInstall},
    {"Bomb=0", 4, kInstall},
    {"", 0, kNone},
    {"", 0, kNone},
    {"[TRAILER_1]", 0, kNone},
    {"", 0, kNone},
    {"Trailer=", 3, kModel},
    {"Angle=0.000", 3, kAngle},
    {"Color=-1,-1,-1,-1", 2, kColour},
    {"", 0, kNone},
    {"", 0, kNone},
};
// Stops the build when a line is added or dropped without the count being changed on purpose.
static_assert(sizeof(kExampleLines) / sizeof(kExampleLines[0]) == 52, "the example has 52 lines");

Language LanguageFor(int32_t localization) {
  switch (localization) {
    case 5: return kChinese;
    case 4: return kPortuguese;
    case 2:
    case 3: return kRussian;
    // Unknown and negative values end here too, so the row index is valid for any setting.
    default: return kEnglish;
  }
}

}  // namespace

int32_t BuildExampleText(int32_t localization, char* buffer, uint32_t capacity) {
  // Tested before the first write, because even the empty string needs one byte.
  if (!buffer || capacity == 0) return -1;
  buffer[0] = '\0';
  const char* const* comments = kComments[LanguageFor(localization)];
  uint32_t position = 0;
  for (const ExampleLine& line : kExampleLines) {
    // The result is carried through the steps below, so that nothing more is appended to this line
    // once one of them has failed.
    bool fits = AppendText(buffer, capacity, &position, line.text);
    // Entry kNone of each row is null, so this test also keeps a null pointer away from
    // AppendText.
    if (line.comment != kNone) {
      for (uint8_t i = 0; i < line.tabs && fits; ++i) fits = AppendChar(buffer, capacity, &position, '\t');
      fits = fits && AppendText(buffer, capacity, &position, comments[line.comment]);
    }
    // The English "Enabled=0" line takes 9 bytes of text, 3 tabs, 17 bytes of comment and 2 for
    // the line end, moving position on by 31.
    if (!fits || !AppendText(buffer, capacity, &position, "\r\n")) {
      // Drops the lines already built, so a caller cannot take a cut-off file for a whole one.
      buffer[0] = '\0';
      return -1;
    }
  }
  return static_cast<int32_t>(position);
}

}  // namespace zeb
