#pragma once
// Runs a shell command for the tests that drive outside programs (zip,
// Wine, Chromium): what it printed, and whether it ended with 0.

#include <stdio.h>

#include <string>

inline bool RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, count);
  return pclose(pipe) == 0;
}
