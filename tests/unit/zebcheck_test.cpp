// The folder check of zebcheck against the team's own small game files,
// written here in the game's formats, and the module's lines for the scan
// suite's car files.
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_command.h"
#include "check.h"
#include "config/game_text_format.h"
#include "files.h"
#include "game_data.h"
#include "run.h"
#include "scenario/scan_fixtures.h"
#include "map_page.h"

namespace {

namespace fs = std::filesystem;

void Put32(std::string* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A text file of the game: version word, table directory with MAIN, the key
// table sorted by key hash, the text block.
std::string TextFile(std::vector<std::pair<std::string, std::string>> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return zeb::TextKeyHash(a.first.c_str()) < zeb::TextKeyHash(b.first.c_str()); });
  std::string bytes;
  Put32(&bytes, 0x00080004);
  bytes += "TABL";
  Put32(&bytes, 12);
  bytes += std::string("MAIN\0\0\0\0", 8);
  Put32(&bytes, static_cast<uint32_t>(bytes.size() + 4));
  bytes += "TKEY";
  Put32(&bytes, static_cast<uint32_t>(8 * entries.size()));
  std::string data;
  for (const auto& entry : entries) {
    Put32(&bytes, static_cast<uint32_t>(data.size()));
    Put32(&bytes, zeb::TextKeyHash(entry.first.c_str()));
    data += entry.second + '\0';
  }
  bytes += "TDAT";
  Put32(&bytes, static_cast<uint32_t>(data.size()));
  return bytes + data;
}

const char kVehicles[] =
    "# the team's vehicles\r\ncars\r\n"
    "411, infernus, infernus, car, INFERNUS, INFERNU, null, executive, 10, 0, 0, -1, 0.7, 0.7, -1\r\n"
    "462, faggio, faggio, bike, FAGGIO, FAGGIO, biked, moped, 10, 0, 0, 16, 0.5, 0.5, -1\r\n"
    "537, freight, freight, train, FREIGHT, FREIGHT, null, ignore, 10, 0, 0\r\n"
    "435, artict1, artict1, trailer, ARTICT1, ARTICT1, null, ignore, 10, 0, 0\r\n"
    "450, artict2, artict2, trailer, ARTICT2, ARTICT2, null, ignore, 10, 0, 0\r\n"
    "584, petrotr, petrotr, trailer, PETROTR, PETROTR, null, ignore, 10, 0, 0\r\n"
    "591, artict3, artict3, trailer, ARTICT3, ARTICT3, null, ignore, 10, 0, 0\r\n"
    "end\r\n";
const char kCarMods[] =
    "link\r\nwg_l_a, wg_r_a\r\nend\r\n"
    "mods\r\ninfernus, spl_a, exh_a, wg_l_a, wg_l_b, spl_b, fbmp_a, lgt_a\r\nend\r\n"
    "wheel\r\n0, wheel_one, wheel_two\r\n1, wheel_two\r\nend\r\n";
const char kZones[] =
    "zone\r\nLA, 2, 0, -3000, -100, 3000, 0, 900, 1, LA\r\nEAST, 0, 2000, -2000, -100, 2800, -1000, 900, 1, "
    "NOTEXT\r\nend\r\n";
// The game's lists of definition files and archives, in its own spelling.
const char kDefaultDat[] = "# object types\r\nIDE data\\vehicles.ide\r\nIDE DATA\\PEDS.IDE\r\nTEXDICTION MODELS\\MISC.TXD\r\n";
const char kGtaDat[] =
    "IDE DATA\\MAPS\\veh_mods\\veh_mods.IDE\r\n# a mod's car and archive\r\nIDE DATA\\CARS\\zebra.ide\r\n"
    "IMG MODELS\\ZEBRA.IMG\r\nIPL DATA\\MAPS\\LA\\LAn.IPL\r\n";
const char kVehMods[] =
    "objs\r\n1000, spl_a, spl_a, 100, 0\r\n1001, spl_b, spl_b, 100, 0\r\n1002, exh_a, exh_a, 100, 0\r\n"
    "1003, wg_l_a, wg_l_a, 100, 0\r\n1004, wg_r_a, wg_r_a, 100, 0\r\n1005, wg_l_b, wg_l_b, 100, 0\r\n"
    "1006, fbmp_a, fbmp_a, 100, 0\r\n1007, lgt_a, lgt_a, 100, 0\r\n1008, wheel_one, wheel_one, 100, 0\r\n"
    "1009, wheel_two, wheel_two, 100, 0\r\nend\r\n";
const char kModCar[] = "cars\r\n612, zebra, zebra, car, ZEBRA, ZEBRA, null, normal, 10, 0, 0, -1, 0.7, 0.7, -1\r\nend\r\n";

// An archive of the game: "VER2", the entry count, 32-byte entries (offset
// and sizes in 2 KiB sectors, a 24-byte name), then the contents (left out).
std::string Archive(const std::vector<std::string>& names) {
  std::string bytes = "VER2";
  Put32(&bytes, static_cast<uint32_t>(names.size()));
  uint32_t sector = 1;
  for (const std::string& name : names) {
    Put32(&bytes, sector++);
    Put32(&bytes, 1);  // streaming size and archive size, 16 bits each
    std::string field = name;
    field.resize(24, '\0');
    bytes += field;
  }
  return bytes;
}

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zcXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* dir : {"data", "data/maps", "data/maps/veh_mods", "data/cars", "models", "text", "parked_cars"})
      fs::create_directory(root_ + "/" + dir);
    Write("data/default.dat", kDefaultDat);
    Write("data/gta.dat", kGtaDat);
    Write("data/maps/veh_mods/veh_mods.ide", kVehMods);
    Write("data/cars/zebra.ide", kModCar);
    Write("models/gta3.img", Archive({"infernus.txd", "infernus.dff", "infernus1.txd", "faggio1.txd"}));
    Write("models/zebra.img", Archive({"zebra.dff", "zebra.txd", "zebra1.txd"}));
    Write("data/vehicles.ide", kVehicles);
    Write("data/carmods.dat", kCarMods);
    Write("data/peds.ide", "peds\r\n7, male01, male01, CIVMALE, STAT_STREET_GUY, man, ffff, 0\r\nend\r\n");
    Write("data/info.zon", kZones);
    Write("data/map.zon", "zone\r\nend\r\n");
    Write("text/american.gxt", TextFile({{"LA", "Los Santos"}, {"INFERNU", "Infernus"}}));
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
  }
  int Run(std::vector<std::string> args, std::string* out, std::string* err) {
    args.insert(args.begin(), root_);
    return zebcheck::Run(args, out, err);
  }

  std::string root_;
};

