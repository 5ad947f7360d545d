// One car file read once into a fixed module buffer, so that the 25 to 55
// keys of one parse cost one open and one read instead of one open and parse
// per key. While an image is loaded, ReadIniRaw answers reads of exactly its
// path from it with the system reader's rules (core/ini_image.h); whatever
// the image cannot answer for sure goes to the system reader as before.
#pragma once

#include <stdint.h>

namespace zeb {

// Car files written by the module take 1 to 3 KiB (ten trailers with their
// comments); 64 KiB leaves room for any hand-edited file while staying a small
// fixed table. A larger file is read by the system reader.
constexpr uint32_t kIniImageCapacity = 64 * 1024;

// Reads the file at path into the image, replacing any image before. False,
// with no image loaded, when the file cannot be opened or read, holds more
// than kIniImageCapacity bytes, or starts with a byte-order mark or holds a
// NUL byte.
bool LoadIniFileImage(const char* path);
void DropIniFileImage();
// Whether an image of exactly this path is loaded.
bool HasIniFileImage(const char* path);

// GetPrivateProfileStringA(section, key, fallback, out, size, path) answered
// from the image. False when no image of path is loaded or the image cannot
// answer for sure; in the second case the image is dropped, so that the rest
// of the file is read by the system reader alone.
bool ReadIniFileImage(const char* path, const char* section, const char* key, const char* fallback, char* out,
                      uint32_t size);

// Holds the image of one file for the reads of one parse.
class IniFileImageScope {
 public:
  explicit IniFileImageScope(const char* path) { LoadIniFileImage(path); }
  ~IniFileImageScope() { DropIniFileImage(); }
  IniFileImageScope(const IniFileImageScope&) = delete;
  IniFileImageScope& operator=(const IniFileImageScope&) = delete;
};

}  // namespace zeb
