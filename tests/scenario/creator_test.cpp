// The INI creator in the simulated game: the player drives a car to a place,
// presses Ctrl+P, and a new numbered car file is written (its text byte for
// byte the creator's layout), the message shown, the log written, and a live
// slot installed so that the car is parked there from then on.
#include <math.h>

#include "sim/addresses.h"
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
constexpr int kSpeeder = 452;  // a boat
constexpr float kSeaLevel = 0.5f;  // where the simulated boats float
constexpr float kDegree = 0.017453292f;

// ---- The written layout, from the format's own texts --------------------------------------------
struct Comments {
  // This text, hint and trailerAngle have no "; " of their own, because the helpers that use them
  // put it in front; the other comments carry theirs.
  const char* enabled;
  const char* color;
  const char* neon;
  // The two variant texts enclose the range: "; 0 = no tuning, " + "1-3" + " = choose variant".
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
// Compared byte for byte with the file, so the encoding of this source must be the one the creator
// writes.
const Comments kRussian = {"0 = выкл, 1 = вкл",
                           "; -1 = стандартный цвет, 0-126 = индекс цвета",
                           "; -1 = выкл; R,G,B = 0-255",
                           "; 0 = без тюнинга, ",
                           " = выбор варианта",
                           "; 0 = не устанавливать, 1 = x2, 2 = x5, 3 = x10, 4 = ручной режим",
                           "; 0 = не устанавливать, 1 = установить",
                           "ID или название модели",
                           "Угол прицепа относительно предыдущего звена"};
// Plain letters without accents, as in the written file; an accent added here would fail the
// comparison.
const Comments kPortuguese = {"0 = desativado, 1 = ativado",
                              "; -1 = cor padrao GTA, 0-126 = indice de cor",
                              "; -1 = desligado; R,G,B = 0-255",
                              "; 0 = sem tuning, ",
                              " = escolher variante",
                              "; 0 = nao instalar, 1 = x2, 2 = x5, 3 = x10, 4 = modo manual",
                              "; 0 = nao instalar, 1 = instalar",
                              "ID ou nome do modelo",
                              "Angulo do reboque em relacao ao segmento anterior"};

// Must stay above kBanner, which is built from it when the program starts; within one source file
// such strings are made in the order they are defined.
const std::string kRule = "; " + std::string(60, '=') + "\r\n";
const std::string kBanner = kRule + "; ZEBRAWAY V1.2 - PARKED CAR\r\n" + kRule + "\r\n\r\n";

// The line break comes in front and none follows, so the text before it must not end with one. The
// tabs are passed in because short keys take one more: "Roof=0" has four where "Spoiler=0" has
// three.
std::string Variant(const Comments& c, const std::string& line, const std::string& tabs, const std::string& range) {
  return "\r\n" + line + tabs + c.variantFirst + range + c.variantLast;
}

// The text before [TUNING] for a car on the flat ground at the test place.
std::string Head(const Comments& c, const std::string& model, const std::string& modelComment,
                 const std::string& area = "\t\t\t; Little Mexico", const std::string& z = "14.0000",
                 const std::string& angle = "90.000") {
  // The area brings its own tabs and "; ", so an empty one leaves a bare "Interior=0" line. The
  // interior itself is fixed at 0 here; tests in another area look for their line separately.
  return kBanner + "[SPAWN]\r\n\r\nEnabled=1\t\t\t; " + c.enabled + "\r\n\r\n\r\n[POSITION]\r\n\r\nX=1200.5000\r\n" +
         "Y=-1500.5000\r\nZ=" + z + "\r\nAngle=" + angle + "\r\nInterior=0" + area + "\r\n\r\n\r\n[VEHICLE]\r\n\r\n" +
         "Model=" + model + "\t\t\t; " + modelComment + "\r\n\r\n\r\n[TUNING]\r\n\r\n";
}

// A car that tows nothing still gets this section, with an empty Trailer value. The first of the
// leading breaks ends the Bomb line, the other two make the empty lines.
std::string EmptyTrailer(const Comments& c) {
  return "\r\n\r\n\r\n[TRAILER_1]\r\n\r\nTrailer=\t\t\t; " + std::string(c.hint) + "\r\nAngle=0.000\t\t\t; " +
         c.trailerAngle + "\r\nColor=-1,-1,-1,-1\t\t" + c.color + "\r\n\r\n\r\n";
}

// A stock Infernus: Transfender's sport list (side skirt 1, roof 1, spoilers
// 3, exhausts 3, hoods 2, lamps 1), the 17 wheels, no paintjob.
std::string StockInfernus(const Comments& c, const std::string& area = "\t\t\t; Little Mexico",
                          const std::string& modelComment = "infernus") {
  // There are no bumper, grille or paintjob lines: the layout lists keys the model has variants
  // for, and the Infernus has none of those. The Sultan's text further down has bumpers and a
  // paintjob instead of Hood and Lights.
  return Head(c, "411", modelComment, area) + "Color=0,0,0,0\t\t\t" + c.color + "\r\nNeon=-1,-1,-1\t\t\t" + c.neon +
         Variant(c, "SideSkirt=0", "\t\t\t", "1") + Variant(c, "Roof=0", "\t\t\t\t", "1") +
         Variant(c, "Spoiler=0", "\t\t\t", "1-3") + Variant(c, "Exhaust=0", "\t\t\t", "1-3") +
         Variant(c, "Hood=0", "\t\t\t\t", "1-2") + Variant(c, "Lights=0", "\t\t\t", "1") +
         Variant(c, "WheelType=0", "\t\t\t", "1-17") + "\r\nNitro=0\t\t\t\t" + c.nitro + "\r\nHydraulics=0\t\t\t" +
         c.install + "\r\nStereo=0\t\t\t" + c.install + "\r\nBomb=0\t\t\t\t" + c.install + EmptyTrailer(c);
}

// For log lines that name no file: Event0("CREATOR_Z_NATIVE_DRIVER", 411, 0, 13000) gives "[ZEB]
// CREATOR_Z_NATIVE_DRIVER model=411 interior=0 value=13000".
std::string Event0(const std::string& code, int model, int interior, int value) {
  return "[ZEB] " + code + " model=" + std::to_string(model) + " interior=" + std::to_string(interior) +
         " value=" + std::to_string(value);
}
std::string Bare(const std::string& code, int value) { return "[ZEB] " + code + " value=" + std::to_string(value); }
std::string Modelled(const std::string& code, int model, int value) {
  return "[ZEB] " + code + " model=" + std::to_string(model) + " value=" + std::to_string(value);
}

// Comparing with 0 demands the code at the start of the line, so a line that only mentions a
// creator code further on is left out.
bool IsCreatorLine(const std::string& line) {
  return line.find("[ZEB] CREATOR_") == 0 || line.find("[ZEB] TRAILER_CAPTURE_") == 0 ||
         line.find("[ZEB] VEHICLE_POOL_GUARD") == 0;
}
// Keeps the order of the log, so a test that compares whole lists also checks the order of the
// steps.
Lines CreatorLines(const Lines& lines) {
  Lines kept;
  for (const std::string& line : lines) {
    if (IsCreatorLine(line)) kept.push_back(line);
  }
  return kept;
}

// The result of the read is not looked at; a file that could not be read shows up in the caller's
// comparison of the text.
std::string ReadAll(const std::string& path) {
  std::string text;
  scanfiles::ReadFile(path, &text);
  return text;
}

// A test prepares settings, car files or game files first, then calls Load() to start the module,
// puts the player in a car with Drive() and triggers the creator with Press(). What a press did is
// read from its return value, Files(), CarText() and the last message.
class CreatorTest : public WorldTest {
 protected:
  // Leaves the module unloaded, so that a test can still change zeb.ini or the game's files before
  // its own Load().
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
  // Replaces the whole zeb.ini, so settings from an earlier call are gone. Text in `more` lands
  // behind the [SETTINGS] keys and must open its own section if it needs another one.
  void SetLocalization(int localization, const std::string& more = "") {
    scanfiles::WriteFile(folder_ + "\\zeb.ini", "[SETTINGS]\r\nEnabled=1\r\nMessagesEnabled=1\r\nLocalization=" +
                                                    std::to_string(localization) + "\r\nDebugMode=1\r\n" + more);
  }
  // The player at the wheel of a new car of the model at the test place (or
  // east of it), heading east.
  sim::Entity* Drive(int model, float headingDegrees = 90.0f, float east = 0.0f, float z = kZ) {
    sim::Entity* car = sim::CreateVehicle(model, sim::Vec3{kX + east, kY, z});
    // The parameter is in degrees and the simulation takes radians: 90 becomes about 1.5708.
    sim::SetHeading(car, headingDegrees * kDegree);
    sim::SetPlayerVehicle(car);
    return car;
  }
  // One press of Ctrl+P; the lines of the creator it wrote.
  Lines Press() {
    // Throws away what was logged before, so the result belongs to this press alone.
    log_.NewLines();
    sim::PressKeys({sim::key::kLeftControl, 'P'});
    sim::RunFrame();
    sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
    // A frame with the keys up, so that the next Press() counts as a new press and not as keys
    // still held.
    sim::RunFrame();
    return CreatorLines(log_.NewLines());
  }
  std::string CarText(const std::string& name) { return ReadAll(cars_ + "\\" + name); }
  // Names of the files in the folder, sorted (without the example file the module keeps there).
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((cars_ + "\\*").c_str(), &data);
    // A missing folder gives an empty list, the same as an empty folder.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = data.cFileName;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "example.ini") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // Windows promises no order for the names it finds, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// ---- The file, the message and the log ------------------------------------------------------------
struct LocalizationCase {
  // The number set in zeb.ini. 1, 3 and 4 select a language; 7 is a number without one and must
  // give the English text.
  int localization;
  const Comments* comments;
};
class CreatorLocalizationTest : public CreatorTest, public ::testing::WithParamInterface<LocalizationCase> {};

// Compares the whole file, so a changed tab, space or line break anywhere in the layout fails
// here.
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
  // Heights are logged in thousandths: 13000 is ground at 13.0, and the file's Z of 14.0000 is
  // that plus 1.0 for the Infernus. With nothing in tow the trailer walk still logs its root with
  // 0, stops at step 1 and reports a total of 0.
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
  // The file counts paintjobs from 1, with 0 for none, so index 1 is written as Paintjob=2.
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

