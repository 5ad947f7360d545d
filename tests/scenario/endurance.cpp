// zeb_endurance.exe [seed] [rounds] [sessions]: hostile input and game
// sessions through the real zeb.asi in the simulated game.
//
// Each round writes 20 generated and mutated car files (some of them valid
// cars by the road the player walks and drives on) and runs two starts of the
// game, each with a mutated settings file of its own: the module is loaded,
// and runs the initial scan, rescans with files added, changed, renamed and
// deleted between them, spawns, the player driving a parked car away, the
// creator, renumber and updater hotkeys, and game loads and new games; then
// it is unloaded. So `rounds` rounds read 20 x rounds car files and 2 x
// rounds settings files.
//
// Then `sessions` game loads and new games with 50 valid parked cars by the
// road, standing and being driven away between them.
//
// Checked after every step: the simulated game noticed no misuse (a
// reference registered on a dead vehicle, one left by the unloaded module, a
// routine it does not implement, a vehicle used after it was deleted), and
// after every session change no parked car of an earlier session is held by
// the module. At the end: nothing was written outside the module's own files
// (its settings, its log, the parked-cars folder), and a second run of the
// same seed wrote the same log. The test suite runs it with a small count;
// by hand: zeb_endurance.exe 7 500 100 (10,000 car files, 1,000 settings
// files, 100 session changes with 50 cars).
#include <windows.h>

#include <stdio.h>

#include <fstream>
#include <string>
#include <vector>

#include "ini_corpus.h"
#include "scan_support.h"
#include "sim/keyboard.h"
#include "sim/scene.h"
#include "sim/sim.h"

