/*
 * Connects the model logic to the game's model table: it classifies an id, resolves a configured
 * word and shows the message for a refused model. The answers come from the Host functions at each
 * call, and nothing is cached here.
 */
#include "config/models.h"

#include "config/model_text.h"
#include "core/messages.h"
#include "core/settings.h"
#include "game/models.h"

namespace zeb {

bool ModelTableUsable() { return HostModelCount() > 0 && HostModelArray() != nullptr; }

namespace {
struct ClassTest {
  bool (*test)(int32_t modelId);
  ModelClass modelClass;
};
// Asked in this order; the first that answers decides.
const ClassTest kClassTests[] = {
    {HostModelIsTrain, kClassTrain},   {HostModelIsCar, kClassTunable}, {HostModelIsBike, 2},
    {HostModelIsBmx, 3},               {HostModelIsBoat, 4},            {HostModelIsHeli, 5},
    {HostModelIsPlane, 6},             {HostModelIsMonsterTruck, 7},    {HostModelIsQuadBike, 8},
    {HostModelIsTrailer, kClassTrailer},
};
}  // namespace

ModelClass GetModelClass(int32_t modelId) {
  ModelRecord* record = HostModelRecord(modelId);
  // The null test must come first, since the type is read from the record.
  if (!record || HostModelType(record) != game::model_record::kTypeVehicle) return kClassUnusable;
  for (const ClassTest& entry : kClassTests) {
    if (entry.test(modelId)) return entry.modelClass;
  }
  // A vehicle that none of the tests claims is unusable too.
  return kClassUnusable;
}

namespace {
// Adapts the game's name lookup to the callback type, which carries a context that is not needed
// here.
bool LookUpModelName(void*, const char* word, int32_t* id) { return HostModelByName(word, id); }
}  // namespace

bool ResolveModel(const char* raw, int32_t* modelId, uint8_t* byName) {
  return ResolveModelWord(raw, LookUpModelName, nullptr, modelId, byName);
}

void ShowModelNotSupported(int32_t modelId, ModelClass modelClass) {
  RefreshLocalization();
  char text[kModelMessageLimit + 1];
  // If the text cannot be composed, nothing is shown.
  if (ComposeModelNotSupported(text, sizeof text, gSettings.localization, modelId, modelClass)) ShowMessage(text);
}

}  // namespace zeb