TEST_F(GameFolder, ScanFixturesGiveTheModulesLines) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  ASSERT_TRUE(game.problems.empty()) << game.problems[0];
  for (const scanfiles::Fixture& fixture : scanfiles::Fixtures()) {
    int32_t used = 0;
    zebcheck::CarReport report = zebcheck::CheckCarFile(std::string(fixture.name) + ".ini", fixture.text, game, &used);
    EXPECT_EQ(report.lines, fixture.lines) << fixture.name;
    EXPECT_EQ(report.added, fixture.added) << fixture.name;
  }
}

// The game's name lookup finds every model, not only vehicles.
TEST_F(GameFolder, APedsNameIsAModelThatCannotBeUsed) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  int32_t used = 0;
  zebcheck::CarReport report = zebcheck::CheckCarFile("ped.ini", scanfiles::Car("MALE01"), game, &used);
  EXPECT_EQ(report.lines, (std::vector<std::string>{
                              "[ZEB] MODEL_NAME_RESOLVED file=ped.ini model=7",
                              "[ZEB] INI_REJECT file=ped.ini section=VEHICLE key=Model value=\"MALE01\" "
                              "reason=unsupported_model"}));
}

// The module's table holds 1000 cars: the next file is left out with one
// line, and every file after it without.
TEST_F(GameFolder, TheThousandAndFirstCarIsLeftOut) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  int32_t used = 999;
  EXPECT_EQ(zebcheck::CheckCarFile("a.ini", scanfiles::Car("411"), game, &used).lines,
            (std::vector<std::string>{"[ZEB] CONFIG_ADDED file=a.ini model=411 interior=0 value=1000"}));
  zebcheck::CarReport b = zebcheck::CheckCarFile("b.ini", scanfiles::Car("411"), game, &used);
  EXPECT_EQ(b.lines, (std::vector<std::string>{"[ZEB] SLOT_LIMIT_REACHED value=1000"}));
  EXPECT_FALSE(b.added);
  zebcheck::CarReport c = zebcheck::CheckCarFile("c.ini", scanfiles::Car("411"), game, &used);
  EXPECT_TRUE(c.lines.empty());
  EXPECT_EQ(c.extras, (std::vector<std::string>{"[CHECK] NOT_TAKEN file=c.ini reason=more_than_1000_cars"}));
}

TEST_F(GameFolder, TuningVariantsFollowTheModelsParts) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  const std::string outside = "reason=value_outside_registered_range";
  const struct {
    const char* value;
    bool rejected;
  } cases[] = {
      {"Spoiler=2", false},     {"Spoiler=3", true},  {"Exhaust=1", false},   {"Exhaust=2", true},
      {"SideSkirt=1", false},   {"SideSkirt=2", true},  // the second skirt has no partner
      {"FrontBumper=1", false}, {"FrontBumper=2", true}, {"Lights=1", false}, {"Lights=2", true},
      {"WheelType=2", false},   {"WheelType=3", true},  // wheel_two counted once
      {"Hood=1", true},         {"Roof=0", false},
  };
  for (const auto& c : cases) {
    int32_t used = 0;
    zebcheck::CarReport report =
        zebcheck::CheckCarFile("t.ini", scanfiles::Car("infernus", std::string("[TUNING]\r\n") + c.value + "\r\n"),
                               game, &used);
    bool rejected = false;
    for (const std::string& line : report.lines) rejected = rejected || line.find(outside) != std::string::npos;
    EXPECT_EQ(rejected, c.rejected) << c.value;
  }
}

// The game's name lookup finds every model of every definition file that
// data\default.dat and data\gta.dat list: a tuning part named as a model gets
// the module's own lines, and a car a mod adds loads.
TEST_F(GameFolder, EveryModelOfTheListedDefinitionFiles) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  ASSERT_TRUE(game.problems.empty()) << game.problems[0];
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {scanfiles::Car("spl_a"),
       {"[ZEB] MODEL_NAME_RESOLVED file=m.ini model=1000",
        "[ZEB] INI_REJECT file=m.ini section=VEHICLE key=Model value=\"spl_a\" reason=unsupported_model"}},
      {scanfiles::Car("ZEBRA", "[TUNING]\r\nPaintjob=1\r\n"),
       {"[ZEB] MODEL_NAME_RESOLVED file=m.ini model=612", "[ZEB] CONFIG_ADDED file=m.ini model=612 interior=0 value=1"}},
      {scanfiles::Car("411", "[TRAILER_1]\r\nTrailer=wg_r_a\r\n"),
       {"[ZEB] TRAILER_REJECT file=m.ini section=TRAILER_1 key=Trailer value=\"wg_r_a\" reason=not_trailer_model",
        "[ZEB] CONFIG_ADDED file=m.ini model=411 interior=0 value=1"}},
  };
  for (const auto& c : cases) {
    int32_t used = 0;
    EXPECT_EQ(zebcheck::CheckCarFile("m.ini", c.text, game, &used).lines, c.lines) << c.text;
  }
  // A later definition of an id replaces the earlier one; a name belongs to
  // the lowest id that carries it, as the game's lookup walks the ids upward.
  zebcheck::GameData later;
  zebcheck::LoadDefinitions("a.ide", "cars\r\n700, twin, twin, car, TWIN, TWIN\r\nend\r\n", &later);
  zebcheck::LoadDefinitions("b.ide", "objs\r\n20, twin, twin, 10, 0\r\nend\r\ncars\r\n700, boaty, boaty, boat, B, B\r\nend\r\n",
                            &later);
  zebcheck::FinishModels(&later);
  int32_t id = -1;
  EXPECT_TRUE(later.ModelByName("TWIN", &id));
  EXPECT_EQ(id, 20);
  EXPECT_TRUE(later.ModelByName("boaty", &id));
  EXPECT_EQ(later.ModelClass(700), 4);
}

