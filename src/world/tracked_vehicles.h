// A fixed table of vehicles that an effect follows beyond the spawn: neon,
// manual nitro, the trailer guard and the oil hand-off each keep one. Every
// entry holds one vehicle registered with the game, which clears the pointer
// when it deletes the vehicle, and the effect's own payload. Entries are
// never compacted: `used` is one past the highest entry ever taken, and every
// entry from `used` on is zero.
#pragma once

#include <stdint.h>

#include "base/text.h"
#include "config/slots.h"
#include "core/log.h"
#include "game/access.h"
#include "game/references.h"

namespace zeb {

template <typename Payload, int32_t Capacity>
struct TrackedVehicles {
  static constexpr int32_t kCapacity = Capacity;

  struct Entry {
    Vehicle* vehicle;  // registered while non-null
    Payload payload;
  };

  Entry entries[Capacity];
  int32_t used;

  // The index of the entry holding the vehicle, -1 when none does.
  int32_t Find(const Vehicle* vehicle) const {
    for (int32_t i = 0; i < used; ++i) {
      if (entries[i].vehicle == vehicle) return i;
    }
    return -1;
  }

  // The first entry among those taken that `reusable` accepts, else a new
  // one at the end; -1 when the table is full. The entry is handed back as
  // it is: a caller that reuses one releases it first.
  template <typename Reusable>
  int32_t FirstFree(Reusable reusable) const {
    for (int32_t i = 0; i < used; ++i) {
      if (reusable(entries[i])) return i;
    }
    return used < Capacity ? used : -1;
  }
  // The first entry whose vehicle is null.
  int32_t FirstFree() const {
    return FirstFree([](const Entry& entry) { return entry.vehicle == nullptr; });
  }

  // Stores and registers the vehicle in entry `index` (from FirstFree) with
  // a zero payload; the entry counts as taken from then on.
  Entry& Hold(int32_t index, Vehicle* vehicle) {
    if (index >= used) used = index + 1;
    Entry& entry = entries[index];
    FillBytes(&entry, 0, sizeof entry);
    entry.vehicle = vehicle;
    HostRegisterReference(vehicle, &entry.vehicle);
    return entry;
  }

  // A car of the slot to follow: held in the first free entry (index back),
  // unless an entry holds it already (-1) or the table is full (-1 and the
  // `fullCode` line with the slot's file, model and interior and the
  // capacity).
  int32_t Track(Vehicle* vehicle, const ConfigSlot* slot, const char* fullCode) {
    if (Find(vehicle) >= 0) return -1;
    const int32_t index = FirstFree();
    if (index < 0) {
      LogEvent(fullCode, slot->fileName, slot->config.model, slot->config.interior, Capacity);
      return -1;
    }
    Hold(index, vehicle);
    return index;
  }

  // Unregisters the entry's vehicle while the game still has it and zeroes
  // the entry (the payload's own references are the caller's).
  void Release(Entry& entry) {
    if (entry.vehicle && HostIsEntityValid(entry.vehicle)) HostUnregisterReference(entry.vehicle, &entry.vehicle);
    FillBytes(&entry, 0, sizeof entry);
  }
  void ReleaseAll() {
    for (int32_t i = 0; i < used; ++i) Release(entries[i]);
    used = 0;
  }
};

}  // namespace zeb
