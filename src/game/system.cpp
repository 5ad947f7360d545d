/*
 * Locates loaded modules and their exports by reading the process's loader list and the PE headers
 * in memory, and fills gSystem with the addresses. BindSystemFunctions walks two name tables and
 * sends each name through BindKernelFunction to FindLoadedModule and FindExport, which calls
 * itself to follow forwarders. Slots are filled by position, so the tables and SystemFunctions
 * must keep the same order. PinModuleInProcess works only once that binding has run.
 */
#include "game/system.h"

#include "base/text.h"

namespace zeb {

// Static storage starts every pointer at null, so a test made before binding sees the function as
// missing.
SystemFunctions gSystem;

namespace {

// Loader structures of a 32-bit Windows process (PEB -> loader data).
struct UnicodeString {
  uint16_t length;  // in bytes
  uint16_t maximumLength;
  const uint16_t* buffer;
};
struct ListEntry {
  ListEntry* next;
  ListEntry* previous;
};
struct LoaderEntry {
  // Links of the load-order list point at this member. It must stay first, because the walkers
  // cast a ListEntry straight to LoaderEntry without subtracting an offset.
  ListEntry inLoadOrder;
  ListEntry inMemoryOrder;
  ListEntry inInitializationOrder;
  void* base;
  void* entryPoint;
  uint32_t imageSize;
  UnicodeString fullName;
  UnicodeString baseName;
};
// With 4-byte pointers, three list entries of 8 bytes put base at 24 = 0x18; base, entryPoint,
// imageSize and fullName add 12 + 8, which puts baseName at 0x2C.
static_assert(__builtin_offsetof(LoaderEntry, base) == 0x18, "loader entry layout");
static_assert(__builtin_offsetof(LoaderEntry, baseName) == 0x2C, "loader entry layout");
constexpr uint32_t kPebLoaderData = 0x0C;
constexpr uint32_t kLoaderInLoadOrder = 0x0C;

ListEntry* LoaderListHead() {
  uint8_t* peb;
  // In 32-bit Windows the fs segment is the thread's own block, whose offset 0x30 holds the
  // address of the PEB.
  __asm__("movl %%fs:0x30, %0" : "=r"(peb));
  if (!peb) return nullptr;
  uint8_t* loaderData = *reinterpret_cast<uint8_t**>(peb + kPebLoaderData);
  if (!loaderData) return nullptr;
  // The list is circular and its head is a bare ListEntry, not a LoaderEntry. Walkers therefore
  // start at head->next and stop when they are back at head.
  return reinterpret_cast<ListEntry*>(loaderData + kLoaderInLoadOrder);
}

bool BaseNameEquals(const UnicodeString& baseName, const char* name) {
  // The length is in bytes of UTF-16 text: "kernel32.dll" has length 24 and so 12 characters. The
  // buffer is read by this count, not up to a terminator.
  uint32_t count = baseName.length / 2;
  if (!baseName.buffer || TextLength(name) != count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (FoldAscii(static_cast<char>(baseName.buffer[i] & 0xFF)) != FoldAscii(name[i])) return false;
  }
  return true;
}

// PE layout facts used by FindExport.
constexpr uint32_t kDosSignature = 0x5A4D;   // "MZ"
constexpr uint32_t kPeSignature = 0x4550;    // "PE\0\0"
constexpr uint32_t kHeaderOffsetField = 0x3C;
// 4 bytes of signature, 20 of file header and 96 of optional header come before the data
// directories: 120 = 0x78. The export entry is the first, its address followed by its size.
constexpr uint32_t kExportDirectoryEntry = 0x78;  // from the PE signature, 32-bit optional header
// Ends forwarders that lead back to each other. The test is depth > 5, so a search begun at 0
// follows at most six of them.
constexpr uint32_t kMaxForwarderDepth = 5;
constexpr uint32_t kForwarderModuleMax = 95;
constexpr uint32_t kForwarderFunctionMax = 127;
constexpr uint32_t kForwarderModuleBuffer = 96;

// The fields name, functions, names and nameOrdinals are offsets from the module base. names and
// nameOrdinals run in parallel, while functions is indexed by the value found in nameOrdinals.
struct ExportDirectory {
  uint32_t characteristics, timeDateStamp;
  uint16_t majorVersion, minorVersion;
  uint32_t name, base, functionCount, nameCount, functions, names, nameOrdinals;
};

// Offsets count from the base of the image as mapped in memory, not from the start of the file on
// disk.
template <typename T>
const T* Rva(const uint8_t* base, uint32_t rva) { return reinterpret_cast<const T*>(base + rva); }

const char* const kKernelFunctionNames[] = {
    "GetModuleFileNameA",   "FindFirstFileA",         "FindNextFileA",   "FindClose",
    "GetPrivateProfileStringA", "VirtualProtect",     "DisableThreadLibraryCalls",
    "FlushInstructionCache", "CreateFileA",           "ReadFile",        "WriteFile",
    "CloseHandle",          "SetFilePointer",         "GetLastError",    "GetLocalTime",
    "CreateDirectoryA",     "CopyFileA",              "MoveFileA",       "GetEnvironmentVariableA",
    "SetEnvironmentVariableA",
};
constexpr uint32_t kKernelFunctionCount = sizeof(kKernelFunctionNames) / sizeof(kKernelFunctionNames[0]);
static_assert(kKernelFunctionCount == 20, "twenty kernel functions");
// The kernel functions occupy the first slots of SystemFunctions in the same
// order; the keyboard function and the optional functions (the file tools',
// the folder stamp's, the pin) follow.
const char* const kOptionalFunctionNames[] = {
    "MoveFileExA",        "FlushFileBuffers",        "DeleteFileA",        "GetFileAttributesExA",
    "GetSystemTimeAsFileTime", "GetVolumePathNameA", "GetVolumeInformationA", "GetModuleHandleExA"};
constexpr uint32_t kOptionalFunctionCount = sizeof(kOptionalFunctionNames) / sizeof(kOptionalFunctionNames[0]);
// The extra 1 steps over GetAsyncKeyState in slot 20, so the optional functions take slots 21 to
// 28.
constexpr uint32_t kOptionalFunctionSlot = kKernelFunctionCount + 1;
// These checks catch a changed count or a moved boundary, but not two names swapped within a
// table, which would put a wrong address in a slot. Change the table and the struct together.
static_assert(sizeof(SystemFunctions) == (kOptionalFunctionSlot + kOptionalFunctionCount) * sizeof(void*),
              "one slot per function");
static_assert(__builtin_offsetof(SystemFunctions, MoveFileExA) == kOptionalFunctionSlot * sizeof(void*),
              "optional functions after the keyboard function");
static_assert(__builtin_offsetof(SystemFunctions, GetModuleHandleExA) ==
                  (kOptionalFunctionSlot + kOptionalFunctionCount - 1) * sizeof(void*),
              "the pin function last");

}  // namespace

// Load order begins with the process's executable, so this gives the base of the program itself,
// or null when the list is empty.
void* FirstLoadedModule() {
  ListEntry* head = LoaderListHead();
  if (!head || head->next == head) return nullptr;
  return reinterpret_cast<LoaderEntry*>(head->next)->base;
}

// The name must include its extension, as the loader's base name does; ASCII case makes no
// difference.
void* FindLoadedModule(const char* name) {
  ListEntry* head = LoaderListHead();
  if (!head || !name) return nullptr;
  for (ListEntry* e = head->next; e && e != head; e = e->next) {
    LoaderEntry* entry = reinterpret_cast<LoaderEntry*>(e);
    if (BaseNameEquals(entry->baseName, name)) return entry->base;
  }
  return nullptr;
}

void* FindExport(const void* moduleBase, const char* name, int32_t depth) {
  const uint8_t* base = static_cast<const uint8_t*>(moduleBase);
  if (!base || !name) return nullptr;
  if (*Rva<uint16_t>(base, 0) != kDosSignature) return nullptr;
  const uint8_t* nt = base + *Rva<uint32_t>(base, kHeaderOffsetField);
  if (*reinterpret_cast<const uint32_t*>(nt) != kPeSignature) return nullptr;
  uint32_t directoryRva = *reinterpret_cast<const uint32_t*>(nt + kExportDirectoryEntry);
  uint32_t directorySize = *reinterpret_cast<const uint32_t*>(nt + kExportDirectoryEntry + 4);
  if (directoryRva == 0) return nullptr;
  const ExportDirectory* directory = Rva<ExportDirectory>(base, directoryRva);
  if (directory->nameCount == 0) return nullptr;

  const uint32_t* names = Rva<uint32_t>(base, directory->names);
  const uint16_t* ordinals = Rva<uint16_t>(base, directory->nameOrdinals);
  uint32_t index = 0;
  while (index < directory->nameCount && !TextEquals(Rva<char>(base, names[index]), name)) ++index;
  if (index == directory->nameCount) return nullptr;

  // A name's position is not its function's: if the name is found at index 2 and ordinals[2] is 7,
  // the address is functions[7]. These values already count from zero, so directory->base is not
  // added.
  uint32_t ordinal = ordinals[index];
  if (ordinal >= directory->functionCount) return nullptr;
  uint32_t functionRva = Rva<uint32_t>(base, directory->functions)[ordinal];
  if (functionRva == 0) return nullptr;
  // An address inside the export directory is forwarder text, not code. With the directory at
  // 0x5000 and size 0x200, 0x51F0 is a forwarder and 0x5200 a function. The first comparison keeps
  // the subtraction from wrapping.
  if (functionRva < directoryRva || functionRva - directoryRva >= directorySize) {
    return const_cast<uint8_t*>(base + functionRva);
  }

  // A forwarder: "module.function".
  if (depth > static_cast<int32_t>(kMaxForwarderDepth)) return nullptr;
  // For "NTDLL.RtlAllocateHeap" the dot is at 5, which gives the module "NTDLL.dll" and the
  // function "RtlAllocateHeap". The extension is added because loader base names carry it.
  const char* forward = Rva<char>(base, functionRva);
  uint32_t dot = 0;
  while (dot <= kForwarderModuleMax && forward[dot] != '\0' && forward[dot] != '.') ++dot;
  if (dot > kForwarderModuleMax || forward[dot] != '.') return nullptr;

  char moduleName[kForwarderModuleBuffer];
  uint32_t length = 0;
  if (!AppendSpan(moduleName, sizeof moduleName, &length, forward, dot) ||
      !AppendText(moduleName, sizeof moduleName, &length, ".dll")) {
    return nullptr;
  }
  char functionName[kForwarderFunctionMax + 1];
  uint32_t functionLength = 0;
  const char* function = forward + dot + 1;
  while (functionLength < kForwarderFunctionMax && function[functionLength] != '\0') {
    functionName[functionLength] = function[functionLength];
    ++functionLength;
  }
  functionName[functionLength] = '\0';

  void* target = FindLoadedModule(moduleName);
  // Forwarders in system modules often name an API set, which has no entry of its own in the
  // loader list; kernelbase.dll implements many of those functions.
  if (!target) target = FindLoadedModule("kernelbase.dll");
  if (!target) return nullptr;
  if (functionName[0] == '#') return nullptr;  // forwarding by ordinal is not followed
  return FindExport(target, functionName, depth + 1);
}

bool IsInsideModuleNamed(uint32_t address, const char* exportName) {
  ListEntry* head = LoaderListHead();
  if (!head) return false;
  for (ListEntry* e = head->next; e && e != head; e = e->next) {
    LoaderEntry* entry = reinterpret_cast<LoaderEntry*>(e);
    uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry->base));
    // The range excludes its end, and testing address < base first keeps the unsigned difference
    // meaningful.
    if (address < base || address - base >= entry->imageSize) continue;
    const uint8_t* image = static_cast<const uint8_t*>(entry->base);
    // From here on the module that holds the address is known, so a failed check answers false at
    // once instead of trying the next entry.
    if (*Rva<uint16_t>(image, 0) != kDosSignature) return false;
    const uint8_t* nt = image + *Rva<uint32_t>(image, kHeaderOffsetField);
    if (*reinterpret_cast<const uint32_t*>(nt) != kPeSignature) return false;
    uint32_t directoryRva = *reinterpret_cast<const uint32_t*>(nt + kExportDirectoryEntry);
    if (directoryRva == 0) return false;
    // The name compared is the one stored in the export directory, which stays the same when the
    // file is renamed on disk.
    return TextEqualsFolded(Rva<char>(image, Rva<ExportDirectory>(image, directoryRva)->name), exportName);
  }
  return false;
}

