// zebcheck: checks a parked-cars folder against the player's game data
// without the game, and draws the cars on a map.
#include <stdio.h>

#include <string>
#include <vector>

#include "run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int code = zebcheck::Run(args, &out, &err);
  fputs(err.c_str(), stderr);
  fputs(out.c_str(), stdout);
  return code;
}
