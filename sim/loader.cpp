// The plug-in loader: copies zeb.asi into a folder of its own, loads it with
// LoadLibraryA as the game's ASI loader does, and unloads it either with
// FreeLibrary or along the process-exit path.
//
// Code the game cannot make writable is simulated at the one place the module
// asks for it: while a module is loaded with locked code in the options, the
// export of VirtualProtect in kernel32 points at a wrapper that refuses
// changes of the locked pages (the module binds by walking that export table).
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "sim/creator_internal.h"
#include "sim/file_calls.h"
#include "sim/internal.h"

namespace sim {
namespace {

constexpr uint32_t kPageSize = 0x1000;

struct LoadedModule {
  HMODULE handle;
  uint32_t begin, end;  // the module's image
};
std::vector<LoadedModule> gLoaded;  // loaded here and neither unloaded nor forgotten
std::string gSource;
uint32_t gRefused;
uint32_t gLastLoadError;

[[noreturn]] void Fail(const std::string& what) {
  fprintf(stderr, "simulated game: %s (error %lu)\n", what.c_str(), GetLastError());
  fflush(stderr);
  ExitProcess(3);
}

const IMAGE_NT_HEADERS32* Headers(HMODULE module) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
  return reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

LoadedModule Describe(HMODULE module) {
  uint32_t begin = AddressOf(module);
  return LoadedModule{module, begin, begin + Headers(module)->OptionalHeader.SizeOfImage};
}

void CreateFolders(const std::string& path) {
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      std::string part = path.substr(0, i);
      if (part.size() > 2) CreateDirectoryA(part.c_str(), nullptr);  // skips "C:"
    }
  }
}

// ---- Locked code ---------------------------------------------------------------------------
bool TouchesLockedPage(uint32_t begin, uint32_t size) {
  uint32_t firstPage = begin & ~(kPageSize - 1);
  uint32_t lastPage = (begin + (size ? size - 1 : 0)) & ~(kPageSize - 1);
  for (uint32_t locked : Options().lockedCode) {
    uint32_t page = locked & ~(kPageSize - 1);
    if (page >= firstPage && page <= lastPage) return true;
  }
  return false;
}

BOOL WINAPI GuardedVirtualProtect(LPVOID address, SIZE_T size, DWORD protection, PDWORD previous) {
  if (TouchesLockedPage(AddressOf(address), static_cast<uint32_t>(size))) {
    ++gRefused;
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  return VirtualProtect(address, size, protection, previous);
}

// ---- Pinning ----------------------------------------------------------------------------------
// A module that binds GetModuleHandleExA while it loads gets this stand-in:
// a request to pin is recorded, not carried out, so that the scenarios can
// still unload the module and look at what its detach does.
std::vector<PinRequest> gPins;

BOOL WINAPI RecordingGetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module) {
  if (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) {
    const bool byAddress = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) != 0;
    gPins.push_back(PinRequest{flags, byAddress ? AddressOf(name) : 0});
    flags = (flags & ~GET_MODULE_HANDLE_EX_FLAG_PIN) | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  }
  return GetModuleHandleExA(flags, name, module);
}

}  // namespace

// Points the named export of a loaded module elsewhere; returns the entry so
// the caller can put the old value back.
DWORD* ExportEntry(HMODULE module, const char* name) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
  const IMAGE_DATA_DIRECTORY& directory = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!directory.VirtualAddress) return nullptr;
  auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  auto ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  auto functions = reinterpret_cast<DWORD*>(const_cast<uint8_t*>(base) + exports->AddressOfFunctions);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    if (strcmp(reinterpret_cast<const char*>(base + names[i]), name) == 0) return &functions[ordinals[i]];
  }
  return nullptr;
}

void WriteExportEntry(DWORD* entry, DWORD value) {
  DWORD previous = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &previous)) Fail("cannot change kernel32's export table");
  *entry = value;
  VirtualProtect(entry, sizeof *entry, previous, &previous);
}


namespace {
// Wide names: a file whose name the ANSI code page cannot give (a test puts
// such files there) is listed with '?' in it by the ANSI functions, which
// then cannot delete it, and the next run would find it still there.
void RemoveTreeWide(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTreeWide(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}
}  // namespace

void RemoveTree(const std::string& folder) {
  wchar_t wide[MAX_PATH * 4];
  int length = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH * 4);
  if (length > 0) RemoveTreeWide(wide);
}

void SetModuleSource(const std::string& path) { gSource = path; }

const std::string& ModuleSource() {
  if (gSource.empty()) gSource = ProgramFolder() + "\\zeb.asi";
  return gSource;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) Fail("cannot read the program's path");
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/"));
}

namespace {

void RemoveWorkRoot();

// <temporary folder>\zeb\<program name>: short whatever the checkout's path,
// so that a test's paths (a 127-character car file name among them) stay
// within the system's path limit from any checkout. Emptied when first used
// (leftovers of an interrupted run) and when the program ends.
const std::string& WorkRoot() {
  static std::string root;
  if (root.empty()) {
    char temp[MAX_PATH];
    DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) Fail("cannot read the temporary folder");
    char program[MAX_PATH];
    DWORD programLength = GetModuleFileNameA(nullptr, program, sizeof program);
    if (programLength == 0 || programLength >= sizeof program) Fail("cannot read the program's path");
    std::string name(program, programLength);
    name = name.substr(name.find_last_of("\\/") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
    root = std::string(temp, length);
    if (root.back() != '\\') root += '\\';
    root += "zeb\\" + name;
    RemoveTree(root);
    atexit(RemoveWorkRoot);
  }
  return root;
}

void RemoveWorkRoot() { RemoveTree(WorkRoot()); }

}  // namespace

