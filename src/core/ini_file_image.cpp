#include "core/ini_file_image.h"

#include "core/ini_image.h"
#include "base/text.h"
#include "core/paths.h"
#include "game/system.h"

namespace zeb {

namespace {

struct IniFileImage {
  bool loaded;
  uint32_t length;
  char path[kPathCapacity];
  // One byte more than an image may hold: a read that fills it tells that
  // the file is too large.
  char bytes[kIniImageCapacity + 1];
};
IniFileImage gImage;

// Reads until the end of the file or until the buffer is full.
bool ReadWholeFile(SysHandle file, char* buffer, uint32_t capacity, uint32_t* length) {
  uint32_t total = 0;
  while (total < capacity) {
    uint32_t read = 0;
    if (!gSystem.ReadFile(file, buffer + total, capacity - total, &read, nullptr)) return false;
    if (read == 0) break;
    total += read;
  }
  *length = total;
  return true;
}

}  // namespace

bool LoadIniFileImage(const char* path) {
  gImage.loaded = false;
  if (!path || path[0] == '\0' || !CopyText(gImage.path, sizeof gImage.path, path)) return false;
  if (!gSystem.CreateFileA || !gSystem.ReadFile || !gSystem.CloseHandle) return false;
  // The system reader opens the file the same way: read access, sharing
  // reading and writing with other programs.
  SysHandle file = gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenExisting, sys::kAttributeNormal, nullptr);
  if (!IsValidHandle(file)) return false;
  uint32_t length = 0;
  bool read = ReadWholeFile(file, gImage.bytes, sizeof gImage.bytes, &length);
  gSystem.CloseHandle(file);
  if (!read || length > kIniImageCapacity || !IsPlainProfileImage(gImage.bytes, length)) return false;
  gImage.length = length;
  gImage.loaded = true;
  return true;
}

void DropIniFileImage() { gImage.loaded = false; }

bool HasIniFileImage(const char* path) { return gImage.loaded && path && TextEquals(gImage.path, path); }

bool ReadIniFileImage(const char* path, const char* section, const char* key, const char* fallback, char* out,
                      uint32_t size) {
  if (!HasIniFileImage(path)) return false;
  uint32_t count = 0;
  if (ReadProfileImage(gImage.bytes, gImage.length, section, key, fallback, out, size, &count)) return true;
  gImage.loaded = false;
  return false;
}

}  // namespace zeb
