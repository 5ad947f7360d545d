// Model ids and names, and the class that decides what may be done with a model.
#pragma once

#include <stdint.h>

namespace zeb {

// 0 not usable, 1..8 placeable vehicle categories, 9 trailer, 10 train.
typedef int32_t ModelClass;

// Whether the game's model table is set up (count above 0, table present).
bool ModelTableUsable();
ModelClass GetModelClass(int32_t modelId);

}  // namespace zeb
