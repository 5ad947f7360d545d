// The INI creator in the simulated game: the player drives a car to a place,
// presses Ctrl+P, and a new numbered car file is written (its text byte for
// byte the creator's layout), the message shown, the log written, and a live
// slot installed so that the car is parked there from then on.
#include <math.h>

#include "sim/creator_scene.h"
#include "sim/keyboard.h"
#include "world_fixture.h"

namespace scenario {
namespace {

constexpr int kLandstalker = 400;
constexpr int kLinerunner = 403;
constexpr int kArticleTrailer = 435, kArticleTrailer2 = 450, kArticleTrailer3 = 591;
constexpr int kPcj600 = 461;
constexpr int kTram = 449;
constexpr int kSultan = 560;
constexpr int kHydra = 520;
constexpr float kDegree = 0.017453292f;

// ---- The written layout, from the format's own texts --------------------------------------------
struct Comments {
  const char* enabled;
  const char* color;
  const char* neon;
  const char* variantFirst;
  const char* variantLast;
  const char* nitro;
  const char* install;
  const char* hint;
  const char* trailerAngle;
};
const Comments kEnglish = {"0 = off, 1 = on",
                           "; -1 = GTA default colour, 0-126 = colour index",
                           "; -1 = off; R,G,B = 0-255",
                           "; 0 = no tuning, ",
                           " = choose variant",
                           "; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode",
                           "; 0 = do not install, 1 = install",
                           "ID or model name",
                           "Trailer angle relative to the preceding vehicle"};
const Comments kRussian = {"0 = выкл, 1 = вкл",
                           "; -1 = стандартный цвет, 0-126 = индекс цвета",
                           "; -1 = выкл; R,G,B = 0-255",
                           "; 0 = без тюнинга, ",
                           " = выбор варианта",
                           "; 0 = не устанавливать, 1 = x2, 2 = x5, 3 = x10, 4 = ручной режим",
                           "; 0 = не устанавливать, 1 = установить",
                           "ID или название модели",
                           "Угол прицепа относительно предыдущего звена"};
const Comments kPortuguese = {"0 = desativado, 1 = ativado",
                              "; -1 = cor padrao GTA, 0-126 = indice de cor",
                              "; -1 = desligado; R,G,B = 0-255",
                              "; 0 = sem tuning, ",
                              " = escolher variante",
                              "; 0 = nao instalar, 1 = x2, 2 = x5, 3 = x10, 4 = modo manual",
                              "; 0 = nao instalar, 1 = instalar",
                              "ID ou nome do modelo",
                              "Angulo do reboque em relacao ao segmento anterior"};

const std::string kRule = "; " + std::string(60, '=') + "\r\n";
const std::string kBanner = kRule + "; ZEBRAWAY V1.2 - PARKED CAR\r\n" + kRule + "\r\n\r\n";

std::string Variant(const Comments& c, const std::string& line, const std::string& tabs, const std::string& range) {
  return "\r\n" + line + tabs + c.variantFirst + range + c.variantLast;
}

// The text before [TUNING] for a car on the flat ground at the test place.
std::string Head(const Comments& c, const std::string& model, const std::string& modelComment,
                 const std::string& area = "\t\t\t; Little Mexico", const std::string& z = "14.0000",
                 const std::string& angle = "90.000") {
  return kBanner + "[SPAWN]\r\n\r\nEnabled=1\t\t\t; " + c.enabled + "\r\n\r\n\r\n[POSITION]\r\n\r\nX=1200.5000\r\n" +
         "Y=-1500.5000\r\nZ=" + z + "\r\nAngle=" + angle + "\r\nInterior=0" + area + "\r\n\r\n\r\n[VEHICLE]\r\n\r\n" +
         "Model=" + model + "\t\t\t; " + modelComment + "\r\n\r\n\r\n[TUNING]\r\n\r\n";
}

std::string EmptyTrailer(const Comments& c) {
  return "\r\n\r\n\r\n[TRAILER_1]\r\n\r\nTrailer=\t\t\t; " + std::string(c.hint) + "\r\nAngle=0.000\t\t\t; " +
         c.trailerAngle + "\r\nColor=-1,-1,-1,-1\t\t" + c.color + "\r\n\r\n\r\n";
}

// A stock Infernus: Transfender's sport list (side skirt 1, roof 1, spoilers
// 3, exhausts 3, hoods 2, lamps 1), the 17 wheels, no paintjob.
std::string StockInfernus(const Comments& c, const std::string& area = "\t\t\t; Little Mexico",
                          const std::string& modelComment = "infernus") {
  return Head(c, "411", modelComment, area) + "Color=0,0,0,0\t\t\t" + c.color + "\r\nNeon=-1,-1,-1\t\t\t" + c.neon +
         Variant(c, "SideSkirt=0", "\t\t\t", "1") + Variant(c, "Roof=0", "\t\t\t\t", "1") +
         Variant(c, "Spoiler=0", "\t\t\t", "1-3") + Variant(c, "Exhaust=0", "\t\t\t", "1-3") +
         Variant(c, "Hood=0", "\t\t\t\t", "1-2") + Variant(c, "Lights=0", "\t\t\t", "1") +
         Variant(c, "WheelType=0", "\t\t\t", "1-17") + "\r\nNitro=0\t\t\t\t" + c.nitro + "\r\nHydraulics=0\t\t\t" +
         c.install + "\r\nStereo=0\t\t\t" + c.install + "\r\nBomb=0\t\t\t\t" + c.install + EmptyTrailer(c);
}

std::string Event0(const std::string& code, int model, int interior, int value) {
  return "[ZEB] " + code + " model=" + std::to_string(model) + " interior=" + std::to_string(interior) +
         " value=" + std::to_string(value);
}
std::string Bare(const std::string& code, int value) { return "[ZEB] " + code + " value=" + std::to_string(value); }
std::string Modelled(const std::string& code, int model, int value) {
  return "[ZEB] " + code + " model=" + std::to_string(model) + " value=" + std::to_string(value);
}

bool IsCreatorLine(const std::string& line) {
  return line.find("[ZEB] CREATOR_") == 0 || line.find("[ZEB] TRAILER_CAPTURE_") == 0 ||
         line.find("[ZEB] VEHICLE_POOL_GUARD") == 0;
}
Lines CreatorLines(const Lines& lines) {
  Lines kept;
  for (const std::string& line : lines) {
    if (IsCreatorLine(line)) kept.push_back(line);
  }
  return kept;
}

std::string ReadAll(const std::string& path) {
  std::string text;
  scanfiles::ReadFile(path, &text);
  return text;
}

class CreatorTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(sim::UseSimulatedKeyboard());
    sim::ReleaseAllKeys();
    sim::InstallGameFiles();
    SetLocalization(1);
  }
  void TearDown() override {
    sim::ReleaseAllKeys();
    sim::InstallGameFiles();  // the next suite finds the game's files as they were
    WorldTest::TearDown();
  }
  void SetLocalization(int localization, const std::string& more = "") {
    scanfiles::WriteFile(folder_ + "\\zeb.ini", "[SETTINGS]\r\nEnabled=1\r\nMessagesEnabled=1\r\nLocalization=" +
                                                    std::to_string(localization) + "\r\nDebugMode=1\r\n" + more);
  }
  // The player at the wheel of a new car of the model at the test place, heading east.
  sim::Entity* Drive(int model, float headingDegrees = 90.0f) {
    sim::Entity* car = sim::CreateVehicle(model, sim::Vec3{kX, kY, kZ});
    sim::SetHeading(car, headingDegrees * kDegree);
    sim::SetPlayerVehicle(car);
    return car;
  }
  // One press of Ctrl+P; the lines of the creator it wrote.
  Lines Press() {
    log_.NewLines();
    sim::PressKeys({sim::key::kLeftControl, 'P'});
    sim::RunFrame();
    sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
    sim::RunFrame();
    return CreatorLines(log_.NewLines());
  }
  std::string CarText(const std::string& name) { return ReadAll(cars_ + "\\" + name); }
  // Names of the files in the folder, sorted (without the example file the module keeps there).
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((cars_ + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = data.cFileName;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "example.ini") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// ---- The file, the message and the log ------------------------------------------------------------
struct LocalizationCase {
  int localization;
  const Comments* comments;
};
class CreatorLocalizationTest : public CreatorTest, public ::testing::WithParamInterface<LocalizationCase> {};

TEST_P(CreatorLocalizationTest, StockCarIsWrittenInTheCreatorsLayout) {
  SetLocalization(GetParam().localization);
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(*GetParam().comments));
}
INSTANTIATE_TEST_SUITE_P(Localizations, CreatorLocalizationTest,
                         ::testing::Values(LocalizationCase{1, &kEnglish}, LocalizationCase{3, &kRussian},
                                           LocalizationCase{4, &kPortuguese}, LocalizationCase{7, &kEnglish}));

TEST_F(CreatorTest, StockCarPressLogsEveryStepAndShowsTheFileName) {
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  const std::string file = "001_Infernus.ini";
  EXPECT_EQ(lines, (Lines{"[ZEB] CREATOR_HOTKEY key=80 ctrl=1 shift=0 alt=0 tab=0",
                          Event0("CREATOR_Z_NATIVE_DRIVER", kInfernus, 0, 13000),
                          Event0("CREATOR_CAPTURE_TRAILER_MODE", kInfernus, 0, 1),
                          Modelled("TRAILER_CAPTURE_ROOT", kInfernus, 0), Bare("TRAILER_CAPTURE_STOP_NO_LINK", 1),
                          Bare("TRAILER_CAPTURE_TOTAL", 0), Event0("CREATOR_TRAILER_CAPTURE_RESULT", kInfernus, 0, 0),
                          Event0("CREATOR_CAPTURE_TUNING_MODE", kInfernus, 0, 1),
                          Event0("CREATOR_TUNING_CAPTURE_TOTAL", kInfernus, 0, 0),
                          Event0("CREATOR_NEON_CAPTURED", kInfernus, 0, 0),
                          Event0("CREATOR_BOMB_CAPTURED", kInfernus, 0, 0), Event("CREATOR_CREATED", file),
                          Event("CREATOR_INI_LOCALIZATION", 1, file), Event("CREATOR_ZONE_COMMENT", 1, file),
                          Event("CREATOR_MODEL_COMMENT", 1, file), Event("CREATOR_SLOT_INSTALLED", 1, file)}));
  EXPECT_EQ(sim::LastMessage(), "001_Infernus.ini - Parked car config created");
}

TEST_F(CreatorTest, TunedCarCarriesEveryPartPaintjobColoursBombAndNitro) {
  Load();
  sim::Entity* car = Drive(kSultan);
  // Front bumper 1, rear bumper 2, both side skirts of pair 2, roof 2, spoiler
  // 1, exhaust 2, wheel 9, nitro x5, hydraulics, stereo; a repeated id and an
  // empty slot in between.
  sim::SetUpgradeSlots(car, {1169, 1141, 1031, -1, 1030, 1033, 1138, 1029, 1080, 1008, 1087, 1086, 1141});
  sim::SetRemapIndex(car, 1);
  sim::SetColours(car, 3, 1, 126, 0);
  sim::SetBombByte(car, 0x0C);  // kind 4 in the low three bits
  const Lines lines = Press();

  const Comments& c = kEnglish;
  const std::string expected =
      Head(c, "560", "sultan") + "Color=3,1,126,0\t\t\t" + c.color + "\r\nNeon=-1,-1,-1\t\t\t" + c.neon +
      Variant(c, "Paintjob=2", "\t\t\t", "1-3") + Variant(c, "FrontBumper=1", "\t\t\t", "1-2") +
      Variant(c, "RearBumper=2", "\t\t\t", "1-2") + Variant(c, "SideSkirt=2", "\t\t\t", "1-2") +
      Variant(c, "Roof=2", "\t\t\t\t", "1-2") + Variant(c, "Spoiler=1", "\t\t\t", "1-2") +
      Variant(c, "Exhaust=2", "\t\t\t", "1-2") + Variant(c, "WheelType=9", "\t\t\t", "1-17") + "\r\nNitro=2\t\t\t\t" +
      c.nitro + "\r\nHydraulics=1\t\t\t" + c.install + "\r\nStereo=1\t\t\t" + c.install + "\r\nBomb=1\t\t\t\t" +
      c.install + EmptyTrailer(c);
  EXPECT_EQ(CarText("001_Sultan.ini"), expected);

  const int ids[] = {1169, 1141, 1031, 1030, 1033, 1138, 1029, 1080, 1008, 1087, 1086};
  Lines tuning{Event0("CREATOR_TUNING_CAPTURE_TOTAL", kSultan, 0, 11)};
  for (int i = 0; i < 11; ++i) tuning.push_back(Event0("CREATOR_TUNING_CAPTURE_ID", kSultan, i, ids[i]));
  Lines captured;
  for (const std::string& line : lines) {
    if (line.find("CREATOR_TUNING_CAPTURE_") != std::string::npos || line.find("CREATOR_BOMB_") != std::string::npos)
      captured.push_back(line);
  }
  tuning.push_back(Event0("CREATOR_BOMB_CAPTURED", kSultan, 0, 1));
  EXPECT_EQ(captured, tuning);
}

TEST_F(CreatorTest, TuningCaptureOffWritesDefaultsForTheSameCar) {
  SetLocalization(1, "[CAPTURE_VEHICLE]\r\nTuning=0\r\nTrailer=0\r\n");
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::SetUpgradeSlots(car, {1001, 1010});
  sim::SetColours(car, 5, 6, 7, 8);
  const Lines lines = Press();
  const std::string text = CarText("001_Infernus.ini");
  EXPECT_NE(text.find("\r\nColor=-1,-1,-1,-1\t\t"), std::string::npos);
  EXPECT_NE(text.find("\r\nSpoiler=0\t"), std::string::npos);
  EXPECT_NE(text.find("\r\nNitro=0\t"), std::string::npos);
  EXPECT_TRUE(LinesWithCode(lines, "TRAILER_CAPTURE_ROOT").empty()) << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_CAPTURE_TUNING_MODE"),
            Lines{Event0("CREATOR_CAPTURE_TUNING_MODE", kInfernus, 0, 0)});
}

