#include "config/game_text.h"

#include "config/game_text_format.h"
#include "base/text.h"
#include "core/paths.h"
#include "game/system.h"

namespace zeb {

namespace {

constexpr uint32_t kFileBegin = 0;  // SetFilePointer: from the start of the file

// "<folder of the game executable>\<relative>" into path[kPathCapacity].
bool GameFilePath(const char* relative, char* path) {
  if (!gSystem.GetModuleFileNameA) return false;
  const uint32_t length = gSystem.GetModuleFileNameA(nullptr, path, kPathCapacity);
  if (length == 0 || length >= kPathCapacity) return false;  // kPathCapacity: the name was cut
  path[length] = '\0';
  uint32_t cut = length;
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/') --cut;
  path[cut] = '\0';
  return AppendText(path, kPathCapacity, &cut, relative);
}

SysHandle OpenGameFile(const char* relative) {
  char path[kPathCapacity];
  if (!gSystem.CreateFileA || !gSystem.ReadFile || !gSystem.CloseHandle || !GameFilePath(relative, path))
    return nullptr;
  SysHandle file = gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenExisting, sys::kAttributeNormal, nullptr);
  return IsValidHandle(file) ? file : nullptr;
}

bool ReadFileAt(void* context, uint32_t offset, void* out, uint32_t count) {
  SysHandle file = context;
  if (!gSystem.SetFilePointer) return false;
  // The high half (0) makes the low half an unsigned 32-bit offset.
  int32_t high = 0;
  if (gSystem.SetFilePointer(file, static_cast<int32_t>(offset), &high, kFileBegin) != offset || high != 0)
    return false;
  uint32_t read = 0;
  return gSystem.ReadFile(file, out, count, &read, nullptr) != 0 && read == count;
}

}  // namespace

bool LookupEnglishText(const char* key, char* out, uint32_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (!key || key[0] == '\0') return false;
  SysHandle file = OpenGameFile("text\\american.gxt");
  if (!file) return false;
  const ByteSource source{ReadFileAt, file};
  const bool found = FindGameText(source, key, out, size);
  gSystem.CloseHandle(file);
  return found;
}

bool LookupIdeModelName(int32_t modelId, char* out, uint32_t size) {
  if (!out || size == 0) return false;
  out[0] = '\0';
  if (modelId < 0) return false;
  SysHandle file = OpenGameFile("data\\vehicles.ide");
  if (!file) return false;
  static IdeScan scan;  // the module has one thread; kept off the game's stack
  BeginIdeScan(&scan, modelId, out, size);
  char block[kIdeBlockSize];
  bool found = false;
  for (;;) {
    uint32_t read = 0;
    if (gSystem.ReadFile(file, block, sizeof block, &read, nullptr) == 0) break;  // a read error ends in failure
    if (read == 0) {
      found = FinishIdeScan(&scan);  // the end of the file ends the last line
      break;
    }
    if (FeedIdeScan(&scan, block, read)) {
      found = true;
      break;
    }
  }
  gSystem.CloseHandle(file);
  if (!found) out[0] = '\0';
  return found;
}

}  // namespace zeb