// The game keeps 30 link pairs; with 31 zeb.asi finds no side skirt at all,
// and the check says why. Pairs are found in both columns.
TEST_F(GameFolder, LinkTableOfThirtyPairs) {
  const std::string mods = "mods\r\ninfernus, wg_l_a\r\nend\r\n";
  for (int pairs : {1, 30, 31}) {
    std::string links = "link\r\nwg_r_a, wg_l_a\r\n";  // the right side first
    for (int i = 1; i < pairs; ++i) links += "bntl_" + std::to_string(i) + ", bntr_" + std::to_string(i) + "\r\n";
    Write("data/carmods.dat", links + "end\r\n" + mods);
    zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
    EXPECT_EQ(game.CountVariants(411, 8), pairs <= 30 ? 1 : 0) << pairs;
    int32_t used = 0;
    zebcheck::CarReport report =
        zebcheck::CheckCarFile("s.ini", scanfiles::Car("411", "[TUNING]\r\nSideSkirt=1\r\n"), game, &used);
    if (pairs <= 30) {
      EXPECT_EQ(report.lines.size(), 1u) << pairs;
      EXPECT_TRUE(report.extras.empty());
      continue;
    }
    EXPECT_EQ(report.lines[0], "[ZEB] TUNING_VALUE_REJECT file=s.ini section=TUNING key=SideSkirt value=\"1\" "
                               "reason=value_outside_registered_range fallback=\"0\"");
    EXPECT_EQ(report.extras,
              (std::vector<std::string>{
                  "[CHECK] LINK_TABLE_FULL file=s.ini key=SideSkirt reason=31_link_pairs_in_carmods_dat_the_game_keeps_30"}));
    bool told = false;
    for (const std::string& problem : game.problems) told = told || problem.find("31 link pairs") != std::string::npos;
    EXPECT_TRUE(told);
  }
}

TEST(Components, KindsFromTheStartOfTheName) {
  const struct {
    const char* name;
    int kindByte;  // -1: no kind
  } cases[] = {
      {"bnt_b_sc_m", 0 << 2},      {"bntl_b_ov", 1 << 2},  {"bntr_b_ov", 2 << 2},   {"spl_b_mar_m", 6 << 2},
      {"wg_l_a_s", 8 << 2},        {"wg_r_a_s", 9 << 2},   {"fbb_lr_slv1", 10 << 2}, {"bbb_lr_slv1", 11 << 2},
      {"fbmp_a_s", 12 << 2 | 1},   {"lgt_b_rspt", 12 << 2}, {"rbmp_a_s", 13 << 2},   {"RF_B_SC_R", 14 << 2},
      {"nto_b_l", 15 << 2},        {"hydralics", 16 << 2}, {"stereo", 17 << 2},     {"chss_lr_1", 18 << 2},
      {"exh_b_l", 19 << 2},        {"misc_a_l", 20 << 2},  {"misc_b_l", 21 << 2},   {"misc_c_lr_rem1", 22 << 2},
      {"wheel_sr6", 23 << 2},      {"infernus", -1},       {"bnt", -1},
  };
  for (const auto& c : cases) {
    uint8_t kindByte = 0;
    const bool known = zebcheck::KindOfComponent(c.name, &kindByte);
    EXPECT_EQ(known ? kindByte : -1, c.kindByte) << c.name;
  }
}

// The paint jobs are the texture dictionaries named after the model and a
// digit in the archives' directories, each name once, at most four a model.
TEST_F(GameFolder, PaintjobsFromTheArchivesDirectories) {
  const struct {
    std::vector<std::string> gta3, zebra;
    int32_t infernus;
  } archives[] = {
      {{"infernus.txd", "infernus1.txd"}, {}, 1},
      {{"infernus1.txd", "INFERNUS2.TXD", "infernus2.txd", "infernus12.txd", "infernusp1.txd", "infernus1.dff"}, {}, 2},
      {{"infernus1.txd", "infernus2.txd"}, {"infernus2.txd", "infernus3.txd", "infernus4.txd", "infernus5.txd"}, 4},
      {{"faggio1.txd", "spl_a1.txd"}, {}, 0},
  };
  for (const auto& a : archives) {
    Write("models/gta3.img", Archive(a.gta3));
    Write("models/zebra.img", Archive(a.zebra));
    zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
    EXPECT_TRUE(game.problems.empty()) << game.problems[0];
    EXPECT_EQ(game.CountVariants(411, 102), a.infernus) << a.gta3[0];
    for (int32_t number = 1; number <= 5; ++number) {
      int32_t used = 0;
      zebcheck::CarReport report = zebcheck::CheckCarFile(
          "p.ini", scanfiles::Car("411", "[TUNING]\r\nPaintjob=" + std::to_string(number) + "\r\n"), game, &used);
      EXPECT_EQ(report.lines.size(), number <= a.infernus ? 1u : 2u) << number;
    }
  }
  // Without the game's archive any number passes, and the check says so.
  fs::remove(root_ + "/models/gta3.img");
  Write("models/zebra.img", "not an archive");
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  EXPECT_EQ(game.problems, (std::vector<std::string>{
                               "models\\gta3.img: missing or not an archive of the game; Paintjob numbers are not checked",
                               "MODELS\\ZEBRA.IMG (listed in data\\gta.dat): missing or not an archive of the game"}));
  int32_t used = 0;
  EXPECT_EQ(zebcheck::CheckCarFile("p.ini", scanfiles::Car("411", "[TUNING]\r\nPaintjob=9\r\n"), game, &used).lines.size(), 1u);
}