TEST_F(CreatorTest, NitroKindsAndOneSidedSkirts) {
  struct Case {
    std::vector<int16_t> ids;
    std::string nitroLine, skirtLine;
  };
  const Case cases[] = {
      {{1009}, "Nitro=1", "SideSkirt=0"},
      {{1010, 1008}, "Nitro=3", "SideSkirt=0"},  // the first nitro id decides
      {{1007}, "Nitro=0", "SideSkirt=0"},        // one side only
      {{1017, 1007}, "Nitro=0", "SideSkirt=1"},
  };
  Load();
  int number = 0;
  for (const Case& test : cases) {
    sim::Entity* car = Drive(kInfernus);
    sim::SetUpgradeSlots(car, test.ids);
    Press();
    char name[32];
    snprintf(name, sizeof name, "%03d_Infernus.ini", ++number);
    const std::string text = CarText(name);
    EXPECT_NE(text.find("\r\n" + test.nitroLine + "\t"), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("\r\n" + test.skirtLine + "\t"), std::string::npos) << name << "\n" << text;
    sim::SetPlayerVehicle(nullptr);
    sim::DeleteEntity(car);
  }
}

// ---- Trailers ----------------------------------------------------------------------------------------
TEST_F(CreatorTest, TruckWithTrailersGetsOneSectionPerTrailerWithRelativeAngles) {
  Load();
  sim::Entity* truck = Drive(kLinerunner, 90.0f);
  sim::Entity* first = sim::CreateVehicle(kArticleTrailer, sim::Vec3{kX - 10.0f, kY, kZ});
  sim::Entity* second = sim::CreateVehicle(kArticleTrailer2, sim::Vec3{kX - 22.0f, kY, kZ});
  sim::SetHeading(first, 80.0f * kDegree);
  sim::SetHeading(second, 100.0f * kDegree);
  sim::SetColours(first, 1, 2, 3, 4);
  sim::SetColours(second, 5, -1, 7, 8);
  sim::LinkTow(truck, first);
  sim::LinkTow(first, second);
  const Lines lines = Press();

  const Comments& c = kEnglish;
  const std::string text = CarText("001_Linerunner.ini");
  const std::string sections =
      "\r\n\r\n\r\n[TRAILER_1]\r\n\r\nTrailer=435\t\t\t; artict1\r\nAngle=-10.000\t\t\t; " +
      std::string(c.trailerAngle) + "\r\nColor=1,2,3,4\t\t\t" + c.color +
      "\r\n\r\n\r\n[TRAILER_2]\r\n\r\nTrailer=450\t\t\t; artict2\r\nAngle=20.000\t\t\t; " + c.trailerAngle +
      "\r\nColor=5,-1,7,8\t\t\t" + c.color + "\r\n\r\n\r\n";
  ASSERT_NE(text.find("\r\n\r\n\r\n[TRAILER_1]"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find("\r\n\r\n\r\n[TRAILER_1]")), sections);

  const std::string file = "001_Linerunner.ini";
  EXPECT_EQ(WithPrefixes(lines, {"TRAILER_CAPTURE_", "CREATOR_TRAILER_"}),
            (Lines{Modelled("TRAILER_CAPTURE_ROOT", kLinerunner, 1),
                   Modelled("TRAILER_CAPTURE_LINK", kArticleTrailer, 1),
                   Modelled("TRAILER_CAPTURE_LINK", kArticleTrailer2, 2), Bare("TRAILER_CAPTURE_STOP_NO_LINK", 3),
                   Bare("TRAILER_CAPTURE_TOTAL", 2), Event0("CREATOR_TRAILER_CAPTURE_RESULT", kLinerunner, 0, 2),
                   Event("CREATOR_TRAILER_SAVED", 2, file, kLinerunner),
                   Event("CREATOR_TRAILER_RELATIVE_ANGLE_MDEG", -10000, file, kArticleTrailer),
                   Event("CREATOR_TRAILER_RELATIVE_ANGLE_MDEG", 20000, file, kArticleTrailer2),
                   Event("CREATOR_TRAILER_LIVE_READY", 2, file, kLinerunner)}));
}

