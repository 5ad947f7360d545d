// Lookups in the game's data files beside the game executable: the English
// text of a game text key ("text\american.gxt") and the model name of an id
// ("data\vehicles.ide"). Each lookup opens, reads and closes its file; every
// failure is silent (the callers fall back to plainer comments and names).
#pragma once

#include <stdint.h>

namespace zeb {

// The English text of a key (at most 8 characters) into out[size].
bool LookupEnglishText(const char* key, char* out, uint32_t size);
// The name of a model id from the vehicle definition file into out[size].
bool LookupIdeModelName(int32_t modelId, char* out, uint32_t size);

}  // namespace zeb
