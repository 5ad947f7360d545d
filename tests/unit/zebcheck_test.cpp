// The folder check of zebcheck against the team's own small game files,
// written here in the game's formats, and the module's lines for the scan
// suite's car files.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check.h"
#include "config/game_text_format.h"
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
  EXPECT_NE(page.find("data-size=\"26\" font-size=\"26\">Los Santos</text>"), std::string::npos);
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

}  // namespace