TEST_F(CreatorTest, TrailerChainThatLeadsBackEndsWithoutATotal) {
  Load();
  sim::Entity* truck = Drive(kLinerunner, 90.0f);
  sim::Entity* t1 = sim::CreateVehicle(kArticleTrailer, sim::Vec3{kX - 10.0f, kY, kZ});
  sim::Entity* t2 = sim::CreateVehicle(kArticleTrailer2, sim::Vec3{kX - 22.0f, kY, kZ});
  sim::Entity* t3 = sim::CreateVehicle(kArticleTrailer3, sim::Vec3{kX - 34.0f, kY, kZ});
  for (sim::Entity* t : {t1, t2, t3}) sim::SetHeading(t, 90.0f * kDegree);
  sim::LinkTow(truck, t1);
  sim::LinkTow(t1, t2);
  sim::LinkTow(t2, t3);
  sim::LinkTow(t3, t1);  // the third tows the first again
  const Lines lines = Press();
  EXPECT_EQ(WithPrefixes(lines, {"TRAILER_CAPTURE_"}),
            (Lines{Modelled("TRAILER_CAPTURE_ROOT", kLinerunner, 1),
                   Modelled("TRAILER_CAPTURE_LINK", kArticleTrailer, 1),
                   Modelled("TRAILER_CAPTURE_LINK", kArticleTrailer2, 2),
                   Modelled("TRAILER_CAPTURE_LINK", kArticleTrailer3, 3), Bare("TRAILER_CAPTURE_STOP_CYCLE", 4)}));
  const std::string text = CarText("001_Linerunner.ini");
  EXPECT_NE(text.find("[TRAILER_3]"), std::string::npos);
  EXPECT_EQ(text.find("[TRAILER_4]"), std::string::npos);
  EXPECT_NE(text.find("Trailer=591\t\t\t; artict3\r\nAngle=0.000\t"), std::string::npos) << text;
}

