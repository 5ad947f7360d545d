// The simulated game: a stand-in for the GTA San Andreas 1.0 US executable
// that loads the real zeb.asi and runs frames, for the scenario tests and the
// demo. The program that links it is built at image base 0x400000 with a
// section that spans the game's addresses (see zeb_sim_executable in
// sim/CMakeLists.txt); Start() fills that span as the game would be at its
// main loop.
//
// Everything is driven from the caller: frames, the clock and the world move
// only when asked. Nothing sleeps and nothing runs on another thread.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace sim {

// ---- The executable ------------------------------------------------------------------
constexpr uint32_t kCodeBuild1001 = 0x53EC8B55;  // first code value of build 1001
constexpr uint32_t kCodeBuild1002 = 0x16197BE9;  // first code value of build 1002

// A header field of the executable that differs from the game's.
enum class HeaderFault {
  None,
  DosSignature,   // "MZ" missing
  HeaderOffset,   // header offset at 0x40003C above 0x1000
  PeSignature,    // "PE\0\0" missing
  Machine,        // not i386
  OptionalMagic,  // not a 32-bit optional header
  ImageBase,      // image base not 0x400000
  ImageSize,      // image smaller than the game's
};
const char* HeaderFaultName(HeaderFault fault);

struct GameOptions {
  uint32_t firstCode = kCodeBuild1001;  // the 32-bit value at 0x401000
  HeaderFault headerFault = HeaderFault::None;
  bool frameSiteIsCall = true;          // 0x53E981 holds the E8 call to the process routine
  int nitroSites = 1;                   // calls to 0x6A3EA0 in 0x6B0000..0x6B3FFB (0..9)
  int trailerSites = 1;                 // calls to 0x424F80 in 0x42CD10..0x42CE3B (0..9)
  bool playerPresent = true;            // a game session is running
  bool modelTableUsable = true;         // the model count and table operands are set
  // The number of model records (0x40CD58); a limit adjuster raises it, and
  // the texture dictionaries stream as this count + their index.
  int32_t modelCount = 20000;
  // Game code whose protection cannot be changed: a VirtualProtect call of a
  // module loaded afterwards that covers one of these addresses fails.
  std::vector<uint32_t> lockedCode;
};

// (Re)builds the game: unloads modules left loaded, fills the span with 0xCC,
// writes the executable's headers, code and data, and makes a fresh world.
// Call it before each scenario.
void Start(const GameOptions& options = GameOptions());
const GameOptions& Options();

// ---- Main loop --------------------------------------------------------------------------
constexpr uint32_t kFrameMs = 20;

// One frame: advances the clock by elapsedMs, then executes the instruction at
// 0x53E981 (the call of the game's process routine, or what replaced it).
void RunFrame(uint32_t elapsedMs = kFrameMs);
void RunFrames(int count, uint32_t elapsedMs = kFrameMs);
// How many times the game's process routine (0x53BEE0) has run since Start.
uint32_t GameProcessRuns();

uint32_t Clock();
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);

// ---- Game memory ---------------------------------------------------------------------------
constexpr uint32_t kGameMemoryBegin = 0x401000;
constexpr uint32_t kGameMemoryEnd = 0xC50000;

std::vector<uint8_t> ReadBytes(uint32_t address, uint32_t count);
void WriteBytes(uint32_t address, const std::vector<uint8_t>& bytes);
uint32_t ReadU32(uint32_t address);
// Target of the 5-byte relative call at site; 0 when the byte there is not 0xE8.
uint32_t CallTarget(uint32_t site);
// The five bytes of a relative call at site that reaches target.
std::vector<uint8_t> CallBytes(uint32_t site, uint32_t target);

// The whole span 0x401000..0xC4FFFF.
std::vector<uint8_t> SnapshotGameMemory();
struct MemoryChange {
  uint32_t address;
  uint32_t length;
};
// Ranges where the span differs from the snapshot, leaving out the data the
// simulated game itself changes while it runs (the clock).
std::vector<MemoryChange> ChangesSince(const std::vector<uint8_t>& snapshot);
std::string DescribeChanges(const std::vector<MemoryChange>& changes);

// ---- Searched call sites ----------------------------------------------------------------------
// Addresses of the E8 bytes of the calls the options placed, in the order they
// were placed (the first two at the first and last byte of the range).
const std::vector<uint32_t>& NitroSites();
const std::vector<uint32_t>& TrailerSites();
// Calls the game writes near the ranges that are no sites: outside the range
// or to a neighbouring target.
const std::vector<uint32_t>& NitroDecoys();
const std::vector<uint32_t>& TrailerDecoys();
// The game's vehicle processing through a call site: the code around the site
// runs as the game's would, so whatever the call now reaches gets the call.
struct Entity;
void DriveNitroSite(uint32_t site, Entity* vehicle, int32_t boost);
void DriveTrailerSite(uint32_t site, Entity* vehicle);

