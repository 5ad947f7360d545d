#include "tools/renumber.h"

namespace zeb {

void PollRenumberTool() {}

}  // namespace zeb
