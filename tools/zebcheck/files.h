// File reading for the check: whole files into memory, names matched without
// regard to case (the game's files are named in any case on Windows).
#pragma once

#include <string>
#include <vector>

namespace zebcheck {

// The entry of dir whose name equals name (A-Z folded), as a full path, or
// empty when there is none.
std::string FindEntry(const std::string& dir, const std::string& name);
// dir joined with a relative path of parts separated by '\' or '/', each part
// found without regard to case; empty when a part is missing.
std::string FindPath(const std::string& dir, const std::string& relative);
bool ReadWholeFile(const std::string& path, std::string* out);
// At most count bytes from the start of a file (an archive's directory
// without its gigabyte of contents).
bool ReadFileStart(const std::string& path, size_t count, std::string* out);
bool IsDirectory(const std::string& path);
// The regular files of a folder (names only), sorted by name.
bool ListFiles(const std::string& dir, std::vector<std::string>* names);
std::string LowerAscii(std::string text);

}  // namespace zebcheck
