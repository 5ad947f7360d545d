#include "core/log.h"

namespace zeb {

bool logHeaderWritten;

void AppendLogText(const char*) {}
void LogEvent(const char*, const char*, int32_t, int32_t, int32_t) {}
void LogFileError(const char*, const char*, const char*) {}
void LogSubsystemDisabled(const char*) {}
bool AppendDecimal(char*, uint32_t, uint32_t*, int32_t) { return false; }
void WriteSessionHeader() {}

}  // namespace zeb
