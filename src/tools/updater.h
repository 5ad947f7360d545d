// The INI updater tool.
#pragma once

namespace zeb {

void PollUpdaterTool();

}  // namespace zeb
