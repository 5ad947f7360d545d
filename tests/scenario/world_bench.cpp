// zeb_bench_world.exe [seconds] [--keep-call-log]: the time the module adds to a game frame
// while the player drives through 1000 configured cars spread over the map.
// Frames are sorted by what the module did in them (ordinary frames, world
// updates, spawns, releases, folder rescans) and each kind is printed with
// its median, 99th percentile and worst time. Not a test: it prints figures.
//
// Under Wine on a machine that emulates 32-bit code every instruction is
// emulated, so the program first states its measurement floor: the cost of
// reading the timer, the game's frame without the module (subtracted from
// every figure), one game routine call as the module makes it, and a frame
// of the module with no car files at all. While frames are timed the
// simulated game only counts the routine calls the module makes instead of
// recording their arguments: that bookkeeping is the simulator's, not the
// module's (--keep-call-log keeps it, to show what it costs).
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan_support.h"
#include "sim/addresses.h"
#include "sim/effects.h"
#include "sim/local_date.h"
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// One timed frame.
double TimedFrame(const LARGE_INTEGER& frequency) {
  LARGE_INTEGER from, to;
  QueryPerformanceCounter(&from);
  sim::RunFrame();
  QueryPerformanceCounter(&to);
  return Microseconds(from, to, frequency);
}

// Median of two timer reads in a row: what every timed figure carries.
double TimerCost(const LARGE_INTEGER& frequency) {
  std::vector<double> times;
  LARGE_INTEGER from, to;
  for (int i = 0; i < 2000; ++i) {
    QueryPerformanceCounter(&from);
    QueryPerformanceCounter(&to);
    times.push_back(Microseconds(from, to, frequency));
  }
  return Median(times);
}

// Median cost of one call of the game's "find player ped", made as the
// module makes it (cdecl through the game's address), in batches of 1000.
double RoutineCallCost(const LARGE_INTEGER& frequency) {
  auto findPlayerPed = reinterpret_cast<void*(__cdecl*)(int32_t)>(static_cast<uintptr_t>(sim::addr::kFindPlayerPed));
  std::vector<double> times;
  LARGE_INTEGER from, to;
  for (int batch = 0; batch < 20; ++batch) {
    QueryPerformanceCounter(&from);
    for (int i = 0; i < 1000; ++i) findPlayerPed(-1);
    QueryPerformanceCounter(&to);
    times.push_back(Microseconds(from, to, frequency) / 1000);
  }
  return Median(times);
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

// A fresh module folder with the settings and `cars` car files.
std::string PrepareFolder(const char* name, int cars) {
  const std::string folder = sim::PrepareModuleFolder(name);
  const std::string parked = folder + "\\parked_cars";
  CreateDirectoryA(parked.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(false));
  for (int i = 0; i < cars; ++i) {
    char file[32];
    snprintf(file, sizeof file, "%03d_car.ini", i % 999 + 1);
    scanfiles::WriteFile(parked + "\\" + (i < 999 ? std::string(file) : std::string("1000_car.ini")), CarFile(i));
  }
  return folder;
}

// The module with no car files: the median frame without a world update, the
// part of every frame that does not depend on the number of cars.
double EmptyModuleFrame(const LARGE_INTEGER& frequency, bool keepCallLog) {
  sim::Start();
  const std::string folder = PrepareFolder("bench_world_empty", 0);
  sim::SetPlayerVehicle(sim::CreateVehicle(560, Route(0)));
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) return -1;
  sim::RunFrame();  // start-up and the scan of the empty folder
  sim::SetCallDetailsKept(keepCallLog);
  std::vector<double> times;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t positions = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
    const double time = TimedFrame(frequency);
    if (sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions != 3) times.push_back(time);
  }
  sim::UnloadModule(module);
  return Median(times);
}

// ---- One spawn of a single car, and the guard hook ----------------------------------------------
constexpr float kSpawnX = 1200.5f, kSpawnY = -1500.5f;

std::string SingleCar(int model, const char* extra) {
  char text[1024];
  snprintf(text, sizeof text,
           "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=%.2f\r\nY=%.2f\r\nZ=13.3\r\nAngle=0\r\nInterior=0\r\n\r\n"
           "[VEHICLE]\r\nModel=%d\r\n%s",
           kSpawnX, kSpawnY, model, extra);
  return text;
}