// ---- Routine calls ------------------------------------------------------------------------------
// Arguments as the 32-bit stack slots the routine received; `self` is the
// object of a member routine (ECX). Floats are kept as their bits.
struct Call {
  uint32_t self;
  std::vector<uint32_t> args;
  float FloatArg(size_t index) const;
  // Place of the call among all routine calls since Start, from 1.
  uint32_t sequence = 0;
  // What the routine's first `const vector*` argument pointed at during the
  // call (routines that take a position by reference), else zeros.
  float point[3] = {0.0f, 0.0f, 0.0f};
};
// Number of calls of the game routine at address since Start, and the last
// calls (up to 64).
uint32_t CallCount(uint32_t routine);
std::vector<Call> Calls(uint32_t routine);
const char* RoutineName(uint32_t routine);
// The last routine calls (up to 4096) of any routine, in the order they were
// made, from the call with sequence number `first` on.
struct TracedCall {
  uint32_t routine;
  Call call;
};
std::vector<TracedCall> CallTrace(uint32_t first = 0);
// Sequence number of the last call made, 0 before the first.
uint32_t LastCallSequence();
// Whether calls keep their arguments (Calls) and their place in the trace
// (CallTrace); on after Start. A benchmark switches it off so that the
// simulated game's bookkeeping is not timed as the module's work: calls are
// then only counted (CallCount, LastCallSequence).
void SetCallDetailsKept(bool kept);
// Every routine address the simulated game has a jump at.
std::vector<uint32_t> RoutineAddresses();

// ---- World ------------------------------------------------------------------------------------
struct Vec3 {
  float x, y, z;
};

enum class EntityKind { Ped, Vehicle, Object };

// The player character, null without a game session.
Entity* Player();
// Ends the session (the player character is deleted) or starts one with a new
// player character.
void SetPlayerPresent(bool present);
void MovePlayer(const Vec3& position);
Vec3 PlayerPosition();
// Puts the player at the wheel of vehicle, or on foot with null.
void SetPlayerVehicle(Entity* vehicle);

Entity* CreateVehicle(int32_t model, const Vec3& position);
Entity* CreatePed(int32_t model, const Vec3& position);
// Deletes the entity as the game does: every variable registered for it is cleared.
void DeleteEntity(Entity* entity);
bool IsLive(const Entity* entity);
EntityKind KindOf(const Entity* entity);
int32_t ModelOf(const Entity* entity);
Vec3 PositionOf(const Entity* entity);

// Registered reference variables (addresses of the variables).
std::vector<uint32_t> ReferencesOf(const Entity* entity);
// Registered variables that lie in [begin, end).
std::vector<uint32_t> ReferencesInside(uint32_t begin, uint32_t end);

// The text of the last help message, empty when none was shown.
std::string LastMessage();

// Misuses of the game noticed by the simulated game (a reference registered on a
// deleted entity, a module unloaded with references still registered, ...).
// Empty when all went well.
const std::vector<std::string>& Anomalies();
void NoteAnomaly(const std::string& text);

// ---- The module --------------------------------------------------------------------------------
typedef void* ModuleHandle;

// Where zeb.asi is copied from; by default zeb.asi beside the running program.
void SetModuleSource(const std::string& path);
const std::string& ModuleSource();
// Folder of the running program, without a trailing separator.
std::string ProgramFolder();
// Where the tests' game folders go: <temporary folder>\zeb\<program name>,
// removed when the program ends.
std::string WorkFolder();
// A fresh, empty folder <work folder>\<relative> with a copy of zeb.asi.
std::string PrepareModuleFolder(const std::string& relative);
// Removes a folder with everything in it (read-only files too).
void RemoveTree(const std::string& folder);
// Loads <folder>\zeb.asi as a plug-in loader does; null when the load fails
// (the module's entry reported failure, or the file cannot be loaded).
ModuleHandle LoadModule(const std::string& folder);
// GetLastError of the last failed LoadModule (1114 when the module's entry
// reported failure), 0 after a successful one.
uint32_t LastLoadError();
// FreeLibrary: the module's entry runs with reason 0 and a null reserved
// argument. Registrations left inside the module are reported as anomalies.
bool UnloadModule(ModuleHandle module);
// The process-exit path: the module's entry runs with reason 0 and a non-null
// reserved argument, then the module is forgotten without being freed.
void DetachAtProcessExit(ModuleHandle module);
bool InsideModule(ModuleHandle module, uint32_t address);
// VirtualProtect calls refused because they covered locked code.
uint32_t RefusedProtectionChanges();
// Requests to pin a module in the process (GetModuleHandleExA with the pin
// flag) since Start, in the order made: the flags and, when the module was
// named by an address, that address. The pin is recorded, not carried out:
// UnloadModule still unloads.
struct PinRequest {
  uint32_t flags;
  uint32_t address;
};
const std::vector<PinRequest>& PinRequests();
// Whether a pin request named an address inside the module.
bool ModulePinned(ModuleHandle module);

}  // namespace sim
