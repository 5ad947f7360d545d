// The world fixture: the real module in the simulated game with car files in
// its parked_cars folder, the player walking and driving around, and helpers
// that build car files and the expected log lines.
#pragma once

#include <windows.h>

#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "scan_support.h"
#include "scenario.h"
#include "sim/scene.h"

namespace scenario {
namespace {

using scanfiles::Joined;
using scanfiles::LinesOfFile;
using scanfiles::LinesWithCode;
using scanfiles::WithPrefixes;
using Lines = std::vector<std::string>;

constexpr int kInfernus = 411;
constexpr int kTowTruck = 525;
constexpr int kMaverick = 487;  // a helicopter: no ground probe
constexpr int kPed = 7;
constexpr int kFramesPerSecond = 50;

// The place of the test car: on the flat ground at 13 m, far from Grove Street.
constexpr float kX = 1200.5f, kY = -1500.5f, kZ = 13.3f;
constexpr float kGround = 13.0f;
constexpr float kCarHeight = 1.0f;  // the simulated car's height above the road

std::string Number(float value) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// A whole car file.
std::string CarFile(int model, float x = kX, float y = kY, float z = kZ, float angle = 90.0f, int interior = 0,
                    const std::string& enabled = "1") {
  return "[SPAWN]\r\nEnabled=" + enabled + "\r\n\r\n[POSITION]\r\nX=" + Number(x) + "\r\nY=" + Number(y) +
         "\r\nZ=" + Number(z) + "\r\nAngle=" + Number(angle) + "\r\nInterior=" + std::to_string(interior) +
         "\r\n\r\n[VEHICLE]\r\nModel=" + std::to_string(model) + "\r\n";
}

// "[ZEB] CODE file=a.ini model=411 interior=0[ value=N]"
std::string Event(const std::string& code, int value, const std::string& file = "a.ini", int model = kInfernus,
                  int interior = 0) {
  return "[ZEB] " + code + " file=" + file + " model=" + std::to_string(model) + " interior=" +
         std::to_string(interior) + " value=" + std::to_string(value);
}
std::string Event(const std::string& code, const std::string& file = "a.ini", int model = kInfernus,
                  int interior = 0) {
  return "[ZEB] " + code + " file=" + file + " model=" + std::to_string(model) + " interior=" +
         std::to_string(interior);
}

// The colour lines of a car file without a Color key: every channel keeps
// the colour the game chose (the simulated game's new vehicles have 0).
Lines KeptColours(int model = kInfernus, const std::string& file = "a.ini") {
  return {Event("COLOR_CHANNEL_KEPT", 1000, file, model), Event("COLOR_CHANNEL_KEPT", 2000, file, model),
          Event("COLOR_CHANNEL_KEPT", 3000, file, model), Event("COLOR_CHANNEL_KEPT", 4000, file, model)};
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lines of a spawn of a.ini on the flat ground.
Lines FlatSpawn(int spawnCount, int model = kInfernus) {
  return Lines{Event("RELOAD_OK", "a.ini", model), Event("EXTERIOR_LOCAL_GROUND_OK", 13000, "a.ini", model)} +
         KeptColours(model) +
         Lines{Event("SLOPE_ALIGN_APPLIED", 1000, "a.ini", model), Event("NATIVE_PARKED_ADDED", 3, "a.ini", model),
               Event("SPAWN", spawnCount, "a.ini", model)};
}

// An event after which the slot is armed again: its file is read silently.
Lines ThenRearmed(const std::string& event, const std::string& file = "a.ini", int interior = 0) {
  return {event, Event("RELOAD_OK", file, kInfernus, interior)};
}

Lines Codes(const Lines& lines, const std::vector<std::string>& codes) {
  Lines matching;
  for (const std::string& line : lines) {
    for (const std::string& code : codes) {
      if (!LinesWithCode({line}, code).empty()) {
        matching.push_back(line);
        break;
      }
    }
  }
  return matching;
}

// The occupancy check's lines among `lines`.
inline Lines OccupancyLines(const Lines& lines) {
  Lines occupancy;
  for (const std::string& line : lines) {
    if (line.find("[ZEB] OCCUPANCY_") == 0) occupancy.push_back(line);
  }
  return occupancy;
}

class WorldTest : public GameTest {
 protected:
  void SetUp() override {
    sim::Start();
    folder_ = sim::PrepareModuleFolder(TestFolder());
    cars_ = folder_ + "\\parked_cars";
    CreateDirectoryA(cars_.c_str(), nullptr);
    scanfiles::WriteFile(folder_ + "\\zeb.ini", scanfiles::Settings());
    log_.SetPath(folder_ + "\\zeb.log");
    Walk(kX + 30.0f, kY);
  }
  void TearDown() override {
    if (module_) {
      EXPECT_TRUE(sim::UnloadModule(module_));
      // The module is gone: none of its variables may stay registered with the game.
      for (sim::Entity* vehicle : sim::LiveVehicles()) {
        EXPECT_TRUE(sim::ReferencesOf(vehicle).empty()) << "a vehicle keeps a registration of the unloaded module";
      }
    }
    GameTest::TearDown();
  }

  void Put(const std::string& name, const std::string& text) { scanfiles::WriteFile(cars_ + "\\" + name, text); }
  void Remove(const std::string& name) { DeleteFileA((cars_ + "\\" + name).c_str()); }

  // Loads the module; its first frame scans the folder. The scan's lines are skipped.
  void Load() {
    module_ = sim::LoadModule(folder_);
    ASSERT_NE(module_, nullptr) << "LoadLibrary error " << sim::LastLoadError();
    sim::RunFrame();
    log_.NewLines();
  }
  Lines Run(int frames) {
    sim::RunFrames(frames);
    return log_.NewLines();
  }
  Lines RunSeconds(float seconds) { return Run(static_cast<int>(seconds * kFramesPerSecond)); }
  // Runs frames until a parked car of the model stands (at most `seconds`).
  sim::Entity* RunUntilParked(float seconds = 2.0f, int model = kInfernus) {
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) {
      sim::RunFrame();
      if (sim::Entity* car = Parked(model)) return car;
    }
    return nullptr;
  }
  // Loads the module with a.ini at the place and waits for its car.
  sim::Entity* SpawnOne(int model = kInfernus) {
    Put("a.ini", CarFile(model));
    Load();
    sim::Entity* car = RunUntilParked(2.0f, model);
    log_.NewLines();
    return car;
  }

  static void Walk(float x, float y, float z = 13.3f) { sim::MovePlayer(sim::Vec3{x, y, z}); }
  // The module's parked car of the model (created-by 3), or null.
  static sim::Entity* Parked(int model = kInfernus) {
    for (sim::Entity* vehicle : sim::LiveVehicles()) {
      if (sim::ModelOf(vehicle) == model && sim::CreatedBy(vehicle) == sim::kCreatedParked) return vehicle;
    }
    return nullptr;
  }
  static int CountOf(int model) {
    int count = 0;
    for (sim::Entity* vehicle : sim::LiveVehicles()) count += sim::ModelOf(vehicle) == model ? 1 : 0;
    return count;
  }
  // Whether a variable of the loaded module is registered for the entity.
  bool ModuleHolds(sim::Entity* entity) const {
    for (uint32_t variable : sim::ReferencesOf(entity)) {
      if (sim::InsideModule(module_, variable)) return true;
    }
    return false;
  }
  static uint32_t CallsOn(uint32_t routine, const void* self) {
    uint32_t count = 0;
    for (const sim::Call& call : sim::Calls(routine)) {
      uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(self));
      if (call.self == address || (!call.args.empty() && call.args[0] == address)) ++count;
    }
    return count;
  }

  std::string folder_, cars_;
  scanfiles::LogTail log_;
  sim::ModuleHandle module_ = nullptr;
};

}  // namespace
}  // namespace scenario