// A rejected value says what it should have been, with the value as the
// modder wrote it, without its comment.
TEST_F(GameFolder, NotesSayTheValidRange) {
  zebcheck::GameData game = zebcheck::LoadGameFolder(root_);
  const struct {
    std::string tuning;
    std::string note;
  } cases[] = {
      {"Spoiler=3\t; the big one", "Spoiler=3: the Infernus has spoilers 1-2 (0 for none)"},
      {"SideSkirt=2", "SideSkirt=2: the Infernus has side skirt 1 only (0 for none)"},
      {"Hood=1", "Hood=1: the Infernus has no hoods; use 0"},
      {"Roof=x ; none", "Roof=x: not a number of a part; the Infernus has no roofs; use 0"},
      {"WheelType=9", "WheelType=9: the game has wheel types 1-2 (0 for none)"},
      {"Paintjob=2", "Paintjob=2: the Infernus has paint job 1 only (0 for none)"},
      {"Nitro=7 ; lots", "Nitro=7: allowed are 0-4"},
  };
  for (const auto& c : cases) {
    int32_t used = 0;
    zebcheck::CarReport report =
        zebcheck::CheckCarFile("n.ini", scanfiles::Car("411", "[TUNING]\r\n" + c.tuning + "\r\n"), game, &used);
    ASSERT_EQ(report.notes.size(), 1u) << c.tuning;
    EXPECT_EQ(report.notes[0].afterLine, 0u);
    EXPECT_EQ(report.notes[0].text, c.note);
  }
  int32_t used = 0;
  zebcheck::CarReport bike =
      zebcheck::CheckCarFile("b.ini", scanfiles::Car("462", "[TUNING]\r\nSpoiler=1\r\n"), game, &used);
  ASSERT_EQ(bike.notes.size(), 1u);
  EXPECT_EQ(bike.notes[0].text, "Spoiler=1: the faggio takes no tuning parts (only cars do); use 0");
  zebcheck::CarReport part = zebcheck::CheckCarFile("p.ini", scanfiles::Car("spl_b ; wing"), game, &used);
  ASSERT_EQ(part.notes.size(), 1u);
  EXPECT_EQ(part.notes[0].afterLine, 1u);
  EXPECT_EQ(part.notes[0].text, "Model=spl_b: model 1001 (spl_b) is an object or a tuning part, not a vehicle");
  // In the report each note follows its line.
  Write("parked_cars/n.ini", scanfiles::Car("411", "[TUNING]\r\nSpoiler=3\r\n"));
  std::string out, err;
  Run({}, &out, &err);
  EXPECT_NE(out.find("reason=value_outside_registered_range fallback=\"0\"\n"
                     "    -> Spoiler=3: the Infernus has spoilers 1-2 (0 for none)\n"),
            std::string::npos)
      << out;
}

TEST_F(GameFolder, MissingAndBrokenGameFilesAreToldAndTheCheckGoesOn) {
  Write("data/vehicles.ide", std::string(kVehicles) + "cars\r\nnot a line\r\nend\r\n");
  fs::remove(root_ + "/data/carmods.dat");
  Write("text/american.gxt", "TABLgarbage");
  Write("data/map.zon", "zone\r\nHALF, 0, 1, 2\r\nend\r\n");
  Write("parked_cars/a.ini", scanfiles::Car("infernus", "[TUNING]\r\nSpoiler=1\r\n"));
  std::string out, err;
  EXPECT_EQ(Run({}, &out, &err), 1);
  EXPECT_NE(err.find("data\\vehicles.ide line 12: not a vehicle line"), std::string::npos) << err;
  EXPECT_NE(err.find("data\\carmods.dat: missing or unreadable"), std::string::npos) << err;
  EXPECT_NE(err.find("text\\american.gxt: no name found in it"), std::string::npos) << err;
  EXPECT_NE(err.find("data\\map.zon line 2: not a zone line"), std::string::npos) << err;
  // Without the parts list the spoiler is outside what the model offers.
  EXPECT_NE(out.find("key=Spoiler value=\"1\" reason=value_outside_registered_range"), std::string::npos) << out;
}

TEST_F(GameFolder, ExitCodesAndSummary) {
  std::string out, err;
  EXPECT_EQ(zebcheck::Run({}, &out, &err), 2);
  EXPECT_EQ(zebcheck::Run({root_ + "/nothing"}, &out, &err), 2);
  Write("parked_cars/good.ini", scanfiles::Car("411"));
  Write("parked_cars/off.ini", "[SPAWN]\r\nEnabled=0\r\n");
  Write("parked_cars/notes.txt", "not a car");
  out.clear();
  EXPECT_EQ(Run({}, &out, &err), 0) << out;
  EXPECT_NE(out.find("zebcheck: 2 files: 1 load, 0 with warnings, 1 disabled, 0 rejected\n"), std::string::npos) << out;
  Write("parked_cars/twin.ini", scanfiles::Car("411"));  // the same spot as good.ini
  out.clear();
  EXPECT_EQ(Run({}, &out, &err), 1);
  EXPECT_NE(out.find("[CHECK] SAME_SPOT file=twin.ini other=good.ini"), std::string::npos) << out;
}

