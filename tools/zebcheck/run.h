// The program: arguments, the folder check, the report, the map.
#pragma once

#include <string>
#include <vector>

namespace zebcheck {

// Runs the program with argv-style arguments (without the program name);
// the report goes to out, messages about the run to err. Returns the exit
// code: 0 every file loads (or is disabled), 1 a warning or a rejected file,
// 2 wrong arguments or a folder that cannot be read.
int Run(const std::vector<std::string>& args, std::string* out, std::string* err);

}  // namespace zebcheck
