// The repair rules asked against the game's own model and variant registries.
#include "tools/updater_record.h"

namespace zeb {

namespace {
const ModelQueries kGameModelQueries = {ResolveModel, GetModelClass, CountTuningVariants};
}  // namespace

const ModelQueries& GameModelQueries() { return kGameModelQueries; }

}  // namespace zeb
