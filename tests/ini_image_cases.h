// Hand-written INI files with the answer the system's profile-string reader
// gives for one key: one case per reading rule. The native unit tests check
// the in-memory reader against the answers, the Wine suite checks the answers
// against the system reader itself.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace inicases {

// The module's missing-key default: 0x1D "ZEB_MISSING" 0x1D.
inline const std::string& Sentinel() {
  static const std::string text = "\x1D" "ZEB_MISSING" "\x1D";
  return text;
}

struct Case {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  uint32_t size;
  std::string expected;         // the text the caller's buffer holds afterwards
  std::string fallback = Sentinel();
};

inline std::string Spawn(const std::string& lines) { return "[SPAWN]\r\n" + lines; }

inline std::vector<Case> AnsweredCases() {
  const std::string missing = Sentinel();
  const std::string x200(200, 'x');
  return {
      // Section and key matching
      {"plain", Spawn("Enabled=1\r\n"), "SPAWN", "Enabled", 128, "1"},
      {"letter_case", "[sPaWn]\r\nENABLED=1\r\n", "SPAWN", "Enabled", 128, "1"},
      {"other_section", "[TUNING]\r\nEnabled=1\r\n", "SPAWN", "Enabled", 128, missing},
      {"before_any_section", "Enabled=1\r\n[SPAWN]\r\n", "SPAWN", "Enabled", 128, missing},
      {"section_prefix", "[SPAWNX]\r\nEnabled=1\r\n[SPAWN]\r\nEnabled=2\r\n", "SPAWN", "Enabled", 128, "2"},
      {"trailer_1_not_10", "[TRAILER_10]\r\nTrailer=1\r\n[TRAILER_1]\r\nTrailer=2\r\n", "TRAILER_1", "Trailer", 128,
       "2"},
      {"key_prefix", Spawn("EnabledX=1\r\nEnable=2\r\n"), "SPAWN", "Enabled", 128, missing},
      {"key_inner_space", "[TUNING]\r\nFront Bumper=1\r\n", "TUNING", "FrontBumper", 128, missing},
      {"blanks_around_lines", " \t[SPAWN] \t\r\n \t Enabled \t= \t 1 \t \r\n", "SPAWN", "Enabled", 128, "1"},
      {"blanks_inside_header", "[ \tSPAWN\x1A ]\r\nEnabled=1\r\n", "SPAWN", "Enabled", 128, "1"},
      {"blank_within_section_name", "[SP AWN]\r\nEnabled=1\r\n", "SPAWN", "Enabled", 128, missing},
      {"text_after_header", "[SPAWN] ; the spawn\r\nEnabled=1\r\n", "SPAWN", "Enabled", 128, "1"},
      {"last_bracket_ends_name", "[SPA]WN]\r\nEnabled=1\r\n", "SPA]WN", "Enabled", 128, "1"},
      {"empty_header", "[]\r\nEnabled=1\r\n[SPAWN]\r\n", "SPAWN", "Enabled", 128, missing},
      {"header_without_bracket_is_a_key", Spawn("[TUNING\r\nEnabled=1\r\n"), "SPAWN", "Enabled", 128, "1"},
      // Duplicates: the first section of a name, the first key of a name.
      {"duplicate_key", Spawn("Enabled=0\r\nEnabled=1\r\n"), "SPAWN", "Enabled", 128, "0"},
      {"duplicate_section", Spawn("X=1\r\n[SPAWN]\r\nEnabled=1\r\n"), "SPAWN", "Enabled", 128, missing},
      {"duplicate_section_first_has_it", Spawn("Enabled=0\r\n[spawn]\r\nEnabled=1\r\n"), "SPAWN", "Enabled", 128,
       "0"},
      // Lines without '=' and empty values
      {"line_without_equals", Spawn("Enabled\r\n"), "SPAWN", "Enabled", 128, missing},
      {"line_without_equals_hides_later_key", Spawn("Enabled\r\nEnabled=1\r\n"), "SPAWN", "Enabled", 128, missing},
      {"empty_value", Spawn("Enabled=\r\n"), "SPAWN", "Enabled", 128, ""},
      {"blank_value", Spawn("Enabled= \t \r\n"), "SPAWN", "Enabled", 128, ""},
      {"empty_name", Spawn("=1\r\n"), "SPAWN", "Enabled", 128, missing},
      {"equals_in_value", "[TUNING]\r\nColor = =1, 2 = 3\r\n", "TUNING", "Color", 128, "=1, 2 = 3"},
      // Comments are ordinary lines to the reader: a key never starts with ';'.
      {"comment_line", Spawn(";Enabled=1\r\n# x\r\n"), "SPAWN", "Enabled", 128, missing},
      {"inline_comment_kept", "[POSITION]\r\nInterior=12\t\t; area\r\n", "POSITION", "Interior", 128,
       "12\t\t; area"},
      // Line ends
      {"lone_cr", "[SPAWN]\rEnabled=1\r", "SPAWN", "Enabled", 128, "1"},
      {"lone_lf", "[SPAWN]\nEnabled=1\n", "SPAWN", "Enabled", 128, "1"},
      {"lf_cr_and_blank_lines", "\n\r\n\r[SPAWN]\n\r\r\n\nEnabled=1", "SPAWN", "Enabled", 128, "1"},
      {"no_final_line_end", "[SPAWN]\r\nEnabled=1", "SPAWN", "Enabled", 128, "1"},
      {"empty_file", "", "SPAWN", "Enabled", 128, missing},
      // Blanks: the C white space and ^Z, nothing else.
      {"vertical_tab_form_feed", "\v[SPAWN]\f\r\n\fEnabled\v=\f1\v\r\n", "SPAWN", "Enabled", 128, "1"},
      {"dos_end_of_file", "\x1A[SPAWN]\r\nEnabled\x1A=\x1A" "1\x1A\r\n", "SPAWN", "Enabled", 128, "1"},
      {"other_controls_kept", Spawn("Enabled=\x1D" "1\x1F\x7F\r\n"), "SPAWN", "Enabled", 128,
       "\x1D" "1\x1F\x7F"},
      {"sentinel_as_value", "[VEHICLE]\r\nModel=\x1D" "zeb_missing\x1D\r\n", "VEHICLE", "Model", 128,
       "\x1D" "zeb_missing\x1D"},
      // Quotes
      {"double_quotes", "[VEHICLE]\r\nModel=\"411\"\r\n", "VEHICLE", "Model", 128, "411"},
      {"single_quotes", "[VEHICLE]\r\nModel='411'\r\n", "VEHICLE", "Model", 128, "411"},
      {"mixed_quotes", "[VEHICLE]\r\nModel=\"411'\r\n", "VEHICLE", "Model", 128, "\"411'"},
      {"lone_quote", "[VEHICLE]\r\nModel=\"\r\n", "VEHICLE", "Model", 128, "\""},
      {"two_quotes", "[VEHICLE]\r\nModel=''\r\n", "VEHICLE", "Model", 128, ""},
      {"quotes_inside", "[VEHICLE]\r\nModel=\"a\" ; \"b\"\r\n", "VEHICLE", "Model", 128, "a\" ; \"b"},
      {"quote_then_blank", "[VEHICLE]\r\nModel=\"411\" \r\n", "VEHICLE", "Model", 128, "411"},
      // Buffer limits: a value is cut to size - 1 characters; a quoted one
      // keeps its closing quote when cut, and at the size of the value
      // without its opening quote loses one character more.
      {"long_value", Spawn("Enabled=" + x200 + "\r\n"), "SPAWN", "Enabled", 128, std::string(127, 'x')},
      {"value_fits_exactly", Spawn("Enabled=" + std::string(127, 'y') + "\r\n"), "SPAWN", "Enabled", 128,
       std::string(127, 'y')},
      {"value_one_over", Spawn("Enabled=" + std::string(128, 'y') + "\r\n"), "SPAWN", "Enabled", 128,
       std::string(127, 'y')},
      {"size_one", Spawn("Enabled=1\r\n"), "SPAWN", "Enabled", 1, ""},
      {"size_two", Spawn("Enabled=12\r\n"), "SPAWN", "Enabled", 2, "1"},
      {"quoted_cut_short", Spawn("Enabled=\"abcdef\"\r\n"), "SPAWN", "Enabled", 6, "abcde"},
      {"quoted_cut_at_length", Spawn("Enabled=\"abcdef\"\r\n"), "SPAWN", "Enabled", 7, "abcde"},
      {"quoted_fits", Spawn("Enabled=\"abcdef\"\r\n"), "SPAWN", "Enabled", 8, "abcdef"},
      {"quoted_roomy", Spawn("Enabled=\"abcdef\"\r\n"), "SPAWN", "Enabled", 9, "abcdef"},
      {"two_quotes_size_one", Spawn("Enabled=\"\"\r\n"), "SPAWN", "Enabled", 1, ""},
      {"sentinel_cut", "", "SPAWN", "Enabled", 5, "\x1DZEB"},
      {"sentinel_fits", "", "SPAWN", "Enabled", 14, missing},
      {"sentinel_one_short", "", "SPAWN", "Enabled", 13, missing.substr(0, 12)},
      // The fallback loses trailing spaces (but not its first character) and
      // its quotes like a value.
      {"fallback_trailing_spaces", "", "SPAWN", "Enabled", 128, "ab", "ab  "},
      {"fallback_all_spaces", "", "SPAWN", "Enabled", 128, " ", "   "},
      {"fallback_trailing_tab", "", "SPAWN", "Enabled", 128, "ab\t", "ab\t"},
      {"fallback_empty", "", "SPAWN", "Enabled", 128, "", ""},
      {"fallback_quoted", "", "SPAWN", "Enabled", 128, "q", "\"q\""},
      // Bytes outside ASCII where they cannot matter
      {"utf8_comment_lines", "; \xD0\x9A\xD0\xBE\xD0\xBC\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\r\n" + Spawn("Enabled=1\r\n"),
       "SPAWN", "Enabled", 128, "1"},
      {"utf8_in_other_value", "[TUNING]\r\nNitro=0\t; \xE6\xB0\xAE\r\nNeon=1,2,3\r\n", "TUNING", "Neon", 128, "1,2,3"},
      {"latin1_in_other_section", "[OTHER]\r\nA=\xE9\r\n\xE9t\xE9\r\n[SPAWN]\r\nEnabled=1\r\n", "SPAWN", "Enabled", 128,
       "1"},
  };
}