  // The 13 slots give 11 ids, in slot order: the -1 is passed over and the second 1141 is dropped.
  const int ids[] = {1169, 1141, 1031, 1030, 1033, 1138, 1029, 1080, 1008, 1087, 1086};
  Lines tuning{Event0("CREATOR_TUNING_CAPTURE_TOTAL", kSultan, 0, 11)};
  // In these lines the interior field carries the running number of the id, which skips empty
  // slots: 1030 stands in the fifth slot but is logged with interior=3.
  for (int i = 0; i < 11; ++i) tuning.push_back(Event0("CREATOR_TUNING_CAPTURE_ID", kSultan, i, ids[i]));
  Lines captured;
  for (const std::string& line : lines) {
    if (line.find("CREATOR_TUNING_CAPTURE_") != std::string::npos || line.find("CREATOR_BOMB_") != std::string::npos)
      captured.push_back(line);
  }
  // Added last because the bomb must be logged after all the tuning lines.
  tuning.push_back(Event0("CREATOR_BOMB_CAPTURED", kSultan, 0, 1));
  EXPECT_EQ(captured, tuning);
}

TEST_F(CreatorTest, TuningCaptureOffWritesDefaultsForTheSameCar) {
  // Turns trailer capture off as well, which is why no TRAILER_CAPTURE_ROOT line may appear below.
  SetLocalization(1, "[CAPTURE_VEHICLE]\r\nTuning=0\r\nTrailer=0\r\n");
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::SetUpgradeSlots(car, {1001, 1010});
  // Colours and parts that differ from the defaults, so defaults in the file show that the car's
  // own values were not used.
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

TEST_F(CreatorTest, NitroKindsAndSideSkirtsFromEitherSide) {
  struct Case {
    std::vector<int16_t> ids;
    std::string nitroLine, skirtLine;
  };
  // The ids are in slot order. With 1010 before 1008 the file gets Nitro=3, although 1008 alone
  // would mean 2 as in the Sultan test.
  const Case cases[] = {
      {{1009}, "Nitro=1", "SideSkirt=0"},
      {{1010, 1008}, "Nitro=3", "SideSkirt=0"},  // the first nitro id decides
      {{1007}, "Nitro=0", "SideSkirt=1"},        // one side listed is enough
      {{1017}, "Nitro=0", "SideSkirt=1"},        // the other side alone too
      {{1017, 1007}, "Nitro=0", "SideSkirt=1"},
      {{1030}, "Nitro=0", "SideSkirt=0"},        // a Sultan's side skirt does not fit
  };
  Load();
  int number = 0;
  for (const Case& test : cases) {
    sim::Entity* car = Drive(kInfernus, 90.0f, 10.0f * number);  // each on a place of its own
    sim::SetUpgradeSlots(car, test.ids);
    Press();
    char name[32];
    // The place above uses the number before the increment and the name the one after it: the
    // first car stands at 0 m and is written as 001.
    snprintf(name, sizeof name, "%03d_Infernus.ini", ++number);
    const std::string text = CarText(name);
    // The line break in front and the tab behind make this a match of the full line start, so
    // Nitro=1 would not be satisfied by a longer number.
    EXPECT_NE(text.find("\r\n" + test.nitroLine + "\t"), std::string::npos) << name << "\n" << text;
    EXPECT_NE(text.find("\r\n" + test.skirtLine + "\t"), std::string::npos) << name << "\n" << text;
    sim::SetPlayerVehicle(nullptr);
    // The car is taken out of the world before the next one is made; the player has to be out of
    // it first.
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
  // Each angle is taken to the vehicle directly in front: the first trailer gets 80 - 90 = -10 and
  // the second 100 - 80 = 20, not 100 - 90 = 10.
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
  // Takes everything up to the end of the file, so a third section or stray text after the second
  // one also fails.
  EXPECT_EQ(text.substr(text.find("\r\n\r\n\r\n[TRAILER_1]")), sections);

  const std::string file = "001_Linerunner.ini";
  // The root line has 1 because the truck tows something. The walk stops at step 3, one past the
  // two links it found, and the angles are logged in thousandths of a degree: -10 becomes -10000.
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
  // All are in line with the truck, so the relative angles are 0.
  for (sim::Entity* t : {t1, t2, t3}) sim::SetHeading(t, 90.0f * kDegree);
  sim::LinkTow(truck, t1);
  sim::LinkTow(t1, t2);
  sim::LinkTow(t2, t3);
  sim::LinkTow(t3, t1);  // the third tows the first again
  const Lines lines = Press();
  // Steps 1 to 3 find the three trailers and step 4 meets the first again, which ends the walk. No
  // total is logged, yet the trailers found so far are still written to the file.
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
  // Everything is put in the folder before Load(), so the module sees these names from its first
  // scan on.
  for (const std::string& name : GetParam().present) {
    if (name.back() == '\\') {
      CreateDirectoryA((cars_ + "\\" + name.substr(0, name.size() - 1)).c_str(), nullptr);
    } else {
      // Configured at the map's origin, far from the test place, so the press is not refused for
      // standing on a place already in use.
      Put(name, CarFile(kInfernus, 0.0f, 0.0f));
    }
  }
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_TRUE(IsFile(cars_ + "\\" + GetParam().expected)) << GetParam().expected;
  EXPECT_EQ(sim::LastMessage(), std::string(GetParam().expected) + " - Parked car config created");
}
// A number counts as taken by a name of exactly three digits, an underscore, some text and .ini in
// either case. 0001_, 01_, 000_ and 12x_ therefore leave 001 free. The folder case shows that 001
// is also passed over when a folder already has the very name to be written.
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
  // Empty files count as well: the limit goes by the number of .ini files, not by the cars they
  // configure.
  for (int i = 0; i < 998; ++i) Put("car" + std::to_string(i) + ".ini", "");
  Put("example.ini", "");
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_TRUE(IsFile(cars_ + "\\001_Infernus.ini")) << "998 files and example.ini leave room for one";
  sim::SetPlayerVehicle(nullptr);
  // 10 m from the first car, so the limit is what refuses the second press and not the place being
  // in use.
  Drive(kInfernus, 90.0f, 10.0f);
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
  // Time enough for the new slot to spawn its car if it were going to; the captured car with the
  // player in it must keep it from doing so.
  RunSeconds(3.0f);
  EXPECT_EQ(CountOf(kInfernus), 1) << "no copy while the player sits in the captured car";
  EXPECT_EQ(Parked(), nullptr);

  // Takes the car along, 500 m from its place, so the slot sees both the player and the car gone
  // before the player comes back.
  sim::MovePlayer(sim::Vec3{kX + 500.0f, kY, kZ});
  RunSeconds(1.0f);
  sim::SetPlayerVehicle(nullptr);
  Walk(kX + 30.0f, kY);
  sim::Entity* parked = RunUntilParked(3.0f);
  ASSERT_NE(parked, nullptr) << "the captured car stands at its place";
  // The parked car must be a new vehicle made from the slot, not the one the player left 500 m
  // away.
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
  // Load() and Press() are not used here, because the keys must be down before the module exists.
  sim::PressKeys({sim::key::kLeftControl, 'P'});
  module_ = sim::LoadModule(folder_);
  ASSERT_NE(module_, nullptr);
  sim::RunFrame();
  sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
  const Lines lines = log_.NewLines();
  const Lines created = LinesWithCode(lines, "CREATOR_CREATED");
  ASSERT_EQ(created.size(), 1u) << Joined(lines);
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_SLOT_INSTALLED").empty()) << Joined(lines);
  // Exactly one addition: the scan of the same frame takes the new file in, and the creator must
  // not install a second slot for it.
  const Lines added = LinesWithCode(lines, "CONFIG_ADDED");
  ASSERT_EQ(added.size(), 1u) << Joined(lines);
  // Compares only the start of the line, as CONFIG_ADDED lines carry more after the file name.
  EXPECT_EQ(added[0].find(Event("CONFIG_ADDED", "001_Infernus.ini")), 0u) << added[0];
}

// ---- Failures ----------------------------------------------------------------------------------------------
TEST_F(CreatorTest, FailedWriteRemovesTheUnfinishedFile) {
  Load();
  Drive(kInfernus);
  // Limited to paths in the car folder, so other files, such as the log the test reads, are still
  // written.
  sim::FailWritesInto("\\parked_cars\\", 100);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_WRITE_FAILED"),
            Lines{"[ZEB] CREATOR_WRITE_FAILED file=001_Infernus.ini reason=write_failed"});
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_CREATED").empty());
  EXPECT_TRUE(Files().empty()) << "the half-written file is gone";
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
  // Gives the regular rescan time to run: the failed file must not turn into a slot later on.
  RunSeconds(1.5f);
  EXPECT_TRUE(LinesWithCode(log_.NewLines(), "CREATOR_SLOT").empty());
}

TEST_F(CreatorTest, MissingFolderFailsTheCreate) {
  Load();
  // Removed only after Load(), so the module starts normally and meets the missing folder when it
  // creates the file. The reason logged is then path_not_found and not write_failed.
  sim::RemoveTree(cars_);
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_WRITE_FAILED"),
            Lines{"[ZEB] CREATOR_WRITE_FAILED file=001_Infernus.ini reason=path_not_found"});
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
}

