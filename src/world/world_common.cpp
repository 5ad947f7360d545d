/*
 * Tags log events with a slot's identity and tests whether a model's collision is present.
 */
#include "world/world_common.h"

#include "core/log.h"
#include "game/collision.h"
#include "game/models.h"

namespace zeb {

void LogSlotEvent(const ConfigSlot* slot, const char* code, int32_t value) {
  LogEvent(code, slot->fileName, slot->config.model, slot->config.interior, value);
}

bool ModelReady(int32_t modelId) {
  ModelRecord* record = HostModelRecord(modelId);
  if (!record) return false;
  void* collision = HostCollisionModel(record);
  // The data is looked up only through a collision model that exists.
  return collision && HostCollisionData(collision);
}

}  // namespace zeb
