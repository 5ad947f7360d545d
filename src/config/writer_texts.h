// The localized comments that written car files carry. UTF-8 text; the
// Localization setting picks the language: 2 and 3 Russian, 4 Portuguese,
// 5 Chinese, anything else English.
#pragma once

#include <stdint.h>

namespace zeb {

struct WriterTexts {
  const char* enabled;        // after "\t\t\t; "
  const char* color;          // begins with "; "
  const char* neon;           // begins with "; "
  const char* variantFirst;   // "; 0 = no tuning, " then "1" or "1-N"
  const char* variantLast;    // " = choose variant"
  const char* nitro;          // begins with "; "
  const char* install;        // Hydraulics, Stereo, Bomb; begins with "; "
  const char* modelHint;      // after "\t\t\t; " when no model name is known
  const char* trailerAngle;   // after "\t\t\t; "
};

const WriterTexts& SelectWriterTexts(int32_t localization);

// Every language, for checks over all of them.
constexpr uint32_t kWriterLanguages = 4;
extern const WriterTexts kWriterTextsByLanguage[kWriterLanguages];

}  // namespace zeb