// The frame that spawns the car of `file`, timed `repeats` times, each in a
// fresh game with the module loaded anew, and the load time the simulated
// game charged in it (its stand-in for the disk, milliseconds). Models
// loaded: the player waited 2 s within 180 m before he came within 140 m, so
// that the game had streamed them in; otherwise he appears within 140 m and
// the car's models are requested in the same tick.
struct SpawnFigures {
  std::vector<double> times;
  std::vector<double> chargedMs;
};
SpawnFigures SpawnFrames(const LARGE_INTEGER& frequency, const std::string& file, int repeats, bool keepCallLog,
                         bool modelsLoaded = false) {
  SpawnFigures figures;
  for (int r = 0; r < repeats; ++r) {
    sim::Start();
    const std::string folder = PrepareFolder("bench_world_one", 0);
    scanfiles::WriteFile(folder + "\\parked_cars\\a.ini", file);
    sim::MovePlayer(sim::Vec3{kSpawnX + (modelsLoaded ? 160.0f : 30.0f), kSpawnY, 13.3f});
    sim::ModuleHandle module = sim::LoadModule(folder);
    if (!module) return figures;
    sim::RunFrame();
    if (modelsLoaded) {
      sim::RunFrames(100);
      sim::MovePlayer(sim::Vec3{kSpawnX + 30.0f, kSpawnY, 13.3f});
    }
    sim::SetCallDetailsKept(keepCallLog);
    for (int i = 0; i < 500; ++i) {
      const uint32_t created = sim::CallCount(sim::addr::kNewVehicleForModel);
      const double time = TimedFrame(frequency);
      if (sim::CallCount(sim::addr::kNewVehicleForModel) != created) {
        figures.times.push_back(time);
        figures.chargedMs.push_back(sim::FrameSyncLoads().chargedMs);
        break;
      }
    }
    sim::UnloadModule(module);
  }
  return figures;
}

// World-update frames of one slot whose place has no ground (the spawn waits
// and tries again every tick) and, once the ground is there, of the same
// slot with its car standing: wall time and game routine calls per frame.
struct TickFigures {
  std::vector<double> waiting, standing;
  double waitingCalls = 0, standingCalls = 0;
  uint32_t chargedMs = 0;
};
TickFigures WaitingTicks(const LARGE_INTEGER& frequency, bool keepCallLog) {
  TickFigures figures;
  sim::Start();
  const std::string folder = PrepareFolder("bench_world_wait", 0);
  scanfiles::WriteFile(folder + "\\parked_cars\\a.ini", SingleCar(560, ""));
  sim::AddGroundPatch({kSpawnX - 5.0f, kSpawnY - 5.0f, kSpawnX + 5.0f, kSpawnY + 5.0f, 0.0f, 0.0f, 0.0f, false});
  sim::MovePlayer(sim::Vec3{kSpawnX + 30.0f, kSpawnY, 13.3f});
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) return figures;
  sim::RunFrames(50);
  sim::SetCallDetailsKept(keepCallLog);
  const uint32_t charged = sim::TotalSyncLoads().chargedMs;
  auto measure = [&](std::vector<double>* times, double* calls) {
    uint64_t total = 0;
    for (int i = 0; i < 2500; ++i) {
      const uint32_t positions = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
      const uint32_t sequence = sim::LastCallSequence();
      const double time = TimedFrame(frequency);
      if (sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions != 3) continue;
      times->push_back(time);
      total += sim::LastCallSequence() - sequence;
    }
    *calls = times->empty() ? 0.0 : static_cast<double>(total) / times->size();
  };
  measure(&figures.waiting, &figures.waitingCalls);
  sim::AddGroundPatch({kSpawnX - 5.0f, kSpawnY - 5.0f, kSpawnX + 5.0f, kSpawnY + 5.0f, 13.0f});
  sim::RunFrames(50);
  measure(&figures.standing, &figures.standingCalls);
  figures.chargedMs = sim::TotalSyncLoads().chargedMs - charged;
  sim::UnloadModule(module);
  return figures;
}

