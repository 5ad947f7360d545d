/*
 * Turns the argument list into folder paths, checks the car files one after another into a list of
 * reports, then prints the list and can draw it on a map. Bad arguments and unreadable folders
 * return 2 before anything goes to out. The reports are gathered in full before printing, because
 * one check compares cars with each other. The text and the map are made from the same list.
 */
#include "run.h"

#include <fstream>

#include "check.h"
#include "config/car_values.h"
#include "files.h"
#include "map_page.h"

namespace zebcheck {

namespace {

constexpr char kUsage[] =
    "usage: zebcheck [GAME_FOLDER] [--cars PARKED_CARS_FOLDER] [--map FILE.html]\n"
    "  Checks every car file of the parked_cars folder (GAME_FOLDER\\parked_cars unless given)\n"
    "  against the game data in GAME_FOLDER (the current folder unless given), and draws the\n"
    "  cars on a map, a page for any web browser.\n"
    "  Exit code: 0 every file loads, 1 warnings or rejected files, 2 usage or unreadable folder.\n";

}  // namespace

int Run(const std::vector<std::string>& args, std::string* out, std::string* err) {
  std::string game, cars, map;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option needs a value after it: a trailing "--cars" fails here, then fails the '-' test
    // below and ends in the usage text. A repeated option keeps its last value.
    if ((arg == "--cars" || arg == "--map") && i + 1 < args.size()) {
      (arg == "--cars" ? cars : map) = args[++i];
    } else if (!arg.empty() && arg[0] != '-' && game.empty()) {
      game = arg;
    } else {
      *err += kUsage;
      return 2;
    }
  }
  if (game.empty()) game = ".";  // run in the game folder
  if (!IsDirectory(game)) {
    *err += "zebcheck: the game folder " + game + " cannot be read\n";
    return 2;
  }
  if (cars.empty()) {
    cars = FindEntry(game, "parked_cars");
    if (cars.empty()) {
      *err += "zebcheck: there is no parked_cars folder in " + game + "\n";
      return 2;
    }
  }
  std::vector<std::string> names;
  if (!IsDirectory(cars) || !ListFiles(cars, &names)) {
    *err += "zebcheck: the car folder " + cars + " cannot be read\n";
    return 2;
  }

  GameData data = LoadGameFolder(game);
  for (const std::string& problem : data.problems) *err += "zebcheck: game data: " + problem + "\n";

  std::vector<CarReport> reports;
  // Declared outside the loop because the CheckCarFile calls share it; inside, it would restart at
  // 0 for each file.
  int32_t usedSlots = 0;
  for (const std::string& name : names) {
    if (!zeb::IsCarIniName(name.c_str())) continue;
    std::string bytes;
    if (!ReadWholeFile(cars + "/" + name, &bytes)) {
      CarReport report;
      report.file = name;
      report.extras.push_back("[CHECK] UNREADABLE file=" + name + " reason=cannot_open_for_reading");
      reports.push_back(report);
      continue;
    }
    reports.push_back(CheckCarFile(name, bytes, data, &usedSlots));
  }
  // Needs the complete list, and runs before SetOutcome so that what it puts into a report can
  // still count towards the outcome.
  CheckSameSpot(&reports);
  int counts[4] = {0, 0, 0, 0};
  for (CarReport& report : reports) {
    SetOutcome(&report);
    // The numeric value of Outcome is the index, so the enum's order must match the words of the
    // summary line: load, warnings, disabled, rejected.
    ++counts[static_cast<int>(report.outcome)];
    *out += report.file + ": " + OutcomeName(report.outcome) + "\n";
    for (size_t i = 0; i < report.lines.size(); ++i) {
      *out += "  " + report.lines[i] + "\n";
      for (const CarReport::Note& note : report.notes) {
        if (note.afterLine == i) *out += "    -> " + note.text + "\n";
      }
    }
    for (const std::string& line : report.extras) *out += "  " + line + "\n";
  }
  *out += "zebcheck: " + std::to_string(reports.size()) + " files: " + std::to_string(counts[0]) + " load, " +
          std::to_string(counts[1]) + " with warnings, " + std::to_string(counts[2]) + " disabled, " +
          std::to_string(counts[3]) + " rejected\n";

  if (!map.empty()) {
    std::ofstream file(map, std::ios::binary);
    const std::string page = BuildMapPage(reports, data);
    // The flush is part of the test because write may only fill the stream's buffer; a full disk
    // can show up as late as that.
    if (!file || !file.write(page.data(), static_cast<std::streamsize>(page.size())) || !file.flush()) {
      *err += "zebcheck: the map " + map + " cannot be written\n";
      return 2;
    }
  }
  // Disabled files, counts[2], do not affect the code: 5 loading and 2 disabled give 0, one
  // warning more gives 1.
  return counts[1] + counts[3] > 0 ? 1 : 0;
}

}  // namespace zebcheck
