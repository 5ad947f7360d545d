// The car files of the folder scan suite, one per parser rule, with the
// debug lines the initial scan writes for each (texts of the log format, not
// of the module's output). The profile reader suite reads the same files.
#pragma once

#include <string>
#include <vector>

#include "car_text.h"

namespace scanfiles {

// Input and expected output of one case. A bad optional value costs only that value: it is logged,
// and the car is still added. A bad or missing model, or a spawn switch that is not 1, ends the
// file with at most one line and no car.
struct Fixture {
  // Also appears as file=<name>.ini inside the expected lines, so a rename has to change both. It
  // must be unique, and as a test name it may hold only letters, digits and underscores.
  const char* name;  // test name; the file is <name>.ini
  // Full contents with \r\n line ends, written out by hand where the case is about [SPAWN],
  // [POSITION] or a missing key. Trailing comments are not treated alike for every key: "12.5 ;
  // comment" is refused for X, while Interior, Model, Color and a trailer's Angle accept one.
  std::string text;
  // In the order they are written, with CONFIG_ADDED last for a car that is added. Values are
  // quoted as they stand in the file, comment included, and a missing key shows as <MISSING>
  // without quotes. An empty list means the file is passed over silently, as with Enabled=0.
  std::vector<std::string> lines;  // the file's lines, before the scan's end lines
  // True exactly for the cases whose lines end with CONFIG_ADDED, so the two must be changed
  // together.
  bool added;
};

// Builds one trailer section. The keys go in unchanged and get their last line end here, so a
// caller with several keys puts \r\n only between them. Trailer(1, "Trailer=435") gives the line
// [TRAILER_1] followed by Trailer=435. The number is not checked, which lets a case leave a gap:
// sections 1 and 3 without 2 make a chain of one.
inline std::string Trailer(int n, const std::string& keys) {
  return "[TRAILER_" + std::to_string(n) + "]\r\n" + keys + "\r\n";
}

// Each section names the same valid trailer, so nothing but the limit can end the chain. The case
// expects the limit line first and then a chain of 10, with the car itself still added.
inline std::string TenTrailersAndAnEleventh() {
  std::string text;
  // Counts from 1 because the first section of a chain is TRAILER_1.
  for (int n = 1; n <= 11; ++n) text += Trailer(n, "Trailer=435");
  return text;
}

// Used only for the lines put together with +, where the text after it is wrapped in std::string
// because two character arrays cannot be added. The other lines carry the same prefix inside their
// literals, so a new prefix must be changed in both places.
constexpr char kIssue[] = "[ZEB] ";

// Builds a new list on each call, so a caller must keep the returned vector for as long as it
// refers to an entry. The densest case is trailer_values: Angle=180 is logged as 180000
// thousandths of a degree, and -0.0004, which is -0.4 thousandths, as 0. The angles 180.001 and
// abc are refused but their trailers stay, an empty angle is accepted silently, and the empty
// sixth Trailer ends the chain at 5. In trailer_car the chain ends at model 411, so section 3 is
// never reached.
inline std::vector<Fixture> Fixtures() {
  // The common end of the refused colour lines, for the car and for a trailer alike. It begins
  // with a space because it is appended directly after the closing quote of the value. Three
  // numbers, five numbers and an empty value all give this same reason, while four numbers
  // followed by a comment are accepted.
  const std::string colorReason = " reason=expected_four_values_minus1_or_0_127 fallback=\"-1,-1,-1,-1\"";
  return {
      // [SPAWN] Enabled
      {"no_spawn", "[VEHICLE]\r\nModel=411\r\n",
       {"[ZEB] INI_FALLBACK file=no_spawn.ini section=SPAWN key=Enabled value=<MISSING> reason=missing fallback=\"0\""},
       false},
      {"enabled_2", "[SPAWN]\r\nEnabled=2\r\n[VEHICLE]\r\nModel=411\r\n",
       {"[ZEB] INI_FALLBACK file=enabled_2.ini section=SPAWN key=Enabled value=\"2\" reason=out_of_range fallback=\"0\""},
       false},
      {"disabled", "[SPAWN]\r\nEnabled=0\r\n[VEHICLE]\r\nModel=411\r\n", {}, false},
      // [VEHICLE] Model
      {"model_missing", "[SPAWN]\r\nEnabled=1\r\n",
       {"[ZEB] INI_REJECT file=model_missing.ini section=VEHICLE key=Model value=<MISSING> reason=missing"}, false},
      {"model_empty", Car(""),
       {"[ZEB] INI_REJECT file=model_empty.ini section=VEHICLE key=Model value=\"\" reason=empty"}, false},
      {"model_unknown", Car("notacar"),
       {"[ZEB] INI_REJECT file=model_unknown.ini section=VEHICLE key=Model value=\"notacar\" "
        "reason=id_or_name_not_found"},
       false},
      {"model_ped", Car("7"),
       {"[ZEB] INI_REJECT file=model_ped.ini section=VEHICLE key=Model value=\"7\" reason=unsupported_model"}, false},
      {"model_negative", Car("-5"),
       {"[ZEB] INI_REJECT file=model_negative.ini section=VEHICLE key=Model value=\"-5\" reason=unsupported_model"},
       false},
      {"model_train", Car("537"),
       {"[ZEB] INI_REJECT file=model_train.ini section=VEHICLE key=Model value=\"537\" reason=train_not_supported"},
       false},
      {"model_name", Car("Infernus\t; the car"),
       {"[ZEB] MODEL_NAME_RESOLVED file=model_name.ini model=411",
        "[ZEB] CONFIG_ADDED file=model_name.ini model=411 interior=0 value=1"},
       true},
      {"model_comment", Car("411 ; Infernus"), {"[ZEB] CONFIG_ADDED file=model_comment.ini model=411 interior=0 value=1"},
       true},
      // [POSITION]
      {"position",
       "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=12.5 ; comment\r\nY=1\r\nZ=2\r\nAngle=3\r\nInterior=300\r\n"
       "[VEHICLE]\r\nModel=411\r\n",
       {"[ZEB] INI_FALLBACK file=position.ini section=POSITION key=X value=\"12.5 ; comment\" reason=invalid_float "
        "fallback=\"0\"",
        "[ZEB] INI_FALLBACK file=position.ini section=POSITION key=Interior value=\"300\" reason=out_of_range "
        "fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=position.ini model=411 interior=0 value=1"},
       true},
      {"interior_comment",
       "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=1\r\nY=1\r\nZ=2\r\nAngle=3\r\nInterior=12\t\t; area\r\n"
       "[VEHICLE]\r\nModel=411\r\n",
       {"[ZEB] CONFIG_ADDED file=interior_comment.ini model=411 interior=12 value=1"}, true},
      // Variant keys
      {"variants", Car("411", "[TUNING]\r\nFrontBumper=0\r\nSpoiler=19\r\nExhaust=0\r\nHood=-1\r\nRoof=x\r\n"),
       {"[ZEB] TUNING_VALUE_REJECT file=variants.ini section=TUNING key=Spoiler value=\"19\" "
        "reason=value_outside_registered_range fallback=\"0\"",
        "[ZEB] TUNING_VALUE_REJECT file=variants.ini section=TUNING key=Hood value=\"-1\" "
        "reason=value_outside_registered_range fallback=\"0\"",
        "[ZEB] TUNING_VALUE_REJECT file=variants.ini section=TUNING key=Roof value=\"x\" "
        "reason=value_outside_registered_range fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=variants.ini model=411 interior=0 value=1"},
       true},
      // A bike (class 2) has no variants: any nonzero value is outside the range, 0 is fine.
      {"bike_variants", Car("462", "[TUNING]\r\nSpoiler=1\r\nWheelType=1\r\nPaintjob=0\r\n"),
       {"[ZEB] TUNING_VALUE_REJECT file=bike_variants.ini section=TUNING key=Spoiler value=\"1\" "
        "reason=value_outside_registered_range fallback=\"0\"",
        "[ZEB] TUNING_VALUE_REJECT file=bike_variants.ini section=TUNING key=WheelType value=\"1\" "
        "reason=value_outside_registered_range fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=bike_variants.ini model=462 interior=0 value=1"},
       true},
      // Nitro, Hydraulics, Stereo
      {"fixed", Car("411", "[TUNING]\r\nNitro=5\r\nHydraulics=-1\r\nStereo=x\r\n"),
       {"[ZEB] TUNING_FIXED_REJECT file=fixed.ini section=TUNING key=Nitro value=\"5\" "
        "reason=value_outside_fixed_range fallback=\"0\"",
        "[ZEB] TUNING_FIXED_REJECT file=fixed.ini section=TUNING key=Hydraulics value=\"-1\" "
        "reason=value_outside_fixed_range fallback=\"0\"",
        "[ZEB] TUNING_FIXED_REJECT file=fixed.ini section=TUNING key=Stereo value=\"x\" "
        "reason=value_outside_fixed_range fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=fixed.ini model=411 interior=0 value=1"},
       true},
      {"nitro_minus", Car("411", "[TUNING]\r\nNitro=-1\r\nHydraulics=1\r\nStereo=1\r\n"),
       {"[ZEB] TUNING_FIXED_REJECT file=nitro_minus.ini section=TUNING key=Nitro value=\"-1\" "
        "reason=value_outside_fixed_range fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=nitro_minus.ini model=411 interior=0 value=1"},
       true},
      // Color
      {"color_three", Car("411", "[TUNING]\r\nColor=1,2,3\r\n"),
       {kIssue + std::string("COLOR_REJECT file=color_three.ini section=TUNING key=Color value=\"1,2,3\"") +
            colorReason,
        "[ZEB] CONFIG_ADDED file=color_three.ini model=411 interior=0 value=1"},
       true},
      {"color_five", Car("411", "[TUNING]\r\nColor=1,2,3,4,5\r\n"),
       {kIssue + std::string("COLOR_REJECT file=color_five.ini section=TUNING key=Color value=\"1,2,3,4,5\"") +
            colorReason,
        "[ZEB] CONFIG_ADDED file=color_five.ini model=411 interior=0 value=1"},
       true},
      {"color_empty", Car("411", "[TUNING]\r\nColor=\r\n"),
       {kIssue + std::string("COLOR_REJECT file=color_empty.ini section=TUNING key=Color value=\"\"") + colorReason,
        "[ZEB] CONFIG_ADDED file=color_empty.ini model=411 interior=0 value=1"},
       true},
      {"color_comment", Car("411", "[TUNING]\r\nColor=1,2,3,4 ; red\r\nNeon=\r\nBomb=1\r\n"),
       {"[ZEB] CONFIG_ADDED file=color_comment.ini model=411 interior=0 value=1"}, true},
      // Bomb, Neon
      {"bomb", Car("411", "[TUNING]\r\nBomb=2\r\n"),
       {"[ZEB] BOMB_REJECT file=bomb.ini section=TUNING key=Bomb value=\"2\" reason=expected_0_or_1 fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=bomb.ini model=411 interior=0 value=1"},
       true},
      {"bomb_empty", Car("411", "[TUNING]\r\nBomb=\r\n"),
       {"[ZEB] BOMB_REJECT file=bomb_empty.ini section=TUNING key=Bomb value=\"\" reason=expected_0_or_1 "
        "fallback=\"0\"",
        "[ZEB] CONFIG_ADDED file=bomb_empty.ini model=411 interior=0 value=1"},
       true},
      {"neon_mixed", Car("411", "[TUNING]\r\nNeon=-1,0,0\r\n"),
       {"[ZEB] NEON_REJECT file=neon_mixed.ini section=TUNING key=Neon value=\"-1,0,0\" "
        "reason=expected_three_rgb_values_0_255_or_blank fallback=\"\"",
        "[ZEB] CONFIG_ADDED file=neon_mixed.ini model=411 interior=0 value=1"},
       true},
      // Trailers
      {"trailer_unknown", Car("411", Trailer(1, "Trailer=nosuchtrailer")),
       {"[ZEB] TRAILER_REJECT file=trailer_unknown.ini section=TRAILER_1 key=Trailer value=\"nosuchtrailer\" "
        "reason=id_or_name_not_found",
        "[ZEB] CONFIG_ADDED file=trailer_unknown.ini model=411 interior=0 value=1"},
       true},
      {"trailer_car", Car("411", Trailer(1, "Trailer=435") + Trailer(2, "Trailer=411") + Trailer(3, "Trailer=450")),
       {"[ZEB] TRAILER_REJECT file=trailer_car.ini section=TRAILER_2 key=Trailer value=\"411\" "
        "reason=not_trailer_model",
        "[ZEB] TRAILER_CONFIG file=trailer_car.ini model=411 interior=0 value=1",
        "[ZEB] CONFIG_ADDED file=trailer_car.ini model=411 interior=0 value=1"},
       true},
      // A bad colour keeps the good angle and the chain goes on.
      {"trailer_values",
       Car("411", Trailer(1, "Trailer=artict1\r\nColor=1,2\r\nAngle=180") +
                      Trailer(2, "Trailer=435\r\nColor=1,2,3,4\r\nAngle=-0.0004\t; almost straight") +
                      Trailer(3, "Trailer=450\r\nAngle=180.001") + Trailer(4, "Trailer=584\r\nAngle=abc") +
                      Trailer(5, "Trailer=591\r\nAngle=") + Trailer(6, "Trailer= ; none")),
       {"[ZEB] TRAILER_COLOR_REJECT file=trailer_values.ini section=TRAILER_1 key=Color value=\"1,2\"" + colorReason,
        "[ZEB] TRAILER_ANGLE_INI_MDEG file=trailer_values.ini model=435 interior=0 value=180000",
        "[ZEB] TRAILER_ANGLE_INI_MDEG file=trailer_values.ini model=435 interior=0 value=0",
        "[ZEB] TRAILER_ANGLE_REJECT file=trailer_values.ini section=TRAILER_3 key=Angle value=\"180.001\" "
        "reason=invalid_or_out_of_range",
        "[ZEB] TRAILER_ANGLE_REJECT file=trailer_values.ini section=TRAILER_4 key=Angle value=\"abc\" "
        "reason=invalid_or_out_of_range",
        "[ZEB] TRAILER_CONFIG file=trailer_values.ini model=411 interior=0 value=5",
        "[ZEB] CONFIG_ADDED file=trailer_values.ini model=411 interior=0 value=1"},
       true},
      {"trailer_gap", Car("411", Trailer(1, "Trailer=435") + Trailer(3, "Trailer=450")),
       {"[ZEB] TRAILER_CONFIG file=trailer_gap.ini model=411 interior=0 value=1",
        "[ZEB] CONFIG_ADDED file=trailer_gap.ini model=411 interior=0 value=1"},
       true},
      {"trailers_11", Car("411", TenTrailersAndAnEleventh()),
       {"[ZEB] TRAILER_LIMIT_10 file=trailers_11.ini model=411 interior=0 value=10",
        "[ZEB] TRAILER_CONFIG file=trailers_11.ini model=411 interior=0 value=10",
        "[ZEB] CONFIG_ADDED file=trailers_11.ini model=411 interior=0 value=1"},
       true},
  };
}

}  // namespace scanfiles
