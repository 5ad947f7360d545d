// Model ids and names, and the class that decides what may be done with a model.
// Everything is answered by the game's own model table at the moment of the call.
#pragma once

#include <stdint.h>

namespace zeb {

// 0 not usable, 1..8 placeable vehicle categories (1 = road vehicle that may
// carry tuning parts, paintjobs and a bomb), 9 trailer, 10 train (never placed).
typedef int32_t ModelClass;
constexpr ModelClass kClassUnusable = 0;
constexpr ModelClass kClassTunable = 1;
constexpr ModelClass kClassTrailer = 9;
constexpr ModelClass kClassTrain = 10;

// Whether the game's model table is set up (count above 0, table present).
bool ModelTableUsable();
ModelClass GetModelClass(int32_t modelId);

// Turns the first word of an INI value into a model id: a decimal id (no range
// check), or else a name the game knows. byName is 0 at entry and 1 only when
// the id came from a name. On failure *modelId is left unchanged.
bool ResolveModel(const char* raw, int32_t* modelId, uint8_t* byName);

// Tells the player that a configured model cannot be used (localization read
// again from "zeb.ini" first).
void ShowModelNotSupported(int32_t modelId, ModelClass modelClass);

}  // namespace zeb