// One call of the game's clean-up through the patched site with 512 guarded
// chains in the world: for a guarded trailer (the hook skips the game's
// routine) and for a vehicle the hook hands on at once.
struct GuardFigures {
  std::vector<double> guarded, handedOn;
  int records;
};
GuardFigures GuardHookCalls(const LARGE_INTEGER& frequency, bool keepCallLog) {
  GuardFigures figures{{}, {}, 0};
  sim::Start();
  sim::SetVehiclePoolSize(1100);
  const std::string folder = PrepareFolder("bench_world_guard", 0);
  int placed = 0;
  for (float dy = -128.0f; dy <= 128.0f && placed < 512; dy += 16.0f) {
    for (float dx = -132.0f; dx <= 132.0f && placed < 512; dx += 6.0f) {
      float distance = sqrtf(dx * dx + dy * dy);
      if (distance > 135.0f || distance <= 8.0f) continue;
      char name[16], text[512];
      snprintf(name, sizeof name, "%03d.ini", placed % 999 + 1);
      snprintf(text, sizeof text,
               "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=%.2f\r\nY=%.2f\r\nZ=13.3\r\nAngle=0\r\nInterior=0\r\n\r\n"
               "[VEHICLE]\r\nModel=403\r\n\r\n[TRAILER_1]\r\nTrailer=435\r\n",
               kSpawnX + dx, kSpawnY + dy);
      scanfiles::WriteFile(folder + "\\parked_cars\\" + name, text);
      ++placed;
    }
  }
  sim::MovePlayer(sim::Vec3{kSpawnX, kSpawnY, 13.3f});
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) return figures;
  sim::RunFrames(150);
  sim::SetCallDetailsKept(keepCallLog);
  std::vector<sim::Entity*> trailers;
  for (sim::Entity* vehicle : sim::LiveVehicles()) {
    if (sim::ModelOf(vehicle) == 435 && sim::TowedBy(vehicle)) trailers.push_back(vehicle);
  }
  figures.records = static_cast<int>(trailers.size());
  const uint32_t site = sim::TrailerSites().back();
  sim::Entity* loose = sim::CreateVehicle(411, sim::Vec3{kSpawnX + 2.0f, kSpawnY + 2.0f, 14.0f});
  LARGE_INTEGER from, to;
  for (int pass = 0; pass < 3; ++pass) {
    for (sim::Entity* trailer : trailers) {
      QueryPerformanceCounter(&from);
      sim::DriveTrailerSite(site, trailer);
      QueryPerformanceCounter(&to);
      figures.guarded.push_back(Microseconds(from, to, frequency));
      QueryPerformanceCounter(&from);
      sim::DriveTrailerSite(site, loose);
      QueryPerformanceCounter(&to);
      figures.handedOn.push_back(Microseconds(from, to, frequency));
    }
  }
  sim::UnloadModule(module);
  return figures;
}

void PrintSpread(const char* name, std::vector<double> times, double baseline) {
  if (times.empty()) {
    printf("  %-44s %7s\n", name, "none");
    return;
  }
  std::sort(times.begin(), times.end());
  printf("  %-44s %7zu %10.1f %10.1f\n", name, times.size(), times[times.size() / 2] - baseline,
         times.back() - baseline);
}

// ---- Neon and the 31 October wreck --------------------------------------------------------------
// Cars packed around a centre so that all of them stand at once: the cells
// of a grid `spacing` metres apart nearest to the centre (1000 cars 7 m apart
// reach 126 m, within the 140 m of a spawn).
constexpr float kCentreX = 1200.0f, kCentreY = -1500.0f;