TEST_F(CreatorTest, MissingTextFileTakesTheGamesOwnNameAndLeavesTheAreaOut) {
  // The display name and the area name come from different places: the game's own lookup still
  // knows "Infernus", while the area name depends on this file and is left out with its comment.
  sim::RemoveGameFile(sim::kTextFile);
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(kEnglish, ""));
  EXPECT_TRUE(LinesWithCode(lines, "CREATOR_ZONE_COMMENT").empty());
}

TEST_F(CreatorTest, VehicleWithoutAnyNameIsCalledByItsId) {
  sim::RemoveGameFile(sim::kTextFile);
  // With the game's own lookup emptied too, no source for a name is left and the id takes its
  // place: ID411.
  sim::ClearGameTexts();
  Load();
  Drive(kInfernus);
  Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_ID411.ini"});
}

TEST_F(CreatorTest, MissingVehicleDefinitionFileWritesTheModelHint) {
  // This file gives the lower-case name in the Model comment. Without it the comment falls back to
  // the general hint, while the file name is unaffected.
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
  // The value is the position in the stack of areas, 1 for the entry just made; the interior is
  // logged beside it as 3.
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_INTERIOR_COMMENT"),
            Lines{Event("CREATOR_INTERIOR_COMMENT", 1, "001_Infernus.ini", kInfernus, 3)});

  // A stack position past the four entries is not read: no name.
  sim::SetAreaStackPosition(5);
  // The player gets out while the car is moved and back in afterwards, so that the second press
  // comes from the new place.
  sim::SetPlayerVehicle(nullptr);
  sim::SetMatrixPosition(car, sim::Vec3{kX + 10.0f, kY, kZ});  // off the first file's place
  sim::SetPlayerVehicle(car);
  lines = Press();
  EXPECT_NE(CarText("002_Infernus.ini").find("\r\nInterior=3\r\n"), std::string::npos);
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_INTERIOR_COMMENT_MISSING"),
            Lines{Event("CREATOR_INTERIOR_COMMENT_MISSING", 5, "002_Infernus.ini", kInfernus, 3)});
}