// Files for which the in-memory reader gives no answer (the system reader
// must be asked): what the system reader does there depends on the code page
// or on a decoding the in-memory reader does not do.
struct UnsureCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
};

inline std::vector<UnsureCase> UnsureCases() {
  return {
      {"utf8_bom", "\xEF\xBB\xBF[SPAWN]\r\nEnabled=1\r\n", "SPAWN", "Enabled"},
      {"utf16_bom", std::string("\xFF\xFE[\0S\0]\0", 8), "S", "Enabled"},
      {"utf16_big_endian_bom", std::string("\xFE\xFF\0[\0S\0]", 8), "S", "Enabled"},
      {"nul_byte", std::string("[SPAWN]\r\nEnabled=1\0\r\n", 21), "SPAWN", "Enabled"},
      {"nul_far_away", "[SPAWN]\r\nEnabled=1\r\n[X]\r\nA=" + std::string(1, '\0'), "SPAWN", "Enabled"},
      {"latin1_value", "[VEHICLE]\r\nModel=Caf\xE9\r\n", "VEHICLE", "Model"},
      {"nbsp_after_value", "[VEHICLE]\r\nModel=411\xA0\r\n", "VEHICLE", "Model"},
      {"utf8_inline_comment", "[TUNING]\r\nNitro=0\t; \xE6\xB0\xAE\r\n", "TUNING", "Nitro"},
      {"latin1_in_header", "[SPAWN\xE9]\r\nEnabled=1\r\n", "SPAWN", "Enabled"},
      {"latin1_in_header_before", "[\xC9T\xC9]\r\n[SPAWN]\r\nEnabled=1\r\n", "SPAWN", "Enabled"},
      {"line_starting_outside_ascii", "\xA0[SPAWN]\r\nEnabled=1\r\n", "SPAWN", "Enabled"},
      {"latin1_in_key_name", "[SPAWN]\r\nEnabl\xE9=1\r\nEnabled=1\r\n", "SPAWN", "Enabled"},
      {"non_ascii_key_asked", "[SPAWN]\r\nEnabled=1\r\n", "SPAWN", "Enabl\xE9"},
  };
}

}  // namespace inicases
