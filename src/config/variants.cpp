/*
 * Translates between 1-based variant numbers and component model ids, in both directions. For most
 * kinds a number is the position among the matching entries of the vehicle's own upgrade list;
 * wheels are numbered across shared wheel groups instead, whatever the vehicle. Counting and
 * reverse lookup run the same forward searches again, so all three agree on the numbering. The
 * wheel search keeps its duplicate marks in one shared array that each call rebuilds, so two such
 * searches must not overlap.
 */
#include "config/variants.h"

#include "config/models.h"
#include "game/models.h"

namespace zeb {

namespace {

constexpr uint8_t kKindMask = 0x7C;   // kind in bits 2..6 of the kind byte
constexpr uint8_t kFlagBit = 0x01;
constexpr uint8_t kOtherSideSkirt = 9 << 2;
constexpr int32_t kWheelGroups = 4;
constexpr int32_t kIdLimit = 0x8000;  // component ids are 16-bit

// The record of a component id when it is a valid simple (type 1) record.
ModelRecord* ComponentRecord(int32_t id) {
  // Zero and negative ids end here, so a lookup result of -1 can be passed in unchecked.
  if (id <= 0 || id >= kIdLimit) return nullptr;
  ModelRecord* record = HostModelRecord(id);
  if (!record || HostModelType(record) != game::model_record::kTypeSimple) return nullptr;
  return record;
}

// For example, 0x31 masks to 0x30 and shifts to kind 12, with the flag bit set apart from it.
uint8_t KindOf(uint8_t kindByte) { return static_cast<uint8_t>((kindByte & kKindMask) >> 2); }

// The part for the other side of a side skirt, or -1 when the game pairs none.
int32_t OtherSideSkirt(int32_t id) {
  int32_t count = HostLinkedUpgradeCount();
  if (count < 1 || count > game::kLinkedUpgradeCapacity) return -1;
  int32_t other = HostFindOtherUpgrade(id);
  ModelRecord* record = ComponentRecord(other);
  // The partner must itself be a simple record of kind 9, compared in place as 9 << 2 = 36,
  // without shifting the byte down.
  if (!record || (HostComponentKindByte(record) & kKindMask) != kOtherSideSkirt) return -1;
  return other;
}

bool Listed(const int16_t* components, uint32_t count, int32_t id) {
  for (uint32_t i = 0; i < count; ++i) {
    if (components[i] == id) return true;
  }
  return false;
}

// Wheel ids already counted by the running FindWheelVariant (one bit per id).
uint32_t seenWheels[kIdLimit / 32];

}  // namespace

int32_t FindTuningVariant(int32_t modelId, VariantKind kind, int32_t number, int32_t* pairedId) {
  if (pairedId) *pairedId = -1;
  if (number < 1 || number > kMaxVariantNumber) return -1;
  if (kind == kVariantWheels || kind == kVariantPaintjob) return -1;
  ModelRecord* vehicle = HostModelRecord(modelId);
  // The upgrade list exists only in vehicle records; a smaller record of any
  // other type must not be read there.
  if (!vehicle || HostModelType(vehicle) != game::model_record::kTypeVehicle) return -1;
  // Entries at or beyond the model count are skipped below, before any record is looked up for
  // them.
  const int32_t modelCount = HostModelCount();
  int32_t matches = 0;
  for (uint32_t i = 0; i < game::model_record::kVehicleUpgradeCount; ++i) {
    int32_t id = HostVehicleUpgradeEntry(vehicle, i);
    if (id <= 0 || id >= kIdLimit || id >= modelCount) continue;
    ModelRecord* component = ComponentRecord(id);
    if (!component) continue;
    uint8_t kindByte = HostComponentKindByte(component);
    uint8_t componentKind = KindOf(kindByte);
    int32_t other = -1;
    bool match;
    if (kind == kVariantFrontBumper) {
      match = componentKind == 12 && (kindByte & kFlagBit) != 0;
    } else if (kind == kVariantLights) {
      match = componentKind == 12 && (kindByte & kFlagBit) == 0;
    } else if (kind == kVariantSideSkirt) {
      // A skirt without a partner is no match and takes up no number; the partner found here is
      // kept for pairedId.
      match = componentKind == 8 && (other = OtherSideSkirt(id)) >= 0;
    } else {
      match = componentKind == kind;
    }
    // The count rises only on a match: for number 2 the first match makes it 1 and the walk goes
    // on, the second returns.
    if (!match || ++matches != number) continue;
    if (pairedId && kind == kVariantSideSkirt) *pairedId = other;
    return id;
  }
  return -1;
}

int32_t FindWheelVariant(int32_t number, int32_t* total) {
  // The total stays 0 when the wheel is found early; only a complete walk fills it in.
  if (total) *total = 0;
  const int32_t modelCount = HostModelCount();
  if (modelCount <= 0 || !HostModelArray()) return -1;
  for (uint32_t& word : seenWheels) word = 0;
  int32_t counted = 0;
  for (int32_t group = 0; group < kWheelGroups; ++group) {
    int32_t size = HostWheelUpgradeCount(group);
    if (size < 1 || size >= kIdLimit) continue;
    for (int32_t k = 0; k < size; ++k) {
      int32_t id = HostWheelUpgrade(group, k);
      if (id <= 0 || id >= kIdLimit || id >= modelCount || !ComponentRecord(id)) continue;
      // Id 1025 falls in word 32, bit 1.
      uint32_t& word = seenWheels[id / 32];
      const uint32_t bit = 1u << (id % 32);
      if (word & bit) continue;  // counted at its first occurrence
      word |= bit;
      if (++counted == number) return id;
    }
  }
  if (total) *total = counted;
  return -1;
}

int32_t CountTuningVariants(int32_t modelId, VariantKind kind) {
  if (GetModelClass(modelId) != kClassTunable) return 0;
  if (kind == kVariantPaintjob) {
    ModelRecord* record = HostModelRecord(modelId);
    if (!record) return 0;
    // As unsigned, a negative count becomes huge and fails the same limit test, giving 0.
    uint32_t count = static_cast<uint32_t>(HostRemapCount(record));
    return count < static_cast<uint32_t>(kIdLimit) ? static_cast<int32_t>(count) : 0;
  }
  if (kind == kVariantWheels) {
    int32_t total = 0;
    // Number 0 never equals the running count, which starts at 1, so the walk completes and yields
    // the total.
    FindWheelVariant(0, &total);
    return total;
  }
  // Numbers have no gaps, so the first one that finds nothing ends the count.
  int32_t n = 0;
  while (n < kMaxVariantNumber && FindTuningVariant(modelId, kind, n + 1, nullptr) >= 0) ++n;
  return n;
}

int32_t FindVariantNumber(int32_t modelId, VariantKind kind, const int16_t* components, uint32_t count) {
  if (!components || count == 0) return 0;
  for (int32_t n = 1; n <= kMaxVariantNumber; ++n) {
    int32_t other = -1;
    int32_t id = FindTuningVariant(modelId, kind, n, &other);
    if (id < 0 || !Listed(components, count, id)) continue;
    // A side skirt counts as fitted only when both sides are in the list; otherwise higher numbers
    // are still tried.
    if (kind != kVariantSideSkirt || Listed(components, count, other)) return n;
  }
  return 0;
}

int32_t FindWheelNumber(const int16_t* components, uint32_t count) {
  if (!components || count == 0) return 0;
  int32_t total = 0;
  FindWheelVariant(0, &total);
  for (int32_t n = 1; n <= total; ++n) {
    int32_t id = FindWheelVariant(n, nullptr);
    if (id >= 0 && Listed(components, count, id)) return n;
  }
  return 0;
}

}  // namespace zeb
