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
#include "svg.h"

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

class GameFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zcXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* dir : {"data", "text", "parked_cars"}) fs::create_directory(root_ + "/" + dir);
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
  const std::string map = root_ + "/cars.svg";
  std::string out, err;
  Run({"--map", map}, &out, &err);
  std::ifstream in(map);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::regex car("<g class=\"car (\\w+)\" transform=\"translate\\(([-0-9.]+),([-0-9.]+)\\) rotate\\(([-0-9.]+)\\)\">"
                 "<title>([^ ]+) ");
  std::vector<std::string> found;
  for (std::sregex_iterator it(svg.begin(), svg.end(), car), end; it != end; ++it) {
    const std::smatch& m = *it;
    found.push_back(m[5].str() + " " + m[1].str() + " " + m[2].str() + "," + m[3].str() + " " + m[4].str());
  }
  std::sort(found.begin(), found.end());
  // 6000 game units across 900 pixels, north up; the train is rejected but
  // still drawn where its file puts it.
  EXPECT_EQ(found, (std::vector<std::string>{"north.ini loads 450.0,225.0 -90.0", "south.ini rejected 225.0,900.0 -0.0"}));
  EXPECT_NE(svg.find("<g class=\"listed loads\"><title>inside.ini (loads)</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Los Santos</text>"), std::string::npos);
  EXPECT_NE(svg.find(">EAST</text>"), std::string::npos);
  EXPECT_NE(svg.find("reason=train_not_supported"), std::string::npos);
}

// Names and values from Windows come in its code page; the map stays a
// well-formed UTF-8 document, and markup in a value stays text.
TEST_F(GameFolder, MapTextIsEscaped) {
  Write("parked_cars/caf\xe9 <1>.ini", scanfiles::Car("\"a&b\" <x>"));
  const std::string map = root_ + "/cars.svg";
  std::string out, err;
  Run({"--map", map}, &out, &err);
  std::ifstream in(map);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find("<title>caf&#xE9; &lt;1&gt;.ini (rejected)\n[ZEB] INI_REJECT file=caf&#xE9; &lt;1&gt;.ini "
                     "section=VEHICLE key=Model value=&quot;&quot;a&amp;b&quot; &lt;x&gt;&quot; "
                     "reason=id_or_name_not_found</title>"),
            std::string::npos)
      << svg;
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
