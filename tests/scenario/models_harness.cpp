// The module-wide values that the model, variant and message sources use,
// for the suite that links those sources into the simulated game itself. In
// zeb.asi they belong to the settings and the system binding; here the suite
// sets them.
#include "core/settings.h"
#include "game/system.h"

namespace zeb {

GlobalSettings gSettings;
char SettingsPath[kPathCapacity];
SystemFunctions gSystem;

}  // namespace zeb
