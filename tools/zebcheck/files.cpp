/*
 * Finds and reads the game's files for the loaders, matching names without regard to case on any
 * system. FindPath resolves a relative path by calling FindEntry once for each part, and the
 * resulting path goes to the read functions. Failures come back as an empty path or false, never
 * as an exception from a missing file.
 */
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zebcheck {

namespace fs = std::filesystem;

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string FindEntry(const std::string& dir, const std::string& name) {
  std::error_code error;
  fs::path exact = fs::path(dir) / name;
  if (fs::exists(exact, error)) return exact.string();
  const std::string wanted = LowerAscii(name);
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (LowerAscii(it->path().filename().string()) == wanted) return it->path().string();
  }
  return std::string();
}

std::string FindPath(const std::string& dir, const std::string& relative) {
  std::string path = dir;
  std::string part;
  // The loop runs one step past the last character so the end of the string closes the final part
  // like a separator. Empty parts are skipped, so "data\\\\maps" and "data\\maps\\" both resolve
  // to data, then maps.
  for (size_t i = 0; i <= relative.size(); ++i) {
    if (i == relative.size() || relative[i] == '\\' || relative[i] == '/') {
      if (!part.empty()) {
        path = FindEntry(path, part);
        if (path.empty()) return path;
      }
      part.clear();
    } else {
      part += relative[i];
    }
  }
  return path;
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  *out = buffer.str();
  return true;
}

bool ReadFileStart(const std::string& path, size_t count, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(count, '\0');
  in.read(&(*out)[0], static_cast<std::streamsize>(count));
  if (in.bad()) return false;
  // A file shorter than count sets the fail bit but not the bad bit, so it still succeeds and is
  // cut to the bytes really read.
  out->resize(static_cast<size_t>(in.gcount()));
  return true;
}

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool ListFiles(const std::string& dir, std::vector<std::string>* names) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return false;
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code kindError;
    if (it->is_regular_file(kindError)) names->push_back(it->path().filename().string());
  }
  if (error) return false;
  std::sort(names->begin(), names->end());
  return true;
}

}  // namespace zebcheck
