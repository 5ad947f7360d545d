// The vehicle fields a creator capture reads back, set directly by the
// scenarios (colours, the 15 upgrade slots, the bomb byte, the matrix), the
// paintjob the remap routine answers, the game's vehicle for scripts, and the
// write faults of a full disk.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <set>
#include <string>

#include "sim/addresses.h"
#include "sim/creator_internal.h"
#include "sim/scene_internal.h"

namespace sim {

namespace {

// Gives the scenarios direct control over vehicle fields and runs two mechanisms of the simulated
// game. For a script's vehicle, CreateTemporaryVehicle checks the pool, clears the space and then
// places the new vehicle, counting in gSupport. For write faults, RedirectFileExports points
// kernel32's exports at the wrappers before a module binds them, and FailWritesInto arms gFault,
// which the wrappers consult on each call. ResetCaptureSupport clears the counters and disarms the
// fault.
struct CaptureSupport {
  std::map<const void*, uint32_t> detachedMatrices;
  uint32_t temporaryVehicles = 0;
  uint32_t clearedForScripts = 0;
  bool sideSkirtPartnerListed = false;
};
CaptureSupport gSupport;

struct WriteFault {
  bool active = false;
  std::string pathPart;  // lower case
  // Bytes still accepted, shared by all matching files together and not counted per file.
  uint32_t remaining = 0;
  // WriteFile receives no path, so a write is recognised by its handle, noted here when a matching
  // file was opened.
  std::set<HANDLE> handles;
};
WriteFault gFault;

struct Redirect {
  const char* name;
  const void* wrapper;
  // The export table slot, null while nothing is redirected; original keeps the offset it held.
  DWORD* entry;
  DWORD original;
};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

HANDLE WINAPI FaultCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                               DWORD disposition, DWORD flags, HANDLE templateFile) {
  HANDLE file = CreateFileA(path, access, share, security, disposition, flags, templateFile);
  if (file != INVALID_HANDLE_VALUE && gFault.active && path &&
      Lower(path).find(gFault.pathPart) != std::string::npos) {
    gFault.handles.insert(file);
  }
  return file;
}

BOOL WINAPI FaultWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  if (!gFault.active || !gFault.handles.count(file)) return WriteFile(file, buffer, size, written, overlapped);
  // With 100 bytes remaining, a write of 60 passes whole and leaves 40. The next write of 60 puts
  // 40 bytes into the file, reports 40 in written and fails with ERROR_DISK_FULL; later writes of
  // one byte or more fail with nothing written.
  const DWORD taken = size < gFault.remaining ? size : gFault.remaining;
  DWORD done = 0;
  if (taken) WriteFile(file, buffer, taken, &done, overlapped);
  gFault.remaining -= done;
  if (written) *written = done;
  if (done == size) return TRUE;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

BOOL WINAPI FaultCloseHandle(HANDLE handle) {
  // Windows may give a closed handle's value to another file, which would then inherit the fault
  // if the value stayed in the set.
  gFault.handles.erase(handle);
  return CloseHandle(handle);
}

Redirect gRedirects[] = {
    {"CreateFileA", reinterpret_cast<const void*>(&FaultCreateFileA), nullptr, 0},
    {"WriteFile", reinterpret_cast<const void*>(&FaultWriteFile), nullptr, 0},
    {"CloseHandle", reinterpret_cast<const void*>(&FaultCloseHandle), nullptr, 0},
};


uint8_t* Bytes(Entity* entity) { return reinterpret_cast<uint8_t*>(entity); }

bool HasPeopleInside(const Entity* vehicle) {
  if (Get<uint32_t>(vehicle, layout::kDriver)) return true;
  for (uint32_t i = 0; i < 8; ++i) {
    if (Get<uint32_t>(vehicle, layout::kPassengers + 4 * i)) return true;
  }
  return false;
}

bool SitsInAVehicle(const Entity* ped) {
  const uint32_t address = AddressOf(ped);
  for (const SceneEntity& scene : SceneEntities()) {
    if (scene.kind != EntityKind::Vehicle) continue;
    if (Get<uint32_t>(scene.entity, layout::kDriver) == address) return true;
    for (uint32_t i = 0; i < 8; ++i) {
      if (Get<uint32_t>(scene.entity, layout::kPassengers + 4 * i) == address) return true;
    }
  }
  return false;
}

// A pedestrian seated in a vehicle is spared just as the occupied vehicle is, so the two tests
// never split a driver from his car.
bool MayBeCleared(const SceneEntity& scene) {
  Entity* entity = scene.entity;
  if (entity == Player() || entity == PlayerVehicle()) return false;
  const uint8_t createdBy = CreatedBy(entity);
  if (scene.kind == EntityKind::Ped) return createdBy == kCreatedRandom && !SitsInAVehicle(entity);
  return (createdBy == kCreatedRandom || createdBy == kCreatedParked) && !HasPeopleInside(entity);
}

// What the game does before it puts a script's vehicle down: every vehicle
// it may delete (made by traffic or parked, nobody in it, not the player's)
// and every pedestrian of the streets whose bounds meet the new vehicle's are
// deleted.
void ClearSpaceForScriptVehicle(int32_t model, float x, float y, float z) {
  const float reach = GeometryOf(model).radius;
  std::vector<Entity*> doomed;
  for (const SceneEntity& scene : SceneEntities()) {
    if (!MayBeCleared(scene)) continue;
    const Vec3 at = PositionOf(scene.entity);
    const float dx = at.x - x, dy = at.y - y, dz = at.z - z;
    const float radius = reach + GeometryOf(ModelOf(scene.entity)).radius;
    // Spheres meet when the distance is below the sum of the radii; comparing squares saves the
    // root. With radii 2.5 and 3, something 5 m away goes (25 < 30.25), while at exactly 5.5 m it
    // stays.
    if (dx * dx + dy * dy + dz * dz < radius * radius) doomed.push_back(scene.entity);
  }
  for (Entity* entity : doomed) {
    if (!IsLive(entity)) continue;  // gone with a vehicle deleted before it
    DeleteEntity(entity);
    ++gSupport.clearedForScripts;
  }
}

}  // namespace

