// The text work behind model lookups and messages. Pure code: no system
// calls, no game memory.
#pragma once

#include <stdint.h>

#include "config/models.h"

namespace zeb {

constexpr uint32_t kModelWordCapacity = 128;
// Longest model message, in characters.
constexpr uint32_t kModelMessageLimit = 95;

// Copies the first word of an INI value (leading tabs and spaces skipped; it
// ends at a tab, a space or the end) into word[kModelWordCapacity]. Fails on
// an empty word or one of 128 characters or more.
bool ExtractModelWord(const char* raw, char* word);

// A whole word that is an optional '+' or '-' and one or more decimal digits
// whose value fits in 32 signed bits (2147483648 only after '-').
bool ParseModelNumber(const char* word, int32_t* value);

// Turns the first word of an INI value into a model id: a decimal id (no
// range check), or else what lookup answers for the word as a model name (a
// negative id counts as not found). byName is 0 at entry and 1 only when the
// id came from a name. On failure *modelId is left unchanged.
bool ResolveModelWord(const char* raw, bool (*lookup)(void* context, const char* word, int32_t* id), void* context,
                      int32_t* modelId, uint8_t* byName);

// The "model not supported" text for a localization: prefix, the id in
// decimal and the suffix of the train message for class 10, else of the
// general one. Fails (buffer emptied) when it would exceed kModelMessageLimit
// characters or the buffer.
bool ComposeModelNotSupported(char* buffer, uint32_t capacity, int32_t localization, int32_t modelId,
                              ModelClass modelClass);

}  // namespace zeb
