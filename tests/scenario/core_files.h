// Files of a module folder for the core suites: writing fixtures, reading
// back what the module wrote, and the debug log's lines.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scan_support.h"

namespace corefiles {

inline void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The file's bytes; "<absent>" when it cannot be read.
inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The lines of a text with CR LF ends (the ends are not kept).
inline std::vector<std::string> Lines(const std::string& text) { return scanfiles::SplitLines(text); }

// The lines whose code (the word after "[ZEB] ") starts with `prefix`.
inline std::vector<std::string> WithCodePrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> matching;
  const std::string start = "[ZEB] " + prefix;
  for (const std::string& line : lines) {
    if (line.compare(0, start.size(), start) == 0) matching.push_back(line);
  }
  return matching;
}

inline std::string Shown(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text.empty() ? "  (none)\n" : text;
}

}  // namespace corefiles
