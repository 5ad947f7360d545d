// Detects a new game session (load or new game) and reloads the world.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

struct SessionWatch {
  bool sessionSeen;
  bool playerWasAbsent;
  Ped* lastPlayer;
  uint32_t lastClock;
};
extern SessionWatch gSession;

// Returns whether the frame goes on.
bool CheckSessionChange(Ped* player, uint32_t now);
// Whether CheckSessionChange will reload the world for this player and
// clock: a new session has begun and the slots still belong to the old one.
bool SessionChangeDue(const Ped* player, uint32_t now);
void WorldReload(const char* reason);
// Unregisters every entity kept in the feature tables (trailer guard, nitro,
// neon, oil hand-off); shared by the world reload and the detach.
void ReleaseFeatureTables();

}  // namespace zeb