// A name found in neither module gives null, which the caller stores as an unbound slot.
void* BindKernelFunction(const char* name) {
  void* kernel32 = FindLoadedModule("kernel32.dll");
  void* function = kernel32 ? FindExport(kernel32, name, 0) : nullptr;
  if (function) return function;
  void* kernelbase = FindLoadedModule("kernelbase.dll");
  return kernelbase ? FindExport(kernelbase, name, 0) : nullptr;
}

// Can be called again later: while user32 is not loaded, the pointer keeps its present value.
bool BindKeyboardFunction() {
  void* user32 = FindLoadedModule("user32.dll");
  if (user32) {
    gSystem.GetAsyncKeyState =
        reinterpret_cast<decltype(gSystem.GetAsyncKeyState)>(FindExport(user32, "GetAsyncKeyState", 0));
  }
  return gSystem.GetAsyncKeyState != nullptr;
}

bool PinModuleInProcess(const void* address) {
  if (!gSystem.GetModuleHandleExA || !address) return false;
  void* module = nullptr;
  // With the from-address flag the second argument is read as an address inside the module, not as
  // text, hence the cast.
  return gSystem.GetModuleHandleExA(sys::kModuleHandleFromAddress | sys::kModuleHandlePin,
                                    static_cast<const char*>(address), &module) != 0;
}