namespace {

constexpr int kFilesPerRound = 20;
constexpr float kX = 1200.5f, kY = -1500.5f, kZ = 13.3f;
constexpr int kFramesPerSecond = 50;

int gFailures = 0;

void Fail(const std::string& what) {
  ++gFailures;
  printf("FAIL: %s\n", what.c_str());
}

size_t gAnomaliesSeen = 0;

void CheckAnomalies(const std::string& where) {
  const std::vector<std::string>& anomalies = sim::Anomalies();
  for (; gAnomaliesSeen < anomalies.size(); ++gAnomaliesSeen) Fail(where + ": " + anomalies[gAnomaliesSeen]);
}

std::string Number(float value) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A valid car by the road, near enough to the player to be spawned.
std::string RoadCar(inicorpus::Corpus* corpus) {
  static const char* const models[] = {"411", "560", "sultan", "525", "487", "infernus"};
  std::string model = models[corpus->Pick(6)];
  float x = kX + static_cast<float>(corpus->Pick(120));
  float y = kY + static_cast<float>(corpus->Pick(40) - 20);
  return "[SPAWN]\r\nEnabled=1\r\n[POSITION]\r\nX=" + Number(x) + "\r\nY=" + Number(y) + "\r\nZ=" + Number(kZ) +
         "\r\nAngle=" + std::to_string(corpus->Pick(360)) + "\r\nInterior=0\r\n[VEHICLE]\r\nModel=" + model +
         "\r\n";
}

std::string CarText(inicorpus::Corpus* corpus) {
  switch (corpus->Pick(4)) {
    case 0: return RoadCar(corpus);
    case 1: return corpus->Mutated(RoadCar(corpus));
    case 2: return corpus->Generated();
    default: return corpus->Mutated(corpus->Generated());
  }
}

std::string SettingsText(inicorpus::Corpus* corpus) {
  // The file tools switched on, renumbering in either mode.
  std::string settings = scanfiles::Settings(true) + "[INI_RENUMBER]\r\nINIRenumberMode=" +
                         std::to_string(1 + corpus->Pick(2)) + "\r\n[INI_UPDATER]\r\nINIUpdaterEnabled=1\r\n";
  // Mostly intact (the module must run and log), now and then mutated.
  return corpus->Pick(4) == 0 ? corpus->Mutated(settings) : settings;
}

// Presses the hotkey of the creator (Ctrl+P), the renumber tool (Ctrl+R) or
// the updater (Ctrl+U), or none, and lets the frame of the press run.
void RunToolHotkeys(inicorpus::Corpus* corpus) {
  static const int32_t keys[] = {'P', 'R', 'U'};
  int pick = corpus->Pick(4);
  if (pick == 3) return;
  sim::PressKeys({sim::key::kLeftControl, keys[pick]});
  sim::RunFrame();
  sim::ReleaseKeys({sim::key::kLeftControl, keys[pick]});
  sim::RunFrame();
}

sim::Entity* ParkedCar() {
  for (sim::Entity* vehicle : sim::LiveVehicles()) {
    if (sim::CreatedBy(vehicle) == sim::kCreatedParked) return vehicle;
  }
  return nullptr;
}

// After a session change the module holds nothing of the earlier session.
void CheckNothingHeld(sim::ModuleHandle module, const std::vector<sim::Entity*>& before, const std::string& where) {
  for (sim::Entity* vehicle : before) {
    if (!sim::IsLive(vehicle)) continue;
    for (uint32_t variable : sim::ReferencesOf(vehicle)) {
      if (sim::InsideModule(module, variable)) Fail(where + ": a car of the earlier session is still held");
    }
  }
}

void NewGameProcess() {
  CheckAnomalies("end of the game");
  sim::Start();
  gAnomaliesSeen = sim::Anomalies().size();
  // Only counted: the arguments of millions of routine calls would fill the
  // process's memory.
  sim::SetCallDetailsKept(false);
  if (!sim::UseSimulatedKeyboard()) Fail("the simulated keyboard is not there");
}

// A game session change: a game load (some of the world's vehicles kept) or
// a new game; afterwards nothing of the earlier session may be held.
void ChangeSession(inicorpus::Corpus* corpus, sim::ModuleHandle module, const std::string& where) {
  std::vector<sim::Entity*> before = sim::LiveVehicles();
  bool newGame = corpus->Pick(2) == 0;
  sim::SetPlayerPresent(false);
  sim::RunFrames(3);
  for (sim::Entity* vehicle : before) {
    if ((newGame || corpus->Pick(2) == 0) && sim::IsLive(vehicle)) sim::DeleteEntity(vehicle);
  }
  sim::SetPlayerPresent(true);
  sim::MovePlayer(sim::Vec3{kX + 30.0f, kY, kZ});
  sim::RunFrames(2);
  CheckNothingHeld(module, before, where);
  CheckAnomalies(where);
}

// The player drives a parked car away, or walks elsewhere.
void MovePlayerAround(inicorpus::Corpus* corpus) {
  if (sim::Entity* car = ParkedCar(); car && corpus->Pick(2) == 0) {
    sim::SetPlayerVehicle(car);
    sim::MovePlayer(sim::Vec3{kX + 400.0f, kY, kZ});
    sim::RunFrames(kFramesPerSecond / 2);
    sim::SetPlayerVehicle(nullptr);
  }
  sim::MovePlayer(sim::Vec3{kX + static_cast<float>(corpus->Pick(200)), kY, kZ});
}

// One start of the game with a settings file of its own: three seconds with
// changes, hotkeys, driving and session changes between them.
void Start(inicorpus::Corpus* corpus, const std::string& folder, const std::string& where) {
  const std::string cars = folder + "\\parked_cars";
  scanfiles::WriteFile(folder + "\\zeb.ini", SettingsText(corpus));
  sim::MovePlayer(sim::Vec3{kX + 30.0f, kY, kZ});
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    Fail(where + ": the module did not load");
    return;
  }
  for (int step = 0; step < 3; ++step) {
    sim::RunFrames(kFramesPerSecond);
    CheckAnomalies(where + " step " + std::to_string(step));
    // Changes between rescans.
    int name = corpus->Pick(kFilesPerRound + 5);
    std::string path = cars + "\\c" + std::to_string(name) + ".ini";
    switch (corpus->Pick(4)) {
      case 0: DeleteFileA(path.c_str()); break;
      case 1: scanfiles::WriteFile(path, CarText(corpus)); break;
      case 2: MoveFileA(path.c_str(), (cars + "\\m" + std::to_string(corpus->Pick(1000)) + ".ini").c_str()); break;
      default: break;
    }
    RunToolHotkeys(corpus);
    CheckAnomalies(where + " step " + std::to_string(step) + " hotkeys");
    MovePlayerAround(corpus);
    if (corpus->Pick(3) == 0) ChangeSession(corpus, module, where + " session change");
  }
  if (!sim::UnloadModule(module)) Fail(where + ": the module did not unload");
  CheckAnomalies(where + " unload");
  sim::ReleaseAllKeys();
}

void Round(inicorpus::Corpus* corpus, const std::string& folder, int round) {
  const std::string cars = folder + "\\parked_cars";
  const std::string where = "round " + std::to_string(round);
  // A fresh game each round: the simulated game keeps every deleted vehicle
  // (to catch a use after the deletion), which over thousands of rounds
  // would fill the process's memory.
  NewGameProcess();
  CreateDirectoryA(cars.c_str(), nullptr);
  for (int i = 0; i < kFilesPerRound; ++i) {
    scanfiles::WriteFile(cars + "\\c" + std::to_string(i) + ".ini", CarText(corpus));
  }
  Start(corpus, folder, where + " first start");
  Start(corpus, folder, where + " second start");
  for (sim::Entity* vehicle : sim::LiveVehicles()) sim::DeleteEntity(vehicle);
  sim::RemoveTree(cars);
}

