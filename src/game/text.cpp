#include "game/text.h"

#include "game/models.h"

namespace zeb {

namespace game {
namespace zone {
constexpr uint32_t kTextKey = 0x08;  // 8 characters, NUL-padded
}  // namespace zone
namespace model_record {
constexpr uint32_t kVehicleTextKey = 0x32;  // 8 characters, type 6 records only
}  // namespace model_record
// The entry/exit stack holds four entries (0x96A720..0x96A72F); read with a
// 1-based position, anything past the fourth is other data, not a pointer.
constexpr int32_t kAreaStackFirst = 1;
constexpr int32_t kAreaStackLast = 4;
static_assert(kAreaStackBase + 4 * kAreaStackLast == 0x96A72C, "the last entry of the four");
}  // namespace game

const char* HostZoneKeyField(const float position[3]) {
  const void* zone =
      game::Routine<const void* ZEB_CDECL(const float*, uint32_t)>(game::routine::kFindZone)(position, 1);
  return zone ? &game::Field<const char>(zone, game::zone::kTextKey) : nullptr;
}

int32_t HostInteriorNameIndex() { return *game::At<const volatile int32_t>(game::kAreaStackPosition); }

const char* HostInteriorKeyField(int32_t index) {
  if (index < game::kAreaStackFirst || index > game::kAreaStackLast) return nullptr;
  return *game::At<const char* const volatile>(game::kAreaStackBase + 4 * static_cast<uint32_t>(index));
}

const char* HostVehicleKeyField(int32_t modelId) {
  ModelRecord* record = HostModelRecord(modelId);
  if (!record || HostModelType(record) != game::model_record::kTypeVehicle) return nullptr;
  return &game::Field<const char>(record, game::model_record::kVehicleTextKey);
}

const char* HostGameText(const char* key) {
  return game::Routine<const char* ZEB_THISCALL(void*, const char*)>(game::routine::kGetText)(
      game::At<void>(game::kTextObject), key);
}

}  // namespace zeb