std::string WorkFolder() { return WorkRoot(); }

std::string PrepareModuleFolder(const std::string& relative) {
  std::string folder = WorkRoot() + "\\" + relative;
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  RemoveTree(folder);
  CreateFolders(folder);
  std::string target = folder + "\\zeb.asi";
  if (!CopyFileA(ModuleSource().c_str(), target.c_str(), FALSE)) {
    Fail("cannot copy " + ModuleSource() + " to " + target);
  }
  return folder;
}

ModuleHandle LoadModule(const std::string& folder) {
  std::string path = folder + "\\zeb.asi";
  DWORD* entry = nullptr;
  DWORD original = 0;
  if (!Options().lockedCode.empty()) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    entry = kernel32 ? ExportEntry(kernel32, "VirtualProtect") : nullptr;
    if (!entry) Fail("cannot find kernel32's VirtualProtect export");
    original = *entry;
    WriteExportEntry(entry, AddressOf(reinterpret_cast<const void*>(&GuardedVirtualProtect)) - AddressOf(kernel32));
  }
  // The creator's file wrappers (a full disk on demand) go in first; the
  // file tools' stand-ins, when a test asks for them, replace them for this
  // load. Both are put back in the reverse order.
  HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
  RedirectFileExports(kernel32);
  // The module binds its file functions while it loads: pointing kernel32's
  // exports at the stand-ins for the load gives the module the simulated
  // system's file calls, and the rest of the process the real ones.
  std::vector<std::pair<DWORD*, DWORD>> standIns;
  if (FileCallsIntercepted()) {
    uint32_t count = 0;
    const FileCallStandIn* list = FileCallStandIns(&count);
    for (uint32_t i = 0; i < count; ++i) {
      DWORD* standIn = kernel32 ? ExportEntry(kernel32, list[i].name) : nullptr;
      if (!standIn) Fail(std::string("cannot find kernel32's ") + list[i].name + " export");
      standIns.push_back({standIn, *standIn});
      WriteExportEntry(standIn, AddressOf(list[i].function) - AddressOf(kernel32));
    }
  }
  DWORD* pin = kernel32 ? ExportEntry(kernel32, "GetModuleHandleExA") : nullptr;
  if (!pin) Fail("cannot find kernel32's GetModuleHandleExA export");
  const DWORD pinOriginal = *pin;
  WriteExportEntry(pin, AddressOf(reinterpret_cast<const void*>(&RecordingGetModuleHandleExA)) - AddressOf(kernel32));
  HMODULE module = LoadLibraryA(path.c_str());
  gLastLoadError = module ? 0 : GetLastError();
  WriteExportEntry(pin, pinOriginal);
  for (auto& standIn : standIns) WriteExportEntry(standIn.first, standIn.second);
  RestoreFileExports(kernel32);
  if (entry) WriteExportEntry(entry, original);
  if (module) gLoaded.push_back(Describe(module));
  return module;
}

uint32_t LastLoadError() { return gLastLoadError; }

bool UnloadModule(ModuleHandle module) {
  LoadedModule loaded = Describe(static_cast<HMODULE>(module));
  for (auto it = gLoaded.begin(); it != gLoaded.end(); ++it) {
    if (it->handle == module) {
      gLoaded.erase(it);
      break;
    }
  }
  bool freed = FreeLibrary(static_cast<HMODULE>(module)) != 0;
  uint32_t left = DropReferencesInside(loaded.begin, loaded.end);
  if (left) {
    NoteAnomaly("zeb.asi was unloaded with " + std::to_string(left) +
                " reference variable(s) inside it still registered with the game");
  }
  return freed;
}

void DetachAtProcessExit(ModuleHandle module) {
  HMODULE handle = static_cast<HMODULE>(module);
  auto entry = reinterpret_cast<BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID)>(
      reinterpret_cast<uint8_t*>(handle) + Headers(handle)->OptionalHeader.AddressOfEntryPoint);
  entry(handle, DLL_PROCESS_DETACH, reinterpret_cast<LPVOID>(1));
  for (auto it = gLoaded.begin(); it != gLoaded.end(); ++it) {
    if (it->handle == handle) {
      gLoaded.erase(it);
      break;
    }
  }
}

bool InsideModule(ModuleHandle module, uint32_t address) {
  if (!module) return false;
  LoadedModule loaded = Describe(static_cast<HMODULE>(module));
  return address >= loaded.begin && address < loaded.end;
}

uint32_t RefusedProtectionChanges() { return gRefused; }

const std::vector<PinRequest>& PinRequests() { return gPins; }

bool ModulePinned(ModuleHandle module) {
  for (const PinRequest& request : gPins) {
    if (InsideModule(module, request.address)) return true;
  }
  return false;
}

void UnloadLeftModules() {
  while (!gLoaded.empty()) UnloadModule(gLoaded.back().handle);
  InterceptFileCalls(false);
  ClearFileFaults();
  gRefused = 0;
  gLastLoadError = 0;
  gPins.clear();
}

}  // namespace sim
