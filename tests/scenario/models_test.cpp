// Model names and classes, tuning variants and in-game messages against the
// simulated game's model table and routines. The module's own sources for
// these lookups are linked into this suite (see CMakeLists.txt): the frame
// driver of zeb.asi does not show their answers on its own.
#include <windows.h>

#include <cctype>
#include <fstream>

#include "config/models.h"
#include "config/variants.h"
#include "core/messages.h"
#include "core/settings.h"
#include "game/models.h"
#include "game/system.h"
#include "scenario.h"
#include "sim/vehicle_models.h"

namespace scenario {
namespace {

namespace vm = sim::vehicle_models;
using zeb::ModelClass;
using zeb::VariantKind;

// The ten category tests of the game, by class.
const uint32_t kCategoryTests[] = {
    sim::addr::kModelIsTrain, sim::addr::kModelIsCar,           sim::addr::kModelIsBike,
    sim::addr::kModelIsBmx,   sim::addr::kModelIsBoat,          sim::addr::kModelIsHeli,
    sim::addr::kModelIsPlane, sim::addr::kModelIsMonsterTruck,  sim::addr::kModelIsQuadBike,
    sim::addr::kModelIsTrailer,
};
// Sums the call counters of all ten category tests. A test takes the sum before and after a step.
// If the two are equal, none of the ten ran in between, whichever one a wrong path would have
// picked.
uint32_t CategoryTestCalls() {
  uint32_t calls = 0;
  for (uint32_t routine : kCategoryTests) calls += sim::CallCount(routine);
  return calls;
}

// One lookup's return value together with both of its output arguments, so a test can check what a
// failed lookup did to them.
struct Resolved {
  bool ok;
  int32_t id;
  uint8_t byName;
};
Resolved Resolve(const std::string& raw) {
  // The starting values are ones that no case here expects back. An id still at -7777 was not
  // written, while a byName of 0 after a failure shows that the resolver did store there.
  Resolved r{false, -7777, 9};
  r.ok = zeb::ResolveModel(raw.c_str(), &r.id, &r.byName);
  return r;
}

class ModelsTest : public GameTest {
 protected:
  // These globals outlive a test, so each test starts from the same values. MessagesTest calls
  // this first and then fills in the path and the reader. The other order would wipe both again.
  void SetUp() override {
    GameTest::SetUp();
    zeb::gSettings = zeb::GlobalSettings{};
    zeb::gSettings.localization = 1;
    zeb::gSettings.messagesEnabled = true;
    // Leaves every system function pointer null, so no settings reader is bound unless a derived
    // fixture binds one.
    zeb::gSystem = zeb::SystemFunctions{};
    zeb::SettingsPath[0] = '\0';
  }
};

// ---- Names and ids ---------------------------------------------------------------------------

TEST_F(ModelsTest, DecimalIdsResolveWithoutTheNameLookup) {
  // Covers the sign, surrounding blanks, a trailing comment and both ends of the 32-bit range.
  // "0612" must give 612: read as octal it would be 394. 20000 and -5 resolve although no such
  // model exists, because resolving a number does not look at the model table.
  const struct {
    const char* raw;
    int32_t id;
  } cases[] = {
      {"411", 411},           {"+411", 411},       {" \t411 ; Infernus", 411}, {"-5", -5},
      {"20000", 20000},       {"-2147483648", INT32_MIN}, {"2147483647", 2147483647}, {"0612", 612},
  };
  for (const auto& c : cases) {
    Resolved r = Resolve(c.raw);
    EXPECT_TRUE(r.ok) << c.raw;
    EXPECT_EQ(r.id, c.id) << c.raw;
    EXPECT_EQ(r.byName, 0) << c.raw;
  }
  // Checked once after the loop, so it covers every spelling above.
  EXPECT_EQ(sim::CallCount(sim::addr::kModelInfoByName), 0u);
}

TEST_F(ModelsTest, EveryVehicleResolvesByNameInAnyLetterCase) {
  for (uint32_t i = 0; i < vm::kVehicleCount; ++i) {
    const vm::Vehicle& vehicle = vm::kVehicles[i];
    // All three spellings start from the table's name. Only the even positions of the mixed one
    // are raised, so "infernus" becomes "InFeRnUs".
    std::string lower = vehicle.name, upper = lower, mixed = lower;
    for (size_t k = 0; k < lower.size(); ++k) {
      // The cast to unsigned char is needed because toupper is undefined for negative char values
      // other than EOF.
      upper[k] = static_cast<char>(toupper(static_cast<unsigned char>(lower[k])));
      if (k % 2 == 0) mixed[k] = upper[k];
    }
    // The third form adds a tab in front and a comment behind, so the trimming is tested on the
    // name path as well as on numbers.
    for (const std::string& name : {lower, upper, "\t" + mixed + " ; comment"}) {
      Resolved r = Resolve(name);
      EXPECT_TRUE(r.ok && r.id == vehicle.id && r.byName == 1) << name << " gave " << r.id;
    }
  }
}

TEST_F(ModelsTest, UnknownNamesAndUnusableWordsFailAndLeaveTheIdAlone) {
  // Text that is not a valid number is tried as a name, even a lone "+". Blank text and a word of
  // 128 characters are refused before the game is asked.
  const struct {
    std::string raw;
    bool asksTheGame;
  } cases[] = {
      {"notacar", true},
      {"2147483648", true},   // too large for an id: taken as a name
      {"infernus2", true},
      {"+", true},
      {"", false},
      {" \t ", false},
      {std::string(128, 'a'), false},
  };
  for (const auto& c : cases) {
    // The counter keeps growing through the loop, so each case compares against its own starting
    // value.
    uint32_t lookups = sim::CallCount(sim::addr::kModelInfoByName);
    Resolved r = Resolve(c.raw);
    EXPECT_FALSE(r.ok) << c.raw;
    EXPECT_EQ(r.id, -7777) << c.raw;
    EXPECT_EQ(r.byName, 0) << c.raw;
    EXPECT_EQ(sim::CallCount(sim::addr::kModelInfoByName) - lookups, c.asksTheGame ? 1u : 0u) << c.raw;
  }
}

// ---- Classes -----------------------------------------------------------------------------------

TEST_F(ModelsTest, ClassOfEachKindOfModel) {
  // Classes run from 1 to 10, and 0 stands for everything that is not a usable vehicle. That
  // includes ids outside the table and records too broken to ask for their type.
  const struct {
    const char* what;
    int32_t id;
    ModelClass expected;
  } cases[] = {
      {"road car", 411, 1},        {"bike", 462, 2},         {"bmx", 481, 3},
      {"boat", 493, 4},            {"helicopter", 487, 5},   {"plane", 519, 6},
      {"monster truck", 556, 7},   {"quad", 471, 8},         {"trailer", 435, 9},
      {"trailer", 611, 9},         {"train", 537, 10},       {"tram", 449, 10},
      {"component", 1000, 0},      {"ped", 7, 0},            {"no model", 5000, 0},
      {"negative id", -5, 0},      {"beyond the table", 20000, 0},
      {"null entry", vm::kNullEntry, 0},
      {"record without method table", vm::kNoMethodTable, 0},
      {"method table without type operation", vm::kNoTypeOperation, 0},
      {"vehicle of no category", vm::kNoCategory, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(zeb::GetModelClass(c.id), c.expected) << c.what << " " << c.id;
}

TEST_F(ModelsTest, NonVehicleRecordIsClassZeroWithoutAskingTheCategoryTests) {
  // Without this precondition the test would prove nothing. The game's own car test accepts this
  // record, so a class of 0 can only come from a check made before the category tests.
  ASSERT_TRUE(zeb::HostModelIsCar(vm::kSmallProp)) << "the game's car test answers for the small record";
  // Taken after the precondition, so that whatever that call adds to the counters is left out of
  // the comparison.
  uint32_t before = CategoryTestCalls();
  EXPECT_EQ(zeb::GetModelClass(vm::kSmallProp), 0);
  EXPECT_EQ(zeb::GetModelClass(vm::kNoMethodTable), 0);
  EXPECT_EQ(CategoryTestCalls(), before);
  // A broken record is still found by its name; only its class refuses it.
  Resolved r = Resolve("NoVTable");
  EXPECT_TRUE(r.ok && r.id == vm::kNoMethodTable && r.byName == 1);
}

TEST_F(ModelsTest, NothingIsUsableBeforeTheGameSetsUpItsTable) {
  sim::GameOptions options;
  options.modelTableUsable = false;
  // Starts the game with the table marked unusable before the first query, so each lookup below
  // has to notice that for itself.
  sim::Start(options);
  EXPECT_FALSE(zeb::ModelTableUsable());
  EXPECT_EQ(zeb::GetModelClass(411), 0);
  EXPECT_EQ(zeb::CountTuningVariants(560, zeb::kVariantSpoiler), 0);
  // Starts at -1 so that the 0 expected below proves the total was written on this early way out
  // too.
  int32_t total = -1;
  EXPECT_EQ(zeb::FindWheelVariant(1, &total), -1);
  EXPECT_EQ(total, 0);
  // The search must give up before it asks the game for the size of a wheel set.
  EXPECT_EQ(sim::CallCount(sim::addr::kWheelUpgradesInSet), 0u);
}

// ---- Tuning variants -------------------------------------------------------------------------------

void SetPairingCount(uint32_t count) {
  // Writes the 32-bit count low byte first, as x86 stores it. 0x80000000 becomes the bytes 00 00
  // 00 80.
  sim::WriteBytes(sim::addr::kLinkedUpgradeCount, {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                                                   static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)});
}

TEST_F(ModelsTest, VariantsOfAVehicleWithBrokenUpgradeEntries) {
  // Variant numbers start at 1, so first is the component that number 1 yields. It is -1 where the
  // count is 0, which keeps counting and finding in agreement.
  const struct {
    VariantKind kind;
    int32_t count;
    int32_t first;
  } cases[] = {
      {zeb::kVariantSpoiler, 2, 1000},  {zeb::kVariantHood, 1, 1004},    {zeb::kVariantLights, 1, 1013},
      {zeb::kVariantFrontBumper, 1, 1169}, {zeb::kVariantSideSkirt, 1, 1007}, {zeb::kVariantExhaust, 0, -1},
      {zeb::kVariantRoof, 0, -1},       {zeb::kVariantRearBumper, 0, -1}, {zeb::kVariantGrill, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zeb::CountTuningVariants(vm::kBadParts, c.kind), c.count) << c.kind;
    EXPECT_EQ(zeb::FindTuningVariant(vm::kBadParts, c.kind, 1, nullptr), c.first) << c.kind;
  }
  // Number 2 is the last of the two spoilers counted above, and number 3 is already past the end.
  EXPECT_EQ(zeb::FindTuningVariant(vm::kBadParts, zeb::kVariantSpoiler, 2, nullptr), 1001);
  EXPECT_EQ(zeb::FindTuningVariant(vm::kBadParts, zeb::kVariantSpoiler, 3, nullptr), -1);
  // A side skirt is a pair, and its second half comes back through the last argument. For other
  // kinds that argument becomes -1, which the spoiler call shows by replacing the 1017 left from
  // the skirt.
  int32_t other = 0;
  EXPECT_EQ(zeb::FindTuningVariant(vm::kBadParts, zeb::kVariantSideSkirt, 1, &other), 1007);
  EXPECT_EQ(other, 1017);
  EXPECT_EQ(zeb::FindTuningVariant(vm::kBadParts, zeb::kVariantSpoiler, 1, &other), 1000);
  EXPECT_EQ(other, -1);
  // Zero, a negative number and a number beyond the two spoilers of 560 all find nothing.
  for (int32_t n : {0, -1, 19}) EXPECT_EQ(zeb::FindTuningVariant(560, zeb::kVariantSpoiler, n, &other), -1) << n;
}

TEST_F(ModelsTest, VariantsOfTheTunedCars) {
  const struct {
    int32_t model;
    VariantKind kind;
    int32_t count;
  } cases[] = {
      {560, zeb::kVariantSideSkirt, 2},  {560, zeb::kVariantSpoiler, 2},   {560, zeb::kVariantFrontBumper, 2},
      {560, zeb::kVariantRearBumper, 2}, {560, zeb::kVariantPaintjob, 3},  {575, zeb::kVariantPaintjob, 2},
      {411, zeb::kVariantPaintjob, 0},   {401, zeb::kVariantSpoiler, 6},   {401, zeb::kVariantExhaust, 5},
      {401, zeb::kVariantLights, 2},     {401, zeb::kVariantFrontBumper, 0}, {534, zeb::kVariantGrill, 2},
      {534, zeb::kVariantLights, 1},     {534, zeb::kVariantFrontBumper, 2}, {411, zeb::kVariantWheels, 17},
      // Only class 1 carries tuning.
      {462, zeb::kVariantWheels, 0},     {435, zeb::kVariantPaintjob, 0},  {vm::kBadParts + 1, zeb::kVariantWheels, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(zeb::CountTuningVariants(c.model, c.kind), c.count) << c.model << "/" << c.kind;
  int32_t other = 0;
  // The returned half is not always the lower id. Pair 1 of this car gives 1026 with 1027, while
  // pair 2 gives 1031 with 1030.
  EXPECT_EQ(zeb::FindTuningVariant(560, zeb::kVariantSideSkirt, 2, &other), 1031);
  EXPECT_EQ(other, 1030);
}

// The pairs are used only while the game's pairing count lies in 1..30.
TEST_F(ModelsTest, SideSkirtsOnlyInsideThePairingWindow) {
  // Tests both sides of each limit: 0 and 1, then 30 and 31. A count of 1 reaches only the first
  // pair, so badParts has its skirt and sultan has none. A count of 3 reaches pairs 2 and 3 as
  // well. The last two values are negative as signed numbers and huge as unsigned ones, and are
  // refused either way.
  const struct {
    uint32_t count;
    int32_t sultan;  // its skirts are pairs 2 and 3 of the list
    int32_t badParts;  // its skirt is pair 1
  } cases[] = {
      {0, 0, 0}, {1, 0, 1}, {3, 2, 1}, {21, 2, 1}, {30, 2, 1}, {31, 0, 0}, {0xFFFFFFFFu, 0, 0}, {0x80000000u, 0, 0},
  };
  for (const auto& c : cases) {
    SetPairingCount(c.count);
    uint32_t pairingCalls = sim::CallCount(sim::addr::kFindOtherUpgrade);
    EXPECT_EQ(zeb::CountTuningVariants(560, zeb::kVariantSideSkirt), c.sultan) << c.count;
    EXPECT_EQ(zeb::CountTuningVariants(vm::kBadParts, zeb::kVariantSideSkirt), c.badParts) << c.count;
    bool inside = c.count >= 1 && c.count <= 30;
    // Outside the window the game's pairing routine must not even be called, so its counter has to
    // stay where this case began.
    if (!inside) EXPECT_EQ(sim::CallCount(sim::addr::kFindOtherUpgrade), pairingCalls) << c.count;
    int32_t other = 0;
    // Finding must follow the same window as counting. With a count of 1 both ids are -1, although
    // other started at 0.
    EXPECT_EQ(zeb::FindTuningVariant(560, zeb::kVariantSideSkirt, 1, &other), c.sultan ? 1026 : -1) << c.count;
    EXPECT_EQ(other, c.sultan ? 1027 : -1) << c.count;
  }
}

// Vehicle fields are read only from vehicle records: the small record ends
// right before an unreadable page, so a read at 0x2D6 would crash here.
TEST_F(ModelsTest, NonVehicleRecordsAreNeverReadAsVehicles) {
  // On kBadParts these ids would be spoiler 1 and both halves of side skirt 1. A result of 0
  // therefore comes from the model being refused, not from a list without matching parts.
  const int16_t fitted[] = {1000, 1007, 1017};
  for (int32_t model : {vm::kSmallProp, vm::kNoMethodTable, vm::kNoTypeOperation, vm::kNullEntry, 1000, 7}) {
    for (VariantKind kind : {zeb::kVariantSpoiler, zeb::kVariantSideSkirt, zeb::kVariantLights}) {
      int32_t other = 0;
      EXPECT_EQ(zeb::FindTuningVariant(model, kind, 1, &other), -1) << model;
      EXPECT_EQ(other, -1);
      EXPECT_EQ(zeb::FindVariantNumber(model, kind, fitted, 3), 0) << model;
      EXPECT_EQ(zeb::CountTuningVariants(model, kind), 0) << model;
    }
  }
  EXPECT_EQ(sim::CallCount(sim::addr::kNumberOfRemaps), 0u);
}

// Passing 0 as the number matches no wheel, which makes the call a plain count: it returns -1 and
// stores the total.
TEST_F(ModelsTest, WheelsAreCountedOnceAcrossTheSets) {
  int32_t total = -1;
  EXPECT_EQ(zeb::FindWheelVariant(0, &total), -1);
  EXPECT_EQ(total, 17);  // 1025 is in sets 0 and 3
  // Checks the first and last numbers, some between them, and the first one past the end.
  const struct {
    int32_t n;
    int32_t id;
  } cases[] = {{1, 1025}, {6, 1077}, {7, 1078}, {12, 1083}, {17, 1098}, {18, -1}, {-1, -1}};
  for (const auto& c : cases) EXPECT_EQ(zeb::FindWheelVariant(c.n, nullptr), c.id) << c.n;
  // Set to -1 again so that the 0 below shows that a successful search clears the total and does
  // not leave the caller's old value.
  total = -1;
  EXPECT_EQ(zeb::FindWheelVariant(3, &total), 1074);
  EXPECT_EQ(total, 0) << "the total is stored only when no wheel is returned";
}

TEST_F(ModelsTest, WheelSetsWithBrokenSizesAndEntries) {
  // Of these ten entries only 1079 and 1025 count. The others are no usable wheel ids, and the
  // second 1079 is a repeat. Set 1 then adds just 1078, because its 1079 is already known, which
  // gives the order 1079, 1025, 1078.
  vm::SetWheelSet(0, {1079, 0, -3, 0x8000, 20001, vm::kNullEntry, vm::kNoMethodTable, 400, 1079, 1025}, 10);
  vm::SetWheelSet(1, {1078, 1079}, 2);
  vm::SetWheelSet(2, {1083}, 0x8000);  // not a size: the set is skipped
  // A negative size skips the set as well, so 1084 never shows up in the total.
  vm::SetWheelSet(3, {1084}, -1);
  const int32_t expected[] = {1079, 1025, 1078};
  int32_t total = -1;
  EXPECT_EQ(zeb::FindWheelVariant(0, &total), -1);
  EXPECT_EQ(total, 3);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(zeb::FindWheelVariant(n, nullptr), expected[n - 1]) << n;
  EXPECT_EQ(zeb::CountTuningVariants(411, zeb::kVariantWheels), 3);

  vm::SetWheelSet(2, {1083}, 0x7FFF);  // the largest size taken; the rest of the set is empty
  // Numbering follows the order of the sets, so the first wheel of set 2 comes right after the
  // three from sets 0 and 1.
  EXPECT_EQ(zeb::FindWheelVariant(4, nullptr), 1083);
}

TEST_F(ModelsTest, NumbersOfTheComponentsFittedToAVehicle) {
  // The reverse of FindTuningVariant: from the fitted component ids to the variant number, with 0
  // for none. A skirt counts only when both halves are fitted, in either order, so {1031} alone
  // gives 0. Parts of another kind are passed over: 1141 is rear bumper 2 and does not disturb the
  // spoiler query.
  const struct {
    int32_t model;
    VariantKind kind;
    std::vector<int16_t> fitted;
    int32_t number;
  } cases[] = {
      {560, zeb::kVariantSideSkirt, {1087, 1031, 1030}, 2},
      {560, zeb::kVariantSideSkirt, {1031}, 0},  // only one side fitted
      {560, zeb::kVariantSideSkirt, {1027, 1026}, 1},
      {560, zeb::kVariantSpoiler, {1141, 1139, 1138}, 1},
      {560, zeb::kVariantRearBumper, {1141}, 2},
      {vm::kBadParts, zeb::kVariantLights, {1013}, 1},
      {vm::kBadParts, zeb::kVariantFrontBumper, {1013}, 0},  // lamps are no front bumper
      {vm::kBadParts, zeb::kVariantLights, {1169}, 0},       // and the reverse
      {vm::kBadParts, zeb::kVariantSpoiler, {}, 0},
      {vm::kBadParts, zeb::kVariantWheels, {1025}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zeb::FindVariantNumber(c.model, c.kind, c.fitted.data(), static_cast<uint32_t>(c.fitted.size())),
              c.number)
        << c.model << "/" << c.kind;
  }
  // The lowest wheel number wins, not the first wheel in the list. All three entries give 1 for
  // 1025, although 1079, number 8, stands before it. The first two give 8, and 1000 alone is no
  // wheel.
  const int16_t wheels[] = {1000, 1079, 1025};
  EXPECT_EQ(zeb::FindWheelNumber(wheels, 3), 1);
  EXPECT_EQ(zeb::FindWheelNumber(wheels, 2), 8);
  EXPECT_EQ(zeb::FindWheelNumber(wheels, 1), 0);
  EXPECT_EQ(zeb::FindWheelNumber(nullptr, 0), 0);
}

// ---- Messages ------------------------------------------------------------------------------------

class MessagesTest : public ModelsTest {
 protected:
  // The base runs first because it clears the path and the reader that are set here.
  void SetUp() override {
    ModelsTest::SetUp();
    folder_ = sim::PrepareModuleFolder(TestFolder());
    std::string path = folder_ + "\\zeb.ini";
    // Strictly less, because the copy below takes the terminating null as well.
    ASSERT_LT(path.size(), sizeof zeb::SettingsPath);
    memcpy(zeb::SettingsPath, path.c_str(), path.size() + 1);
    // Binds the real Windows routine, so the settings file on disk is read by the system's own
    // profile rules.
    zeb::gSystem.GetPrivateProfileStringA = reinterpret_cast<decltype(zeb::gSystem.GetPrivateProfileStringA)>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetPrivateProfileStringA"));
    ASSERT_NE(zeb::gSystem.GetPrivateProfileStringA, nullptr);
  }
  void WriteSettings(const std::string& localization) {
    // Binary mode keeps each \r\n as written. The unnamed stream is destroyed at the end of the
    // statement, so the file is closed before the module reads it, and each call replaces the
    // earlier contents.
    std::ofstream(zeb::SettingsPath, std::ios::binary) << "[SETTINGS]\r\nEnabled=1\r\nLocalization=" << localization
                                                       << "\r\nMessagesEnabled=1\r\n";
  }
  // The help message the game got, and that it came with the arguments 1, 0, 0.
  std::string Shown() {
    std::vector<sim::Call> calls = sim::Calls(sim::addr::kSetHelpMessage);
    if (calls.empty()) return "";
    EXPECT_EQ(calls.back().args.size(), 4u);
    // EXPECT_EQ does not stop the function, so this guard keeps a call with too few arguments from
    // being indexed past its end.
    if (calls.back().args.size() == 4) {
      EXPECT_EQ(calls.back().args[1], 1u);
      EXPECT_EQ(calls.back().args[2], 0u);
      EXPECT_EQ(calls.back().args[3], 0u);
    }
    return sim::LastMessage();
  }
  std::string folder_;
};

TEST_F(MessagesTest, TheSelectedTextReachesTheHelpBoxUnchanged) {
  // Runs one step past each end of the languages 1 to 5, since SelectText must still return a text
  // for 0 and 6.
  for (int32_t localization = 0; localization <= 6; ++localization) {
    zeb::gSettings.localization = localization;
    const char* text = zeb::SelectText(zeb::msg::CarFileFailed);
    zeb::ShowMessage(text);
    EXPECT_EQ(Shown(), std::string(text)) << localization;
  }
  zeb::gSettings.localization = 4;
  zeb::ShowMessage(zeb::SelectText(zeb::msg::RenumberDone));
  EXPECT_EQ(Shown(), "Renumeracao concluida");
  // Seven messages from the loop and one after it: each ShowMessage makes exactly one call into
  // the game.
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), 8u);
}

TEST_F(MessagesTest, NothingIsShownWhenMessagesAreOffOrTheTextIsEmpty) {
  // The file says MessagesEnabled=1 while the flag in memory is off. ShowModelNotSupported
  // refreshes the localization from this file, but must still obey the stored flag.
  WriteSettings("1");
  zeb::gSettings.messagesEnabled = false;
  zeb::ShowMessage(zeb::SelectText(zeb::msg::RenumberDone));
  zeb::ShowModelNotSupported(449, 10);
  // Messages are on again, so only the empty or null text can stop the next two calls.
  zeb::gSettings.messagesEnabled = true;
  zeb::ShowMessage("");
  zeb::ShowMessage(nullptr);
  EXPECT_EQ(sim::CallCount(sim::addr::kSetHelpMessage), 0u);
  EXPECT_EQ(sim::LastMessage(), "");
}

TEST_F(MessagesTest, ModelMessageInTheLocalizationReadFromTheFile) {
  // Blanks around the digit are accepted, but "4 ; Portuguese" is not cut at the comment and falls
  // back to 1, as do "6" and an empty value. Class 10 adds the word for a train, and class 0 adds
  // none.
  const struct {
    const char* fileValue;
    int32_t model;
    ModelClass modelClass;
    std::string expected;
    int32_t localization;
  } cases[] = {
      {"1", 449, 10, "Model 449 - train not supported", 1},
      {"6", 449, 10, "Model 449 - train not supported", 1},
      {"4", 411, 0, "Modelo 411 - n\xB3o suportado", 4},
      {"6", -5, 0, "Model -5 - not supported", 1},
      {" \t2 ", 411, 0, "\xCC\xEE\xE4\xE5\xEB\xFC 411 - \xED\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xF2\xF1\xFF", 2},
      {"5", 449, 10, "\xC4\xA3\xD0\xCD 449 - \xB2\xBB\xD6\xA7\xB3\xD6\xBB\xF0\xB3\xB5", 5},
      {"4 ; Portuguese", 411, 0, "Model 411 - not supported", 1},
      {"", 411, 0, "Model 411 - not supported", 1},
  };
  for (const auto& c : cases) {
    // No case expects 3, so a localization that was not refreshed would show up.
    zeb::gSettings.localization = 3;  // whatever was read before
    WriteSettings(c.fileValue);
    zeb::ShowModelNotSupported(c.model, c.modelClass);
    EXPECT_EQ(Shown(), c.expected) << '"' << c.fileValue << '"';
    EXPECT_EQ(zeb::gSettings.localization, c.localization) << '"' << c.fileValue << '"';
  }
}

TEST_F(MessagesTest, WithoutTheSettingsFileOrItsReaderTheValueStays) {
  // No file: the reader's default "1".
  zeb::gSettings.localization = 4;
  zeb::RefreshLocalization();
  EXPECT_EQ(zeb::gSettings.localization, 1);
  // No reader bound, or no settings path: the stored value is kept.
  WriteSettings("5");
  // The file now holds 5 and memory holds 4, so a read that should not happen would change the
  // value.
  zeb::gSettings.localization = 4;
  auto reader = zeb::gSystem.GetPrivateProfileStringA;
  zeb::gSystem.GetPrivateProfileStringA = nullptr;
  zeb::RefreshLocalization();
  EXPECT_EQ(zeb::gSettings.localization, 4);
  // The reader is put back so that the empty path alone must prevent the next read.
  zeb::gSystem.GetPrivateProfileStringA = reader;
  zeb::SettingsPath[0] = '\0';
  zeb::RefreshLocalization();
  EXPECT_EQ(zeb::gSettings.localization, 4);
}

}  // namespace
}  // namespace scenario
