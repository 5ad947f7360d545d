// The ways a slot's car leaves the slot, shared by the world tick and the
// distance pass.
#pragma once

#include "config/slots.h"
#include "game/vehicles.h"
#include "world/world_common.h"
#include "world/world_tick.h"

namespace zeb {

// The created-by value of a vehicle handed to the game: ordinary traffic,
// which the game manages and removes as its own.
constexpr int32_t kReleasedCreatedBy = game::created_by::kRandom;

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
// The slot's car (when the game still has it) and its created trailers become
// the game's own vehicles where they stand, and the slot forgets them.
void ReleaseSlotVehiclesToGame(ConfigSlot* slot);

}  // namespace zeb
