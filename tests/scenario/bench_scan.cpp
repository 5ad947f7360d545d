// zeb_bench_scan.exe [runs]: the time the folder scan adds to a frame, with
// 1000 car files, measured inside the process around the frame call of the
// simulated game with the real zeb.asi. Prints figures; checks nothing.
//
// Frames measured (all with the game's own routine, which the simulated game
// keeps trivial):
//  - empty frame: no rescan and no world update (20 ms after the last one);
//  - world update frame: the 200 ms world update of the 1000 slots;
//  - rescan frame: the 1000 ms rescan (no world update in that frame), of an
//    unchanged folder (with and without a file the scan remembers by its
//    stamp) and after a file was added or deleted (the rescan then lists the
//    folder);
//  - initial scan frame: a new game session reads the whole folder.
// The initial scan is set beside its floor, every file opened and read once,
// and beside 25 profile reads per file (what a read per key costs), all
// measured in the same run.
// The rescan's own share is the rescan frame minus the empty frame.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan_support.h"
#include "bench_support.h"
#include "sim/sim.h"

namespace {

using bench::Figures;
using bench::Now;
using bench::Print;
using bench::TimedFrame;

constexpr int kFiles = 1000;

std::string Name(int i) {
  char name[32];
  snprintf(name, sizeof name, "%03d_Car_%04d.ini", i % 1000, i);
  return name;
}

void Measure(bool debugLog, int runs) {
  sim::GameOptions options;
  options.playerPresent = false;
  sim::Start(options);
  LoadLibraryA("user32.dll");
  const std::string folder = sim::PrepareModuleFolder(debugLog ? "bench\\log_on" : "bench\\log_off");
  const std::string cars = folder + "\\parked_cars";
  CreateDirectoryA(cars.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(debugLog));
  for (int i = 0; i < kFiles; ++i) {
    scanfiles::WriteFile(cars + "\\" + Name(i),
                         scanfiles::Car(i % 2 ? "411" : "560",
                                        "[TUNING]\r\nColor=1,2,3,4\r\nNeon=-1,-1,-1\r\n[TRAILER_1]\r\nTrailer=\r\n"));
  }
  scanfiles::SettleFolder(cars);
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    printf("the module did not load (error %u)\n", static_cast<unsigned>(sim::LastLoadError()));
    return;
  }
  sim::RunFrames(5);  // start-up files, session header; no player yet

  Figures initial, empty, world, rescan, rescanRemembered, rescanChanged;
  double first = 0;
  const std::string rejected = cars + "\\zz_switched_off.ini";
  for (int run = 0; run < runs; ++run) {
    // A new game session: the table is emptied and the folder read again.
    sim::SetPlayerPresent(false);
    sim::RunFrame();
    sim::SetPlayerPresent(true);
    double ms = TimedFrame(sim::kFrameMs);
    if (run == 0) first = ms;
    initial.Add(ms);
    // Seconds of game time in 20 ms frames after the scan frame (time 0):
    // the world is updated at 20 ms and then every 200 ms (frames 1, 11,
    // 21, ...), the folder rescanned every 1000 ms (frames 50, 100, ...);
    // the other frames do nothing paced. Before frame 150 a switched-off car
    // file is put in (read, not taken, remembered by its stamp); before
    // frame 300 it is deleted again.
    for (int frame = 1; frame <= 300; ++frame) {
      // Each change is dated back, as if made long before the rescan: the
      // folder's stamp is trusted only once its last change has settled.
      if (frame == 150) {
        scanfiles::WriteFile(rejected, "[SPAWN]\r\nEnabled=0\r\n");
        scanfiles::SettleFolder(cars);
      }
      if (frame == 300) {
        DeleteFileA(rejected.c_str());
        scanfiles::SettleFolder(cars);
      }
      double t = TimedFrame(sim::kFrameMs);
      if (frame == 150 || frame == 300) {
        rescanChanged.Add(t);
      } else if (frame % 50 == 0) {
        (frame < 150 ? rescan : rescanRemembered).Add(t);
      } else if (frame % 10 == 1) {
        world.Add(t);
      } else {
        empty.Add(t);
      }
    }
  }
  printf("\n%d car files, debug log %s:\n", kFiles, debugLog ? "on" : "off");
  printf("  %-44s %9.3f ms\n", "initial scan frame, first (cold)", first);
  Print("initial scan frame", initial);
  Print("empty frame", empty);
  Print("world update frame (1000 slots)", world);
  Print("rescan frame, folder unchanged", rescan);
  Print("  the same, a file remembered by its stamp", rescanRemembered);
  Print("rescan frame, a file added or deleted", rescanChanged);
  printf("  %-44s %9.2f x empty frame\n", "rescan frame, folder unchanged", rescan.Median() / empty.Median());
  printf("  %-44s %9.2f x empty frame\n", "  the same, a file remembered by its stamp",
         rescanRemembered.Median() / empty.Median());
  printf("  %-44s %9.2f x empty frame\n", "rescan frame, a file added or deleted",
         rescanChanged.Median() / empty.Median());
  printf("  %-44s %9.3f ms\n", "initial scan share (median - median empty)", initial.Median() - empty.Median());

