/*
 * Turns a parked car's configured part numbers into a fixed array of upgrade ids, gets their
 * models into memory and puts them on the created vehicle. ResolveTuning builds the array from the
 * slot's config; PreloadTuning and TuningStreamReady each run it afresh, so no result is kept here
 * between calls. TuningStreamReady leaves its record with the caller, and ApplyTuning works from
 * that record. ApplyTuning does not test whether component models are loaded, so it belongs after
 * TuningStreamReady has returned 1 for the same slot.
 */
#include "world/tuning.h"

#include "base/text.h"
#include "config/models.h"
#include "config/slots.h"
#include "config/variants.h"
#include "core/log.h"
#include "game/models.h"
#include "game/streaming.h"
#include "game/vehicles.h"
#include "world/world_common.h"

namespace zeb {

namespace {

// Entries of the record.
enum Entry : int32_t {
  // Order matters: ApplyTuning counts kFront to kWheels as component ids and treats grill, lights
  // and wheels as one run starting at kGrill.
  kFront = 0,
  kSide = 1,
  kSidePartner = 2,
  kRear = 3,
  kSpoiler = 4,
  kExhaust = 5,
  kHood = 6,
  kRoof = 7,
  kGrill = 8,
  kLights = 9,
  kWheels = 10,
  kPaintjob = 11,
  kNitro = 12,
  kHydraulics = 13,
  kStereo = 14,
};

constexpr int32_t kIdLimit = 0x8000;    // component ids are 16-bit
constexpr int32_t kMaxPaintjob = 4;
constexpr int32_t kRemapCountLimit = 0x8000;
constexpr uint8_t kKindMask = 0x7C;     // component kind in bits 2..6
constexpr uint8_t kNitroKind = 15, kHydraulicsKind = 16, kStereoKind = 17;
// Nitro 1 (x2), 2 (x5), 3 (x10) and 4 (x10 in manual mode).
constexpr int32_t kNitroUpgrades[4] = {1009, 1008, 1010, 1010};

// The component kind of an id that has a type 1 record below the model count, or -1.
int32_t ComponentKind(int32_t id) {
  if (id <= 0 || id >= kIdLimit || id >= HostModelCount()) return -1;
  ModelRecord* record = HostModelRecord(id);
  if (!record || HostModelType(record) != game::model_record::kTypeSimple) return -1;
  // The shift brings the masked bits down to a plain number: a byte of 0x3C gives 15, kNitroKind,
  // and the other three bits play no part.
  return (HostComponentKindByte(record) & kKindMask) >> 2;
}

// The lowest id whose record is a component of the kind, 0 when none.
int32_t LowestComponentOfKind(int32_t kind) {
  int32_t count = HostModelCount();
  if (!HostModelArray() || count < 2) return 0;
  int32_t end = count < kIdLimit ? count : kIdLimit;
  for (int32_t id = 1; id < end; ++id) {
    if (ComponentKind(id) == kind) return id;
  }
  return 0;
}

// The vehicle record of the slot's model, for its paint jobs; null when missing.
ModelRecord* VehicleRecord(int32_t modelId) {
  ModelRecord* record = HostModelRecord(modelId);
  if (!record || HostModelType(record) != game::model_record::kTypeVehicle) return nullptr;
  return record;
}

// The texture dictionary of paint job p when the model has it, else -1.
int32_t UsableRemapTxd(int32_t modelId, int32_t paintjob) {
  if (paintjob < 1 || paintjob > kMaxPaintjob) return -1;
  ModelRecord* record = VehicleRecord(modelId);
  // A model with 2 paint jobs yields -1 for paint job 3.
  if (!record || HostRemapCount(record) < paintjob) return -1;
  uint32_t txd = HostRemapTxd(record, paintjob);
  return txd < game::model_record::kRemapTxdLimit ? static_cast<int32_t>(txd) : -1;
}

// The entries that are requested and waited for: the partner is left to the
// game, which requests it with its side skirt.
bool Requested(const ResolvedTuning& record, int32_t index) {
  int32_t id = record.entry[index];
  switch (index) {
    case kSidePartner:
    case kPaintjob:
      return false;
    case kGrill:
    case kLights:
    case kWheels:
      // A failed lookup can leave a negative number in these three, so a test for nonzero is not
      // enough.
      return id > 0;
    default:
      return id != 0;
  }
}

// Asks the game whether the part is on the car; the range test makes empty (0) and negative
// entries count as absent without a call.
bool Installed(const Vehicle* vehicle, int32_t id) {
  return vehicle && id >= 1 && id < kIdLimit && HostVehicleHasUpgrade(vehicle, id);
}

// The event records that the add call was made, not that the part is now on the car.
void Install(ConfigSlot* slot, Vehicle* vehicle, int32_t id, const char* code) {
  HostAddUpgrade(vehicle, id);
  LogSlotEvent(slot, code, id);
}

void InstallChecked(ConfigSlot* slot, Vehicle* vehicle, int32_t id, const char* resolved, const char* installed,
                    const char* notInstalled) {
  LogSlotEvent(slot, resolved, id);
  HostAddUpgrade(vehicle, id);
  LogSlotEvent(slot, Installed(vehicle, id) ? installed : notInstalled, id);
}

}  // namespace

void ResolveTuning(const ConfigSlot* slot, ResolvedTuning* record) {
  if (!record) return;
  // Clearing first means a null slot or a model outside the tunable class yields a record with no
  // parts.
  FillBytes(record, 0, sizeof *record);
  if (!slot) return;
  const CarConfig& config = slot->config;
  if (GetModelClass(config.model) != kClassTunable) return;
  int32_t* entry = record->entry;

  struct Part {
    int32_t index;
    int32_t value;
    VariantKind kind;
    const char* unavailable;
  };
  const Part parts[] = {
      {kFront, config.frontBumper, kVariantFrontBumper, "TUNING_FRONT_UNAVAILABLE"},
      {kSide, config.sideSkirt, kVariantSideSkirt, "TUNING_SIDE_UNAVAILABLE"},
      {kRear, config.rearBumper, kVariantRearBumper, "TUNING_REAR_UNAVAILABLE"},
      {kSpoiler, config.spoiler, kVariantSpoiler, "TUNING_SPOILER_UNAVAILABLE"},
      {kExhaust, config.exhaust, kVariantExhaust, "TUNING_EXHAUST_UNAVAILABLE"},
      {kHood, config.hood, kVariantHood, "TUNING_HOOD_UNAVAILABLE"},
      {kRoof, config.roof, kVariantRoof, "TUNING_ROOF_UNAVAILABLE"},
  };
  for (const Part& part : parts) {
    if (part.value == 0) continue;
    int32_t partner = -1;
    int32_t id = FindTuningVariant(config.model, part.kind, part.value, &partner);
    // A side skirt without a partner is dropped whole: both its entries stay 0, and the loop goes
    // on with the next part.
    if (id < 0 || (part.index == kSide && partner < 0)) {
      LogSlotEvent(slot, part.unavailable, part.value);
      continue;
    }
    entry[part.index] = id;
    if (part.index == kSide) entry[kSidePartner] = partner;
  }
  // These lookups are stored unchecked, negative results included, so readers of the three entries
  // must test for > 0.
  if (config.grill != 0) entry[kGrill] = FindTuningVariant(config.model, kVariantGrill, config.grill, nullptr);
  if (config.lights != 0) entry[kLights] = FindTuningVariant(config.model, kVariantLights, config.lights, nullptr);
  if (config.wheelType != 0) entry[kWheels] = FindWheelVariant(config.wheelType, nullptr);
  // This entry is the configured number itself, not a model id; UsableRemapTxd checks its range at
  // each use.
  entry[kPaintjob] = config.paintjob;

  if (config.nitro >= 1 && config.nitro <= 4) {
    // Setting 1 picks index 0, id 1009; settings 3 and 4 both give 1010, so the record does not
    // tell them apart.
    int32_t id = kNitroUpgrades[config.nitro - 1];
    // The id is taken only if the model table really has a nitro component there; otherwise the
    // car goes without.
    if (ComponentKind(id) == kNitroKind) {
      entry[kNitro] = id;
    } else {
      LogSlotEvent(slot, "NITRO_MODEL_UNREGISTERED", id);
    }
  }
  // A result of 0 reads as nothing fitted, so a missing component is skipped later without an
  // event.
  if (config.hydraulics == 1) entry[kHydraulics] = LowestComponentOfKind(kHydraulicsKind);
  if (config.stereo == 1) entry[kStereo] = LowestComponentOfKind(kStereoKind);
}

void PreloadTuning(ConfigSlot* slot) {
  if (!slot) return;
  ResolvedTuning record;
  ResolveTuning(slot, &record);
  for (int32_t i = 0; i < kResolvedTuningEntries; ++i) {
    if (Requested(record, i)) RequestKeptUpgrade(slot, record.entry[i]);
  }
  // A paint job is a texture dictionary, not a component, so it is requested by its own streaming
  // id.
  int32_t txd = UsableRemapTxd(slot->config.model, record.entry[kPaintjob]);
  if (txd >= 0) RequestKeptModel(slot, HostTxdStreamingId(txd));
}

// A poll: each call resolves and requests anew, then checks memory without waiting, and 0 tells
// the caller to try again later. Given both pointers, the record is filled even when the answer is
// 0.
int32_t TuningStreamReady(ConfigSlot* slot, ResolvedTuning* record) {
  if (!slot || !record) return 0;
  ResolveTuning(slot, record);
  const CarConfig& config = slot->config;
  if (config.nitro > 0 && GetModelClass(config.model) != kClassTunable) {
    LogSlotEvent(slot, "NITRO_NON_AUTO_STAGE2_PENDING", config.nitro);
  }
  int32_t requests = 0;
  for (int32_t i = 0; i < kResolvedTuningEntries; ++i) {
    if (!Requested(*record, i)) continue;
    RequestKeptUpgrade(slot, record->entry[i]);
    // The count goes into the wait and ready events; a front bumper, a side skirt and a usable
    // paint job make 3, as the partner is not counted.
    ++requests;
  }
  const int32_t paintjob = record->entry[kPaintjob];
  const int32_t txd = UsableRemapTxd(config.model, paintjob);
  // An unusable paint job is reported but does not hold up the spawn; ApplyTuning leaves it off.
  if (paintjob > 0 && txd < 0) LogSlotEvent(slot, "TUNING_REMAP_TXD_UNSUPPORTED", paintjob);
  if (txd >= 0) {
    ++requests;
    RequestKeptModel(slot, HostTxdStreamingId(txd));
    LogSlotEvent(slot, "TUNING_REMAP_TXD_REQUEST", txd);
  }
  // Nothing to wait for, as with an untuned car or a model outside the tunable class.
  if (requests == 0) return 1;
  // No load here: the models were requested when the player came within
  // 180 m and stream in over the next frames; until they are in memory the
  // spawn waits and asks again.
  if (txd >= 0) {
    if (!HostStreamingEntryLoaded(HostTxdStreamingId(txd))) {
      LogSlotEvent(slot, "TUNING_REMAP_STREAM_WAIT", txd);
      return 0;
    }
    LogSlotEvent(slot, "TUNING_REMAP_STREAM_READY", txd);
  }
  // Checked in a second pass so that one missing model does not delay the requests for the others.
  for (int32_t i = 0; i < kResolvedTuningEntries; ++i) {
    if (Requested(*record, i) && !HostIsUpgradeModelLoaded(record->entry[i])) {
      LogSlotEvent(slot, "TUNING_STREAM_WAIT", requests);
      return 0;
    }
  }
  LogSlotEvent(slot, "TUNING_STREAM_READY", requests);
  return 1;
}

void ApplyTuning(ConfigSlot* slot, Vehicle* vehicle, const ResolvedTuning* record) {
  if (!slot || !vehicle || !record) return;
  const int32_t* entry = record->entry;

  if (entry[kFront] != 0) Install(slot, vehicle, entry[kFront], "TUNING_APPLY_FRONT");
  if (entry[kSide] != 0) {
    Install(slot, vehicle, entry[kSide], "TUNING_APPLY_SIDE");
    const int32_t partner = entry[kSidePartner];
    // The game may have fitted the partner together with the skirt, so it is added only when
    // absent.
    if (!Installed(vehicle, partner)) Install(slot, vehicle, partner, "TUNING_APPLY_SIDE_NATIVE_PARTNER");
    bool pair = Installed(vehicle, entry[kSide]) && Installed(vehicle, partner);
    LogSlotEvent(slot, pair ? "TUNING_SIDE_PAIR_OK" : "TUNING_SIDE_PAIR_MISSING", partner);
  }
  const struct {
    int32_t index;
    const char* code;
  } rest[] = {
      {kRear, "TUNING_APPLY_REAR"},       {kSpoiler, "TUNING_APPLY_SPOILER"}, {kExhaust, "TUNING_APPLY_EXHAUST"},
      {kHood, "TUNING_APPLY_HOOD"},       {kRoof, "TUNING_APPLY_ROOF"},       {kGrill, "TUNING_APPLY_GRILL"},
      {kLights, "TUNING_APPLY_LIGHTS"},   {kWheels, "TUNING_APPLY_WHEELS"},
  };
  for (const auto& part : rest) {
    int32_t id = entry[part.index];
    if (part.index >= kGrill ? id > 0 : id != 0) Install(slot, vehicle, id, part.code);
  }
  if (entry[kNitro] > 0) {
    HostAddUpgrade(vehicle, entry[kNitro]);
    bool installed = Installed(vehicle, entry[kNitro]);
    LogSlotEvent(slot, installed ? "NITRO_NATIVE_INSTALLED" : "NITRO_NATIVE_NOT_INSTALLED", entry[kNitro]);
    LogSlotEvent(slot, "NITRO_BOOST_COUNT", HostVehicleNitroCharges(vehicle));
  }
  if (entry[kHydraulics] > 0) {
    InstallChecked(slot, vehicle, entry[kHydraulics], "HYDRAULICS_RESOLVED_FROM_MEMORY", "HYDRAULICS_NATIVE_INSTALLED",
                   "HYDRAULICS_NATIVE_NOT_INSTALLED");
  }
  if (entry[kStereo] > 0) {
    InstallChecked(slot, vehicle, entry[kStereo], "STEREO_RESOLVED_FROM_MEMORY", "STEREO_NATIVE_INSTALLED",
                   "STEREO_NATIVE_NOT_INSTALLED");
  }
  const int32_t paintjob = entry[kPaintjob];
  if (paintjob > 0) {
    ModelRecord* model = VehicleRecord(slot->config.model);
    int32_t remaps = model ? HostRemapCount(model) : 0;
    // A count this large is taken as 0, which makes the test below fail and leaves the paint job
    // off.
    if (remaps >= kRemapCountLimit) remaps = 0;
    // A paint job whose texture dictionary cannot be streamed is never set:
    // the game would draw the car with textures it never loaded.
    const int32_t txd = UsableRemapTxd(slot->config.model, paintjob);
    if (model && paintjob <= remaps && txd >= 0) {
      // The index passed to the game starts at 0: paint job 1 is set as 0.
      HostSetRemap(vehicle, paintjob - 1);
      LogSlotEvent(slot, "TUNING_APPLY_PAINTJOB", paintjob);
      // The game answers the paint job only after the car's first render;
      // what the car will show is the dictionary the set call queued.
      bool kept = HostVehicleQueuedRemapTxd(vehicle) == txd;
      LogSlotEvent(slot, kept ? "TUNING_REMAP_INDEX_PASS" : "TUNING_REMAP_INDEX_MISMATCH", paintjob);
    }
  }

  // Pre-world verification of the body parts.
  bool anyPart = false;
  // Example: front bumper, side skirt with its partner, and wheels give 1 + 2 + 1 = 4. Paint job,
  // nitro, hydraulics and stereo are outside this check.
  int32_t expected = 0;
  const int32_t single[] = {kFront, kRear, kSpoiler, kExhaust, kHood, kRoof};
  for (int32_t index : single) {
    if (entry[index] != 0) {
      anyPart = true;
      ++expected;
    }
  }
  if (entry[kSide] != 0) {
    anyPart = true;
    expected += 2;
  }
  for (int32_t index = kGrill; index <= kWheels; ++index) {
    if (entry[index] > 0) {
      anyPart = true;
      ++expected;
    }
  }
  if (!anyPart) return;
  int32_t found = 0;
  // The range includes kSidePartner, which matches the 2 added for the skirt; empty entries add
  // nothing because Installed rejects 0.
  for (int32_t index = kFront; index <= kWheels; ++index) found += Installed(vehicle, entry[index]) ? 1 : 0;
  LogSlotEvent(slot, found == expected ? "TUNING_PREWORLD_PASS" : "TUNING_PREWORLD_INCOMPLETE", found);
}

}  // namespace zeb