// Game loads and new games with 50 valid parked cars by the road, the player
// near them, driving some away between the changes.
void Sessions(inicorpus::Corpus* corpus, const std::string& folder, int sessions) {
  if (sessions <= 0) return;
  NewGameProcess();
  const std::string cars = folder + "\\parked_cars";
  CreateDirectoryA(cars.c_str(), nullptr);
  for (int i = 0; i < 50; ++i) scanfiles::WriteFile(cars + "\\s" + std::to_string(i) + ".ini", RoadCar(corpus));
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(true));
  sim::MovePlayer(sim::Vec3{kX + 30.0f, kY, kZ});
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    Fail("sessions: the module did not load");
    return;
  }
  int standing = 0;
  for (int session = 0; session < sessions; ++session) {
    const std::string where = "session " + std::to_string(session);
    sim::RunFrames(2 * kFramesPerSecond);
    for (sim::Entity* vehicle : sim::LiveVehicles()) standing += sim::CreatedBy(vehicle) == sim::kCreatedParked;
    CheckAnomalies(where);
    MovePlayerAround(corpus);
    ChangeSession(corpus, module, where + " change");
  }
  if (!sim::UnloadModule(module)) Fail("sessions: the module did not unload");
  CheckAnomalies("sessions unload");
  for (sim::Entity* vehicle : sim::LiveVehicles()) sim::DeleteEntity(vehicle);
  sim::RemoveTree(cars);
  printf("  %d session changes, %d parked cars seen standing before them\n", sessions, standing);
}

// Every file under folder (relative names).
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>* files) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(folder + "\\" + name, prefix + name + "\\", files);
    } else {
      files->push_back(prefix + name);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// The log of one run without the session time lines (the clock's), as a
// hash and a length: a long run writes a log of many megabytes.
struct LogPrint {
  uint64_t hash;
  size_t bytes;
  bool operator==(const LogPrint& other) const { return hash == other.hash && bytes == other.bytes; }
};

LogPrint Run(uint32_t seed, int rounds, int sessions) {
  NewGameProcess();
  const std::string folder = sim::PrepareModuleFolder("endurance\\game");
  inicorpus::Corpus corpus(seed);
  for (int round = 0; round < rounds; ++round) {
    Round(&corpus, folder, round);
    if ((round + 1) % 100 == 0) printf("  %d rounds, %d failures so far\n", round + 1, gFailures);
  }
  Sessions(&corpus, folder, sessions);
  std::vector<std::string> files;
  ListFiles(sim::WorkFolder() + "\\endurance", "", &files);
  for (const std::string& file : files) {
    if (file != "game\\zeb.asi" && file != "game\\zeb.ini" && file != "game\\zeb.log") {
      Fail("written outside the module's own files: " + file);
    }
  }
  // Read line by line: the log of a long run is not held whole.
  std::ifstream lines(folder + "\\zeb.log", std::ios::binary);
  LogPrint print{1469598103934665603ull, 0};
  int spawns = 0, reloads = 0, added = 0, tools = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    spawns += line.rfind("[ZEB] SPAWN ", 0) == 0;
    reloads += line.find("player returned after load") != std::string::npos;
    added += line.rfind("[ZEB] CONFIG_ADDED ", 0) == 0;
    tools += line.rfind("[ZEB] CREATOR_HOTKEY", 0) == 0 || line.rfind("[ZEB] RENUMBER_HOTKEY", 0) == 0 ||
             line.rfind("[ZEB] UPDATER_HOTKEY", 0) == 0;
    if (line.rfind("[ZEB] SESSION", 0) == 0 || line.find("TIME") != std::string::npos) continue;
    for (char c : line + "\n") print.hash = (print.hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    print.bytes += line.size() + 1;
  }
  printf("  run of seed %u: %d cars added, %d spawns, %d game loads, %d tool runs\n", seed, added, spawns, reloads,
         tools);
  return print;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  uint32_t seed = argc > 1 ? static_cast<uint32_t>(strtoul(argv[1], nullptr, 10)) : 1;
  int rounds = argc > 2 ? atoi(argv[2]) : 2;
  int sessions = argc > 3 ? atoi(argv[3]) : 3;
  LogPrint first = Run(seed, rounds, sessions);
  LogPrint second = Run(seed, rounds, sessions);
  if (!(first == second)) Fail("the same seed gave another log");
  if (first.bytes == 0) Fail("no log was written");
  printf("endurance seed %u, %d rounds, %d session changes: %d failures, %zu log bytes\n", seed, rounds, sessions,
         gFailures, first.bytes);
  return gFailures == 0 ? 0 : 1;
}