// ---- Numbering ----------------------------------------------------------------------------------------
struct NumberingCase {
  const char* name;
  std::vector<std::string> present;  // files, or folders when ending in '\'
  const char* expected;
};
class CreatorNumberingTest : public CreatorTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(CreatorNumberingTest, TakesTheLowestFreeNumber) {
  for (const std::string& name : GetParam().present) {
    if (name.back() == '\\') {
      CreateDirectoryA((cars_ + "\\" + name.substr(0, name.size() - 1)).c_str(), nullptr);
    } else {
      Put(name, CarFile(kInfernus, 0.0f, 0.0f));
    }
  }
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_TRUE(IsFile(cars_ + "\\" + GetParam().expected)) << GetParam().expected;
  EXPECT_EQ(sim::LastMessage(), std::string(GetParam().expected) + " - Parked car config created");
}
INSTANTIATE_TEST_SUITE_P(
    Names, CreatorNumberingTest,
    ::testing::Values(NumberingCase{"EmptyFolder", {}, "001_Infernus.ini"},
                      NumberingCase{"GapBetweenOneAndThree", {"001_a.ini", "003_b.ini"}, "002_Infernus.ini"},
                      NumberingCase{"NamesThatMarkNothing",
                                    {"0001_a.ini", "01_b.ini", "000_c.ini", "example.ini", "12x_d.ini", "004_.ini"},
                                    "001_Infernus.ini"},
                      NumberingCase{"UpperCaseEnding", {"001_A.INI"}, "002_Infernus.ini"},
                      NumberingCase{"ExactNameTakenByAFolder", {"001_Infernus.ini\\"}, "002_Infernus.ini"}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return std::string(info.param.name); });

