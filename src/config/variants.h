// Tuning variants: a car file names tuning parts by number ("the second
// spoiler the game registers for this model"). These lookups turn a number
// into a component model id and back, and count the valid numbers. They keep
// no data: every answer is computed from the game's model table at the call.
#pragma once

#include <stdint.h>

namespace zeb {

enum VariantKind : int32_t {
  kVariantHood = 0,
  kVariantSpoiler = 6,
  kVariantSideSkirt = 8,      // with its paired part for the other side (kind 9)
  kVariantFrontBumper = 12,   // kind 12 with the flag bit set
  kVariantRearBumper = 13,
  kVariantRoof = 14,
  kVariantExhaust = 19,
  kVariantGrill = 22,
  kVariantLights = 100,       // kind 12 with the flag bit clear
  kVariantWheels = 101,       // the game's wheel groups, the same for every model
  kVariantPaintjob = 102,     // the model's paintjob count
};

// Entries in a vehicle's list of fitting components, and so the highest number.
constexpr int32_t kMaxVariantNumber = 18;

// The component id of the n-th (1..18) component of `kind` (not 101 or 102)
// that the model lists, or -1. pairedId, when given, is -1 unless a side skirt
// was found; then it holds the part for the other side.
int32_t FindTuningVariant(int32_t modelId, VariantKind kind, int32_t number, int32_t* pairedId);

// The model id of the n-th distinct valid wheel, or -1; on -1 the number of
// distinct valid wheels is stored in *total when given (n = 0 only counts).
int32_t FindWheelVariant(int32_t number, int32_t* total);

// The highest valid number for a model and kind; 0 for a model of any class
// but 1.
int32_t CountTuningVariants(int32_t modelId, VariantKind kind);

// The reverse, for the components fitted to a vehicle: the number 1..18 of the
// first variant of `kind` found in the list (a side skirt counts only with
// both sides fitted), or 0.
int32_t FindVariantNumber(int32_t modelId, VariantKind kind, const int16_t* components, uint32_t count);
// The wheel number of the first wheel found in the list, or 0.
int32_t FindWheelNumber(const int16_t* components, uint32_t count);

}  // namespace zeb