std::vector<std::pair<float, float>> PackedPlaces(int cars, float spacing) {
  std::vector<std::pair<float, float>> places;
  const int reach = static_cast<int>(sqrtf(static_cast<float>(cars))) + 2;
  for (int i = -reach; i <= reach; ++i) {
    for (int j = -reach; j <= reach; ++j) places.push_back({spacing * (i + 0.5f), spacing * (j + 0.5f)});
  }
  std::stable_sort(places.begin(), places.end(), [](const std::pair<float, float>& a, const std::pair<float, float>& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
  places.resize(cars);
  return places;
}

std::string PackedCarFile(const std::pair<float, float>& place, bool neon) {
  char text[512];
  snprintf(text, sizeof text,
           "[SPAWN]\r\nEnabled=1\r\n\r\n[POSITION]\r\nX=%.2f\r\nY=%.2f\r\nZ=13.3\r\nAngle=0\r\nInterior=0\r\n\r\n"
           "[VEHICLE]\r\nModel=411\r\n\r\n[TUNING]\r\nNeon=%s\r\n",
           kCentreX + place.first, kCentreY + place.second, neon ? "40,255,90" : "-1,-1,-1");
  return text;
}

struct Figures {
  double median, worst;
  size_t frames;
  uint32_t shadows;  // neon shadows in the last frame
  int standing;      // parked cars standing while the frames were timed
};

// Loads the module over `cars` packed cars (`neonCars` of them with neon),
// waits until every car stands, then times ordinary frames: frames without a
// world update or rescan. `positionCallsPerFrame` is how many times an
// ordinary frame asks for the player position.
Figures PackedFrames(const LARGE_INTEGER& frequency, const char* name, int cars, float spacing, int neonCars,
                     uint32_t positionCallsPerFrame, bool onHalloween, double baseline) {
  sim::Start();
  if (onHalloween) sim::SetLocalDate(2026, 10, 31);
  const std::string folder = sim::PrepareModuleFolder(name);
  const std::string parked = folder + "\\parked_cars";
  CreateDirectoryA(parked.c_str(), nullptr);
  scanfiles::WriteFile(folder + "\\zeb.ini", scanfiles::Settings(false));
  const std::vector<std::pair<float, float>> places = PackedPlaces(cars, spacing);
  for (int i = 0; i < cars; ++i) {
    char file[32];
    snprintf(file, sizeof file, "%03d_car.ini", i % 999 + 1);
    // The neon cars spread over the whole field, not only the nearest ones.
    const bool neon = neonCars > 0 && i % (cars / neonCars) == 0 && i / (cars / neonCars) < neonCars;
    scanfiles::WriteFile(parked + "\\" + (i < 999 ? std::string(file) : std::string("1000_car.ini")),
                         PackedCarFile(places[i], neon));
  }
  // The player stands in the middle of four cars.
  sim::MovePlayer(sim::Vec3{kCentreX, kCentreY, 13.3f});
  sim::ModuleHandle module = sim::LoadModule(folder);
  if (!module) return Figures{-1, -1, 0, 0, 0};
  sim::SetCallDetailsKept(false);
  int standing = 0;
  for (int i = 0; i < 30000 && standing < cars; ++i) {
    sim::RunFrame();
    if (i % 50 != 0) continue;
    standing = 0;
    for (sim::Entity* vehicle : sim::LiveVehicles()) standing += sim::CreatedBy(vehicle) == sim::kCreatedParked ? 1 : 0;
  }
  std::vector<double> times;
  for (int i = 0; i < 1500; ++i) {
    const uint32_t positions = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld);
    const uint32_t rescans = sim::CallCount(sim::addr::kModelInfoByName);
    const double time = TimedFrame(frequency);
    if (sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions != positionCallsPerFrame) continue;
    if (sim::CallCount(sim::addr::kModelInfoByName) != rescans || sim::Clock() % 1000 == 0) continue;
    times.push_back(time - baseline);
  }
  uint32_t shadows = 0;
  for (const sim::Shadow& shadow : sim::RenderedShadows()) shadows += shadow.type == 2 ? 1 : 0;
  sim::UnloadModule(module);
  std::sort(times.begin(), times.end());
  return Figures{times.empty() ? 0 : times[times.size() / 2], times.empty() ? 0 : times.back(), times.size(), shadows,
                 standing};
}

void PrintFigures(const char* what, const Figures& figures) {
  printf("  %-46s %7zu %10.1f %10.1f   %d cars standing, %u neon shadows per frame\n", what, figures.frames,
         figures.median, figures.worst, figures.standing, figures.shadows);
}

// One car file opened and read once, as the module's file image reads it:
// the floor of a frame that spawns a car (microseconds, median).
double ReadOnceCost(const LARGE_INTEGER& frequency, const std::string& cars) {
  static char buffer[65536];
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    char file[32];
    snprintf(file, sizeof file, "\\%03d_car.ini", i % 999 + 1);
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    HANDLE handle = CreateFileA((cars + file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD read = 0;
    if (handle != INVALID_HANDLE_VALUE) {
      ReadFile(handle, buffer, sizeof buffer, &read, nullptr);
      CloseHandle(handle);
    }
    QueryPerformanceCounter(&to);
    times.push_back(Microseconds(from, to, frequency));
  }
  return Median(times);
}

// What the simulated game itself takes to make a vehicle and put it in the
// world (microseconds, median): part of any spawn frame, not the module's.
double VehicleMakingCost(const LARGE_INTEGER& frequency) {
  std::vector<double> times;
  for (int i = 0; i < 50; ++i) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    sim::Entity* vehicle = sim::CreateVehicle(560, sim::Vec3{kSpawnX, kSpawnY + 400.0f, 13.3f});
    QueryPerformanceCounter(&to);
    times.push_back(Microseconds(from, to, frequency));
    if (vehicle) sim::DeleteEntity(vehicle);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 120.0;
  const bool keepCallLog = argc > 2 && strcmp(argv[2], "--keep-call-log") == 0;
  const int frames = static_cast<int>(seconds * 1000 / sim::kFrameMs);
  LARGE_INTEGER frequency, from, to;
  QueryPerformanceFrequency(&frequency);

  const double timerCost = TimerCost(frequency);
  sim::Start();
  const double callCostKept = RoutineCallCost(frequency);
  sim::SetCallDetailsKept(false);
  const double callCost = RoutineCallCost(frequency);
  // The game's frame on its own, for comparison.
  sim::SetCallDetailsKept(keepCallLog);
  std::vector<double> bare;
  for (int i = 0; i < 500; ++i) bare.push_back(TimedFrame(frequency));
  const double baseline = Median(bare);
  const double emptyModule = EmptyModuleFrame(frequency, keepCallLog);
  if (emptyModule < 0) {
    fprintf(stderr, "zeb.asi did not load (error %u)\n", sim::LastLoadError());
    return 1;
  }

  sim::Start();
  const std::string folder = PrepareFolder("bench_world", kCars);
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
  // The files as if put there long before (the start-up files were written
  // just now): the rescan trusts the folder's stamp once its last change has
  // settled.
  scanfiles::SettleFolder(folder + "\\parked_cars");
  const uint32_t scanClock = sim::Clock();
  sim::SetCallDetailsKept(keepCallLog);
  uint64_t ordinaryCalls = 0, spawnCalls = 0;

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
    const uint32_t sequence = sim::LastCallSequence();
    const double time = TimedFrame(frequency);
    const uint32_t calls = sim::LastCallSequence() - sequence;
    const bool spawned = sim::CallCount(sim::addr::kNewVehicleForModel) != created;
    const bool removed = sim::CallCount(sim::addr::kDestroyVehicleAndOccupants) != destroyed ||
                         sim::CallCount(sim::addr::kSetCreatedBy) != released;
    const bool ticked = sim::CallCount(sim::addr::kFindPlayerCentreOfWorld) - positions == 3;
    const bool rescanned = (sim::Clock() - scanClock) % 1000 == 0;
    spawns += spawned ? 1 : 0;
    removals += removed ? 1 : 0;
    if (spawned) {
      spawn.times.push_back(time);
      spawnCalls += calls;
    } else if (removed) {
      release.times.push_back(time);
    } else if (rescanned) {
      rescan.times.push_back(time);
    } else if (ticked) {
      update.times.push_back(time);
    } else {
      ordinary.times.push_back(time);
      ordinaryCalls += calls;
    }
  }
  int standing = 0;
  for (sim::Entity* vehicle : sim::LiveVehicles()) standing += sim::CreatedBy(vehicle) == sim::kCreatedParked ? 1 : 0;

  printf("zeb.asi in the simulated game: %d configured cars on a %.0f m grid, the player driving at %.0f m/s\n",
         kCars, kSpacing, kSpeed);
  printf("%d frames of %u ms (%.0f s of game time); %u frames spawned a car, %u released or despawned one; %d parked "
         "cars stand at the end\n",
         frames, sim::kFrameMs, seconds, spawns, removals, standing);
  printf("Measurement floor (medians): two timer reads %.2f us; the game's frame without the module %.2f us "
         "(subtracted below); one game routine call %.2f us (%.2f us with its arguments logged); the module with no "
         "car files %.1f us per ordinary frame\n",
         timerCost, baseline, callCost, callCostKept, emptyModule - baseline);
  printf("An ordinary frame makes %.1f game routine calls on average; the figures below are the time the module "
         "adds to the game's frame.\n",
         ordinary.times.empty() ? 0.0 : static_cast<double>(ordinaryCalls) / ordinary.times.size());
  if (keepCallLog) printf("The simulated game logged the arguments of every routine call the module made.\n");
  printf("The 99%% and worst figures include preemption by other processes and the emulator translating code the "
         "first time it runs.\n");
  printf("Initial scan of the folder: %.1f ms in one frame\n\n", (scanTime - baseline) / 1000.0);
  printf("  %-34s %7s %10s %10s %10s\n", "microseconds per frame", "frames", "median", "99%", "worst");
  Print(ordinary, baseline);
  Print(update, baseline);
  Print(spawn, baseline);
  Print(release, baseline);
  Print(rescan, baseline);

  // The goals as ratios against floors of this run. A car is spawned only in
  // a world-update frame, so a spawn frame is set beside a world-update frame
  // plus what placing a car cannot do without: reading its file once, the
  // game routine calls it makes, and the simulated game making the vehicle.
  // A rescan frame is set beside an ordinary frame with the 1000 slots.
  const double readOnce = ReadOnceCost(frequency, folder + "\\parked_cars");
  const double making = VehicleMakingCost(frequency);
  auto median = [&](const Kind& kind) {
    std::vector<double> times = kind.times;
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2] - baseline;
  };
  const double callsPerSpawn = spawn.times.empty() ? 0.0 : static_cast<double>(spawnCalls) / spawn.times.size();
  const double spawnFloor = readOnce + callsPerSpawn * callCost + making;
  printf("\nFloors of this run: one car file opened and read once %.1f us; a spawn frame's %.1f game routine calls "
         "%.1f us; the simulated game making one vehicle %.1f us\n",
         readOnce, callsPerSpawn, callsPerSpawn * callCost, making);
  printf("  %-60s %8.2f x\n", "(spawn frame - world-update frame) / (read once + calls + making)",
         (median(spawn) - median(update)) / spawnFloor);
  printf("  %-60s %8.2f x\n", "rescan frame / ordinary frame (medians)",
         median(ordinary) > 0 ? median(rescan) / median(ordinary) : 0.0);
  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());
  sim::UnloadModule(module);
  bool clean = sim::Anomalies().empty();

  // One spawn frame of a single car, in fresh games: against one read of its
  // file; the frame's figure includes the load time the simulated game
  // charged in it (its stand-in for the disk).
  const int repeats = 15;
  const std::string stockFile = SingleCar(560, "");
  const std::string tunedFile =
      SingleCar(560,
                "\r\n[TUNING]\r\nFrontBumper=1\r\nSideSkirt=1\r\nRearBumper=1\r\nSpoiler=1\r\nExhaust=1\r\nRoof=1\r\n"
                "WheelType=1\r\nPaintjob=2\r\nNitro=2\r\nHydraulics=1\r\nStereo=1\r\nColor=3,1,-1,-1\r\n");
  const std::string chainFile =
      SingleCar(403,
                "\r\n[TUNING]\r\nWheelType=1\r\nNitro=2\r\nHydraulics=1\r\nStereo=1\r\nColor=1,2,3,4\r\n"
                "\r\n[TRAILER_1]\r\nTrailer=591\r\nAngle=15\r\n\r\n[TRAILER_2]\r\nTrailer=435\r\nAngle=-10\r\n");
  struct SpawnCase {
    const char* name;
    const std::string* file;
  };
  const SpawnCase spawnCases[] = {{"stock Sultan", &stockFile},
                                  {"fully tuned Sultan (11 parts, paint job)", &tunedFile},
                                  {"tuned Linerunner with two trailers", &chainFile}};
  printf("\nThe frame that spawns one car, each in a fresh game (the game's frame subtracted; charged: the load time "
         "the simulated game charged in that frame, %u ms per model read, %u ms per scene load):\n",
         2u, 30u);
  printf("  %-56s %7s %10s %10s %10s %10s\n", "microseconds per frame", "frames", "median", "worst", "charged",
         "ratio");
  for (const SpawnCase& spawnCase : spawnCases) {
    for (bool loaded : {false, true}) {
      const SpawnFigures figures = SpawnFrames(frequency, *spawnCase.file, repeats, keepCallLog, loaded);
      std::vector<double> times = figures.times;
      std::sort(times.begin(), times.end());
      const double charged = Median(figures.chargedMs) * 1000.0;
      const double frame = times.empty() ? 0.0 : times[times.size() / 2] - baseline;
      char name[128];
      snprintf(name, sizeof name, "%s, models %s", spawnCase.name, loaded ? "already loaded" : "requested that tick");
      printf("  %-56s %7zu %10.1f %10.1f %10.0f %9.2fx\n", name, times.size(), frame,
             times.empty() ? 0.0 : times.back() - baseline, charged, (frame + charged) / readOnce);
    }
  }
  printf("  ratio: (frame + charged) / one read of a car file (%.1f us)\n", readOnce);
  clean = clean && sim::Anomalies().empty();

  const TickFigures ticks = WaitingTicks(frequency, keepCallLog);
  const double waitingTick = Median(ticks.waiting) - baseline, standingTick = Median(ticks.standing) - baseline;
  printf("\nA slot whose place has no ground waits and tries again every world tick:\n");
  printf("  %-56s %7zu %10.1f us %8.1f calls\n", "world-update frame, the slot waiting", ticks.waiting.size(),
         waitingTick, ticks.waitingCalls);
  printf("  %-56s %7zu %10.1f us %8.1f calls\n", "world-update frame, its car standing", ticks.standing.size(),
         standingTick, ticks.standingCalls);
  printf("  %-56s %8.2f x (charged load time %u ms)\n", "waiting tick / ordinary tick (medians)",
         standingTick > 0 ? waitingTick / standingTick : 0.0, ticks.chargedMs);
  clean = clean && sim::Anomalies().empty();

  const GuardFigures guard = GuardHookCalls(frequency, keepCallLog);
  printf("\nThe game's clean-up call through the patched site with %d guarded chains (one game routine call: %.2f "
         "us):\n",
         guard.records, callCost);
  printf("  %-44s %7s %10s %10s\n", "microseconds per call", "calls", "median", "worst");
  PrintSpread("guarded trailer (records searched up to its own)", guard.guarded, 0.0);
  PrintSpread("vehicle towed by nobody (handed on)", guard.handedOn, 0.0);
  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());
  clean = clean && sim::Anomalies().empty();

  // Neon and the wreck: 1000 Infernus 6 m apart around the player (all
  // standing at once, every one within reach of the glow), then 100 wrecked
  // ones within 50 m of the player, who sits in a car of his own.
  printf("\nNeon: 1000 configured cars 7 m apart around the player, the game's store of 48 shadows; the\n"
         "vehicle pool (110 entries) lets about 100 of them stand at once, so at most that many are tracked\n");
  printf("  %-46s %7s %10s %10s\n", "microseconds per ordinary frame", "frames", "median", "worst");
  const int neonCounts[] = {0, 10, 1000};
  for (int neon : neonCounts) {
    char what[64];
    snprintf(what, sizeof what, "%d of the 1000 configured with neon", neon);
    Figures figures = PackedFrames(frequency, "bench_neon", 1000, 7.0f, neon, 2, false, baseline);
    PrintFigures(what, figures);
    clean = clean && sim::Anomalies().empty();
  }
  printf("\nThe 31 October wreck: 100 cars within 50 m of the player\n");
  printf("  %-46s %7s %10s %10s\n", "microseconds per ordinary frame", "frames", "median", "worst");
  PrintFigures("another day (nothing wrecked)", PackedFrames(frequency, "bench_plain", 100, 7.0f, 0, 2, false, baseline));
  // HalloweenFrame asks for the player position once per frame.
  PrintFigures("on 31 October, 100 wrecked cars", PackedFrames(frequency, "bench_wreck", 100, 7.0f, 0, 3, true, baseline));
  for (const std::string& anomaly : sim::Anomalies()) printf("Anomaly: %s\n", anomaly.c_str());
  return clean && sim::Anomalies().empty() ? 0 : 1;
}