TEST_F(CreatorTest, NineHundredNinetyNineFilesStopTheCreator) {
  for (int i = 0; i < 998; ++i) Put("car" + std::to_string(i) + ".ini", "");
  Put("example.ini", "");
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_TRUE(IsFile(cars_ + "\\001_Infernus.ini")) << "998 files and example.ini leave room for one";
  sim::SetPlayerVehicle(nullptr);
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_LIMIT_REACHED"), Lines{Bare("CREATOR_LIMIT_REACHED", 999)});
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_CREATED").empty());
  EXPECT_FALSE(IsFile(cars_ + "\\002_Infernus.ini"));
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
}

// ---- The live slot ---------------------------------------------------------------------------------------
TEST_F(CreatorTest, CapturedCarIsParkedThereAfterThePlayerDrivesItAwayAndComesBack) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  Press();
  RunSeconds(3.0f);
  EXPECT_EQ(CountOf(kInfernus), 1) << "no copy while the player sits in the captured car";
  EXPECT_EQ(Parked(), nullptr);

  sim::MovePlayer(sim::Vec3{kX + 500.0f, kY, kZ});
  RunSeconds(1.0f);
  sim::SetPlayerVehicle(nullptr);
  Walk(kX + 30.0f, kY);
  sim::Entity* parked = RunUntilParked(3.0f);
  ASSERT_NE(parked, nullptr) << "the captured car stands at its place";
  EXPECT_NE(parked, car);
  const sim::Vec3 at = sim::PositionOf(parked);
  EXPECT_NEAR(at.x, kX, 0.01f);
  EXPECT_NEAR(at.y, kY, 0.01f);
  EXPECT_NEAR(at.z, 14.0f, 0.01f);
  EXPECT_NEAR(sim::HeadingOf(parked), 90.0f * kDegree, 0.001f);
}