// ---- Bad input ------------------------------------------------------------------------------------------------
struct BrokenFileCase {
  const char* name;
  // Kept as a function and run inside the test: SetUp() installs intact game files, which would
  // undo any damage done earlier.
  std::function<void()> damage;
  const char* fileName;
};
class CreatorBrokenFilesTest : public CreatorTest, public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(CreatorBrokenFilesTest, DamagedGameFilesOnlyMakeNamesPlainer) {
  sim::ClearGameTexts();  // the game's own lookup knows nothing either
  // Has to come before Load(), so that the module only ever meets the damaged file.
  GetParam().damage();
  Load();
  Drive(kInfernus);
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_CREATED").size(), 1u) << Joined(lines);
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().fileName});
}

// Starts from a well-formed file and spoils one spot, so a case tests that one fault. The image
// also holds the offsets of its fields, which lets a change find its target without fixed
// positions.
std::vector<uint8_t> TextFileWith(const std::function<void(sim::TextFileImage*)>& change) {
  sim::TextFileImage image = sim::BuildTextFile(sim::EnglishTexts());
  change(&image);
  return image.bytes;
}
// Lowest byte first, as the file stores its numbers: 0x7FFFFFF0 becomes F0 FF FF 7F. The four
// bytes must already exist; the vector is not made longer.
void Put32At(std::vector<uint8_t>* bytes, uint32_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The expected name shows which source was lost. Where the text file cannot be used the name is
// ID411; damage to the vehicle file leaves "Infernus", because that file only supplies the Model
// comment.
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
                         // A fixed seed gives the same bytes in every run, so a failure can be
                         // repeated.
                         uint32_t seed = 12345;
                         for (uint8_t& b : bytes) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
                         sim::WriteGameFile(sim::kTextFile, bytes);
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"MainTableOutsideTheFile",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              // An offset far beyond the end of the file, yet
                                              // still positive when read as a signed number.
                                              Put32At(&image->bytes, image->mainOffsetField, 0x7FFFFFF0u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"KeyTableSizeTooLarge",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              // The size field of the key table then claims 2 MB
                                              // of entries, much more than the file holds.
                                              Put32At(&image->bytes, image->keyTable + 4, 0x00200000u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"DataOffsetsOutsideTheText",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              // Entries are 8 bytes with the text offset first,
                                              // hence the step. An offset this close to the 32-bit
                                              // limit wraps when a base is added: 0xFFFFFF00 +
                                              // 0x100 is 0, so a check made on the sum alone could
                                              // be passed.
                                              for (uint32_t at = image->keyTable + 8; at < image->dataBlock; at += 8)
                                                Put32At(&image->bytes, at, 0xFFFFFF00u);
                                            }));
                       },
                       "001_ID411.ini"},
        BrokenFileCase{"DirectorySizeBelowOneEntry",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              // One byte less than an entry of 12, so 11 / 12
                                              // leaves no entry to read.
                                              Put32At(&image->bytes, 8, 11);
                                            }));
                       },
                       "001_ID411.ini"},
        // Edited text files carry a few bytes more than their directory's
        // entries; the game reads size / 12 entries, and so does the module.
        BrokenFileCase{"DirectorySizeNotAMultipleOfTwelve",
                       [] {
                         sim::WriteGameFile(sim::kTextFile, TextFileWith([](sim::TextFileImage* image) {
                                              // 40 bytes: 40 / 12 is 3 with 4 left over, so the
                                              // three real entries are read and the name is still
                                              // found.
                                              Put32At(&image->bytes, 8, 3 * 12 + 4);
                                            }));
                       },
                       "001_Infernus.ini"},
        BrokenFileCase{"NoMainTable",
                       [] {
                         // Well formed but without the MAIN table, the one the names are looked up
                         // in.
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
  // Reversed texts written without sorting. A search that relies on sorted keys may or may not
  // meet the right one, so both names are accepted below; the name of another vehicle or text is
  // not.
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
  // A real position again, so that the next press is refused for the heading alone.
  sim::SetMatrixPosition(car, sim::Vec3{kX, kY, kZ});
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(sim::LastMessage(), "Config create failed");

  sim::SetHeading(car, NAN);
  EXPECT_TRUE(LinesWithCode(Press(), "CREATOR_CREATED").empty());
  EXPECT_TRUE(Files().empty());

  // A huge heading (read from the placement of a car without a matrix) is
  // normalised like any other.
  sim::SetHeading(car, 3.0e9f);
  // Press() cannot be used here: the matrix must be back before the second frame, so it is away
  // only for the frame that handles the keys.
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
  // 8 is the length of the line break and "Angle=", so the number is read from its first
  // character.
  const float angle = strtof(text.c_str() + at + 8, nullptr);
  EXPECT_TRUE(angle >= 0.0f && angle < 360.0f) << text.substr(at, 20);
}

TEST_F(CreatorTest, HeightThatIsNoNumberIsAHeightError) {
  Load();
  Drive(kInfernus);
  // Position and heading are fine here; the height of the model over the road is what makes the
  // written Z no number.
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
  // The file must be the same as with a matrix, so position and heading are expected to agree
  // between the two sources.
  EXPECT_EQ(CarText("001_Infernus.ini"), StockInfernus(kEnglish));
}

TEST_F(CreatorTest, OnFootThePlayersPlaceGetsTheLastDrivenModel) {
  Load();
  // Counted before the press, so that the test sees the probe vehicle removed again whatever else
  // is in the world.
  const uint32_t vehiclesBefore = static_cast<uint32_t>(sim::LiveVehicles().size());
  const Lines lines = Press();
  // No car has been driven in this test, so the model is 400, the Landstalker.
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Landstalker.ini"});
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_Z_NATIVE_ONFOOT"),
            Lines{Event0("CREATOR_Z_NATIVE_ONFOOT", kLandstalker, 0, 13000)});
  EXPECT_EQ(sim::TemporaryVehiclesCreated(), 1u);
  EXPECT_EQ(sim::LiveVehicles().size(), vehiclesBefore) << "the probe vehicle is gone again";
  const std::string text = CarText("001_Landstalker.ini");
  // The player's own place, 30 m east of the test place, and not where the probe vehicle was made.
  EXPECT_NE(text.find("\r\nX=1230.5000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nTrailer=\t\t\t; ID or model name\r\n"), std::string::npos);
}