  // What a search by exact path for every slot would cost (the probe of
  // each slot's file, one after the other).
  Figures probes;
  for (int run = 0; run < std::max(3, runs); ++run) {
    double start = Now();
    for (int i = 0; i < kFiles; ++i) {
      WIN32_FIND_DATAA data;
      HANDLE find = FindFirstFileA((cars + "\\" + Name(i)).c_str(), &data);
      if (find != INVALID_HANDLE_VALUE) FindClose(find);
    }
    probes.Add(Now() - start);
  }
  Print("for comparison: 1000 searches by exact path", probes);
  Figures listing;
  for (int run = 0; run < std::max(3, runs); ++run) {
    double start = Now();
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((cars + "\\*.ini").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      while (FindNextFileA(find, &data)) {
      }
      FindClose(find);
    }
    listing.Add(Now() - start);
  }
  Print("for comparison: one listing of the folder", listing);

  // What the rescan of an unchanged folder asks the system, once between 49
  // frames as the rescan meets it: the folder's stamp (and one more per file
  // remembered by its stamp).
  Figures stamps;
  for (int run = 0; run < 20; ++run) {
    sim::RunFrames(49);
    WIN32_FILE_ATTRIBUTE_DATA data;
    double start = Now();
    GetFileAttributesExA(cars.c_str(), GetFileExInfoStandard, &data);
    stamps.Add(Now() - start);
  }
  Print("for comparison: the folder's stamp", stamps);
  // The reads the initial scan cannot do without: 25 keys of every file
  // through the system's profile reader.
  Figures reads;
  const char* keys[][2] = {{"SPAWN", "Enabled"},   {"VEHICLE", "Model"},     {"POSITION", "X"},     {"POSITION", "Y"},
                           {"POSITION", "Z"},       {"POSITION", "Angle"},    {"POSITION", "Interior"},
                           {"TUNING", "FrontBumper"}, {"TUNING", "SideSkirt"}, {"TUNING", "RearBumper"},
                           {"TUNING", "Spoiler"},   {"TUNING", "Exhaust"},    {"TUNING", "Hood"},    {"TUNING", "Roof"},
                           {"TUNING", "Grill"},     {"TUNING", "Lights"},     {"TUNING", "WheelType"},
                           {"TUNING", "Paintjob"},  {"TUNING", "Nitro"},      {"TUNING", "Hydraulics"},
                           {"TUNING", "Stereo"},    {"TUNING", "Color"},      {"TUNING", "Bomb"},    {"TUNING", "Neon"},
                           {"TRAILER_1", "Trailer"}};
  {
    double start = Now();
    char value[128];
    for (int i = 0; i < kFiles; ++i) {
      std::string path = cars + "\\" + Name(i);
      for (const auto& key : keys) GetPrivateProfileStringA(key[0], key[1], "-", value, sizeof value, path.c_str());
    }
    reads.Add(Now() - start);
  }
  Print("for comparison: 25 profile reads of 1000 files", reads);
  // The floor of any initial scan: every file opened and read once, whole.
  Figures floor;
  {
    std::vector<char> buffer(64 * 1024 + 1);
    for (int run = 0; run < std::max(3, runs); ++run) {
      double start = Now();
      for (int i = 0; i < kFiles; ++i) {
        HANDLE file = CreateFileA((cars + "\\" + Name(i)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD got = 0;
        while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got != 0) {
        }
        CloseHandle(file);
      }
      floor.Add(Now() - start);
    }
  }
  Print("floor: each file opened and read once", floor);
  double floorMs = floor.Median();
  if (floorMs > 0) {
    printf("  %-44s %9.2f x floor\n", "initial scan share (one read per file)",
           (initial.Median() - empty.Median()) / floorMs);
    printf("  %-44s %9.2f x floor\n", "25 profile reads per file (a read per key)", reads.Median() / floorMs);
  }

  sim::UnloadModule(module);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 5;
  if (runs < 1) runs = 1;
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("zeb folder scan benchmark: %d runs per figure\n", runs);
  Measure(false, runs);
  Measure(true, runs);
  return 0;
}
