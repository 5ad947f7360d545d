// zeb_bench_tools.exe [runs]: the time a renumber run and an updater run take
// inside their frame, over 100 and 999 car files, with the real zeb.asi in
// the simulated game; beside it the empty frame of the same run. Prints
// figures; checks nothing.
//
// cold: the first run after the files were written and the module loaded;
// warm: the same run again after the folder has been put back as it was.
// The updater is also timed over a folder that needs nothing (its scan
// pass alone reads every file once).
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "scan_support.h"
#include "sim/keyboard.h"
#include "bench_support.h"
#include "sim/sim.h"

namespace {

using bench::Now;
using bench::TimedFrame;

// The frame in which the tool's chord goes down.
double TimedTool(int32_t key) {
  sim::PressKeys({sim::key::kLeftControl, key});
  double ms = TimedFrame();
  sim::ReleaseKeys({sim::key::kLeftControl, key});
  sim::RunFrame();
  return ms;
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

void RemoveFiles(const std::string& cars) {
  sim::RemoveTree(cars);
  CreateDirectoryA(cars.c_str(), nullptr);
}

// Numbered files in reverse order of their names: a renumber by name moves
// every one of them. Each needs a rewrite (no banner, model by name).
std::map<std::string, std::string> FileSet(int count) {
  std::map<std::string, std::string> files;
  for (int i = 0; i < count; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%03d_Car_%04d.ini", i + 1, count - i);
    files[name] = scanfiles::Car(i % 2 ? "infernus" : "nrg500", "[TUNING]\r\nColor=1,2,3,4\r\nNitro=1\r\n");
  }
  return files;
}

void Put(const std::string& cars, const std::map<std::string, std::string>& files) {
  RemoveFiles(cars);
  for (const auto& file : files) scanfiles::WriteFile(cars + "\\" + file.first, file.second);
}

void Measure(int count, int runs) {
  sim::Start();
  sim::UseSimulatedKeyboard();
  sim::SetCallDetailsKept(false);
  const std::string folder = sim::PrepareModuleFolder("bench_tools\\" + std::to_string(count));
  const std::string cars = folder + "\\parked_cars";
  CreateDirectoryA(cars.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini",
                       "[SETTINGS]\r\nEnabled=1\r\nMessagesEnabled=1\r\nDebugMode=0\r\n[INI_RENUMBER]\r\n"
                       "INIRenumberMode=2\r\n[INI_UPDATER]\r\nINIUpdaterEnabled=1\r\n");
  const auto files = FileSet(count);
  Put(cars, files);
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    printf("the module did not load (error %u)\n", static_cast<unsigned>(sim::LastLoadError()));
    return;
  }
  sim::RunFrames(3);

  std::vector<double> empty, renumber, updater, updaterNothing;
  double renumberCold = 0, updaterCold = 0;
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 20; ++i) empty.push_back(TimedFrame());
    double r = TimedTool('R');
    if (run == 0) renumberCold = r; else renumber.push_back(r);
    Put(cars, files);
    double u = TimedTool('U');
    if (run == 0) updaterCold = u; else updater.push_back(u);
    updaterNothing.push_back(TimedTool('U'));
    Put(cars, files);
    sim::RunFrame(1000);  // the rescan sees the folder as it was
  }
  sim::UnloadModule(module);
  const double floor = Median(empty);
  printf("\n%d numbered car files (each run changes every file):\n", count);
  printf("  %-40s %10.3f ms\n", "empty frame (median)", floor);
  auto line = [&](const char* what, double ms) { printf("  %-40s %10.3f ms  = %8.1f empty frames\n", what, ms, ms / floor); };
  line("renumber by name, cold", renumberCold);
  line("renumber by name, warm (median)", Median(renumber));
  line("updater (both passes), cold", updaterCold);
  line("updater (both passes), warm (median)", Median(updater));
  line("updater, nothing to change (median)", Median(updaterNothing));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 3;
  if (runs < 2) runs = 2;
  Measure(100, runs);
  Measure(999, runs);
  return 0;
}
