#include "world/tuning.h"

#include "base/text.h"

namespace zeb {

void ResolveTuning(const ConfigSlot*, ResolvedTuning* record) {
  if (record) FillBytes(record, 0, sizeof *record);
}

void PreloadTuning(ConfigSlot*) {}

int32_t TuningStreamReady(ConfigSlot* slot, ResolvedTuning* record) {
  ResolveTuning(slot, record);
  return 1;
}

void ApplyTuning(ConfigSlot*, Vehicle*, const ResolvedTuning*) {}

}  // namespace zeb
