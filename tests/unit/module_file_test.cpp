// The built zeb.asi is the freestanding module a plug-in loader expects.
#include "module_file_check.h"

namespace {

TEST(ModuleFile, IsAFreestandingDllNamedZebAsi) { module_file::ExpectFreestandingModule(ZEB_ASI_PATH); }

}  // namespace
