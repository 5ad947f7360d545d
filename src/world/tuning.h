// Tuning parts of parked cars: the configured part numbers turned into the
// game's upgrade models, streamed in before the car is created and installed
// on it once its place has been found free.
#pragma once

#include <stdint.h>

#include "game/access.h"

namespace zeb {

struct ConfigSlot;

// Upgrade model ids of one car, all 0 when nothing is configured: front
// bumper, side skirt, its partner, rear bumper, spoiler, exhaust, hood, roof,
// grill, lights, wheels, paint job, nitro, hydraulics, stereo.
constexpr int32_t kResolvedTuningEntries = 15;
struct ResolvedTuning {
  int32_t entry[kResolvedTuningEntries];
};

void ResolveTuning(const ConfigSlot* slot, ResolvedTuning* record);
// Requests the slot's tuning models ahead of the spawn (player within 180 m).
void PreloadTuning(ConfigSlot* slot);
// Requests and loads the tuning models; 1 when all are in memory, else 0.
int32_t TuningStreamReady(ConfigSlot* slot, ResolvedTuning* record);
// Installs the parts on the created car.
void ApplyTuning(ConfigSlot* slot, Vehicle* vehicle, const ResolvedTuning* record);

}  // namespace zeb
