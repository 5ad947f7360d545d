// The module's version, as the debug log's session header reports it
// ("[ZEB] BUILD version=..."). scripts/release.sh reads it from this line to
// name the release archive, so it stays a plain string macro on one line.
#pragma once

#define ZEB_VERSION "1.2"
