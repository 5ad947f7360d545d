// Files, folders and log lines for the folder scan suites and the scan
// benchmark: car INI fixtures written into a real parked-cars folder, and the
// debug log read back line by line.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim.h"
#include "car_text.h"

namespace scanfiles {

// "[SETTINGS]" with the debug log on (or off) and in-game messages on.
inline std::string Settings(bool debugLog = true) {
  return std::string("[SETTINGS]\r\nEnabled=1\r\nMessagesEnabled=1\r\nLocalization=1\r\nDebugMode=") +
         (debugLog ? "1" : "0") + "\r\n";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

using sim::RemoveTree;

// Dates a folder's last change an hour back, as if its files had been put
// there long before: the rescan trusts the folder's stamp only once its last
// change has settled, and lists it at every rescan until then.
inline bool SettleFolder(const std::string& path) {
  HANDLE folder = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time;
  time.LowPart = now.dwLowDateTime;
  time.HighPart = now.dwHighDateTime;
  time.QuadPart -= 3600ull * 10000000ull;
  FILETIME before{time.LowPart, time.HighPart};
  BOOL set = SetFileTime(folder, nullptr, nullptr, &before);
  CloseHandle(folder);
  return set != 0;
}

// The lines of a log text (CR LF ends; the ends are not kept). A last line
// without its end is kept with a marker so that a comparison shows it.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + " <no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Reads what was appended to a log file since the last call.
class LogTail {
 public:
  explicit LogTail(std::string path = "") : path_(std::move(path)) {}
  void SetPath(const std::string& path) {
    path_ = path;
    offset_ = 0;
  }
  // Skips everything written so far.
  void Skip() {
    std::string text;
    offset_ = ReadFile(path_, &text) ? text.size() : 0;
  }
  std::vector<std::string> NewLines() {
    std::string text;
    if (!ReadFile(path_, &text) || text.size() <= offset_) return {};
    std::string added = text.substr(offset_);
    offset_ = text.size();
    return SplitLines(added);
  }

 private:
  std::string path_;
  size_t offset_ = 0;
};

// The lines that carry " file=<name>" (followed by a blank or the end).
inline std::vector<std::string> LinesOfFile(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> matching;
  const std::string field = " file=" + name;
  for (const std::string& line : lines) {
    size_t at = line.find(field);
    if (at == std::string::npos) continue;
    size_t after = at + field.size();
    if (after == line.size() || line[after] == ' ') matching.push_back(line);
  }
  return matching;
}

// The lines whose code (the word after "[ZEB] ") is `code`.
inline std::vector<std::string> LinesWithCode(const std::vector<std::string>& lines, const std::string& code) {
  std::vector<std::string> matching;
  const std::string prefix = "[ZEB] " + code;
  for (const std::string& line : lines) {
    if (line.compare(0, prefix.size(), prefix) == 0 && (line.size() == prefix.size() || line[prefix.size()] == ' ')) {
      matching.push_back(line);
    }
  }
  return matching;
}

// The lines whose code begins with one of the prefixes, in order.
inline std::vector<std::string> WithPrefixes(const std::vector<std::string>& lines,
                                             const std::vector<std::string>& prefixes) {
  std::vector<std::string> matching;
  for (const std::string& line : lines) {
    for (const std::string& prefix : prefixes) {
      if (line.compare(0, 6 + prefix.size(), "[ZEB] " + prefix) == 0) {
        matching.push_back(line);
        break;
      }
    }
  }
  return matching;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text.empty() ? "  (none)\n" : text;
}

}  // namespace scanfiles
