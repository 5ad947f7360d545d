#include "game/call_entries.h"

#include "game/frame_hook.h"
#include "game/image.h"

namespace zeb {
namespace {

FrameHandler frameHandler;
NitroCallHandler nitroHandler;
VehicleCleanupHandler cleanupHandler;

extern "C" void ZEB_CDECL ZebFrameEntry() {
  if (frameHandler) {
    frameHandler();
  } else {
    CallFrameTarget();
  }
}

void ZEB_THISCALL NitroEntry(Vehicle* vehicle, int32_t boost) {
  if (nitroHandler) {
    nitroHandler(vehicle, boost);
  } else {
    HostNitrousControl(vehicle, boost);
  }
}

void ZEB_CDECL CleanupEntry(Vehicle* vehicle) {
  if (cleanupHandler) {
    cleanupHandler(vehicle);
  } else {
    HostPossiblyRemoveVehicle(vehicle);
  }
}

template <typename Fn>
uint32_t AddressOf(Fn* function) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

}  // namespace

namespace game {

// Each entry is returned with its handler set, so that the address written
// into the game's code never reaches an entry without one.
uint32_t FrameEntry(FrameHandler handler) {
  frameHandler = handler;
  return AddressOf(&ZebFrameEntry);
}

uint32_t NitroCallEntry(NitroCallHandler handler) {
  nitroHandler = handler;
  return AddressOf(&NitroEntry);
}

uint32_t VehicleCleanupEntry(VehicleCleanupHandler handler) {
  cleanupHandler = handler;
  return AddressOf(&CleanupEntry);
}

}  // namespace game
}  // namespace zeb