bool BindSystemFunctions() {
  void** slots = reinterpret_cast<void**>(&gSystem);
  // Treats the struct as an array of pointers. A failed lookup stores null and the loop goes on,
  // so one missing function does not stop the others from being bound.
  for (uint32_t i = 0; i < kKernelFunctionCount; ++i) slots[i] = BindKernelFunction(kKernelFunctionNames[i]);
  // The result is ignored because the keyboard function is not among the required ones.
  BindKeyboardFunction();
  for (uint32_t i = 0; i < kOptionalFunctionCount; ++i) {
    slots[kOptionalFunctionSlot + i] = BindKernelFunction(kOptionalFunctionNames[i]);
  }
  // DisableThreadLibraryCalls, FlushInstructionCache and GetLastError are optional.
  return gSystem.GetModuleFileNameA && gSystem.FindFirstFileA && gSystem.FindNextFileA && gSystem.FindClose &&
         gSystem.GetPrivateProfileStringA && gSystem.VirtualProtect && gSystem.CreateFileA && gSystem.ReadFile &&
         gSystem.WriteFile && gSystem.CloseHandle && gSystem.SetFilePointer && gSystem.GetLocalTime &&
         gSystem.CreateDirectoryA && gSystem.CopyFileA && gSystem.MoveFileA && gSystem.GetEnvironmentVariableA &&
         gSystem.SetEnvironmentVariableA;
}

}  // namespace zeb