TEST_F(CreatorTest, OnFootWithAFullVehiclePoolMakesNoProbeVehicle) {
  Load();
  // Four free entries are already too few: the creator gives up before it asks for a vehicle, and
  // so writes no file without a measured height.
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
    // A refused model gets a message of its own, so the general one must not be the last shown.
    EXPECT_NE(sim::LastMessage(), "Config create failed");
    return;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{GetParam().file});
  EXPECT_NE(CarText(GetParam().file).find(std::string("\r\nZ=") + GetParam().z + "\r\n"), std::string::npos)
      << CarText(GetParam().file);
}
// With the ground at 13.0, Z shows each model's own height above it: 0.6 for the bike and 1.5 for
// the plane, against 1.0 for the Infernus.
INSTANTIATE_TEST_SUITE_P(
    Classes, CreatorClassTest,
    ::testing::Values(ClassCase{"Bike", kPcj600, "001_Pcj600.ini", "13.6000"},
                      ClassCase{"Plane", kHydra, "001_Hydra.ini", "14.5000"},  // on the ground, as a car
                      ClassCase{"Train", kTram, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });


// ---- Side skirts, places, parts, cutscenes ------------------------------------------------------------
// A garage hands the game one side of a side skirt. Whether the game then
// lists the other side in the car's slots is not known of the PC game: both
// ways, and whichever side it was, the same file is written.
TEST_F(CreatorTest, GarageSideSkirtIsSavedWhetherOrNotTheGameListsItsPartner) {
  Load();
  std::vector<std::string> tuning;
  int place = 0;
  for (bool partnerListed : {false, true}) {
    sim::SetSideSkirtPartnerListed(partnerListed);
    for (int16_t side : {1007, 1017}) {
      // Each of the four cars stands 10 m from the one before, clear of the places already
      // written.
      sim::Entity* car = Drive(kInfernus, 90.0f, 10.0f * place);
      sim::InstallUpgrade(car, side);
      // Makes sure the simulated game really behaves in the way this round is meant to test.
      EXPECT_EQ(sim::InstalledUpgrades(car).size(), partnerListed ? 2u : 1u) << side;
      Press();
      char name[32];
      snprintf(name, sizeof name, "%03d_Infernus.ini", ++place);
      const std::string text = CarText(name);
      ASSERT_NE(text.find("[TUNING]"), std::string::npos) << name;
      // Cut at [TUNING], because the X line above it differs from car to car.
      tuning.push_back(text.substr(text.find("[TUNING]")));
      EXPECT_NE(tuning.back().find("\r\nSideSkirt=1\t"), std::string::npos) << name << "\n" << text;
      sim::SetPlayerVehicle(nullptr);
      sim::DeleteEntity(car);
    }
  }
  for (const std::string& text : tuning) EXPECT_EQ(text, tuning[0]);
}

struct SameSpotCase {
  const char* name;
  float east;      // metres from the first file's place
  uint8_t area;    // the player's area at the second press
  bool refused;
};
class CreatorSameSpotTest : public CreatorTest, public ::testing::WithParamInterface<SameSpotCase> {};

TEST_P(CreatorSameSpotTest, SecondPressOnAConfiguredPlace) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  Press();
  ASSERT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
  sim::SetPlayerVehicle(nullptr);
  sim::SetMatrixPosition(car, sim::Vec3{kX + GetParam().east, kY, kZ});
  // Entered while the player is out of the car, so the second press is made wholly in the new
  // area.
  if (GetParam().area != 0) sim::EnterInterior(GetParam().area, sim::Vec3{kX, kY, kZ}, "BARBERS");
  sim::SetPlayerVehicle(car);
  const Lines lines = Press();
  if (GetParam().refused) {
    EXPECT_EQ(LinesWithCode(lines, "CREATOR_SAME_SPOT"),
              Lines{"[ZEB] CREATOR_SAME_SPOT file=001_Infernus.ini model=411 interior=0"});
    EXPECT_TRUE(LinesWithCode(lines, "CREATOR_CREATED").empty());
    EXPECT_TRUE(LinesWithCode(lines, "CREATOR_CAPTURE_TRAILER_MODE").empty()) << "refused before anything is read";
    EXPECT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
    EXPECT_EQ(sim::LastMessage(), "Config create failed");
  } else {
    EXPECT_TRUE(LinesWithCode(lines, "CREATOR_SAME_SPOT").empty()) << Joined(lines);
    EXPECT_EQ(Files(), (std::vector<std::string>{"001_Infernus.ini", "002_Infernus.ini"}));
  }
}
// The limit lies between 1.9 and 2.1 m. The same place in interior 3 is free, so a place is told
// apart by its area as well as by distance.
INSTANTIATE_TEST_SUITE_P(Places, CreatorSameSpotTest,
                         ::testing::Values(SameSpotCase{"SamePlace", 0.0f, 0, true},
                                           SameSpotCase{"OnePointNineMetresOn", 1.9f, 0, true},
                                           SameSpotCase{"TwoPointOneMetresOn", 2.1f, 0, false},
                                           SameSpotCase{"SamePlaceInAnInterior", 0.0f, 3, false}),
                         [](const ::testing::TestParamInfo<SameSpotCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(CreatorTest, ParkedCarCapturedWhereItStandsIsRefused) {
  Put("a.ini", CarFile(kInfernus));
  Load();
  sim::Entity* parked = RunUntilParked();
  ASSERT_NE(parked, nullptr);
  sim::SetPlayerVehicle(parked);
  const Lines lines = Press();
  // The file that holds the place has no number and was not written by the creator: every
  // configured car is compared, not only captured ones.
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_SAME_SPOT"), Lines{"[ZEB] CREATOR_SAME_SPOT file=a.ini model=411 interior=0"});
  EXPECT_EQ(Files(), std::vector<std::string>{"a.ini"});
  EXPECT_EQ(sim::LastMessage(), "Config create failed");
}

// Every class is put on the ground below it, as the spawn puts a car there;
// a boat the player drives stays on the water; no ground below refuses.
struct PlacementCase {
  const char* name;
  int model;
  float z;          // where the vehicle (or, on foot, the player) is
  bool onFoot;      // the model is the last one driven
  bool sea;         // no ground under the place
  float seaBed;     // with `sea`: ground this far down, or none (0)
  const char* written;  // the Z line's value; null: refused
  std::string line;     // the height line
};
class CreatorPlacementTest : public CreatorTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(CreatorPlacementTest, VehicleIsPlacedOnWhatIsBelowIt) {
  const PlacementCase& test = GetParam();
  if (test.sea) {
    // A patch 200 m wide around the test place, so the search for ground below meets it there.
    // With seaBed 0 it is not solid and stands for water without a bottom.
    sim::GroundPatch sea{kX - 100.0f, kY - 100.0f, kX + 100.0f, kY + 100.0f, test.seaBed};
    sea.solid = test.seaBed != 0.0f;
    sim::AddGroundPatch(sea);
  }
  Load();
  sim::Entity* vehicle = Drive(test.model, 90.0f, 0.0f, test.z);
  if (test.onFoot) {
    sim::RunFrame();  // the frame notes the model driven
    sim::SetPlayerVehicle(nullptr);
    sim::DeleteEntity(vehicle);
    Walk(kX, kY, test.z);
  }
  const Lines lines = Press();
  // Exactly one height line per press, so a vehicle placed on water must not also log a search for
  // ground.
  EXPECT_EQ(WithPrefixes(lines, {"CREATOR_Z_"}), Lines{test.line});
  if (!test.written) {
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(sim::LastMessage(), "Config create failed");
    return;
  }
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files.size(), 1u) << Joined(lines);
  EXPECT_NE(CarText(files[0]).find(std::string("\r\nZ=") + test.written + "\r\n"), std::string::npos)
      << CarText(files[0]);
}
// A plane at 300 m is written at 14.5, the same as on the ground. A driven boat keeps its height
// of 0.5 even over a bed at -1.5, but on foot in the sea the same boat is refused. A ground miss
// logs the model's height: 1500 for the plane is the 1.5 in 14.5 - 13.0.
INSTANTIATE_TEST_SUITE_P(
    Classes, CreatorPlacementTest,
    ::testing::Values(
        PlacementCase{"PlaneInFlight", kHydra, 300.0f, false, false, 0.0f, "14.5000",
                      Event0("CREATOR_Z_NATIVE_DRIVER", kHydra, 0, 13000)},
        PlacementCase{"HelicopterInFlight", kMaverick, 80.0f, false, false, 0.0f, "14.2000",
                      Event0("CREATOR_Z_NATIVE_DRIVER", kMaverick, 0, 13000)},
        PlacementCase{"PlaneOverOpenSea", kHydra, 300.0f, false, true, 0.0f, nullptr,
                      Event0("CREATOR_Z_LOCAL_GROUND_MISS", kHydra, 0, 1500)},
        PlacementCase{"BoatOnOpenWater", kSpeeder, kSeaLevel, false, true, 0.0f, "0.5000",
                      Event0("CREATOR_Z_ON_WATER", kSpeeder, 0, 500)},
        PlacementCase{"BoatAboveTheSeaBed", kSpeeder, kSeaLevel, false, true, -1.5f, "0.5000",
                      Event0("CREATOR_Z_ON_WATER", kSpeeder, 0, 500)},
        PlacementCase{"BoatOnAQuay", kSpeeder, kZ, false, false, 0.0f, "14.0000",
                      Event0("CREATOR_Z_NATIVE_DRIVER", kSpeeder, 0, 13000)},
        PlacementCase{"OnFootWithABoat", kSpeeder, kZ, true, false, 0.0f, "14.0000",
                      Event0("CREATOR_Z_NATIVE_ONFOOT", kSpeeder, 0, 13000)},
        PlacementCase{"OnFootWithAPlane", kHydra, kZ, true, false, 0.0f, "14.5000",
                      Event0("CREATOR_Z_NATIVE_ONFOOT", kHydra, 0, 13000)},
        PlacementCase{"OnFootInTheSeaWithABoat", kSpeeder, kSeaLevel, true, true, 0.0f, nullptr,
                      Event0("CREATOR_Z_LOCAL_GROUND_MISS", kSpeeder, 0, 1000)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(CreatorTest, CutsceneBlocksThePressAndLoadsNothing) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  sim::SetCutsceneRunning(true);
  // The game routines that load, search for ground or make a vehicle; their call counts show
  // whether a blocked press touched any of them.
  const uint32_t heavy[] = {sim::addr::kLoadScene, sim::addr::kLoadSceneCollision, sim::addr::kLoadAllRequestedModels,
                            sim::addr::kRequestCollision, sim::addr::kWorldProcessVerticalLine,
                            sim::addr::kCreateCarForScript};
  std::vector<uint32_t> before;
  for (uint32_t routine : heavy) before.push_back(sim::CallCount(routine));
  const std::string blocked = "[ZEB] CREATOR_CUTSCENE_BLOCKED model=411 interior=0";
  // Nothing but the key and the refusal may be logged, so the block comes before any other step of
  // the capture.
  EXPECT_EQ(Press(), (Lines{"[ZEB] CREATOR_HOTKEY key=80 ctrl=1 shift=0 alt=0 tab=0", blocked}));
  sim::SetPlayerVehicle(nullptr);  // on foot too: no probe vehicle
  // The same line with model=411: on foot the creator goes by the car driven last.
  EXPECT_EQ(LinesWithCode(Press(), "CREATOR_CUTSCENE_BLOCKED"), Lines{blocked});
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(sim::CallCount(heavy[i]), before[i]) << sim::RoutineName(heavy[i]);
  }
  EXPECT_TRUE(Files().empty());

  // The same car and place work once the cutscene is over, so the blocked presses left nothing
  // behind.
  sim::SetCutsceneRunning(false);
  sim::SetPlayerVehicle(car);
  Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
}

// A press loads at once only what it lacks, and never the whole scene (the
// game's scene load throws away what is streaming and redraws the world).
TEST_F(CreatorTest, PressLoadsOnlyWhatItLacks) {
  Load();
  Drive(kInfernus);
  // Counts are taken after Load() and Drive(), so that only loads caused by the presses are
  // compared.
  const uint32_t scenes = sim::CallCount(sim::addr::kLoadScene);
  const uint32_t collisions = sim::CallCount(sim::addr::kLoadSceneCollision);
  const uint32_t models = sim::CallCount(sim::addr::kLoadAllRequestedModels);
  Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
  EXPECT_EQ(sim::CallCount(sim::addr::kLoadSceneCollision), collisions) << "the place around the player is loaded";
  EXPECT_EQ(sim::CallCount(sim::addr::kLoadAllRequestedModels), models) << "the car driven is loaded";

  sim::HoldCollision(true);  // the place is checked before the file of the first press
  // The second press is on the place of the first file, yet it must report the missing collision
  // and not the used place.
  EXPECT_EQ(LinesWithCode(Press(), "CREATOR_Z_COLLISION_WAIT"),
            Lines{"[ZEB] CREATOR_Z_COLLISION_WAIT model=411 interior=0"});
  EXPECT_EQ(sim::CallCount(sim::addr::kLoadSceneCollision), collisions + 1);
  // Covers both presses: neither may have loaded the whole scene.
  EXPECT_EQ(sim::CallCount(sim::addr::kLoadScene), scenes);
}

// The game clears deletable vehicles and people around a vehicle it makes for
// a script; the probe vehicle of an on-foot press is made where nothing stands.
TEST_F(CreatorTest, OnFootProbeVehicleClearsNothingAway) {
  Load();
  // The car and the walker stand at the map's origin, where a probe vehicle made at zero
  // coordinates would clear them away.
  sim::Entity* traffic = sim::CreateVehicle(kInfernus, sim::Vec3{0.0f, 0.0f, 0.5f});
  sim::Entity* walker = sim::CreatePed(kPed, sim::Vec3{2.0f, 0.0f, 0.5f});
  Press();
  EXPECT_EQ(sim::TemporaryVehiclesCreated(), 1u);
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Landstalker.ini"});
  EXPECT_EQ(sim::ClearedForScriptVehicles(), 0u);
  EXPECT_TRUE(sim::IsLive(traffic));
  EXPECT_TRUE(sim::IsLive(walker));

  // What the game would have done at the map's origin.
  using CreateCarForScript = void*(__cdecl*)(int32_t, float, float, float, uint32_t);
  // Calls the game's routine directly, to show that the simulation does clear things: without this
  // the zero above would prove nothing. The two cleared are the car and the walker.
  void* made = reinterpret_cast<CreateCarForScript>(sim::addr::kCreateCarForScript)(kInfernus, 0.0f, 0.0f, 0.0f, 0);
  EXPECT_EQ(sim::ClearedForScriptVehicles(), 2u);
  EXPECT_FALSE(sim::IsLive(traffic));
  EXPECT_FALSE(sim::IsLive(walker));
  sim::DeleteEntity(static_cast<sim::Entity*>(made));
}

// A file deleted a moment ago and written again under the same name by the
// creator: its slot starts again as a new one, away from the player's feet.
TEST_F(CreatorTest, ReusedSlotWaitsUntilThePlayerHasBeenAway) {
  Put("001_Infernus.ini", CarFile(kInfernus, kX + 100.0f, kY));
  Walk(kX + 1000.0f, kY);  // far away: the slot stands ready for the next approach
  Load();
  sim::Entity* car = Drive(kInfernus, 90.0f, 1000.0f);
  sim::RunFrame();  // the frame notes the model driven
  sim::SetPlayerVehicle(nullptr);
  sim::DeleteEntity(car);
  // On foot at the new place, 100 m from the old one: the file is deleted and
  // written again before the rescan or the world update notice.
  Walk(kX, kY);
  // No frame runs between the removal and the press, so the slot of the old file is still in the
  // table when the creator writes the name again.
  Remove("001_Infernus.ini");
  const Lines lines = Press();
  EXPECT_EQ(Files(), std::vector<std::string>{"001_Infernus.ini"});
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_SLOT_REUSED"), Lines{Event("CREATOR_SLOT_REUSED", 0, "001_Infernus.ini")});
  RunSeconds(3.0f);
  // The old slot was ready to spawn at the next approach. Had the new configuration kept that
  // state, a car would appear right where the player stands.
  EXPECT_EQ(CountOf(kInfernus), 0) << "a copy at the player's feet";

  Walk(kX + 500.0f, kY);
  RunSeconds(1.0f);
  Walk(kX + 30.0f, kY);
  sim::Entity* parked = RunUntilParked(3.0f);
  ASSERT_NE(parked, nullptr);
  // The car must stand at the new place and not 100 m east of it, where the old file had it.
  EXPECT_NEAR(sim::PositionOf(parked).x, kX, 0.01f);
}

// The same with the old file's car still in the world, the player at its
// wheel: the car becomes an ordinary vehicle of the game.
TEST_F(CreatorTest, ReusedSlotHandsItsOldCarToTheGame) {
  Put("001_Infernus.ini", CarFile(kInfernus));
  Load();
  sim::Entity* old = RunUntilParked();
  ASSERT_NE(old, nullptr);
  sim::SetPlayerVehicle(old);
  RunSeconds(0.5f);
  // Far enough from the car's old place that the press is not refused as the same spot.
  sim::MovePlayer(sim::Vec3{kX + 50.0f, kY, kZ});  // drives it 50 m on
  RunSeconds(0.5f);
  Remove("001_Infernus.ini");
  const Lines lines = Press();
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_SLOT_REUSED"), Lines{Event("CREATOR_SLOT_REUSED", 0, "001_Infernus.ini")});
  // The car must survive the change of its slot with the player inside. The module lets go of it,
  // and its creator mark becomes the one for ordinary traffic, which leaves its removal to the
  // game.
  EXPECT_TRUE(sim::IsLive(old));
  EXPECT_FALSE(ModuleHolds(old)) << "the module still holds the car";
  EXPECT_EQ(sim::CreatedBy(old), sim::kCreatedRandom);

  sim::SetPlayerVehicle(nullptr);
  sim::DeleteEntity(old);  // the game's clean-up takes it some time
  Walk(kX + 600.0f, kY);
  RunSeconds(1.0f);
  // 30 m from the new place at 50 m east, after a stay far away that lets the slot spawn again.
  Walk(kX + 80.0f, kY);
  sim::Entity* parked = RunUntilParked(3.0f);
  ASSERT_NE(parked, nullptr);
  EXPECT_NEAR(sim::PositionOf(parked).x, kX + 50.0f, 0.01f);
}

TEST_F(CreatorTest, PartsWithoutAKeyAreNamedInTheLog) {
  Load();
  sim::Entity* car = Drive(kInfernus);
  // The left and right bonnet vents, a spoiler, a bull bar.
  sim::SetUpgradeSlots(car, {1143, 1001, 1142, 1109});
  const Lines lines = Press();
  // The parts are named in slot order. The capture goes on without them: the file is still
  // written, and 1001 is kept as Spoiler=2.
  EXPECT_EQ(LinesWithCode(lines, "CREATOR_PART_DROPPED"),
            (Lines{Event0("CREATOR_PART_DROPPED", kInfernus, 0, 1143), Event0("CREATOR_PART_DROPPED", kInfernus, 0, 1142),
                   Event0("CREATOR_PART_DROPPED", kInfernus, 0, 1109)}));
  EXPECT_NE(CarText("001_Infernus.ini").find("\r\nSpoiler=2\t"), std::string::npos);
}

}  // namespace
}  // namespace scenario
