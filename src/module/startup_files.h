// The module's working files, made on the first frame when missing.
#pragma once

#include <stdint.h>

namespace zeb {

struct StartupFileResult {
  bool parkedCarsCreated;
  uint32_t parkedCarsError;
  bool settingsFileCreated;
  uint32_t settingsFileError;
  bool exampleFileCreated;
  uint32_t exampleFileError;
};
extern StartupFileResult gStartupFiles;

void RunStartupFiles();
void WriteStartupFileReport();

}  // namespace zeb
