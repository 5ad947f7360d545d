// The INI renumber tool.
#pragma once

namespace zeb {

void PollRenumberTool();

}  // namespace zeb