TEST_F(GameFolder, MapPlacesEveryCarAndListsInteriors) {
  Write("parked_cars/north.ini",
        "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=0\r\nY=1500\r\nZ=1\r\nAngle=90\r\nInterior=0\r\n[VEHICLE]\r\nModel=411\r\n");
  Write("parked_cars/south.ini",
        "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=-1500\r\nY=-3000\r\nZ=1\r\nAngle=0\r\nInterior=0\r\n"
        "[VEHICLE]\r\nModel=537\r\n");
  Write("parked_cars/inside.ini", scanfiles::Car("411").replace(scanfiles::Car("411").find("Interior=0"), 10,
                                                                "Interior=3"));
  Write("data/map.zon", "zone\r\nSF01, 3, -3000, -742, -500, -1270, 1530, 500, 2, UNUSED\r\nend\r\n");
  const std::string map = root_ + "/cars.html";
  std::string out, err;
  Run({"--map", map}, &out, &err);
  std::ifstream in(map);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::regex car("<g class=\"car (\\w+)\" data-file=\"[^\"]*\" data-x=\"([-0-9.]+)\" data-y=\"([-0-9.]+)\" "
                 "data-angle=\"([-0-9.]+)\"[^>]*><title>([^ ]+) ");
  std::vector<std::string> found;
  for (std::sregex_iterator it(page.begin(), page.end(), car), end; it != end; ++it) {
    const std::smatch& m = *it;
    found.push_back(m[5].str() + " " + m[1].str() + " " + m[2].str() + "," + m[3].str() + " " + m[4].str());
  }
  std::sort(found.begin(), found.end());
  // 6000 game units across 900 pixels, north up; the train is rejected but
  // still drawn where its file puts it.
  EXPECT_EQ(found, (std::vector<std::string>{"north.ini loads 450.0,225.0 -90.0", "south.ini rejected 225.0,900.0 -0.0"}));
  EXPECT_NE(page.find("<tr class=\"listed loads\" title=\"inside.ini (loads)\">"), std::string::npos) << page;
  EXPECT_NE(page.find("data-place=\"450.0 450.0 900.0 900.0\" data-size=\"26\" font-size=\"26\">Los Santos</text>"),
            std::string::npos);
  // A zone the text file does not name and a level zone of map.zon are no places.
  EXPECT_EQ(page.find(">EAST</text>"), std::string::npos);
  EXPECT_EQ(page.find("SF01"), std::string::npos);
  EXPECT_NE(page.find("reason=train_not_supported"), std::string::npos);
}

// Names and values from Windows come in its code page; the map stays a
// well-formed UTF-8 document, and markup in a value stays text.
TEST_F(GameFolder, MapTextIsEscaped) {
  Write("parked_cars/caf\xe9 <1>.ini", scanfiles::Car("\"a&b\" <x>"));
  const std::string map = root_ + "/cars.html";
  std::string out, err;
  Run({"--map", map}, &out, &err);
  std::ifstream in(map);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(page.find("<title>caf&#xE9; &lt;1&gt;.ini (rejected)\nModel=&quot;a&amp;b&quot;: no model"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\n[ZEB] INI_REJECT file=caf&#xE9; &lt;1&gt;.ini section=VEHICLE key=Model "
                      "value=&quot;&quot;a&amp;b&quot; &lt;x&gt;&quot; reason=id_or_name_not_found</title>"),
            std::string::npos)
      << page;
}

// ---- The map in a real browser ----------------------------------------------------

// Debian's Chromium without a screen, a profile of its own and no network.
std::string Chromium(const std::string& profile, const std::string& what, const std::string& page) {
  return "timeout 180 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
         "--disable-background-networking --disable-component-update --disable-sync --user-data-dir='" +
         profile + "' --window-size=1400,960 --force-device-scale-factor=1 --hide-scrollbars " + what + " 'file://" +
         page + "' 2>/dev/null";
}

// Written after the page's own script: the boxes of what the page shows, as
// lines "kind left top right bottom [x y] text", at the first view and after
// one press on the zoom-in button.
const char kGeometryScript[] = R"(<pre id="geometry"></pre><script>
(function () {
  var lines = [];
  function box(kind, element, text) {
    var b = element.getBoundingClientRect(), extra = '';
    if (kind.indexOf('car') >= 0) {
      var m = element.getScreenCTM();
      extra = ' ' + m.e + ' ' + m.f;
    }
    lines.push(kind + ' ' + b.left + ' ' + b.top + ' ' + b.right + ' ' + b.bottom + extra + ' ' + text);
  }
  function all(prefix) {
    box(prefix + 'map', document.getElementById('map'), '-');
    document.querySelectorAll('#names text').forEach(function (t) {
      if (getComputedStyle(t).display !== 'none') box(prefix + 'label', t, t.textContent);
      else lines.push(prefix + 'hidden 0 0 0 0 ' + t.textContent);
    });
    document.querySelectorAll('#cars .car').forEach(function (c) { box(prefix + 'car', c, c.dataset.file); });
  }
  all('');
  document.getElementById('zoom-in').click();
  all('zoomed-');
  document.getElementById('geometry').textContent = lines.join('\n');
})();
</script>
)";

struct Box {
  std::string kind, text;
  double left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
};

