// The Windows functions the module uses, bound by name at attach (the module
// has no import table). Every user tests its pointer before the call and
// skips the work when it is null.
#pragma once

#include <stdint.h>

#define ZEB_WINAPI __attribute__((stdcall))

namespace zeb {

typedef void* SysHandle;
constexpr uintptr_t kInvalidHandle = ~static_cast<uintptr_t>(0);
inline bool IsValidHandle(SysHandle h) { return h != nullptr && reinterpret_cast<uintptr_t>(h) != kInvalidHandle; }

struct SystemTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

struct FileTime {
  uint32_t low, high;
};

// WIN32_FILE_ATTRIBUTE_DATA.
struct FileAttributeData {
  uint32_t attributes;
  FileTime creationTime, lastAccessTime, lastWriteTime;
  uint32_t sizeHigh, sizeLow;
};
static_assert(sizeof(FileAttributeData) == 36, "WIN32_FILE_ATTRIBUTE_DATA layout");

struct FindData {
  uint32_t attributes;
  FileTime creationTime, lastAccessTime, lastWriteTime;
  uint32_t sizeHigh, sizeLow;
  uint32_t reserved0, reserved1;
  char fileName[260];
  char alternateFileName[14];
};
static_assert(sizeof(FindData) == 320, "WIN32_FIND_DATAA layout");

// Constants of the system interface.
namespace sys {
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kAppendData = 0x0004;
constexpr uint32_t kShareRead = 0x1;
constexpr uint32_t kShareWrite = 0x2;
constexpr uint32_t kCreateNew = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kAttributeNormal = 0x80;
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kFileEnd = 2;
constexpr uint32_t kPageExecuteReadWrite = 0x40;
// The longest path the ANSI file functions take: MAX_PATH less its terminator.
// A longer path is refused, and the profile reader reads such a file as empty.
constexpr uint32_t kAnsiPathLimit = 259;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorNoMoreFiles = 18;
// MoveFileExA: replace an existing target, and return only once the move is on the disk.
constexpr uint32_t kMoveReplaceExisting = 0x1;
constexpr uint32_t kMoveWriteThrough = 0x8;
constexpr uint32_t kFileInfoStandard = 0;  // GetFileExInfoStandard
// GetModuleHandleExA: the module is named by an address inside it, and stays
// loaded until the process ends.
constexpr uint32_t kModuleHandlePin = 0x1;
constexpr uint32_t kModuleHandleFromAddress = 0x4;
inline SysHandle CurrentProcess() { return reinterpret_cast<SysHandle>(kInvalidHandle); }
}  // namespace sys

struct SystemFunctions {
  uint32_t(ZEB_WINAPI* GetModuleFileNameA)(void* module, char* buffer, uint32_t size);
  SysHandle(ZEB_WINAPI* FindFirstFileA)(const char* pattern, FindData* data);
  int32_t(ZEB_WINAPI* FindNextFileA)(SysHandle find, FindData* data);
  int32_t(ZEB_WINAPI* FindClose)(SysHandle find);
  uint32_t(ZEB_WINAPI* GetPrivateProfileStringA)(const char* section, const char* key, const char* fallback,
                                                 char* out, uint32_t size, const char* path);
  int32_t(ZEB_WINAPI* VirtualProtect)(void* address, uint32_t size, uint32_t protection, uint32_t* previous);
  int32_t(ZEB_WINAPI* DisableThreadLibraryCalls)(void* module);
  int32_t(ZEB_WINAPI* FlushInstructionCache)(SysHandle process, const void* address, uint32_t size);
  SysHandle(ZEB_WINAPI* CreateFileA)(const char* path, uint32_t access, uint32_t share, void* security,
                                     uint32_t disposition, uint32_t attributes, SysHandle templateFile);
  int32_t(ZEB_WINAPI* ReadFile)(SysHandle file, void* buffer, uint32_t size, uint32_t* read, void* overlapped);
  int32_t(ZEB_WINAPI* WriteFile)(SysHandle file, const void* buffer, uint32_t size, uint32_t* written,
                                 void* overlapped);
  int32_t(ZEB_WINAPI* CloseHandle)(SysHandle handle);
  uint32_t(ZEB_WINAPI* SetFilePointer)(SysHandle file, int32_t distance, int32_t* distanceHigh, uint32_t method);
  uint32_t(ZEB_WINAPI* GetLastError)();
  void(ZEB_WINAPI* GetLocalTime)(SystemTime* time);
  int32_t(ZEB_WINAPI* CreateDirectoryA)(const char* path, void* security);
  int32_t(ZEB_WINAPI* CopyFileA)(const char* from, const char* to, int32_t failIfExists);
  int32_t(ZEB_WINAPI* MoveFileA)(const char* from, const char* to);
  uint32_t(ZEB_WINAPI* GetEnvironmentVariableA)(const char* name, char* buffer, uint32_t size);
  int32_t(ZEB_WINAPI* SetEnvironmentVariableA)(const char* name, const char* value);
  // From user32, only when it is already loaded (bound late by the hotkeys).
  int16_t(ZEB_WINAPI* GetAsyncKeyState)(int32_t key);
  // Optional kernel functions of the file tools' safe forms, bound after the
  // twenty: a tool whose function is missing refuses the step that needs it.
  int32_t(ZEB_WINAPI* MoveFileExA)(const char* from, const char* to, uint32_t flags);
  int32_t(ZEB_WINAPI* FlushFileBuffers)(SysHandle file);
  int32_t(ZEB_WINAPI* DeleteFileA)(const char* path);
  // Optional: what the rescan knows of the parked-cars folder without
  // listing it. Without them the folder is listed at every rescan.
  int32_t(ZEB_WINAPI* GetFileAttributesExA)(const char* path, uint32_t level, FileAttributeData* data);
  void(ZEB_WINAPI* GetSystemTimeAsFileTime)(FileTime* time);
  int32_t(ZEB_WINAPI* GetVolumePathNameA)(const char* path, char* volume, uint32_t size);
  int32_t(ZEB_WINAPI* GetVolumeInformationA)(const char* root, char* name, uint32_t nameSize, uint32_t* serial,
                                             uint32_t* componentLength, uint32_t* flags, char* fileSystem,
                                             uint32_t fileSystemSize);
  // Optional: keeps the module in the process once the game's code calls
  // into it. Without it the module can be unloaded as before.
  int32_t(ZEB_WINAPI* GetModuleHandleExA)(uint32_t flags, const char* name, void** module);
};

extern SystemFunctions gSystem;

// The last system error, or 0 when GetLastError is not bound.
inline uint32_t LastSystemError() { return gSystem.GetLastError ? gSystem.GetLastError() : 0; }

// Base address of a module already loaded in the process (never loads one).
void* FindLoadedModule(const char* name);
// Base address of the first module of the process's loader list.
void* FirstLoadedModule();
// Address of an exported function, following forwarders; null when not found.
void* FindExport(const void* moduleBase, const char* name, int32_t depth);
void* BindKernelFunction(const char* name);
// Whether address lies inside a loaded module whose export table gives it
// this name (how a second copy of the module recognises the first).
bool IsInsideModuleNamed(uint32_t address, const char* exportName);
// Binds the 20 kernel functions in their fixed order, when user32 is loaded
// GetAsyncKeyState, and the optional tool and folder-stamp functions. Returns whether every
// required function was found.
bool BindSystemFunctions();
// Binds GetAsyncKeyState from an already loaded user32; returns whether bound.
bool BindKeyboardFunction();
// Pins the module that holds `address` in the process, so that it is never
// unloaded while the process runs; false when GetModuleHandleExA is not
// bound or refuses.
bool PinModuleInProcess(const void* address);

}  // namespace zeb
