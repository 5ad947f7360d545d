#include "config/models.h"

#include "host/game.h"

namespace zeb {

bool ModelTableUsable() {
  return *game::At<const int32_t>(game::kModelCountOperand) > 0 &&
         *game::At<const uint32_t>(game::kModelTableOperand) != 0;
}

ModelClass GetModelClass(int32_t) { return 0; }

}  // namespace zeb