std::vector<Box> ParseGeometry(const std::string& dom) {
  std::vector<Box> boxes;
  const size_t start = dom.find("<pre id=\"geometry\">");
  if (start == std::string::npos) return boxes;
  std::istringstream lines(dom.substr(start + 19, dom.find("</pre>", start) - start - 19));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Box b;
    fields >> b.kind >> b.left >> b.top >> b.right >> b.bottom;
    if (b.kind.find("car") != std::string::npos) fields >> b.x >> b.y;
    std::getline(fields >> std::ws, b.text);
    boxes.push_back(b);
  }
  return boxes;
}

struct Image {
  std::vector<uint8_t> rgba;
  uint32_t width = 0, height = 0;
  const uint8_t* At(double x, double y) const {
    return &rgba[(static_cast<uint32_t>(y) * width + static_cast<uint32_t>(x)) * 4];
  }
};

bool ReadPng(const std::string& path, Image* image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image->width = png.width;
  image->height = png.height;
  image->rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr) != 0;
}

bool Near(const uint8_t* pixel, uint32_t rgb, int tolerance = 24) {
  for (int c = 0; c < 3; ++c) {
    if (abs(pixel[c] - static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF)) > tolerance) return false;
  }
  return true;
}

// The map as a person sees it: opened in Chromium, the names shown do not
// overlap, each place is named once, the cities are named, no level zone is,
// a marker stands where its car stands and keeps its size when zoomed, and
// the screenshot shows it.
TEST_F(GameFolder, MapInABrowser) {
  std::string found;
  if (!RunCommand("command -v chromium", &found)) GTEST_SKIP() << "chromium is not installed: the map is not opened in a browser";
  // Three cities, a crowd of districts in Los Santos, one district of two
  // rectangles, a level zone.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"LA", "Los Santos"}, {"SF", "San Fierro"}, {"VE", "Las Venturas"}, {"GAN", "Ganton"}, {"INFERNU", "Infernus"}};
  std::string zones = "zone\r\nLA, 0, 0, -3000, -100, 3000, 0, 900, 1, LA\r\n"
                      "SF, 0, -3000, -1000, -100, -1000, 1500, 900, 1, SF\r\n"
                      "VE, 0, 500, 500, -100, 3000, 3000, 900, 1, VE\r\n"
                      "GAN1, 0, 2200, -1800, -100, 2500, -1600, 900, 1, GAN\r\n"
                      "GAN2, 0, 2500, -1800, -100, 2600, -1700, 900, 1, GAN\r\n";
  for (int i = 0; i < 36; ++i) {
    const int x = 150 * (i % 6), y = -900 + 150 * (i / 6);
    zones += "D" + std::to_string(i) + ", 0, " + std::to_string(x) + ", " + std::to_string(y) + ", -100, " +
             std::to_string(x + 150) + ", " + std::to_string(y + 150) + ", 900, 1, D" + std::to_string(i) + "\r\n";
    texts.push_back({"D" + std::to_string(i), "A Long District Name " + std::to_string(i)});
  }
  Write("data/info.zon", zones + "end\r\n");
  Write("data/map.zon", "zone\r\nSF01, 3, -3000, -742, -500, -1270, 1530, 500, 2, UNUSED\r\nend\r\n");
  Write("text/american.gxt", TextFile(texts));
  Write("parked_cars/marker.ini",
        "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=600\r\nY=-300\r\nZ=1\r\nAngle=0\r\nInterior=0\r\n[VEHICLE]\r\nModel=411\r\n");
  Write("parked_cars/warn.ini",
        "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=-2000\r\nY=0\r\nZ=1\r\nAngle=45\r\nInterior=0\r\n[VEHICLE]\r\nModel=411\r\n"
        "[TUNING]\r\nSpoiler=9\r\n");
  Write("parked_cars/inside.ini", scanfiles::Car("411").replace(scanfiles::Car("411").find("Interior=0"), 10,
                                                                "Interior=3"));
  const std::string map = root_ + "/cars.html";
  std::string out, err;
  ASSERT_EQ(Run({"--map", map}, &out, &err), 1) << out << err;
  std::ifstream in(map);
  std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string measured = page;
  measured.insert(measured.rfind("</body>"), kGeometryScript);
  Write("measured.html", measured);
  fs::create_directory(root_ + "/profile-dom");
  fs::create_directory(root_ + "/profile-shot");

  std::string dom;
  ASSERT_TRUE(RunCommand(Chromium(root_ + "/profile-dom", "--dump-dom", root_ + "/measured.html"), &dom));
  const std::vector<Box> boxes = ParseGeometry(dom);
  ASSERT_FALSE(boxes.empty()) << dom.substr(0, 2000);
  std::map<std::string, std::vector<Box>> byKind;
  for (const Box& b : boxes) byKind[b.kind].push_back(b);
  ASSERT_EQ(byKind["map"].size(), 1u);
  const Box frame = byKind["map"][0];
  EXPECT_NEAR(frame.right - frame.left, 900.0, 2.0);

  // Each place named once; the cities shown; no level zone.
  for (const char* once : {">Ganton</text>", ">Los Santos</text>", ">A Long District Name 7</text>"}) {
    const size_t first = page.find(once);
    EXPECT_TRUE(first != std::string::npos && page.find(once, first + 1) == std::string::npos) << once;
  }
  EXPECT_EQ(dom.find("SF01"), std::string::npos);
  std::vector<std::string> shown;
  for (const Box& b : byKind["label"]) shown.push_back(b.text);
  for (const char* city : {"Los Santos", "San Fierro", "Las Venturas"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), city), shown.end()) << city;
  for (const std::string prefix : {"", "zoomed-"}) {
    const std::vector<Box>& labels = byKind[prefix + "label"];
    // The crowd does not fit: some names wait for a closer zoom.
    EXPECT_FALSE(byKind[prefix + "hidden"].empty()) << prefix;
    for (size_t i = 0; i < labels.size(); ++i) {
      const Box& a = labels[i];
      EXPECT_TRUE(a.left >= frame.left - 1 && a.right <= frame.right + 1 && a.top >= frame.top - 1 &&
                  a.bottom <= frame.bottom + 1)
          << prefix << a.text;
      for (size_t j = i + 1; j < labels.size(); ++j) {
        const Box& b = labels[j];
        const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        EXPECT_FALSE(overlap) << prefix << a.text << " / " << b.text;
      }
    }
  }
  // More of the crowd's names fit when zoomed in.
  auto crowd = [&](const std::string& kind) {
    return std::count_if(byKind[kind].begin(), byKind[kind].end(),
                         [](const Box& b) { return b.text.rfind("A Long District Name", 0) == 0; });
  };
  EXPECT_GT(crowd("zoomed-label"), crowd("label"));

  // The marker stands where its car stands: x 600 of -3000..3000 is 3/5 of
  // the way from the left, y -300 is 11/20 of the way down; after the zoom
  // (twice, about the middle) the same point of the world.
  const Box* marker = nullptr;
  const Box* zoomed = nullptr;
  for (const Box& b : byKind["car"]) marker = b.text == "marker.ini" ? &b : marker;
  for (const Box& b : byKind["zoomed-car"]) zoomed = b.text == "marker.ini" ? &b : zoomed;
  ASSERT_TRUE(marker && zoomed) << dom.substr(dom.find("<pre id=\"geometry\">"), 3000);
  const double width = frame.right - frame.left, height = frame.bottom - frame.top;
  EXPECT_NEAR(marker->x, frame.left + width * 0.6, 1.0);
  EXPECT_NEAR(marker->y, frame.top + height * 0.55, 1.0);
  EXPECT_NEAR(zoomed->x, frame.left + width * (0.6 - 0.25) * 2, 1.0);
  EXPECT_NEAR(zoomed->y, frame.top + height * (0.55 - 0.25) * 2, 1.0);
  // Constant size on the screen: 9 by 12 pixels at either zoom.
  EXPECT_NEAR(marker->right - marker->left, 9.0, 1.5);
  EXPECT_NEAR(marker->bottom - marker->top, 12.0, 1.5);
  EXPECT_NEAR(zoomed->right - zoomed->left, marker->right - marker->left, 0.5);
  EXPECT_NEAR(zoomed->bottom - zoomed->top, marker->bottom - marker->top, 0.5);

  // The screenshot: the map's background, the green marker at its car's
  // place, the orange one of the warning, the dark letters of a city.
  const std::string shot = "zebcheck_map_screenshot.png";  // kept beside the test for a look
  std::remove(shot.c_str());
  std::string ignored;
  RunCommand(Chromium(root_ + "/profile-shot", "--screenshot='" + fs::absolute(shot).string() + "'", map), &ignored);
  Image image;
  ASSERT_TRUE(ReadPng(shot, &image)) << "no screenshot";
  ASSERT_EQ(image.width, 1400u);
  EXPECT_TRUE(Near(image.At(marker->x, marker->y - 2), 0x1f9d3a)) << "no green marker at the car's place";
  const Box* warn = nullptr;
  for (const Box& b : byKind["car"]) warn = b.text == "warn.ini" ? &b : warn;
  ASSERT_TRUE(warn);
  EXPECT_TRUE(Near(image.At(warn->x, warn->y), 0xe08a00)) << "no orange marker at the car's place";
  EXPECT_TRUE(Near(image.At(frame.left + 5, frame.top + 5), 0xeef3f7)) << "no map background";
  const Box* city = nullptr;
  for (const Box& b : byKind["label"]) city = b.text == "Los Santos" ? &b : city;
  ASSERT_TRUE(city);
  int dark = 0;
  for (double y = city->top; y < city->bottom; ++y) {
    for (double x = city->left; x < city->right; ++x) dark += Near(image.At(x, y), 0x33475a, 40) ? 1 : 0;
  }
  EXPECT_GT(dark, 100) << "the city's name is not drawn";
}

