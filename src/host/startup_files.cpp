/*
 * Both startup calls are no-ops here and leave the result record untouched.
 */
#include "host/startup_files.h"

namespace zeb {

StartupFileResult gStartupFiles;

void RunStartupFiles() {}
void WriteStartupFileReport() {}

}  // namespace zeb
