// The INI updater of the real module on real files: the canonical text it
// writes (laid out here from the writer's rules, not from the module), its
// renames, the files it must leave alone, and that a failure at any step
// leaves every car file as it was.
#include "tools_fixture.h"

namespace scenario {
namespace {

using Names = std::vector<std::string>;

// The cars here are NRG-500 bikes (model 522): a car of another class than 1
// gets no tuning part lines, so the text does not hang on the game's part
// lists. A vehicle's file name comes from its English text in the simulated
// game's text file ("NRG-500", made safe for a file name).
const std::string kBikeFileName = "NRG_500";

const char kHint[] = "ID or model name";
// The comment after a model: its name in the vehicle definition file, or the
// hint when there is no model.
std::string ModelComment(const std::string& model) {
  // Two ids are spelled out because the tests write just these as usable models. Any other text,
  // the empty string included, gets the hint, so a case that uses a new model id needs its name
  // added here.
  if (model == "522") return "nrg500";
  if (model == "435") return "artict1";
  return kHint;
}
const char kColorComment[] = "; -1 = GTA default colour, 0-126 = colour index";
const char kInstallComment[] = "; 0 = do not install, 1 = install";
const char kNitroComment[] = "; 0 = do not install, 1 = x2, 2 = x5, 3 = x10, 4 = manual mode";

// Tabs before a comment after a text of `width` columns.
std::string Column(size_t width) { return std::string(width < 8 ? 4 : width < 16 ? 3 : width < 24 ? 2 : 1, '\t'); }
// Column looks at the width of the text alone. With tab stops of eight, "Nitro=0" (7 columns) gets
// four tabs, "Neon=-1,-1,-1" (13) three and "Color=-1,-1,-1,-1" (17) two, and each comment starts
// at column 32.
std::string Commented(const std::string& text, const std::string& comment) {
  return text + Column(text.size()) + comment;
}

// The defaults are an empty trailer slot: no model, angle 0.000 and default colours. Repair cases
// also expect these values where a trailer entry is rejected. Numbers are held as text because the
// comparison is byte for byte, and "0" would not match "0.000".
struct Trailer {
  std::string model, angle = "0.000", color = "-1,-1,-1,-1";
};

// The fields of a car file as the updater writes it.
struct CarText {
  // These match kSpawn and kPosition, so a plain hand-written car is expected to become a default
  // CarText. The values are strings because the updater keeps the spelling of a valid number:
  // Angle=90 stays "90". An empty area means that no comment follows Interior.
  std::string enabled = "1", x = "2645", y = "-1665", z = "13.3", angle = "90", interior = "3", area;
  std::string model = "522";
  // False drops the whole [TUNING] section with its header and leading blank lines, as expected
  // for a car left without a usable model. The trailer sections are still written.
  bool tuning = true;  // written for every usable model
  std::string color = "-1,-1,-1,-1", neon = "-1,-1,-1";
  // A vector keeps the pairs in the order of the written lines, which a map would sort by name. A
  // case that changes one value has to list all four keys again, since the assignment replaces the
  // whole list.
  std::vector<std::pair<std::string, std::string>> fixed = {
      {"Nitro", "0"}, {"Hydraulics", "0"}, {"Stereo", "0"}, {"Bomb", "0"}};
  // The number is the one printed in the section header, so a list of 1, 3 and 4 writes no
  // [TRAILER_2]. Even a file that had no trailer section is expected to gain an empty [TRAILER_1],
  // hence the default entry.
  std::vector<std::pair<int, Trailer>> trailers = {{1, Trailer()}};

