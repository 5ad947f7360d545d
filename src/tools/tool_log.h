// Log lines of the file tools that are not plain events.
#pragma once

#include <stdint.h>

#include "core/hotkey_rules.h"

namespace zeb {

// "[ZEB] <code> key=.. ctrl=.. shift=.. alt=.. tab=0|1" CR LF (192 bytes).
void LogToolHotkey(const char* code, const Hotkey& hotkey);
// "[ZEB] <code> old=<old> new=<new>" CR LF (384 bytes).
void LogRenamePair(const char* code, const char* oldName, const char* newName);
// "[ZEB] <code> file=<name> reason=name_over_127_characters" CR LF.
void LogNameTooLong(const char* code, const char* name);
// "[ZEB] <start><name><end><count>" CR LF (384 bytes), for the summary lines.
void LogNamedCount(const char* start, const char* name, const char* end, int32_t count);

}  // namespace zeb