// A file only the game's own reader can read (UTF-8 with its mark) is said to
// be so, not judged.
TEST_F(GameFolder, FilesOnlyTheGameCanReadAreNamed) {
  Write("parked_cars/bom.ini", "\xef\xbb\xbf" + scanfiles::Car("411"));
  std::string out, err;
  EXPECT_EQ(Run({}, &out, &err), 1);
  EXPECT_NE(out.find("bom.ini: warning\n  [CHECK] NOT_CHECKABLE file=bom.ini reason=text_only_the_game_can_read\n"),
            std::string::npos)
      << out;
}

// ---- A real game folder ------------------------------------------------------------

// The game folder named by ZEB_GAME_FOLDER (the player's own game, or the
// real data files of ../shared/realdata, which scripts/test.sh passes when
// that folder is there): the module's text and name readers and zebcheck on
// the game's own files.
class RealGameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* folder = getenv("ZEB_GAME_FOLDER");
    if (!folder || !*folder || !fs::is_directory(folder)) {
      GTEST_SKIP() << "no game folder: ZEB_GAME_FOLDER is not set to one, so the readers are not checked against the "
                      "game's own files";
    }
    game_ = folder;
  }
  std::string File(const std::string& relative) {
    const std::string path = zebcheck::FindPath(game_, relative);
    std::string bytes;
    if (path.empty() || !zebcheck::ReadWholeFile(path, &bytes)) ADD_FAILURE() << relative << " is not in " << game_;
    return bytes;
  }
  std::string game_;
};

bool ReadString(void* context, uint32_t offset, void* out, uint32_t count) {
  const std::string* bytes = static_cast<const std::string*>(context);
  if (offset > bytes->size() || count > bytes->size() - offset) return false;
  bytes->copy(static_cast<char*>(out), count, offset);
  return true;
}

