// Log lines of the file tools that are not plain events.
#pragma once

#include <stdint.h>

#include "core/hotkey_rules.h"
#include "core/messages.h"

namespace zeb {

// "[ZEB] <code> key=.. ctrl=.. shift=.. alt=.. tab=0|1" CR LF (192 bytes).
void LogToolHotkey(const char* code, const Hotkey& hotkey);
// "[ZEB] <code> old=<old> new=<new>" CR LF (384 bytes).
void LogRenamePair(const char* code, const char* oldName, const char* newName);
// "[ZEB] <code> <field1><name1> <field2><name2>" CR LF (384 bytes); fields
// are given with their "=".
void LogTwoNames(const char* code, const char* field1, const char* name1, const char* field2, const char* name2);
// "[ZEB] <code> file=<name> reason=name_over_127_characters" CR LF.
void LogNameTooLong(const char* code, const char* name);
// "[ZEB] <start><name><end><count>" CR LF (384 bytes), for the summary lines.
void LogNamedCount(const char* start, const char* name, const char* end, int32_t count);

// The outcome message of a tool run, in the current localization.
void ShowToolMessage(const LocalizedText& text);

}  // namespace zeb