TEST_F(CreatorTest, PressBeforeTheFirstScanLeavesTheFileToTheScan) {
  // Held while the module's first frame runs: the creator stage comes before
  // the folder scan of that frame.
  Drive(kInfernus);
  sim::PressKeys({sim::key::kLeftControl, 'P'});
  module_ = sim::LoadModule(folder_);
  ASSERT_NE(module_, nullptr);
  sim::RunFrame();
  sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
  const Lines lines = log_.NewLines();
  const Lines created = LinesWithCode(lines, "CREATOR_CREATED");
  ASSERT_EQ(created.size(), 1u) << Joined(lines);
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_SLOT_INSTALLED").empty()) << Joined(lines);
  const Lines added = LinesWithCode(lines, "CONFIG_ADDED");
  ASSERT_EQ(added.size(), 1u) << Joined(lines);
  EXPECT_EQ(added[0].find(Event("CONFIG_ADDED", "001_Infernus.ini")), 0u) << added[0];
}

// ---- Failures ----------------------------------------------------------------------------------------------
TEST_F(CreatorTest, FailedWriteRemovesTheUnfinishedFile) {
  Load();
  Drive(kInfernus);
  sim::FailWritesInto("\\parked_cars\\", 100);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_WRITE_FAILED"),
            Lines{"[ZEB] CREATOR_WRITE_FAILED file=001_Infernus.ini reason=write_failed"});
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_CREATED").empty());
  EXPECT_TRUE(Files().empty()) << "the half-written file is gone";
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
  RunSeconds(1.5f);
  EXPECT_TRUE(LinesWithCode(log_.NewLines(), "CREATOR_SLOT").empty());
}

TEST_F(CreatorTest, MissingFolderFailsTheCreate) {
  Load();
  sim::RemoveTree(cars_);
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_WRITE_FAILED"),
            Lines{"[ZEB] CREATOR_WRITE_FAILED file=001_Infernus.ini reason=path_not_found"});
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
}

TEST_F(CreatorTest, MissingTextFileTakesTheGamesOwnNameAndLeavesTheAreaOut) {
  sim::RemoveGameFile(sim::kTextFile);
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(kEnglish, ""));
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_ZONE_COMMENT").empty());
}

TEST_F(CreatorTest, VehicleWithoutAnyNameIsCalledByItsId) {
  sim::RemoveGameFile(sim::kTextFile);
  sim::ClearGameTexts();
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_ID411.ini"});
}

TEST_F(CreatorTest, MissingVehicleDefinitionFileWritesTheModelHint) {
  sim::RemoveGameFile(sim::kVehicleFile);
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(kEnglish, "\t\t\t; Little Mexico", "ID or model name"));
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_MODEL_COMMENT").empty());
}