// The module's vehicle name reader, block by block as it reads the file.
std::string ModuleIdeName(const std::string& ide, int32_t id) {
  char name[128];
  static zeb::IdeScan scan;
  zeb::BeginIdeScan(&scan, id, name, sizeof name);
  bool found = false;
  for (size_t at = 0; at < ide.size() && !found; at += zeb::kIdeBlockSize) {
    const size_t count = std::min<size_t>(zeb::kIdeBlockSize, ide.size() - at);
    found = zeb::FeedIdeScan(&scan, ide.data() + at, static_cast<uint32_t>(count));
  }
  return found || zeb::FinishIdeScan(&scan) ? std::string(name) : std::string("<none>");
}

std::string ModuleText(const std::string& gxt, const std::string& key) {
  zeb::ByteSource source{ReadString, const_cast<std::string*>(&gxt)};
  char text[zeb::kGameTextCapacity];
  return zeb::FindGameText(source, key.c_str(), text, sizeof text) ? std::string(text) : std::string("<none>");
}

uint32_t At32(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// The text of a key found by walking every entry of the MAIN table, the
// printable run of its first 127 bytes.
std::string WalkedText(const std::string& gxt, const std::string& key) {
  const uint32_t entries = At32(gxt, 8) / 12;
  uint32_t main = 0;
  for (uint32_t k = 0; k < entries && main == 0; ++k) {
    if (gxt.compare(12 + 12 * k, 8, std::string("MAIN\0\0\0\0", 8)) == 0) main = At32(gxt, 12 + 12 * k + 8);
  }
  if (main == 0 || gxt.compare(main, 4, "TKEY") != 0) return "<none>";
  const uint32_t keys = At32(gxt, main + 4);
  const size_t data = main + 8 + keys;
  for (uint32_t j = 0; j < keys / 8; ++j) {
    if (At32(gxt, main + 8 + 8 * j + 4) != zeb::TextKeyHash(key.c_str())) continue;
    std::string text;
    for (size_t at = data + 8 + At32(gxt, main + 8 + 8 * j); at < gxt.size() && text.size() < 127; ++at) {
      if (gxt[at] < 0x20 || gxt[at] > 0x7E) break;
      text += gxt[at];
    }
    return text.empty() ? "<none>" : text;
  }
  return "<none>";
}

TEST_F(RealGameFolder, ModuleReadersAgreeWithTheGamesFiles) {
  const std::string ide = File("data\\vehicles.ide");
  const std::string gxt = File("text\\american.gxt");
  zebcheck::GameData vehicles;
  zebcheck::LoadDefinitions("data\\vehicles.ide", ide, &vehicles);
  ASSERT_GT(vehicles.vehicles.size(), 200u);
  std::vector<std::string> keys;
  for (const auto& entry : vehicles.vehicles) {
    // The game's name (the word after the id and comma) is the module's.
    EXPECT_EQ(ModuleIdeName(ide, entry.first), entry.second.name) << entry.first;
    keys.push_back(entry.second.textKey);
  }
  zebcheck::GameData zones;
  zebcheck::LoadZones("data\\info.zon", File("data\\info.zon"), gxt, false, &zones);
  ASSERT_GT(zones.zones.size(), 100u);
  for (const zebcheck::Zone& zone : zones.zones) keys.push_back(zone.key);
  // The module's text for every vehicle and place is the one a plain walk of
  // the whole file finds; nearly all have one (trailers and freight cars have
  // no display name); a text file whose directory is 4 bytes longer than its
  // entries (as edited files carry) gives the same names.
  std::string longer = gxt;
  ASSERT_GE(longer.size(), 12u);
  const uint32_t directory = static_cast<uint8_t>(longer[8]) | static_cast<uint8_t>(longer[9]) << 8 |
                             static_cast<uint8_t>(longer[10]) << 16;
  longer[8] = static_cast<char>((directory + 4) & 0xFF);
  longer[9] = static_cast<char>(((directory + 4) >> 8) & 0xFF);
  longer[10] = static_cast<char>(((directory + 4) >> 16) & 0xFF);
  size_t named = 0;
  for (const std::string& key : keys) {
    const std::string text = ModuleText(gxt, key);
    EXPECT_EQ(text, WalkedText(gxt, key)) << key;
    EXPECT_EQ(ModuleText(longer, key), text) << key;
    named += text != "<none>";
  }
  EXPECT_GE(named + 12, keys.size());
}

TEST_F(RealGameFolder, ZebcheckOnTheExampleCars) {
  char pattern[] = "/tmp/zcrXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string cars = std::string(pattern) + "/parked_cars";
  fs::copy(fs::path(ZEB_SOURCE_DIR) / "docs" / "examples" / "parked_cars", cars);
  std::ofstream(cars + "/part.ini", std::ios::binary) << scanfiles::Car("1010");
  const std::string map = std::string(pattern) + "/cars.html";
  std::string out, err;
  const int code = zebcheck::Run({game_, "--cars", cars, "--map", map}, &out, &err);
  EXPECT_EQ(code, 1) << out << err;
  EXPECT_NE(out.find("zebcheck: 5 files: 4 load, 0 with warnings, 0 disabled, 1 rejected"), std::string::npos)
      << out << err;
  EXPECT_NE(out.find("[ZEB] INI_REJECT file=part.ini section=VEHICLE key=Model value=\"1010\" reason=unsupported_model"),
            std::string::npos)
      << out;
  std::ifstream in(map);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* city : {">Los Santos</text>", ">San Fierro</text>", ">Las Venturas</text>"})
    EXPECT_NE(page.find(city), std::string::npos) << city;
  fs::remove_all(pattern);
}

}  // namespace
