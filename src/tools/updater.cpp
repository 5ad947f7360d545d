#include "tools/updater.h"

namespace zeb {

void PollUpdaterTool() {}

}  // namespace zeb