TEST_F(CreatorTest, InteriorNameComesFromTheStackAndOnlyItsFourEntriesAreRead) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::EnterInterior(3, sim::Vec3{kX, kY, kZ}, "BARBERS");
  Lines lines = Press();
  EXPECT_NE(CarText("001_Infernus.ini").find("\r\nInterior=3\t\t\t; Barber Shop\r\n"), std::string::npos);
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_INTERIOR_COMMENT"),
            Lines{Event("CREATOR_INTERIOR_COMMENT", 1, "001_Infernus.ini", kInfernus, 3)});

  // A stack position past the four entries is not read: no name.
  sim::SetAreaStackPosition(5);
  sim::SetPlayerVehicle(nullptr);
  sim::SetPlayerVehicle(car);
  lines = Press();
  EXPECT_NE(CarText("002_Infernus.ini").find("\r\nInterior=3\r\n"), std::string::npos);
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_INTERIOR_COMMENT_MISSING"),
            Lines{Event("CREATOR_INTERIOR_COMMENT_MISSING", 5, "002_Infernus.ini", kInfernus, 3)});
}

// ---- Bad input ------------------------------------------------------------------------------------------------
struct BrokenFileCase {
  const char* name;
  std::function<void()> damage;
  const char* fileName;
};
class CreatorBrokenFilesTest : public CreatorTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(CreatorBrokenFilesTest, DamagedGameFilesOnlyMakeNamesPlainer) {
  sim::ClearGameTexts();  // the game's own lookup knows nothing either
  GetParam().damage();
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_CREATED").size(), 1u) << Joined(lines);
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().fileName});
}

std::vector<uint8_t> TextFileWith(const std::function<void(sim::TextFileImage*)>& change) {
  sim::TextFileImage image = sim::BuildTextFile(sim::EnglishTexts());
  change(&image);
  return image.bytes;
}
void Put32At(std::vector<uint8_t>* bytes, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CreatorBrokenFilesTest,
    ::testing::Values(
        BrokenFileCase{"EmptyTextFile", [] { sim::WriteGameFile(sim::kTextFile, std::string()); }, "001_ID411.ini"},
        BrokenFileCase{"TruncatedTextFile",
                       [] {
                         std::vector<uint8_t> bytes = sim::BuildTextFile(sim::EnglishTexts()).bytes;
                         bytes.resize(bytes.size() / 2);
                         sim::WriteGameFile(sim::kTextFile, bytes);
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"RandomBytes",
                       [] {
                         std::vector<uint8_t> bytes(5000);
                         uint32_t seed = 12345;
                         for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
                         sim::WriteGameFile(sim::kTextFile, bytes);
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"MainTableOutsideTheFile",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              Put32At(&image->bytes, image->mainOffsetField, 0x7FFFFFF0u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"KeyTableSizeTooLarge",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              Put32At(&image->bytes, image->keyTable + 4, 0x00200000u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"DataOffsetsOutsideTheText",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              for (uint32_t at = image->keyTable + 8; at < image->dataBlock; at += 8)
                                                Put32At(&image->bytes, at, 0xFFFFFF00u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"DirectorySizeBelowOneEntry",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              Put32At(&image->bytes, 8, 11);
                                            }));
                       },
                       "001_ID411.ini"},
        // Edited text files carry a few bytes more than their directory's
        // entries; the game reads size / 12 entries, and so does the module.
        BrokenFileCase{"DirectorySizeNotAMultipleOfTwelve",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              Put32At(&image->bytes, 8, 3 * 12 + 4);
                                            }));
                       },
                       "001_Infernus.ini"},
        BrokenFileCase{"NoMainTable",
                       [] {
                         sim::WriteGameFile(sim::kTextFile,
                                            sim::BuildTextFile(sim::EnglishTexts(), {"INTRO", "MISC"}).bytes);
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"VehicleFileOfOneLongLine",
                       [] { sim::WriteGameFile(sim::kVehicleFile, "411, " + std::string(2 * 1024 * 1024, 'x')); },
                       "001_Infernus.ini"},
        BrokenFileCase{"VehicleFileOfRandomBytes",
                       [] {
                         std::string text(100000, '\0');
                         uint32_t seed = 99;
                         for (char& c : text) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
                         sim::WriteGameFile(sim::kVehicleFile, text);
                       },
                       "001_Infernus.ini"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return std::string(info.param.name); });

TEST_F(CreatorTest, UnsortedKeyTableFindsNoWrongText) {
  sim::ClearGameTexts();
  std::vector<sim::TextEntry> texts = sim::EnglishTexts();
  std::reverse(texts.begin(), texts.end());
  sim::WriteGameFile(sim::kTextFile, sim::BuildTextFile(texts, {"MAIN"}, false).bytes);
  Load();
  Drive(kInfernus);
  Press();
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0] == "001_Infernus.ini" || files[0] == "001_ID411.ini") << files[0];
}

