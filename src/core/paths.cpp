#include "core/paths.h"

#include "game/system.h"

namespace zeb {

char ModuleDirectory[kPathCapacity];

bool RecordModuleDirectory(void* module) {
  ModuleDirectory[0] = '\0';
  uint32_t length = gSystem.GetModuleFileNameA(module, ModuleDirectory, kPathCapacity - 1);
  ModuleDirectory[kPathCapacity - 1] = '\0';
  // A name that fills the buffer may have been cut: better no directory than a wrong one.
  if (length == 0 || length >= kPathCapacity - 1) {
    ModuleDirectory[0] = '\0';
    return false;
  }
  int32_t separator = -1;
  for (uint32_t i = 0; ModuleDirectory[i] != '\0'; ++i) {
    if (ModuleDirectory[i] == '\\' || ModuleDirectory[i] == '/') separator = static_cast<int32_t>(i);
  }
  if (separator <= 0) {
    ModuleDirectory[0] = '\0';
    return false;
  }
  ModuleDirectory[separator] = '\0';
  return true;
}

}  // namespace zeb
