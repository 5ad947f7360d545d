// The table of configured cars: one slot per car INI file of the parked-cars
// folder, filled by the scan at the start of a game session, kept up to date
// by a rescan every second, and given a live slot for a file the creator
// has just written.
#pragma once

#include <stdint.h>

#include "config/car_config.h"
#include "config/car_values.h"
#include "config/slot_runtime.h"

namespace zeb {

constexpr int32_t kSlotCapacity = 1000;

struct ConfigSlot {
  CarConfig config;
  SlotRuntime runtime;
  int32_t deletePending;  // 0/1: the file is gone; removed once no car of it is in the world
  int32_t lastFileError;  // last file-probe error reported (1..4, or 5 from the reload), 0 = none
  char fileName[kSlotNameCapacity];  // empty: the slot is free
};

// A file the creator wrote, waiting to become a live slot.
struct PendingLiveSlot {
  int32_t pending;
  int32_t model;
  int32_t interior;
  float x, y, z;
  float angle;
  int32_t trailerCount;
  int32_t trailerModel[kMaxTrailers];
  float trailerAngle[kMaxTrailers];
  uint8_t trailerAngleSet[kMaxTrailers];
  char fileName[kSlotNameCapacity];
};

struct SlotTable {
  int32_t slotCount;  // one past the highest slot in use
  ConfigSlot slots[kSlotCapacity];
  bool initialScanDone;
  bool slotLimitLogged;  // "SLOT_LIMIT_REACHED" written since the last initial scan
  PendingLiveSlot pendingLiveSlot;
};

extern SlotTable gSlotTable;
// The initial scan of this game session has finished (the table's flag).
extern bool& initialScanDone;

inline bool SlotInUse(const ConfigSlot& slot) { return slot.fileName[0] != '\0'; }

// First free slot below slotCount, else a new one at the end; -1 (with the
// limit report) when the table is full.
int32_t AllocateSlot();
// Whether a slot can be had: a hole below slotCount, or room to grow.
bool HasFreeSlot();
// Whether a created file can become a live slot now (the limit report when not
// for a full table).
bool CanInstallLiveSlot();
// The slot in use whose file name equals name (A-Z folded), or -1.
int32_t FindSlotByFileName(const char* name);
int32_t CountUsedSlots();
// Drops the slot's registered references, zeroes it and trims the count.
void ClearSlot(ConfigSlot* slot);
// Zeroes a slot's record (its references are dropped already) and tells the
// slot-cleared handler.
void ResetSlotRecord(ConfigSlot* slot);
// Told whenever slot records are cleared: the slot's index, or -1 for every
// slot. For a world feature that keeps state of its own by slot index (the
// easter egg); null, the start, tells nobody.
using SlotClearedHandler = void (*)(int32_t index);
void SetSlotClearedHandler(SlotClearedHandler handler);
void TrimSlotCount();
// 1: the slot's file exists; 0: it is gone; -1: cannot tell. *error gets the
// probe error (0 when found).
int32_t ProbeConfigFile(const ConfigSlot* slot, int32_t* error);
// A slot's file was found in doubt outside the rescan (a read error): the
// next rescan looks at the slots even when the folder did not change.
void NoteSlotFileInDoubt();
// The same search for a full path.
int32_t ProbeCarFilePath(const char* path, int32_t* error);
// For a slot whose file disappeared while its car was in the world, called
// when the car has left it: 1 when the file is gone (the slot is removed with
// a line of `code`, default "CONFIG_REMOVED", when it has no car), else 0.
int32_t FinalizePendingDelete(ConfigSlot* slot, const char* code);
// Writes "SLOT_LIMIT_REACHED" once per initial scan.
void ReportSlotLimit();

void RunInitialScan();
void RunRescan();
// Turns a file the creator just wrote into a live slot.
void InstallPendingLiveSlot();

// Empties the table for a new game session: every slot, the count, the
// initial-scan flag, the pending live slot and the scan's file memory. The
// caller has dropped the slots' references first.
void EmptySlotTable();

// Gives back the slot's registered trailer and car references (those still
// valid are unregistered) and clears the pointers; the vehicles stay with the
// game.
void DropSlotReferences(ConfigSlot* slot);
// Drops the car and trailer references of every slot; the vehicles stay with the game.
void DropAllSlotReferences();
// Requests a model (an upgrade: with its linked partner) with the keep flag
// and notes it in the slot; HandBackKeptModels makes each deletable again.
void RequestKeptModel(ConfigSlot* slot, int32_t modelId);
void RequestKeptUpgrade(ConfigSlot* slot, int32_t upgradeId);
void HandBackKeptModels(ConfigSlot* slot);

}  // namespace zeb
