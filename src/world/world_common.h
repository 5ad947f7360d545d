// Small pieces that every part of the world update shares.
#pragma once

#include <stdint.h>

#include "config/slots.h"

namespace zeb {

// Writes an event line with the slot's file name, model and interior.
void LogSlotEvent(const ConfigSlot* slot, const char* code, int32_t value);
// The model is in memory: its record, its collision model and the collision data.
bool ModelReady(int32_t modelId);

}  // namespace zeb