// ---- Internal ----------------------------------------------------------------------------------
[[noreturn]] void CrashAsTheGame(const char* what) {
  fprintf(stderr, "\nsimulated game: %s\n", what);
  // The null write ends the process, so the message has to be out before it.
  fflush(stderr);
  *static_cast<volatile uint32_t*>(nullptr) = 0;  // the game's own null read/write
  __builtin_unreachable();
}

void* CreateTemporaryVehicle(int32_t model, float x, float y, float z) {
  // The check comes before the clearing, so vehicles that the clearing would delete do not count
  // as free entries.
  if (FreeVehicleEntries() == 0) {
    CrashAsTheGame("create car for script (0x431F80) with a full vehicle pool: the unchecked allocation is null");
  }
  ClearSpaceForScriptVehicle(model, x, y, z);
  void* vehicle = NewGameVehicle(model, kCreatedMission);
  if (!vehicle) return nullptr;  // noted as an anomaly by the vehicle routine
  SetEntityPosition(vehicle, x, y, z);
  SetInWorld(vehicle, true);
  ++gSupport.temporaryVehicles;
  return vehicle;
}

// The fault's path and byte count may stay as they are: they are ignored while active is false,
// and FailWritesInto sets both anew.
void ResetCaptureSupport() {
  gSupport.detachedMatrices.clear();
  gSupport.temporaryVehicles = 0;
  gSupport.clearedForScripts = 0;
  gSupport.sideSkirtPartnerListed = false;
  gFault.active = false;
  gFault.handles.clear();
}

void RedirectFileExports(HMODULE kernel32) {
  for (Redirect& redirect : gRedirects) {
    redirect.entry = kernel32 ? ExportEntry(kernel32, redirect.name) : nullptr;
    if (!redirect.entry) continue;
    // Call RestoreFileExports before redirecting again, or the wrapper's offset would be saved
    // here as the original.
    redirect.original = *redirect.entry;
    // An export entry is an offset from the module's base, and the 32-bit subtraction may wrap. A
    // wrapper at 0x00401000 with kernel32 at 0x7B000000 gives 0x85401000, and adding the base
    // wraps back to 0x00401000.
    WriteExportEntry(redirect.entry, AddressOf(redirect.wrapper) - AddressOf(kernel32));
  }
}

void RestoreFileExports(HMODULE) {
  for (Redirect& redirect : gRedirects) {
    if (redirect.entry) WriteExportEntry(redirect.entry, redirect.original);
    redirect.entry = nullptr;
  }
}

// ---- For the scenarios ---------------------------------------------------------------------------
void SetColours(Entity* vehicle, int8_t a, int8_t b, int8_t c, int8_t d) {
  const int8_t colours[4] = {a, b, c, d};
  memcpy(Bytes(vehicle) + layout::kColours, colours, 4);
}

void SetUpgradeSlots(Entity* vehicle, const std::vector<int16_t>& ids) {
  // Ids past the fifteenth are ignored. Two ids fill slots 0 and 1 and put -1 into slots 2 to 14.
  for (uint32_t i = 0; i < 15; ++i) Set<int16_t>(vehicle, layout::kUpgrades + 2 * i, i < ids.size() ? ids[i] : -1);
}


void SetBombByte(Entity* vehicle, uint8_t value) { Bytes(vehicle)[layout::kBomb] = value; }

void SetHeading(Entity* entity, float radians) { SetEntityHeading(entity, radians); }

void SetMatrixPosition(Entity* entity, const Vec3& position) {
  float* m = MatrixOf(entity);
  const float values[3] = {position.x, position.y, position.z};
  memcpy(reinterpret_cast<uint8_t*>(m) + layout::kPosition, values, sizeof values);
}

void DetachMatrix(Entity* entity) {
  // A second call before ReattachMatrix would save the zero written below and lose the real
  // matrix.
  gSupport.detachedMatrices[entity] = Get<uint32_t>(entity, layout::kMatrix);
  Set<uint32_t>(entity, layout::kMatrix, 0);
}

void ReattachMatrix(Entity* entity) {
  auto it = gSupport.detachedMatrices.find(entity);
  if (it == gSupport.detachedMatrices.end()) return;
  Set<uint32_t>(entity, layout::kMatrix, it->second);
  gSupport.detachedMatrices.erase(it);
}

uint32_t TemporaryVehiclesCreated() { return gSupport.temporaryVehicles; }
uint32_t ClearedForScriptVehicles() { return gSupport.clearedForScripts; }
void SetSideSkirtPartnerListed(bool listed) { gSupport.sideSkirtPartnerListed = listed; }
bool SideSkirtPartnerListed() { return gSupport.sideSkirtPartnerListed; }

void FailWritesInto(const std::string& pathPart, uint32_t acceptedBytes) {
  gFault.active = true;
  // Folded here because FaultCreateFileA searches for it in the lower-case path.
  gFault.pathPart = Lower(pathPart);
  gFault.remaining = acceptedBytes;
  gFault.handles.clear();
}

}  // namespace sim
