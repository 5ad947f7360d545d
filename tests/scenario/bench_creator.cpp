// zeb_bench_creator.exe [runs]: the time of one creator press (capture,
// game text and vehicle definition lookups, the text, the numbered file and
// its write) with 1, 100 and 998 car files in the folder, beside the empty
// frame measured in the same run. Prints figures; checks nothing.
//
// The player drives a tuned Sultan towing two trailers. A press frame lies
// where neither the world update (every 200 ms) nor the rescan (every
// 1000 ms) runs; the new file is removed again between presses so that the
// folder keeps its count, and the car stands 3 m off the place of the press
// before.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan_support.h"
#include "sim/creator_scene.h"
#include "sim/keyboard.h"
#include "bench_support.h"
#include "sim/sim.h"

namespace {

using bench::Figures;
using bench::Now;
using bench::Print;
using bench::TimedFrame;

void Measure(int files, int runs, bool debugLog) {
  sim::Start();
  sim::UseSimulatedKeyboard();
  sim::ReleaseAllKeys();
  sim::InstallGameFiles();
  sim::SetCallDetailsKept(false);
  const std::string folder = sim::PrepareModuleFolder("bench\\creator_" + std::to_string(files) + (debugLog ? "_log" : ""));
  const std::string cars = folder + "\\parked_cars";
  CreateDirectoryA(cars.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(debugLog));
  for (int i = 0; i < files; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%03d_Car.ini", i + 2);  // number 1 stays free for the press
    scanfiles::WriteFile(cars + "\\" + name, scanfiles::Car(i % 2 ? "411" : "560"));
  }
  const float x = 1200.5f, y = -1500.5f, z = 13.3f;
  sim::MovePlayer(sim::Vec3{x, y, z});
  sim::Entity* car = sim::CreateVehicle(560, sim::Vec3{x, y, z});
  sim::SetUpgradeSlots(car, {1169, 1141, 1031, 1030, 1033, 1138, 1029, 1080, 1008, 1087, 1086});
  sim::SetColours(car, 3, 1, 126, 0);
  sim::SetRemapIndex(car, 1);
  sim::Entity* first = sim::CreateVehicle(435, sim::Vec3{x - 10.0f, y, z});
  sim::Entity* second = sim::CreateVehicle(450, sim::Vec3{x - 22.0f, y, z});
  sim::LinkTow(car, first);
  sim::LinkTow(first, second);
  sim::SetPlayerVehicle(car);
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    printf("the module did not load (error %u)\n", static_cast<unsigned>(sim::LastLoadError()));
    return;
  }
  sim::RunFrames(60);  // start-up files, the scan, a rescan

  Figures empty, press;
  for (int run = 0; run < runs; ++run) {
    // 50 frames, one second: the press at frame 25, away from the paced work.
    for (int frame = 0; frame < 50; ++frame) {
      if (frame == 25) {
        // A new place each time: the slot of the file removed before may
        // still stand on the last one, and a press there is refused.
        sim::SetMatrixPosition(car, sim::Vec3{x + 3.0f * (run % 2), y, z});
        sim::PressKeys({sim::key::kLeftControl, 'P'});
        press.Add(TimedFrame());
        sim::ReleaseKeys({sim::key::kLeftControl, 'P'});
        continue;
      }
      const double t = TimedFrame();
      if (frame % 10 != 1 && frame != 0 && frame != 26) empty.Add(t);
      if (frame == 27) DeleteFileA((cars + "\\001_Sultan.ini").c_str());
    }
  }
  printf("\n%d car files in the folder, debug log %s:\n", files, debugLog ? "on" : "off");
  Print("empty frame", empty);
  Print("creator press frame", press);
  printf("  %-40s %9.3f ms   (%.0f x the empty frame)\n", "press share (median press - median empty)",
         press.Median() - empty.Median(), empty.Median() > 0 ? press.Median() / empty.Median() : 0.0);
  sim::SetPlayerVehicle(nullptr);
  sim::UnloadModule(module);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 10;
  if (runs < 1) runs = 1;
  setvbuf(stdout, nullptr, _IONBF, 0);
  printf("zeb creator press benchmark: %d presses per figure\n", runs);
  for (bool debugLog : {false, true}) {
    for (int files : {1, 100, 998}) Measure(files, runs, debugLog);
  }
  return 0;
}
