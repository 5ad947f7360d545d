// zeb_demo.exe <game folder> <zeb.asi> [<release folder>]: lays out a game
// folder with the module, runs the simulated game with it for a stretch of
// game time and tells what happened; at the end it names the release archive
// when the release folder holds one for this version.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "sim/addresses.h"
#include "sim/creator_scene.h"
#include "sim/effects.h"
#include "sim/keyboard.h"
#include "sim/local_date.h"
#include "src/core/version.h"
#include "sim/scene.h"
#include "sim/sim.h"

namespace {

// Takes the module through a whole session in the simulated game, prints what happens and turns
// the outcome into the exit code. main prepares the folder, starts the game, takes a snapshot of
// its memory and only then loads the module. DriveAndWatch and CreatorDemo work one after the
// other on that same running game, whose state lives in sim. After the unload the memory is
// compared with the snapshot, and HalloweenRun starts a fresh game and loads the module a second
// time.
constexpr int kFrames = 1500;  // 30 s of game time at 50 frames per second

// Wine maps the Unix root to drive Z:, so a Unix path given on the command
// line names the same file as Z:\... .
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string Hex(uint32_t value) {
  char text[16];
  // Six digits are a minimum: a full 32-bit value prints eight and needs 11 of the 16 bytes,
  // terminator included.
  snprintf(text, sizeof text, "0x%06X", value);
  return text;
}

std::string Bytes(uint32_t address, uint32_t count) {
  std::string text;
  // Room for one space, two hex digits and the terminator.
  char byte[4];
  for (uint8_t b : sim::ReadBytes(address, count)) {
    snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", b);
    text += byte;
  }
  return text;
}

// Where a call at site goes now, in words.
std::string Reaches(sim::ModuleHandle module, uint32_t site) {
  uint32_t target = sim::CallTarget(site);
  if (target == 0) return "no call any more";
  if (sim::InsideModule(module, target)) return "zeb.asi";
  return std::string("the game's ") + sim::RoutineName(target);
}

void ListFolder(const std::string& folder, const std::string& indent) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = data.cFileName;
    // Following these two entries would lead back into the same folder or its parent and the
    // recursion would not end.
    if (name == "." || name == "..") continue;
    bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    printf("%s%s%s\n", indent.c_str(), name.c_str(), isFolder ? "\\" : "");
    if (isFolder) ListFolder(folder + "\\" + name, indent + "  ");
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

// Sample cars along the street east of Grove Street.
struct SampleCar {
  const char* file;
  int model;
  const char* name;
  float x, y, angle;
  const char* more;  // the tuning and trailer sections
};
// HalloweenRun takes the first entry as its Infernus, so that one has to stay in front. A
// non-empty last text begins with a line break, which leaves a blank line after the Model line it
// is appended to. The cars stand between x=2620 and x=3180, within the stretch DriveAndWatch
// covers.
const SampleCar kSampleCars[] = {
    {"001_Infernus.ini", 411, "Infernus", 2620.0f, -1660.0f, 90.0f, ""},
    {"002_Sultan.ini", 560, "Sultan", 2840.0f, -1655.0f, 180.0f,
     "\r\n[TUNING]\r\nColor=3,1,-1,-1\r\nPaintjob=2\r\nFrontBumper=1\r\nRearBumper=1\r\nSideSkirt=1\r\n"
     "Roof=1\r\nSpoiler=1\r\nExhaust=1\r\nWheelType=1\r\nNitro=2\r\nHydraulics=1\r\nStereo=1\r\n"},
    {"003_NRG-500.ini", 522, "NRG-500", 3060.0f, -1662.0f, 0.0f, ""},
    {"004_Linerunner.ini", 403, "Linerunner", 3180.0f, -1650.0f, 270.0f,
     "\r\n[TUNING]\r\nColor=1,1,-1,-1\r\n\r\n[TRAILER_1]\r\nTrailer=artict3\r\nAngle=15\r\nColor=6,6,-1,-1\r\n"
     "\r\n[TRAILER_2]\r\nTrailer=artict1\r\nAngle=-10\r\n"},
    {"005_Elegy.ini", 562, "Elegy", 2700.0f, -1674.0f, 270.0f, "\r\n[TUNING]\r\nNeon=0,200,255\r\n"},
};

// The two trailers of the Linerunner have no entry of their own in the table, so they are named by
// model number.
const char* ModelName(int model) {
  for (const SampleCar& car : kSampleCars) {
    if (car.model == model) return car.name;
  }
  if (model == 435) return "artict1";
  if (model == 591) return "artict3";
  return "vehicle";
}

// DriveAndWatch leaves these out of its list of cars; Describe reports a trailer under the vehicle
// that pulls it.
bool IsTrailerModel(int model) { return model == 435 || model == 450 || model == 584 || model == 591; }

float Degrees(float radians) {
  // Brings a difference of two headings into -180 to 180. A trailer at 5 degrees behind a vehicle
  // at 355 differs by -350, which comes out as 10.
  float d = radians * 57.29578f;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// What the game holds for a parked car: its parts, paint job, nitro,
// colours and the trailers it pulls.
void Describe(const sim::Entity* vehicle) {
  std::string parts;
  for (int32_t upgrade : sim::InstalledUpgrades(vehicle)) parts += " " + std::to_string(upgrade);
  // The paint job is printed as the index plus one, so index 1 shows as 2 and index -1 as 0.
  printf("           parts:%s; paint job %d; nitro charges %u; colours %u,%u,%u,%u\n",
         parts.empty() ? " none" : parts.c_str(), sim::RemapIndexOf(vehicle) + 1, sim::NitroChargesOf(vehicle),
         sim::ColourOf(vehicle, 0), sim::ColourOf(vehicle, 1), sim::ColourOf(vehicle, 2), sim::ColourOf(vehicle, 3));
  // Each trailer's angle is taken against the vehicle directly ahead of it, so front moves down
  // the chain with the loop. The chain ends at the first vehicle that tows nothing.
  const sim::Entity* front = vehicle;
  for (const sim::Entity* trailer = sim::Towing(vehicle); trailer; trailer = sim::Towing(trailer)) {
    printf("           pulls %s at %+.1f degrees to the vehicle in front, colours %u,%u\n",
           ModelName(sim::ModelOf(trailer)), Degrees(sim::HeadingOf(trailer) - sim::HeadingOf(front)),
           sim::ColourOf(trailer, 0), sim::ColourOf(trailer, 1));
    front = trailer;
  }
}

void WriteSampleCars(const std::string& folder) {
  for (const SampleCar& car : kSampleCars) {
    char text[1024];
    // snprintf cuts a text that does not fit at 1023 characters, so much longer tuning sections
    // need a larger buffer.
    snprintf(text, sizeof text,
             "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=%.1f\r\nY=%.1f\r\nZ=13.3\r\nAngle=%.0f\r\n"
             "Interior=0\r\n\r\n[VEHICLE]\r\nModel=%d\r\n%s",
             car.x, car.y, car.angle, car.model, car.more);
    // CREATE_ALWAYS replaces files left by an earlier run, so each run starts from the table's
    // values.
    HANDLE file = CreateFileA((folder + "\\" + car.file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file != INVALID_HANDLE_VALUE) {
      WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
      CloseHandle(file);
    }
  }
}

// The player drives east along the street and back; every car the module
// puts down or takes away is told as it happens.
void DriveAndWatch(int frames) {
  // Last frame's cars and, at the same index in parkedModels, their models; the two lists have to
  // be replaced together.
  std::vector<sim::Entity*> parked;
  std::vector<int> parkedModels;  // read when the car appeared: a deleted car is not read again
  size_t lastNeon = 0;
  for (int i = 0; i < frames; ++i) {
    // t runs from 0 to just under 1, out in the first half and back in the second. With 1500
    // frames, frame 375 is at x=2875, frame 750 at the far end x=3255, and frame 1125 at 2875
    // again.
    float t = static_cast<float>(i) / frames;
    float x = 2495.0f + 760.0f * (t < 0.5f ? 2 * t : 2 - 2 * t);
    // The move comes before the frame so that the module works with the new position in that same
    // frame.
    sim::MovePlayer(sim::Vec3{x, -1668.0f, 13.3f});
    sim::RunFrame();
    std::vector<sim::Entity*> now;
    for (sim::Entity* vehicle : sim::LiveVehicles()) {
      if (sim::CreatedBy(vehicle) == sim::kCreatedParked && !IsTrailerModel(sim::ModelOf(vehicle))) {
        now.push_back(vehicle);
      }
    }
    for (sim::Entity* vehicle : now) {
      // A car that was not in last frame's list has just appeared; cars are told apart by their
      // pointers.
      if (std::find(parked.begin(), parked.end(), vehicle) != parked.end()) continue;
      sim::Vec3 at = sim::PositionOf(vehicle);
      printf("  %5.1f s, player at x=%.0f: %s appears at (%.1f, %.1f, %.1f)\n", sim::Clock() / 1000.0f, x,
             ModelName(sim::ModelOf(vehicle)), at.x, at.y, at.z);
      Describe(vehicle);
    }
    std::vector<int> nowModels;
    for (size_t k = 0; k < parked.size(); ++k) {
      // The pointer is only compared here, never followed, since the car behind it may be deleted.
      // Its name comes from the stored model.
      if (std::find(now.begin(), now.end(), parked[k]) != now.end()) continue;
      printf("  %5.1f s, player at x=%.0f: %s is gone\n", sim::Clock() / 1000.0f, x, ModelName(parkedModels[k]));
    }
    for (sim::Entity* vehicle : now) {
      auto known = std::find(parked.begin(), parked.end(), vehicle);
      // A car that was there last frame keeps its stored model, found by its index in the old
      // list; a new one is asked while it is alive.
      nowModels.push_back(known != parked.end() ? parkedModels[known - parked.begin()] : sim::ModelOf(vehicle));
    }
    // Replaced only now, because the loops above still compare against last frame's lists.
    parked = now;
    parkedModels = nowModels;
    // The neon glow: coloured shadows (type 2) the module queued this frame.
    size_t neon = 0;
    const sim::Shadow* first = nullptr;
    for (const sim::Shadow& shadow : sim::RenderedShadows()) {
      if (shadow.type != 2) continue;
      if (!first) first = &shadow;
      ++neon;
    }
    // A line is printed only when the count changes, so a steady glow is told once. When the count
    // falls to 0 there is no first shadow and the colour is left out.
    if (neon != lastNeon) {
      printf("  %5.1f s, player at x=%.0f: %zu neon shadows queued per frame", sim::Clock() / 1000.0f, x, neon);
      if (first) printf(" (colour %u,%u,%u, the first at %.1f, %.1f)", first->red, first->green, first->blue,
                        first->position.x, first->position.y);
      printf("\n");
      lastNeon = neon;
    }
  }
}

// Gives bare file names without the folder, and an empty list when nothing matches. CreatorDemo
// compares two such lists to find the file the module wrote.
std::vector<std::string> CarFiles(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*.ini").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return names;
}

std::string ReadText(const std::string& path) {
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return text;
  // At the end of the file ReadFile succeeds with 0 bytes, so the loop needs both conditions. A
  // file that cannot be opened gives an empty text, the same as an empty file.
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  CloseHandle(file);
  return text;
}

// The player drives a tuned Sultan to Ganton and presses Ctrl+P; the new
// file is shown, the player drives the car away, walks back and finds the
// parked copy standing where the car was captured.
bool CreatorDemo(const std::string& cars) {
  const float x = 2450.0f, y = -1700.0f, z = 13.3f;
  sim::Entity* sultan = sim::CreateVehicle(560, {x, y, z});
  // The factor is radians per degree, so 45 degrees become about 0.785.
  sim::SetHeading(sultan, 45.0f * 0.017453292f);
  sim::SetUpgradeSlots(sultan, {1169, 1141, 1031, 1030, 1033, 1138, 1029, 1080, 1010, 1087, 1086});
  sim::SetColours(sultan, 3, 1, 126, 0);
  sim::SetRemapIndex(sultan, 1);
  sim::SetPlayerVehicle(sultan);
  sim::RunFrames(10);
  // Has to be read before the key press: the new file is recognised by its absence from this list.
  const std::vector<std::string> before = CarFiles(cars);
  printf("The player drives a tuned Sultan to Ganton (%.0f, %.0f), heading 45 degrees, and presses Ctrl+P.\n", x, y);
  // The keys are down for exactly one frame and up again for the next, so the module meets a
  // single press and then its release.
  sim::PressKeys({'P', sim::key::kLeftControl});
  sim::RunFrame();
  sim::ReleaseKeys({'P', sim::key::kLeftControl});
  sim::RunFrame();
  printf("  the game shows: \"%s\"\n", sim::LastMessage().c_str());
  std::string created;
  for (const std::string& name : CarFiles(cars)) {
    // If several files were new, the last one listed would be shown.
    if (std::find(before.begin(), before.end(), name) == before.end()) created = name;
  }
  if (created.empty()) {
    printf("  no file was written.\n");
    return false;
  }
  printf("  new file parked_cars\\%s:\n\n", created.c_str());
  std::string text = ReadText(cars + "\\" + created);
  std::string shown;
  for (char c : text) {
    // Standard output is in text mode on Windows and turns each \n into \r\n, so keeping the
    // file's own \r would double it.
    if (c != '\r') shown += c;
  }
  printf("%s", shown.c_str());

  printf("The player drives the Sultan 500 m away, gets out and walks back:\n");
  sim::MovePlayer({x + 500.0f, y, z});
  sim::RunFrames(50);
  // Placed between the two moves so that the way back is made on foot and the Sultan is no longer
  // the player's vehicle.
  sim::SetPlayerVehicle(nullptr);
  sim::MovePlayer({x + 25.0f, y, z});
  // The copy gets 150 frames, 3 s of game time, to appear. The time printed is frames run divided
  // by 50, so success at i = 49 reads 1.0 s.
  for (int i = 0; i < 150; ++i) {
    sim::RunFrame();
    for (sim::Entity* vehicle : sim::LiveVehicles()) {
      if (vehicle == sultan || sim::ModelOf(vehicle) != 560 || sim::CreatedBy(vehicle) != sim::kCreatedParked) continue;
      sim::Vec3 at = sim::PositionOf(vehicle);
      // The sample Sultan has the same model and is also a parked car, but it stands at x=2840.
      // Only a car between x=2445 and x=2455 counts as the copy.
      if (at.x < x - 5.0f || at.x > x + 5.0f) continue;
      printf("  a parked Sultan stands at (%.1f, %.1f, %.1f), heading %.1f degrees, after %.1f s.\n\n", at.x, at.y,
             at.z, sim::HeadingOf(vehicle) / 0.017453292f, (i + 1) / 50.0f);
      return true;
    }
  }
  printf("  no parked copy appeared.\n\n");
  return false;
}

bool CreateFolders(const std::string& path) {
  // Starts behind the drive prefix: for Z:\a\b it creates Z:\a and then Z:\a\b. A folder that
  // already exists makes CreateDirectoryA fail, so those results are ignored and the attributes
  // below decide.
  for (size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
  }
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// 31 October: the module loaded again into a fresh game dated 31 October;
// the Infernus is spawned as a wreck, throws its parts when the player sees
// it, sounds its alarm and leaves oil where the player drives it.
bool HalloweenRun(const std::string& gameFolder, const sim::GameOptions& options) {
  sim::Start(options);
  // The date is set before the load so that the module finds it from its first moment on.
  sim::SetLocalDate(2026, 10, 31);
  printf("A second run, the computer's calendar at 31 October 2026:\n");
  sim::ModuleHandle module = sim::LoadModule(gameFolder);
  if (!module) return false;
  const SampleCar& infernus = kSampleCars[0];
  // About 90 m from the car, well outside the 50 m named below, so its appearance and the throwing
  // of parts can be told as separate steps.
  sim::MovePlayer(sim::Vec3{infernus.x - 90.0f, infernus.y - 8.0f, 13.3f});
  sim::Entity* car = nullptr;
  // Waits at most 250 frames, 5 s of game time, and stops as soon as the car is found.
  for (int i = 0; i < 250 && !car; ++i) {
    sim::RunFrame();
    for (sim::Entity* vehicle : sim::LiveVehicles()) {
      if (sim::ModelOf(vehicle) == infernus.model && sim::CreatedBy(vehicle) == sim::kCreatedParked) car = vehicle;
    }
  }
  if (!car) {
    printf("  the Infernus did not appear\n");
    sim::UnloadModule(module);
    return false;
  }
  sim::Vec3 at = sim::PositionOf(car);
  printf("  the Infernus appears at (%.1f, %.1f): the game's wreck routine ran %d time(s) on it, yet its health is %.0f\n"
         "  and its status %u (parked), its engine status %u: a battered car, not a burnt-out one\n",
         at.x, at.y, sim::WreckCount(car), sim::Health(car), sim::StatusOf(car), sim::EngineStatus(car));
  // Now about 31 m away, inside the 50 m.
  sim::MovePlayer(sim::Vec3{infernus.x - 30.0f, infernus.y - 6.0f, 13.3f});
  sim::RunFrames(5);
  printf("  the player walks within 50 m and sees it: parts thrown off:");
  for (int part : sim::ThrownParts(car)) printf(" %s", part == 16 ? "bonnet" : part == 17 ? "boot" : "door");
  printf("\n");
  sim::SetPlayerVehicle(car);
  sim::RunFrames(2);
  printf("  the player gets in: the alarm sounds for %u ms more\n", sim::AlarmOf(car));
  // A hundred steps of 0.25 m take the car 25 m west in 2 s of game time, the distance named in
  // the trail line below.
  for (int i = 1; i <= 100; ++i) {
    sim::MovePlayer(sim::Vec3{at.x - 0.25f * i, at.y, at.z});
    sim::RunFrame();
  }
  // The car stands still for another 1.2 s before the spots are counted, which gives the pool at
  // its stopping place time to form.
  sim::RunFrames(60);
  int trail = 0, pools = 0;
  for (const sim::PermanentShadow& spot : sim::PermanentShadows()) {
    // Size tells the two kinds apart: anything above 0.5 m counts as a pool, smaller spots as the
    // trail.
    if (spot.shape.frontX > 0.5f) {
      ++pools;
      printf("  an oil pool (%.2f m, %u s) where the car stopped, at (%.1f, %.1f)\n", spot.shape.frontX,
             spot.lifetime / 1000, spot.shape.position.x, spot.shape.position.y);
    } else {
      ++trail;
    }
  }
  printf("  %d oil spots (0.22 m, 8 s each) along the 25 m the player drove it\n\n", trail);
  sim::SetPlayerVehicle(nullptr);
  // UnloadModule stands first because && stops at the first false: behind the counts it would be
  // skipped when they fail, and the module would stay loaded.
  bool ok = sim::UnloadModule(module) && trail > 0 && pools == 1;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: zeb_demo.exe <game folder> <path of the built zeb.asi> [<release folder>]\n");
    return 2;
  }
  const std::string gameFolder = WindowsPath(argv[1]);
  const std::string builtModule = WindowsPath(argv[2]);
  // ZEB_VERSION has to be a string literal, as it is joined with its neighbours at compile time.
  // Without a third argument the path stays empty and no archive is looked for.
  const std::string archive = argc == 4 ? WindowsPath(argv[3]) + "\\zeb-" ZEB_VERSION ".zip" : "";

  // The game folder: the module beside the game, as a player installs it.
  if (!CreateFolders(gameFolder)) {
    fprintf(stderr, "cannot create the game folder %s\n", gameFolder.c_str());
    return 1;
  }
  // FALSE lets the copy replace a zeb.asi left from an earlier run.
  if (!CopyFileA(builtModule.c_str(), (gameFolder + "\\zeb.asi").c_str(), FALSE)) {
    fprintf(stderr, "cannot copy %s into %s (is the module built?)\n", builtModule.c_str(), gameFolder.c_str());
    return 1;
  }

  sim::GameOptions options;
  options.firstCode = sim::kCodeBuild1001;
  // The steps below rely on at least one nitro site, since NitroSites()[0] is used without a
  // check.
  options.nitroSites = 2;
  options.trailerSites = 1;
  sim::Start(options);
  // Taken after Start has set up the memory and before the module can patch it, so that
  // ChangesSince shows only what was left behind.
  const std::vector<uint8_t> pristine = sim::SnapshotGameMemory();
  const uint32_t frameSite = sim::addr::kFrameCallSite;

  printf("Simulated GTA San Andreas 1.0 US, build 1001 (code at 0x401000 starts %s)\n",
         Bytes(sim::addr::kFirstCode, 4).c_str());
  printf("Game folder: %s\n\n", gameFolder.c_str());

  CreateFolders(gameFolder + "\\parked_cars");
  WriteSampleCars(gameFolder + "\\parked_cars");

  // The game's text file and vehicle definition file beside the executable,
  // and the keyboard the module reads its hotkeys from.
  sim::InstallGameFiles();
  sim::UseSimulatedKeyboard();
  printf("Loading zeb.asi as an ASI loader does...\n");
  sim::ModuleHandle module = sim::LoadModule(gameFolder);
  if (!module) {
    printf("  zeb.asi refused to load (error %u).\n", sim::LastLoadError());
    return 1;
  }
  // A module can load and still leave the game alone, so the test is whether the main loop's call
  // now leads into it.
  if (!sim::InsideModule(module, sim::CallTarget(frameSite))) {
    printf("  zeb.asi loaded but did not hook the game: it did not recognise the executable.\n");
    return 1;
  }
  printf("  recognised the game and hooked the main loop: the call at %s (%s) now reaches zeb.asi,\n",
         Hex(frameSite).c_str(), Bytes(frameSite, 5).c_str());
  printf("  which calls the game's own routine %s itself.\n\n", Hex(sim::addr::kGameProcess).c_str());

  // Kept for the nitro check further down, which sends this car through the first nitro site.
  sim::Entity* car = sim::CreateVehicle(411, {2500.0f, -1660.0f, 13.3f});
  printf("Driving east from Grove Street past %zu sample cars in parked_cars and back:\n",
         sizeof kSampleCars / sizeof kSampleCars[0]);
  DriveAndWatch(kFrames);
  printf("\n");
  printf("Ran %d frames (%u s of game time); the game's own routine ran %u times, once per frame.\n\n", kFrames,
         sim::Clock() / 1000, sim::GameProcessRuns());

  // Kept for the end and not acted on here, so that a failure still lets the module be unloaded
  // and the later steps run.
  const bool created = CreatorDemo(gameFolder + "\\parked_cars");

  printf("Call sites found and redirected on the first frame:\n");
  for (uint32_t site : sim::NitroSites()) {
    printf("  nitro   %s: %s -> %s\n", Hex(site).c_str(), Bytes(site, 5).c_str(), Reaches(module, site).c_str());
  }
  for (uint32_t site : sim::TrailerSites()) {
    printf("  trailer %s: %s -> %s\n", Hex(site).c_str(), Bytes(site, 5).c_str(), Reaches(module, site).c_str());
  }
  // Counted before and after one drive through the site: exactly one more call shows that the
  // redirected call still ends in the game's routine.
  uint32_t before = sim::CallCount(sim::addr::kNitrousControl);
  sim::DriveNitroSite(sim::NitroSites()[0], car, 1);
  printf("  a car's nitro call through %s still reaches the game's nitrous control: %s\n\n",
         Hex(sim::NitroSites()[0]).c_str(), sim::CallCount(sim::addr::kNitrousControl) == before + 1 ? "yes" : "NO");

  printf("Files in the game folder:\n");
  ListFolder(gameFolder, "  ");
  printf("\n");

  bool freed = sim::UnloadModule(module);
  // Read before HalloweenRun starts a new game, so the first run's result is kept separately from
  // the second's.
  const bool clean = sim::Anomalies().empty();
  // Has to follow the unload, as the module's own patches would otherwise show up as differences.
  std::vector<sim::MemoryChange> left = sim::ChangesSince(pristine);
  printf("Unloaded zeb.asi%s: %s\n\n", freed ? "" : " (FreeLibrary failed)",
         left.empty() ? "every patched byte is back as the game had it."
                      : ("game memory still differs at\n" + sim::DescribeChanges(left)).c_str());

  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());
  printf("\n");
  const bool halloween = HalloweenRun(gameFolder, options);
  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());

  printf("\nThe built module: %s\n", builtModule.c_str());
  // An empty path counts as no archive, and the test below also turns down a folder of that name.
  const DWORD archiveAttributes = archive.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(archive.c_str());
  if (archiveAttributes != INVALID_FILE_ATTRIBUTES && !(archiveAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    printf("The release archive: %s\n", archive.c_str());
    printf("To install it, unpack it into the GTA San Andreas folder (beside gta_sa.exe) where an ASI\n"
           "loader is installed: zeb.asi, zeb.ini, example cars in parked_cars and README.txt, the guide.\n");
  } else {
    printf("To install it, copy zeb.asi into the GTA San Andreas folder (beside gta_sa.exe) where an\n"
           "ASI loader is installed. On its first start it creates zeb.ini and the parked_cars folder;\n"
           "each car is one INI file in parked_cars. (bash scripts/release.sh makes the release archive.)\n");
  }
  // Exit code 0 needs the captured file and its parked copy, a successful unload, restored memory,
  // both runs without anomalies and a complete Halloween run.
  const bool ok = created && freed && left.empty() && clean && halloween && sim::Anomalies().empty();
  return ok ? 0 : 1;
}
