// Benchmark of zebcheck: 1000 car files checked and mapped, beside the floor
// of only listing and reading the same files, measured in the same run.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The stream is a temporary, so the file is flushed and closed before Write returns, and binary
// mode keeps the \r\n pairs as written.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The index alone decides the text, so each run checks the same input. Index 34 is disabled (34 %
// 17 == 0), index 29 stands in interior 3, and index 100 gets X = -2900 + 3700 = 800, written as
// 800.5.
std::string CarText(int i) {
  const char* models[] = {"411", "infernus", "462", "537", "435"};
  return "[SPAWN]\r\nEnabled=" + std::to_string(i % 17 == 0 ? 0 : 1) + "\r\n[POSITION]\r\nX=" +
         std::to_string(-2900 + (i * 37) % 5800) + ".5\r\nY=" + std::to_string(-2900 + (i * 91) % 5800) +
         "\r\nZ=13.3\r\nAngle=" + std::to_string(i % 360) + "\r\nInterior=" + std::to_string(i % 29 == 0 ? 3 : 0) +
         "\r\n[VEHICLE]\r\nModel=" + models[i % 5] +
         "\r\n[TUNING]\r\nSpoiler=1\r\nWheelType=2\r\nColor=1,2,3,4\r\nNeon=255,0,0\r\nNitro=1\r\n[TRAILER_1]\r\n"
         "Trailer=435\r\nAngle=10\r\n";
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main() {
  char pattern[] = "/tmp/zcbXXXXXX";
  // mkdtemp fills in the X's in place, which is why pattern is a writable array and not a pointer
  // to a literal.
  if (!mkdtemp(pattern)) return 2;
  const fs::path root = pattern;
  fs::create_directories(root / "data");
  fs::create_directories(root / "text");
  fs::create_directories(root / "parked_cars");
  Write(root / "data" / "vehicles.ide",
        "cars\r\n411, infernus, infernus, car, INFERNUS, INFERNU, null, executive, 10\r\n"
        "462, faggio, faggio, bike, FAGGIO, FAGGIO, null, moped, 10\r\n"
        "537, freight, freight, train, FREIGHT, FREIGHT, null, ignore, 10\r\n"
        "435, artict1, artict1, trailer, ARTICT1, ARTICT1, null, ignore, 10\r\nend\r\n");
  Write(root / "data" / "carmods.dat",
        "mods\r\ninfernus, spl_a, exh_a\r\nend\r\nwheel\r\n0, wheel_a, wheel_b\r\nend\r\n");
  std::string zones = "zone\r\n";
  for (int i = 0; i < 300; ++i) {
    // A grid of 20 columns and 15 rows covers -3000 to 3000 both ways, so each generated car lies
    // in a zone. Zone 21 starts at x -2700, y -2600.
    const int x = -3000 + (i % 20) * 300, y = -3000 + (i / 20) * 400;
    zones += "Z" + std::to_string(i) + ", 0, " + std::to_string(x) + ", " + std::to_string(y) + ", -100, " +
             std::to_string(x + 300) + ", " + std::to_string(y + 400) + ", 900, 1, Z" + std::to_string(i) + "\r\n";
  }
  Write(root / "data" / "info.zon", zones + "end\r\n");
  const int kFiles = 1000;
  for (int i = 0; i < kFiles; ++i) Write(root / "parked_cars" / ("car" + std::to_string(i) + ".ini"), CarText(i));

  // The smallest time of five rounds counts, which keeps a round slowed by other work out of the
  // result. The high start lets the first round replace it.
  double floorBest = 1e9, checkBest = 1e9;
  size_t bytes = 0;
  for (int round = 0; round < 5; ++round) {
    Clock::time_point start = Clock::now();
    std::vector<std::string> names;
    zebcheck::ListFiles((root / "parked_cars").string(), &names);
    // Reset each round, so the printed size is that of one pass.
    bytes = 0;
    for (const std::string& name : names) {
      std::string text;
      zebcheck::ReadWholeFile((root / "parked_cars" / name).string(), &text);
      bytes += text.size();
    }
    floorBest = std::min(floorBest, Seconds(Clock::now() - start));

    start = Clock::now();
    std::string out, err;
    // The map is written beside parked_cars, not in it, so later rounds list the same files.
    zebcheck::Run({root.string(), "--map", (root / "cars.html").string()}, &out, &err);
    checkBest = std::min(checkBest, Seconds(Clock::now() - start));
  }
  // The two best times may come from different rounds.
  printf("zebcheck: %d car files (%zu bytes) checked and mapped in %.1f ms; reading them alone %.1f ms; ratio %.1f\n",
         kFiles, bytes, checkBest * 1000.0, floorBest * 1000.0, checkBest / floorBest);
  fs::remove_all(root);
  return 0;
}
