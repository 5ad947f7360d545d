// zeb_bench_world.exe [seconds]: the time the module adds to a game frame
// while the player drives through 1000 configured cars spread over the map.
// Frames are sorted by what the module did in them (ordinary frames, world
// updates, spawns, releases, folder rescans) and each kind is printed with
// its median, 99th percentile and worst time. Not a test: it prints figures.
#include <windows.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan_support.h"
#include "sim/addresses.h"
#include "sim/scene.h"
#include "sim/sim.h"

namespace {

constexpr int kCars = 1000;
constexpr int kGrid = 32;           // 32 x 32 places, the first 1000 used
constexpr float kSpacing = 95.0f;   // metres between places
constexpr float kOrigin = -1500.0f; // south-west corner of the grid
constexpr float kSpeed = 30.0f;     // metres per second of game time

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
  return 1e6 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Kind {
  const char* name;
  std::vector<double> times;
};

void Print(const Kind& kind, double baseline) {
  std::vector<double> times = kind.times;
  if (times.empty()) {
    printf("  %-34s %7s\n", kind.name, "none");
    return;
  }
  std::sort(times.begin(), times.end());
  auto at = [&](double fraction) {
    size_t index = static_cast<size_t>(fraction * (times.size() - 1) + 0.5);
    return times[index] - baseline;
  };
  printf("  %-34s %7zu %10.1f %10.1f %10.1f\n", kind.name, times.size(), at(0.5), at(0.99), times.back() - baseline);
}

std::string CarFile(int index) {
  const int models[] = {411, 415, 429, 451, 480, 541, 560, 562, 402, 603};
  float x = kOrigin + kSpacing * (index % kGrid);
  float y = kOrigin + kSpacing * (index / kGrid);
  char text[512];
  snprintf(text, sizeof text,
           "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=%.2f\r\nY=%.2f\r\nZ=13.3\r\nAngle=%d\r\nInterior=0\r\n\r\n"
           "[VEHICLE]\r\nModel=%d\r\n\r\n[TUNING]\r\nColor=%d,1,-1,-1\r\n",
           x, y, (index * 37) % 360 - 180, models[index % 10], index % 127);
  return text;
}

// The player drives along the grid's diagonal and back.
sim::Vec3 Route(double seconds) {
  const float length = kSpacing * (kGrid - 1) * 1.41421356f;
  float travelled = static_cast<float>(fmod(seconds * kSpeed, 2.0 * length));
  if (travelled > length) travelled = 2 * length - travelled;
  float along = travelled / 1.41421356f;
  return sim::Vec3{kOrigin + along + 7.0f, kOrigin + along - 7.0f, 13.5f};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 120.0;
  const int frames = static_cast<int>(seconds * 1000 / sim::kFrameMs);
  LARGE_INTEGER frequency, from, to;
  QueryPerformanceFrequency(&frequency);

  sim::Start();
  // The game's frame on its own, for comparison.
  std::vector<double> bare;
  for (int i = 0; i < 500; ++i) {
    QueryPerformanceCounter(&from);
    sim::RunFrame();
    QueryPerformanceCounter(&to);
    bare.push_back(Microseconds(from, to, frequency));
  }
  std::sort(bare.begin(), bare.end());
  const double baseline = bare[bare.size() / 2];

  sim::Start();
  const std::string folder = sim::PrepareModuleFolder("bench_world");
  const std::string cars = folder + "\\parked_cars";
  CreateDirectoryA(cars.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(false));
  for (int i = 0; i < kCars; ++i) {
    char name[32];
    snprintf(name, sizeof name, "%03d_car.ini", i % 999 + 1);
    std::string file = i < 999 ? name : "1000_car.ini";
    scanfiles::WriteFile(cars + "\\" + file, CarFile(i));
  }
  sim::Entity* own = sim::CreateVehicle(560, Route(0));
  sim::SetPlayerVehicle(own);

  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) {
    fprintf(stderr, "zeb.asi did not load (error %u)\n", sim::LastLoadError());
    return 1;
  }
  QueryPerformanceCounter(&from);
  sim::RunFrame();  // the initial scan of the folder
  QueryPerformanceCounter(&to);
  const double scanTime = Microseconds(from, to, frequency);
  const uint32_t scanClock = sim::Clock();

  Kind ordinary{"ordinary frames", {}};
  Kind update{"world-update frames", {}};
  Kind spawn{"frames that spawn a car", {}};
  Kind release{"frames that despawn/release", {}};
  Kind rescan{"folder rescan frames", {}};
  uint32_t spawns = 0, removals = 0;
  for (int i = 0; i < frames; ++i) {
    sim::MovePlayer(Route((i + 1) * sim::kFrameMs / 1000.0));
    const uint32_t created = sim::CallCount(sim::addr::kNewVehicleForModel);
    const uint32_t positions = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
    const uint32_t destroyed = sim::CallCount(sim::addr::kDestroyVehicleAndOccupants);
    const uint32_t released = sim::CallCount(sim::addr::kSetCreatedBy);
    QueryPerformanceCounter(&from);
    sim::RunFrame();
    QueryPerformanceCounter(&to);
    const double time = Microseconds(from, to, frequency);
    const bool spawned = sim::CallCount(sim::addr::kNewVehicleForModel) != created;
    const bool removed = sim::CallCount(sim::addr::kDestroyVehicleAndOccupants) != destroyed ||
                         sim::CallCount(sim::addr::kSetCreatedBy) != released;
    const bool ticked = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions == 3;
    const bool rescanned = (sim::Clock() - scanClock) % 1000 == 0;
    spawns += spawned ? 1 : 0;
    removals += removed ? 1 : 0;
    if (spawned) {
      spawn.times.push_back(time);
    } else if (removed) {
      release.times.push_back(time);
    } else if (rescanned) {
      rescan.times.push_back(time);
    } else if (ticked) {
      update.times.push_back(time);
    } else {
      ordinary.times.push_back(time);
    }
  }
  int standing = 0;
  for (sim::Entity* vehicle : sim::LiveVehicles()) standing += sim::CreatedBy(vehicle) == sim::kCreatedParked ? 1 : 0;

  printf("zeb.asi in the simulated game: %d configured cars on a %.0f m grid, the player driving at %.0f m/s\n",
         kCars, kSpacing, kSpeed);
  printf("%d frames of %u ms (%.0f s of game time); %u frames spawned a car, %u released or despawned one; %d parked "
         "cars stand at the end\n",
         frames, sim::kFrameMs, seconds, spawns, removals, standing);
  printf("The game's frame alone takes %.1f us (median); the figures below are the time the module adds to it.\n",
         baseline);
  printf("Initial scan of the folder: %.1f ms in one frame\n\n", (scanTime - baseline) / 1000.0);
  printf("  %-34s %7s %10s %10s %10s\n", "microseconds per frame", "frames", "median", "99%", "worst");
  Print(ordinary, baseline);
  Print(update, baseline);
  Print(spawn, baseline);
  Print(release, baseline);
  Print(rescan, baseline);
  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());
  sim::UnloadModule(module);
  return sim::Anomalies().empty() ? 0 : 1;
}