TEST_F(CreatorTest, PlaceOrHeadingThatIsNoNumberIsRefused) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::SetMatrixPosition(car, sim::Vec3{NAN, kY, kZ});
  Press();
  sim::SetMatrixPosition(car, sim::Vec3{kX, kY, kZ});
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(sim::LastMessage(), "Config create failed");

  sim::SetHeading(car, NAN);
  EXPECT_TRUE(LinesWithCode(Press(), "CREATOR_CREATED").empty());
  EXPECT_TRUE(Files().empty());

  // A huge heading (read from the placement of a car without a matrix) is
  // normalised like any other.
  sim::SetHeading(car, 3.0e9f);
  sim::DetachMatrix(car);
  sim::PressKeys({sim::key::kLeftControl, 'P'});
  sim::RunFrame();
  sim::ReattachMatrix(car);
  sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
  sim::RunFrame();
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u);
  const std::string text = CarText(files[0]);
  const size_t at = text.find("\r\nAngle=");
  ASSERT_NE(at, std::string::npos);
  const float angle = strtof(text.c_str() + at + 8, nullptr);
  EXPECT_TRUE(angle >= 0.0f && angle < 360.0f) << text.substr(at, 20);
}

TEST_F(CreatorTest, HeightThatIsNoNumberIsAHeightError) {
  Load();
  Drive(kInfernus);
  sim::SetModelHeightAboveRoad(kInfernus, NAN);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_Z_HEIGHT_INVALID"),
            Lines{Event0("CREATOR_Z_HEIGHT_INVALID", kInfernus, 0, 0)});
  EXPECT_TRUE(Files().empty());
}

TEST_F(CreatorTest, VehicleWithoutMatrixIsCapturedFromItsPlacement) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::DetachMatrix(car);
  sim::PressKeys({sim::key::kLeftControl, 'P'});
  sim::RunFrame();
  sim::ReattachMatrix(car);
  sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
  sim::RunFrame();
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(kEnglish));
}

TEST_F(CreatorTest, OnFootThePlayersPlaceGetsTheLastDrivenModel) {
  Load();
  const uint32_t vehiclesBefore = static_cast<uint32_t>(sim::LiveVehicles().size());
  const Lines lines = Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Landstalker.ini"});
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_Z_NATIVE_ONFOOT"),
            Lines{Event0("CREATOR_Z_NATIVE_ONFOOT", kLandstalker, 0, 13000)});
  EXPECT_EQ(sim::TemporaryVehiclesCreated(), 1u);
  EXPECT_EQ(sim::LiveVehicles().size(), vehiclesBefore) << "the probe vehicle is gone again";
  const std::string text = CarText("001_Landstalker.ini");
  EXPECT_NE(text.find("\r\nX=1230.5000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nTrailer=\t\t\t; ID or model name\r\n"), std::string::npos);
}

TEST_F(CreatorTest, OnFootWithAFullVehiclePoolMakesNoProbeVehicle) {
  Load();
  sim::SetFreeVehicleEntries(4);
  const Lines lines = Press();
  EXPECT_EQ(sim::TemporaryVehiclesCreated(), 0u);
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_Z_PROBE_FAILED"),
            Lines{"[ZEB] CREATOR_Z_PROBE_FAILED model=400 interior=0"});
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
}

struct ClassCase {
  const char* name;
  int model;
  const char* file;  // null: refused
  const char* z;
};
class CreatorClassTest : public CreatorTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(CreatorClassTest, WhatThePlayerDrivesDecides) {
  Load();
  Drive(GetParam().model);
  const Lines lines = Press();
  if (!GetParam().file) {
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(LinesWithCode(lines, "CREATOR_MODEL_REJECT"),
              Lines{Modelled("CREATOR_MODEL_REJECT", GetParam().model, 10)});
    EXPECT_NE(sim::LastMessage(), "Config create failed");
    return;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().file});
  EXPECT_NE(CarText(GetParam().file).find(std::string("\r\nZ=") + GetParam().z + "\r\n"), std::string::npos)
      << CarText(GetParam().file);
}
INSTANTIATE_TEST_SUITE_P(
    Classes, CreatorClassTest,
    ::testing::Values(ClassCase{"Bike", kPcj600, "001_Pcj600.ini", "13.6000"},
                      ClassCase{"Plane", kHydra, "001_Hydra.ini", "13.3000"},  // no ground probe
                      ClassCase{"Train", kTram, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scenario
