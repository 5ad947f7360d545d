// The check of one car file: the lines the module writes for it at its first
// scan (same codes, reasons and texts, without CR LF), in the same order, and
// what became of it; then the checks across files.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "game_data.h"

namespace zebcheck {

enum class Outcome { Loads, Warning, Disabled, Rejected };
const char* OutcomeName(Outcome outcome);

struct CarReport {
  std::string file;
  std::vector<std::string> lines;   // the module's debug lines for the file
  std::vector<std::string> extras;  // what only the game would show later
  // Plain words for a person after the module's line they explain (its
  // index in lines): what the value should have been.
  struct Note {
    size_t afterLine;
    std::string text;
  };
  std::vector<Note> notes;
  Outcome outcome = Outcome::Rejected;
  bool added = false;     // the module would take it into its table
  bool checkable = true;  // false: only the system's reader could tell (no lines then)
  bool placed = false;    // a usable position was read (also for files left out)
  int32_t model = -1;
  int32_t interior = 0;
  float x = 0, y = 0, z = 0, angle = 0;
};

// Checks one file the way the module's first scan reads it; usedSlots counts
// the files already taken (the module's CONFIG_ADDED line carries the count;
// it stands at 1001 once the table-full line is written).
CarReport CheckCarFile(const std::string& name, const std::string& bytes, const GameData& game, int32_t* usedSlots);

// Marks cars standing on the same spot (same interior, closer than the
// distance at which two cars overlap) with an extra line each.
void CheckSameSpot(std::vector<CarReport>* reports);

// Sets the outcome from the lines (after the extras are in).
void SetOutcome(CarReport* report);

}  // namespace zebcheck
