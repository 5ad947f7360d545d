// The ways a slot's car leaves the slot, shared by the world tick and the
// distance pass.
#pragma once

#include "config/slots.h"
#include "world/world_common.h"
#include "world/world_tick.h"

namespace zeb {

// Silent reload of the file, state Rearmed, read again (with report) before
// the next spawn.
void RearmSlot(ConfigSlot* slot);
// The removal check: true when the slot's file was deleted meanwhile and the
// slot is gone now (removed with the reason's line); false when it survives.
bool SlotRemovedAfter(ConfigSlot* slot, const char* reason);
// Takes the slot's trailers (tenth to first) and then its car out of the
// world and forgets them. A vehicle that somebody is in, or that is still
// linked by a tow bar to another vehicle, is handed to the game instead of
// deleted, so that no occupant and no tow partner is left with a vehicle
// that no longer exists. A trailer the player may have taken (towed by
// another vehicle than the one before it in the chain, towed behind such a
// trailer, or standing near him in his area) is handed to the game as it
// is: released and forgotten, its tow link left alone.
void DespawnSlotVehicles(ConfigSlot* slot, const TickContext& context);

}  // namespace zeb