  // Builds the expected file from the fields alone, without asking the module, so a change in the
  // module's layout shows up as a difference. Lines are collected without endings and joined at
  // the end.
  std::string Text() const {
    // The tabs written out here follow the same widths as Column: "Enabled=1" and "Model=522" are
    // 9 columns wide and take three, while a bare "Model=" has 6 and takes four. A longer value in
    // one of these fields could need fewer tabs.
    Names lines = {"; ============================================================", "; ZEBRAWAY V1.2 - PARKED CAR",
                   "; ============================================================", "", "",
                   "[SPAWN]", "", "Enabled=" + enabled + "\t\t\t; 0 = off, 1 = on", "", "",
                   "[POSITION]", "", "X=" + x, "Y=" + y, "Z=" + z, "Angle=" + angle,
                   "Interior=" + interior + (area.empty() ? "" : "\t\t\t; " + area), "", "",
                   "[VEHICLE]", "", "Model=" + model + (model.empty() ? "\t\t\t\t; " : "\t\t\t; ") + ModelComment(model)};
    if (tuning) {
      for (const std::string& line : Names{"", "", "[TUNING]", "", Commented("Color=" + color, kColorComment),
                                           Commented("Neon=" + neon, "; -1 = off; R,G,B = 0-255")}) {
        lines.push_back(line);
      }
      for (const auto& key : fixed) {
        // Nitro takes values from 0 to 4 and has its own comment; the other keys are 0 or 1 and
        // share the install comment.
        lines.push_back(Commented(key.first + "=" + key.second, key.first == "Nitro" ? kNitroComment : kInstallComment));
      }
    }
    for (const auto& trailer : trailers) {
      for (const std::string& line :
           Names{"", "", "[TRAILER_" + std::to_string(trailer.first) + "]", "",
                 Commented("Trailer=" + trailer.second.model, "; " + ModelComment(trailer.second.model)),
                 "Angle=" + trailer.second.angle + "\t\t\t; Trailer angle relative to the preceding vehicle",
                 Commented("Color=" + trailer.second.color, kColorComment)}) {
        lines.push_back(line);
      }
    }
    std::string text;
    // Each line, the last one too, ends in CRLF, and two more follow, so the text closes with
    // three CRLF in a row. Dropping one would make every canonical file in these tests look in
    // need of repair.
    for (const std::string& line : lines) text += line + "\r\n";
    return text + "\r\n\r\n";
  }
};

// A car file as a person writes it: other blank lines, no banner, no comments.
std::string Handwritten(const std::string& spawn, const std::string& position, const std::string& vehicle,
                        const std::string& more = "") {
  // The headers come from here, but each argument must bring its own line endings, or the next
  // header would stick to the last value. An empty vehicle argument leaves a [VEHICLE] header
  // without a Model line, which is how the misplaced Model case is built.
  return "[SPAWN]\r\n" + spawn + "[POSITION]\r\n" + position + "[VEHICLE]\r\n" + vehicle + more;
}
const std::string kSpawn = "Enabled=1\r\n";
// The same values as the CarText defaults. Change them together, or the cases that expect a plain
// CarText() will fail.
const std::string kPosition = "X=2645\r\nY=-1665\r\nZ=13.3\r\nAngle=90\r\nInterior=3\r\n";
const std::string kVehicle = "Model=522\r\n";

class UpdaterTest : public ToolsTest {};

// The updater's lines about one file (the scan's own lines left out).
Names UpdaterLinesOf(const Names& lines, const std::string& name) {
  Names updater;
  for (const std::string& line : scanfiles::LinesOfFile(lines, name)) {
    // 14 is the length of "[ZEB] UPDATER_". A shorter line compares as different, so it is dropped
    // without a length check.
    if (line.compare(0, 14, "[ZEB] UPDATER_") == 0) updater.push_back(line);
  }
  return updater;
}

TEST_F(UpdaterTest, FolderWithoutCarFilesSaysNoIni) {
  Load();
  Names lines = Update();
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_FILES"), Names{"[ZEB] UPDATER_NO_FILES value=0"}) << Joined(lines);
  // 85 is the code of 'U', and ctrl=1 comes from the left Control key that Press holds down with
  // it.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_HOTKEY"), Names{"[ZEB] UPDATER_HOTKEY key=85 ctrl=1 shift=0 alt=0 tab=0"});
  EXPECT_EQ(sim::LastMessage(), "INI Updater: no INI");
}

TEST_F(UpdaterTest, CanonicalFilesNeedNothingAndGetNoBackupFolder) {
  // The numbered file already bears its vehicle's name, otherwise it would be renamed and count as
  // a change. myCar.ini has no number, so its name is left alone whatever the model. The value=2
  // below counts both files.
  Put("001_" + kBikeFileName + ".ini", CarText().Text());
  Put("myCar.ini", CarText().Text());
  Load();
  const auto before = Files();
  Names lines = Update();
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_CHANGES"), Names{"[ZEB] UPDATER_NO_CHANGES value=2"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "INI Updater: repair not needed");
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(Folders("_ZEB_Updater_Backup").empty());
}

// One row of the repair table: input is stored as car.ini, and the text of output must come back.
// In these rows the event ends in value=1 where the repair switches the car off and in value=0
// where it does not.
struct RepairCase {
  const char* what;
  std::string input;
  CarText output;
  const char* event;  // the file's line after "[ZEB] "
};

// Starts from the default car, so a case names just the fields that differ. The parameter is a
// plain function pointer, which a lambda converts to only if it captures nothing.
CarText With(void (*change)(CarText*)) {
  CarText car;
  change(&car);
  return car;
}

// The rows show two outcomes for bad data. A bad required value (X, Enabled, Model) is reset and
// the car switched off: "X=12.5 ; here" becomes X=0 with Enabled=0. A bad tuning or trailer value
// falls back to its default and the car stays on. A car that was already off and has no model is
// reported as a plain repair, because nothing was switched off by it.
std::vector<RepairCase> RepairCases() {
  return {
      {"a valid hand-written file gets the layout", Handwritten(kSpawn, kPosition, kVehicle), CarText(),
       "UPDATER_REPAIRED file=car.ini value=0"},
      {"two Enabled lines switch the car off", Handwritten("Enabled=1\r\nEnabled=1\r\n", kPosition, kVehicle),
       With([](CarText* c) { c->enabled = "0"; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"a comment after Enabled is allowed", Handwritten("Enabled = 1 ; on\r\n", kPosition, kVehicle), CarText(),
       "UPDATER_REPAIRED file=car.ini value=0"},
      {"a comment after X makes it invalid",
       Handwritten(kSpawn, "X=12.5 ; here\r\nY=-1665\r\nZ=13.3\r\nAngle=90\r\nInterior=3\r\n", kVehicle),
       With([](CarText* c) { c->x = "0", c->enabled = "0"; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"blanks after X are trimmed", Handwritten(kSpawn, "X=12.5  \t\r\nY=-1665\r\nZ=13.3\r\nAngle=90\r\nInterior=3\r\n", kVehicle),
       With([](CarText* c) { c->x = "12.5"; }), "UPDATER_REPAIRED file=car.ini value=0"},
      {"the area comment after Interior is kept",
       Handwritten(kSpawn, "X=2645\r\nY=-1665\r\nZ=13.3\r\nAngle=90\r\nInterior=3 ;   Grove Street  \r\n", kVehicle),
       With([](CarText* c) { c->area = "Grove Street"; }), "UPDATER_REPAIRED file=car.ini value=0"},
      {"a model name becomes its id", Handwritten(kSpawn, kPosition, "Model=NRG500\r\n"), CarText(),
       "UPDATER_REPAIRED file=car.ini value=0"},
      {"a train is no car", Handwritten(kSpawn, kPosition, "Model=tram\r\n"),
       With([](CarText* c) { c->model = "", c->enabled = "0", c->tuning = false; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"an unknown model name", Handwritten(kSpawn, kPosition, "Model=nosuchcar\r\n"),
       With([](CarText* c) { c->model = "", c->enabled = "0", c->tuning = false; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"Model in the wrong section counts as missing", Handwritten(kSpawn, kPosition + "Model=522\r\n", ""),
       With([](CarText* c) { c->model = "", c->enabled = "0", c->tuning = false; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"a UTF-8 byte-order mark hides the first header",
       "\xEF\xBB\xBF" + Handwritten(kSpawn, kPosition, kVehicle),
       With([](CarText* c) { c->enabled = "0"; }), "UPDATER_REPAIRED_DISABLED file=car.ini value=1"},
      {"a switched-off car without a model is no repair", Handwritten("Enabled=0\r\n", kPosition, "Model=\r\n"),
       With([](CarText* c) { c->enabled = "0", c->model = "", c->tuning = false; }), "UPDATER_REPAIRED file=car.ini value=0"},
      {"tuning on a bike: parts it cannot take and bad values go, fixed keys stay",
       Handwritten(kSpawn, kPosition, "Model=nrg500\r\n",
                   "[TUNING]\r\nColor=1,2\r\nNeon=300,0,0\r\nFrontBumper=1\r\nNitro=4\r\nHydraulics=1\r\n"
                   "Stereo=2\r\nBomb=1\r\n"),
       With([](CarText* c) {
         // Nitro=4, Hydraulics=1 and Bomb=1 are in range and stay; Stereo=2 is not 0 or 1 and
         // becomes 0. Colour and neon are not set here because both return to their defaults:
         // "1,2" has two values instead of four, and 300 is above 255. FrontBumper leaves no line
         // at all.
         c->fixed = {{"Nitro", "4"}, {"Hydraulics", "1"}, {"Stereo", "0"}, {"Bomb", "1"}};
       }),
       "UPDATER_REPAIRED file=car.ini value=0"},
      {"Nitro above 4 and colours and neon that parse are kept or reset",
       Handwritten(kSpawn, kPosition, "Model=522\r\n",
                   "[TUNING]\r\nColor=1,2,3,4\r\nNeon=255,0,10\r\nNitro=5\r\n"),
       With([](CarText* c) {
         // Nitro is not mentioned because 5 falls back to the default 0. The keys absent from the
         // input are expected as 0 too.
         c->color = "1,2,3,4", c->neon = "255,0,10";
       }),
       "UPDATER_REPAIRED file=car.ini value=0"},
      {"trailers: a gap is kept, a car is no trailer, an angle over 180 is dropped",
       Handwritten(kSpawn, kPosition, kVehicle,
                   "[TRAILER_1]\r\nTrailer=infernus\r\nAngle=10\r\n[trailer_03]\r\nTrailer=artict1 ; box\r\n"
                   "Angle=-45.5\r\nColor=1,1,1,1\r\n[TRAILER_4]\r\nTrailer=435\r\nAngle=181\r\n"),
       With([](CarText* c) {
         // Section [trailer_03] is expected as [TRAILER_3], with artict1 turned into 435 and its
         // comment replaced. In section 4 the angle 181 is dropped to 0.000 while the model stays.
         // Section 1 names a car, so the whole entry is reset, and its valid angle of 10 goes with
         // it.
         Trailer third, fourth;
         third.model = "435", third.angle = "-45.5", third.color = "1,1,1,1";
         fourth.model = "435";
         c->trailers = {{1, Trailer()}, {3, third}, {4, fourth}};
       }),
       "UPDATER_REPAIRED file=car.ini value=0"},
  };
}

// Each repair rule, one file at a time, compared byte for byte; a second run
// then finds nothing to do.
TEST_F(UpdaterTest, RepairRulesGiveTheCanonicalTextAndASecondRunChangesNothing) {
  // The module is loaded once for all rows; each row then overwrites car.ini. The name has no
  // number, so no rename can mix with the repair being checked.
  Load();
  for (const RepairCase& c : RepairCases()) {
    SCOPED_TRACE(c.what);
    Put("car.ini", c.input);
    Names lines = Update();
    EXPECT_EQ(Get("car.ini"), c.output.Text());
    EXPECT_EQ(UpdaterLinesOf(lines, "car.ini"), Names{std::string("[ZEB] ") + c.event}) << Joined(lines);
    EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE"), Names{"[ZEB] UPDATER_DONE value=1"}) << Joined(lines);
    EXPECT_EQ(sim::LastMessage(), "INI Updater: repair completed");
    // Running again on the module's own output proves that the canonical text is a fixed point.
    // Without that, every press would rewrite the files and add another backup folder.
    lines = Update();
    EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_CHANGES"), Names{"[ZEB] UPDATER_NO_CHANGES value=1"}) << Joined(lines);
    EXPECT_EQ(Get("car.ini"), c.output.Text());
  }
  // One backup folder per changing run, each with the file as it was.
  Names backups = Folders("_ZEB_Updater_Backup");
  // Equality also shows that the second runs, which changed nothing, made no folder, and that runs
  // close together in time did not share one.
  EXPECT_EQ(backups.size(), RepairCases().size());
}

TEST_F(UpdaterTest, NumberedFilesAreNamedAfterTheirVehicle) {
  Put("017_old name.ini", Handwritten(kSpawn, kPosition, kVehicle));
  Put("003_a.ini", CarText().Text());
  Put("003_b.ini", CarText().Text());
  Put("020_nrg_500.ini", CarText().Text());  // its name in another case
  Put("myCar.ini", Handwritten(kSpawn, kPosition, kVehicle));
  // Which of the two 003 files is listed first is up to the file system, so the test asks for the
  // order instead of assuming it. It must do so before the update, which renames one of them.
  Names order;
  {
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((cars_ + "\\003_*.ini").c_str(), &data);
    do order.push_back(data.cFileName);
    while (FindNextFileA(find, &data));
    FindClose(find);
  }
  Load();
  Names lines = Update();
  const std::string target = "017_" + kBikeFileName + ".ini";
  EXPECT_EQ(Get(target), CarText().Text());
  EXPECT_EQ(Get("017_old name.ini"), "<absent>");
  // Of two files with one target, the first listed gets it.
  EXPECT_EQ(Get("003_" + kBikeFileName + ".ini"), CarText().Text());
  EXPECT_EQ(Get(order[0]), "<absent>");
  // The file that lost the name keeps its old one and its content; it is reported as a conflict
  // and does not overwrite the winner.
  EXPECT_EQ(Get(order[1]), CarText().Text());
  // Windows file names ignore case, so this lookup would succeed even after a rename to the
  // upper-case form. The exact list of rename lines below is what shows that the file was not
  // renamed.
  EXPECT_EQ(Get("020_nrg_500.ini"), CarText().Text());
  EXPECT_EQ(Get("myCar.ini"), CarText().Text());
  Names renames = LinesWithCode(lines, "UPDATER_RENAMED");
  // The lines follow the listing order, which is not fixed, so they are sorted before the
  // comparison.
  std::sort(renames.begin(), renames.end());
  EXPECT_EQ(renames, (Names{"[ZEB] UPDATER_RENAMED old=" + order[0] + " new=003_" + kBikeFileName + ".ini",
                            "[ZEB] UPDATER_RENAMED old=017_old name.ini new=" + target}))
      << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_RENAME_CONFLICT"),
            Names{"[ZEB] UPDATER_RENAME_CONFLICT old=" + order[1] + " new=003_" + kBikeFileName + ".ini"});
  // The conflict is the one problem counted; the repairs and renames of the other files were still
  // carried out.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE_WITH_ERRORS"), Names{"[ZEB] UPDATER_DONE_WITH_ERRORS value=1"});
  EXPECT_EQ(sim::LastMessage(), "INI Updater: completed with problems");
}

// Files the updater cannot read as car text stay as they are, each a problem
// with its own line; so do files too large, and numbered names too long.
TEST_F(UpdaterTest, FilesItDoesNotUnderstandAreLeftUntouched) {
  // The explicit length of 16 (two mark bytes and seven characters of two bytes) is needed because
  // the text contains zero bytes, at which a plain C string would end.
  const std::string utf16 = std::string("\xFF\xFE[\0S\0P\0A\0W\0N\0]\0", 16);
  const std::string nul = Handwritten(kSpawn, kPosition, kVehicle) + std::string("\0", 1);
  // 4 + 120 + 4 gives 128 characters, one more than the longest accepted name.
  const std::string longName = "002_" + std::string(120, 'L') + ".ini";
  std::string large = Handwritten(kSpawn, kPosition, kVehicle);
  // Pads to exactly 65536 bytes, the smallest size that is refused. The file below has 65535 and
  // must still be repaired, so the pair pins the limit from both sides.
  large += std::string(65536 - large.size(), ';');
  std::string fits = Handwritten(kSpawn, kPosition, kVehicle);
  // The hand-written text ends in CRLF, so the padding forms one comment line of its own. It
  // disappears in the rewrite, which is why the result is a plain CarText().
  fits += std::string(65535 - fits.size(), ';');
  Put("utf16.ini", utf16);
  Put("nulbyte.ini", nul);
  Put("notes.ini", "[Notes]\r\nsomething=else\r\n");
  Put("empty.ini", "");
  Put("large.ini", large);
  Put("fits.ini", fits);
  Put(longName, Handwritten(kSpawn, kPosition, kVehicle));
  // An unknown model alone is repaired by emptying it, as in the repair table. With a [TUNING]
  // section present the file is left alone instead, so the tuning is not lost with the model.
  Put("tuned.ini", Handwritten(kSpawn, kPosition, "Model=nosuchcar\r\n", "[TUNING]\r\nNitro=1\r\n"));
  // A folder whose name looks like a numbered car file. If it were treated as a file, the problem
  // count of 3 below would not hold.
  CreateDirectoryA((cars_ + "\\005_folder.ini").c_str(), nullptr);
  Load();
  const auto before = Files();
  for (const std::string& name : {std::string("utf16.ini"), std::string("nulbyte.ini"), std::string("notes.ini"),
                                  std::string("empty.ini"), std::string("large.ini"), std::string("tuned.ini"),
                                  longName}) {
    // Stops here with a listing if a file is absent, since before.at() further down would
    // otherwise throw.
    ASSERT_EQ(before.count(name), 1u) << name << "\n" << Shown(before);
  }
  Names lines = Update();
  for (const char* name : {"utf16.ini", "nulbyte.ini", "notes.ini", "empty.ini", "large.ini", "tuned.ini"}) {
    EXPECT_EQ(Get(name), before.at(name)) << name;
  }
  EXPECT_EQ(Get(longName), before.at(longName));
  EXPECT_EQ(Get("fits.ini"), CarText().Text());
  // The value tells why a text was refused: 1 for the UTF-16 mark, 2 for a zero byte, 3 for a text
  // without car sections, which includes an empty file. For a file that is too large it is the
  // size in bytes.
  Names expected = {
      "[ZEB] UPDATER_SKIPPED_NOT_CAR_TEXT file=utf16.ini value=1",
      "[ZEB] UPDATER_SKIPPED_NOT_CAR_TEXT file=nulbyte.ini value=2",
      "[ZEB] UPDATER_SKIPPED_NOT_CAR_TEXT file=notes.ini value=3",
      "[ZEB] UPDATER_SKIPPED_NOT_CAR_TEXT file=empty.ini value=3",
      "[ZEB] UPDATER_SKIPPED_TOO_LARGE file=large.ini value=65536",
      "[ZEB] UPDATER_NAME_TOO_LONG file=" + longName + " reason=name_over_127_characters",
      "[ZEB] UPDATER_TUNING_MODEL_UNAVAILABLE file=tuned.ini value=0",
  };
  for (const std::string& line : expected) {
    // Written by the scan pass and again by the apply pass.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 2) << line << "\n" << Joined(lines);
  }
  // Files that are not car text are logged but are no problem of the run.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE_WITH_ERRORS"), Names{"[ZEB] UPDATER_DONE_WITH_ERRORS value=3"});
  // The three problems are the large file, the long name and the tuned car without a model.
  // fits.ini is still rewritten in the same run, which is also what makes the apply pass take
  // place.
  EXPECT_EQ(sim::LastMessage(), "INI Updater: completed with problems");
}

// Windows writes desktop.ini into a folder whose look was changed: it is not
// a car, and nothing is wrong with the folder.
TEST_F(UpdaterTest, DesktopIniIsLoggedButNoProblem) {
  Put("desktop.ini", "[.ShellClassInfo]\r\nIconResource=C:\\Windows\\system32\\imageres.dll,-3\r\n");
  Load();
  Names lines = Update();
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_SKIPPED_NOT_CAR_TEXT"),
            Names{"[ZEB] UPDATER_SKIPPED_NOT_CAR_TEXT file=desktop.ini value=3"})
      << Joined(lines);
  // desktop.ini is the one file put here and is included in the count, so the run reports that
  // nothing needs a change and not that there are no files.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_CHANGES"), Names{"[ZEB] UPDATER_NO_CHANGES value=1"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "INI Updater: repair not needed");
}

TEST_F(UpdaterTest, ProblemsAloneGiveTheProblemsSummaryWithoutAnApplyPass) {
  std::string large(70000, ';');
  Put("large.ini", large);
  Load();
  Names lines = Update();
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE_WITH_ERRORS"), Names{"[ZEB] UPDATER_DONE_WITH_ERRORS value=1"});
  // One line, not two: with no file to change, the run stops after the scan pass.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_SKIPPED_TOO_LARGE").size(), 1u) << Joined(lines);
  EXPECT_TRUE(Folders("_ZEB_Updater_Backup").empty());
}

// ---- Failures: the original stays ------------------------------------------------------

class UpdaterFailureTest : public UpdaterTest {
 protected:
  // Of three files, b.ini alone needs a rewrite.
  void PutThree() {
    Put("a.ini", CarText().Text());
    Put("b.ini", Handwritten(kSpawn, kPosition, "Model=nrg500\r\n"));
    // A switched-off car in canonical form is as finished as a.ini, so Enabled=0 must not by
    // itself cause a rewrite.
    Put("c.ini", With([](CarText* c) { c->enabled = "0"; }).Text());
  }
};

struct WriteFault {
  const char* what;
  sim::FileFault fault;
  const char* line;
};

TEST_F(UpdaterFailureTest, RewriteFailingAtAnyStepLeavesTheFileAsItWas) {
  // The rows hit the steps of one rewrite: reading, the backup copy, then creating, writing and
  // flushing the temporary file, and last the replace. Each expects one line, even the read
  // failure, because with b.ini unreadable nothing is left to change and no apply pass follows.
  const WriteFault cases[] = {
      {"the write stops half-way (disk full)",
       {"WriteFile", 1, "__ZEB_UPDATER_WRITE", sim::FileFaultKind::FailHalfWay, kErrorDiskFull},
       "[ZEB] UPDATER_WRITE_FAILED file=b.ini value=0"},
      {"the temporary file cannot be created",
       {"CreateFileA", 1, "__ZEB_UPDATER_WRITE", sim::FileFaultKind::Fail, kErrorAccessDenied},
       "[ZEB] UPDATER_WRITE_FAILED file=b.ini value=0"},
      {"the flush fails", {"FlushFileBuffers", 1, "__ZEB_UPDATER_WRITE", sim::FileFaultKind::Fail, kErrorDiskFull},
       "[ZEB] UPDATER_WRITE_FAILED file=b.ini value=0"},
      {"the replace is refused", {"MoveFileExA", 1, "b.ini", sim::FileFaultKind::Fail, kErrorAccessDenied},
       "[ZEB] UPDATER_WRITE_FAILED file=b.ini value=0"},
      {"the backup copy stops half-way", {"CopyFileA", 1, "b.ini", sim::FileFaultKind::FailHalfWay, kErrorDiskFull},
       "[ZEB] UPDATER_BACKUP_FAILED file=b.ini value=0"},
      {"the file cannot be read", {"ReadFile", 1, "b.ini", sim::FileFaultKind::Fail, kErrorAccessDenied},
       "[ZEB] UPDATER_READ_FAILED file=b.ini value=0"},
  };
  for (const WriteFault& c : cases) {
    SCOPED_TRACE(c.what);
    PutThree();
    const std::string original = Get("b.ini");
    // Loaded in the first round, after the files exist, and kept for the others. Backup folders
    // from earlier rounds therefore stay, and contentsBefore is taken anew each time to include
    // them.
    if (!module_) Load();
    const auto contentsBefore = AllContents();
    // Removes the fault of the previous round, which could otherwise still be armed and fail a
    // different step from the one this round names.
    sim::ClearFileFaults();
    sim::AddFileFault(c.fault);
    Names lines = Update();
    EXPECT_EQ(Get("b.ini"), original);
    EXPECT_EQ(Get("a.ini"), CarText().Text());
    EXPECT_EQ(UpdaterLinesOf(lines, "b.ini"), Names{c.line}) << Joined(lines);
    EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE_WITH_ERRORS"), Names{"[ZEB] UPDATER_DONE_WITH_ERRORS value=1"});
    EXPECT_EQ(sim::LastMessage(), "INI Updater: completed with problems");
    // The temporary file must be cleaned up on each failing path, including those where it was
    // already partly written.
    EXPECT_EQ(Get("__ZEB_UPDATER_WRITE.tmp"), "<absent>");
    EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
  }
}

TEST_F(UpdaterFailureTest, ReadOnlyOrLockedFileIsNotChanged) {
  PutThree();
  SetFileAttributesA((cars_ + "\\b.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  // Share mode 0 denies every other open, reading included, so c.ini fails at the read. The
  // read-only b.ini can be read and backed up and fails when it is to be replaced.
  HANDLE held = CreateFileA((cars_ + "\\c.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Load();
  const std::string b = Get("b.ini");
  Names lines = Update();
  CloseHandle(held);
  // Windows refuses to delete a read-only file, so the attribute has to come off before the folder
  // can be cleared.
  SetFileAttributesA((cars_ + "\\b.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Get("b.ini"), b);
  // One line here against two for c.ini: writing is tried in the apply pass alone, while reading
  // happens in both. b.ini is what brings the apply pass about.
  EXPECT_EQ(UpdaterLinesOf(lines, "b.ini"), Names{"[ZEB] UPDATER_WRITE_FAILED file=b.ini value=0"})
      << Joined(lines);
  EXPECT_EQ(UpdaterLinesOf(lines, "c.ini"), Names(2, "[ZEB] UPDATER_READ_FAILED file=c.ini value=0"))
      << "read failure, in both passes\n" << Joined(lines);
  EXPECT_EQ(Get("__ZEB_UPDATER_WRITE.tmp"), "<absent>");
}

// The game ends while the new text is written: the file keeps its old text,
// and the next run repairs it.
TEST_F(UpdaterFailureTest, ProcessEndingDuringAWriteLeavesTheOriginal) {
  PutThree();
  Load();
  const std::string b = Get("b.ini");
  const auto contentsBefore = AllContents();
  sim::AddFileFault({"WriteFile", 1, "__ZEB_UPDATER_WRITE", sim::FileFaultKind::ProcessEndsHalfWay, kErrorDiskFull});
  Update();
  // Confirms that the fault was reached; without this, a run that never wrote anything would pass
  // the checks below.
  ASSERT_TRUE(sim::ProcessEnded());
  // The new text goes to __ZEB_UPDATER_WRITE.tmp first and takes the place of the car file when
  // complete, so a half-written text never stands under the car's own name.
  EXPECT_EQ(Get("b.ini"), b);
  EXPECT_EQ(Lost(contentsBefore, AllContents()), "");
  Restart();
  Names lines = Update();
  EXPECT_EQ(Get("b.ini"), CarText().Text());
  // What the cut-off run left of the temporary file must neither block the next run nor survive
  // it.
  EXPECT_EQ(Get("__ZEB_UPDATER_WRITE.tmp"), "<absent>");
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE").size(), 1u) << Joined(lines);
}

TEST_F(UpdaterFailureTest, BackupFolderThatCannotBeMadeChangesNothingAndIsTriedForEachFile) {
  PutThree();
  Load();
  const auto before = Files();
  // A call number of 0 makes the fault hit every matching call, so no alternative folder name can
  // succeed either.
  sim::AddFileFault({"CreateDirectoryA", 0, "_ZEB_Updater_Backup", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Update();
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_BACKUP_FAILED"), Names{"[ZEB] UPDATER_BACKUP_FAILED file=b.ini value=0"})
      << Joined(lines);
  // All 100 attempts belong to b.ini. The other two files need no change, so no folder is tried
  // for them.
  EXPECT_EQ(sim::FileCallCount("CreateDirectoryA", "_ZEB_Updater_Backup"), 100u);
}

TEST_F(UpdaterFailureTest, RenameRefusedKeepsTheRewrittenFileUnderItsOldName) {
  Put("017_old.ini", Handwritten(kSpawn, kPosition, kVehicle));
  Load();
  sim::AddFileFault({"MoveFileA", 1, "017_old.ini", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Update();
  // The rewrite comes before the rename, and a refused rename does not undo it: the repaired text
  // stays under the old name.
  EXPECT_EQ(Get("017_old.ini"), CarText().Text());
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_RENAME_FAILED"),
            Names{"[ZEB] UPDATER_RENAME_FAILED old=017_old.ini new=017_" + kBikeFileName + ".ini"})
      << Joined(lines);
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_DONE_WITH_ERRORS"), Names{"[ZEB] UPDATER_DONE_WITH_ERRORS value=1"});
}

// Two files that need a change while the backup folder cannot be made: the
// folder is tried again for the second.
TEST_F(UpdaterFailureTest, BackupFolderIsTriedAgainForEachFile) {
  Put("x.ini", Handwritten(kSpawn, kPosition, kVehicle));
  Put("y.ini", Handwritten(kSpawn, kPosition, kVehicle));
  Load();
  const auto before = Files();
  sim::AddFileFault({"CreateDirectoryA", 0, "_ZEB_Updater_Backup", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Update();
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_BACKUP_FAILED").size(), 2u) << Joined(lines);
  // 200 is 100 attempts for each of the two files, so a first failure is not remembered for the
  // rest of the run.
  EXPECT_EQ(sim::FileCallCount("CreateDirectoryA", "_ZEB_Updater_Backup"), 200u);
}

// A target that the checks did not see (taken after planning): the move
// refuses and the file standing there keeps its content.
TEST_F(UpdaterFailureTest, TargetTakenAfterPlanningIsNeverReplaced) {
  const std::string target = "017_" + kBikeFileName + ".ini";
  Put("017_old.ini", Handwritten(kSpawn, kPosition, kVehicle));
  Put(target, "someone else's car");
  Load();
  // Makes the look-up of the target report that no such file exists, although it does. The name
  // then seems free, and the rename goes ahead instead of ending as UPDATER_RENAME_CONFLICT.
  sim::AddFileFault({"FindFirstFileA", 0, target, sim::FileFaultKind::Fail, 2 /* ERROR_FILE_NOT_FOUND */});
  Names lines = Update();
  EXPECT_EQ(Get(target), "someone else's car");
  EXPECT_EQ(Get("017_old.ini"), CarText().Text());
  // MoveFileA does not replace an existing file, so the move itself is the last guard for the file
  // standing there. The replace step of a rewrite uses MoveFileExA, which can.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_RENAME_FAILED"),
            Names{"[ZEB] UPDATER_RENAME_FAILED old=017_old.ini new=" + target})
      << Joined(lines);
}

TEST_F(UpdaterFailureTest, ListingRefusedIsAProblemNotAnEmptyFolder) {
  PutThree();
  Load();
  sim::AddFileFault({"FindFirstFileA", 0, "*.ini", sim::FileFaultKind::Fail, kErrorAccessDenied});
  Names lines = Update();
  // The value equals the error set by the fault. A folder that cannot be listed must not be
  // reported as UPDATER_NO_FILES, which would tell the player that all is in order.
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_LIST_FAILED"), Names{"[ZEB] UPDATER_LIST_FAILED value=5"}) << Joined(lines);
  EXPECT_EQ(sim::LastMessage(), "INI Updater: completed with problems");
}

// ---- Messages in every localization ----------------------------------------------------

// A text in a Windows code page (the font encodings of the 1C and CHN
// editions are code pages 1251 and 936).
std::string InCodePage(const char* utf8, UINT codePage) {
  wchar_t wide[256];
  // The length -1 includes the terminating zero in n, so the second conversion writes it too and
  // the byte string ends correctly. 512 bytes are enough for 256 characters at two bytes each.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
  char bytes[512];
  int m = WideCharToMultiByte(codePage, 0, wide, n, bytes, sizeof bytes, nullptr, nullptr);
  // The marker text matches no message, so a failed conversion fails the test instead of comparing
  // empty strings.
  return m > 0 ? std::string(bytes) : "<not encodable>";
}

// The expected texts are held as the bytes of the edition's code page, since that is the form in
// which LastMessage returns them.
struct LocalizedCase {
  int localization;
  std::string renumberNoFiles, updaterNoFiles;
};

TEST_F(UpdaterTest, MessagesInEveryLocalization) {
  // In the updater's texts the prefix "INI Updater: " stays plain and just the rest is encoded.
  // Localization 7 expects the same English texts as 1. Number 3 is checked after the loop because
  // its bytes belong to no Windows code page.
  const LocalizedCase cases[] = {
      {1, "Renumber: no numbered INI files", "INI Updater: no INI"},
      {2, InCodePage(u8"Перенумерация: нет нумерованных INI", 1251), "INI Updater: " + InCodePage(u8"нет INI", 1251)},
      {4, "Sem INI", "INI Updater: sem INI"},
      {5, InCodePage(u8"无法重新编号", 936), "INI Updater: " + InCodePage(u8"没有INI文件", 936)},
      {7, "Renumber: no numbered INI files", "INI Updater: no INI"},
  };
  for (const LocalizedCase& c : cases) {
    SCOPED_TRACE("Localization=" + std::to_string(c.localization));
    // Each case writes zeb.ini while no module is loaded and then starts a fresh one, so it runs
    // under its own localization from the first frame. No car files are put in the folder, which
    // makes both tools give their shortest message.
    if (module_) sim::UnloadModule(module_);
    module_ = nullptr;
    WriteSettings(1, c.localization);
    Load();
    Renumber();
    EXPECT_EQ(sim::LastMessage(), c.renumberNoFiles);
    Update();
    EXPECT_EQ(sim::LastMessage(), c.updaterNoFiles);
  }
  // The SanLTD edition's own font: plain prefix, then bytes of its table.
  if (module_) sim::UnloadModule(module_);
  module_ = nullptr;
  WriteSettings(1, 3);
  Load();
  Update();
  // 13 is the length of "INI Updater: ". The bytes after it are not compared; the next check just
  // requires that they differ from the English text.
  EXPECT_EQ(sim::LastMessage().substr(0, 13), "INI Updater: ");
  EXPECT_NE(sim::LastMessage(), "INI Updater: no INI");
}

TEST_F(UpdaterTest, NothingIsShownWithMessagesOffWhileTheLogIsWritten) {
  // Localization 1 with the log on and MessagesEnabled=0, which shows that the two outputs are
  // switched separately.
  WriteSettings(1, 1, true, false);
  Load();
  Names lines = Update();
  EXPECT_EQ(sim::LastMessage(), "");
  EXPECT_EQ(LinesWithCode(lines, "UPDATER_NO_FILES").size(), 1u);
}

}  // namespace
}  // namespace scenario
