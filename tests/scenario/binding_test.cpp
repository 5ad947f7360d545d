// Binding of system functions by walking export tables (the module has no
// import table). This suite compiles the module's own binding code
// (src/host/system.cpp) into a Windows program and checks it against the
// system's loader under Wine, whose kernel32 forwards many exports, and
// against export tables crafted in memory. zebfwd.dll (built beside this
// program) provides a loaded module with chains of forwarders to itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/system.h"

namespace {

// Asks the system's own loader for the reference address. GetModuleHandleA loads nothing, so the
// answer is null when the module is not in the process as well as when the name is not exported.
// Null would equal a failed lookup, so a test that needs a real address must rule it out first.
void* Expected(const char* module, const char* name) {
  HMODULE handle = GetModuleHandleA(module);
  return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
}

// The order is part of the test: entry i is compared with the i-th pointer of zeb::gSystem, so
// these 20 names must stand in the order of that structure's first 20 members. A name put in
// elsewhere shifts each comparison after it.
const char* const kKernelFunctions[] = {
    "GetModuleFileNameA", "FindFirstFileA",  "FindNextFileA",           "FindClose",
    "GetPrivateProfileStringA", "VirtualProtect", "DisableThreadLibraryCalls", "FlushInstructionCache",
    "CreateFileA",        "ReadFile",        "WriteFile",               "CloseHandle",
    "SetFilePointer",     "GetLastError",    "GetLocalTime",            "CreateDirectoryA",
    "CopyFileA",          "MoveFileA",       "GetEnvironmentVariableA", "SetEnvironmentVariableA",
};

// ---- The real loader ----------------------------------------------------------------------

TEST(SystemBinding, KernelFunctionsBindToWhatTheLoaderResolves) {
  ASSERT_TRUE(zeb::BindSystemFunctions());
  // Reads the structure as a plain array of pointers, which holds only while its leading members
  // are all function pointers with nothing between them.
  void** slots = reinterpret_cast<void**>(&zeb::gSystem);
  for (size_t i = 0; i < sizeof kKernelFunctions / sizeof kKernelFunctions[0]; ++i) {
    void* expected = Expected("kernel32.dll", kKernelFunctions[i]);
    ASSERT_NE(expected, nullptr) << kKernelFunctions[i];
    EXPECT_EQ(zeb::BindKernelFunction(kKernelFunctions[i]), expected) << kKernelFunctions[i];
    // Catches a function that was found correctly but stored in another function's member, which
    // the lookup by name above cannot show.
    EXPECT_EQ(slots[i], expected) << kKernelFunctions[i] << " in its slot";
  }
}

// The optional functions (file tools, folder stamp, the pin) follow the keyboard function, bound the same way.
TEST(SystemBinding, ToolFunctionsBindToWhatTheLoaderResolves) {
  ASSERT_TRUE(zeb::BindSystemFunctions());
  // The pointers are copied when this array is initialised, so it has to come after
  // BindSystemFunctions. Members are taken by name here, so the order of the entries is free,
  // unlike in kKernelFunctions.
  const struct {
    const char* name;
    void* bound;
  } tools[] = {
      {"MoveFileExA", reinterpret_cast<void*>(zeb::gSystem.MoveFileExA)},
      {"FlushFileBuffers", reinterpret_cast<void*>(zeb::gSystem.FlushFileBuffers)},
      {"DeleteFileA", reinterpret_cast<void*>(zeb::gSystem.DeleteFileA)},
      {"GetFileAttributesExA", reinterpret_cast<void*>(zeb::gSystem.GetFileAttributesExA)},
      {"GetSystemTimeAsFileTime", reinterpret_cast<void*>(zeb::gSystem.GetSystemTimeAsFileTime)},
      {"GetVolumePathNameA", reinterpret_cast<void*>(zeb::gSystem.GetVolumePathNameA)},
      {"GetVolumeInformationA", reinterpret_cast<void*>(zeb::gSystem.GetVolumeInformationA)},
      {"GetModuleHandleExA", reinterpret_cast<void*>(zeb::gSystem.GetModuleHandleExA)},
  };
  for (const auto& tool : tools) {
    void* expected = Expected("kernel32.dll", tool.name);
    ASSERT_NE(expected, nullptr) << tool.name;
    EXPECT_EQ(tool.bound, expected) << tool.name;
  }
}

// kernel32 forwarders to modules that are loaded: the module's walk must land
// where the system's GetProcAddress lands.
TEST(SystemBinding, RealForwardersResolveAsTheLoaderDoes) {
  // A module handle is the address the image is mapped at, so every relative address in its
  // headers can be added to this base.
  const uint8_t* base = reinterpret_cast<const uint8_t*>(GetModuleHandleA("kernel32.dll"));
  ASSERT_NE(base, nullptr);
  // The 32-bit header layout is assumed; in a 64-bit process the data directories stand at another
  // offset and the walk would read wrong fields.
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  auto exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  auto names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  auto ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  auto functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);

  int followed = 0;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    // Names and ordinals run in parallel, but functions has its own order: if ordinals[5] is 9,
    // the address of names[5] is functions[9], not functions[5].
    DWORD rva = functions[ordinals[i]];
    // An address inside the export directory's own range points to a forwarder text, one outside
    // it to code. With a directory at 0x1000 of size 0x200, 0x11FF is a forwarder and 0x1200 is a
    // function.
    if (rva < directory.VirtualAddress || rva >= directory.VirtualAddress + directory.Size) continue;
    std::string forward = reinterpret_cast<const char*>(base + rva);
    std::string target = forward.substr(0, forward.find('.'));
    // The part before the first dot names the target without its extension. Targets that are not
    // loaded are passed over, because this test compares only forwarders to modules already in the
    // process.
    if (!GetModuleHandleA((target + ".dll").c_str())) continue;
    const char* name = reinterpret_cast<const char*>(base + names[i]);
    EXPECT_EQ(zeb::FindExport(base, name, 0), Expected("kernel32.dll", name)) << name << " -> " << forward;
    ++followed;
  }
  // Without this check a kernel32 with no usable forwarder would let the test pass without a
  // single comparison.
  ASSERT_GT(followed, 0) << "this kernel32 forwards nothing to a loaded module: the walk met no forwarder";
}

TEST(SystemBinding, LoadedModulesAreFoundByWholeNameFoldingCase) {
  void* kernel32 = GetModuleHandleA("kernel32.dll");
  EXPECT_EQ(zeb::FindLoadedModule("kernel32.dll"), kernel32);
  EXPECT_EQ(zeb::FindLoadedModule("KERNEL32.DLL"), kernel32);
  EXPECT_EQ(zeb::FindLoadedModule("KeRnElBaSe.dll"), GetModuleHandleA("kernelbase.dll"));
  // Near misses: no extension, one character short, one trailing space. A lookup that compared
  // prefixes, added an extension or trimmed the name would find kernel32 here.
  EXPECT_EQ(zeb::FindLoadedModule("kernel32"), nullptr);
  EXPECT_EQ(zeb::FindLoadedModule("kernel32.dl"), nullptr);
  EXPECT_EQ(zeb::FindLoadedModule("kernel32.dll "), nullptr);
  EXPECT_EQ(zeb::FindLoadedModule(""), nullptr);
  EXPECT_EQ(zeb::FindLoadedModule(nullptr), nullptr);
  EXPECT_EQ(zeb::FindLoadedModule("no-such-module.dll"), nullptr);
  // GetModuleHandleA(nullptr) is the program itself, so the first module in the list must be the
  // executable and not a library.
  EXPECT_EQ(zeb::FirstLoadedModule(), GetModuleHandleA(nullptr));
}

// GetAsyncKeyState is bound only from a user32 that is already loaded.
TEST(SystemBinding, KeyboardFunctionComesOnlyFromALoadedUser32) {
  // Cleared so that a pointer bound earlier in this process cannot satisfy the last check.
  zeb::gSystem.GetAsyncKeyState = nullptr;
  // The unbound case can be tested only while user32 is absent. Loading it at the end of this
  // block makes the second half possible, and from then on the module is in the process; if it was
  // there from the start, only the second half runs.
  if (!GetModuleHandleA("user32.dll")) {
    EXPECT_FALSE(zeb::BindKeyboardFunction());
    EXPECT_EQ(zeb::FindLoadedModule("user32.dll"), nullptr) << "the lookup must never load a module";
    ASSERT_NE(LoadLibraryA("user32.dll"), nullptr);
  }
  EXPECT_TRUE(zeb::BindKeyboardFunction());
  EXPECT_EQ(reinterpret_cast<void*>(zeb::gSystem.GetAsyncKeyState), Expected("user32.dll", "GetAsyncKeyState"));
}

// ---- Crafted export tables --------------------------------------------------------------------

// A minimal image in memory: "MZ", the PE signature and an export directory
// whose entries are code addresses or forwarder texts.
class CraftedImage {
 public:
  static constexpr uint32_t kNtOffset = 0x80;
  static constexpr uint32_t kDirectory = 0x1000;
  // Must lie above the end of the directory's texts, or a plain function's address would fall in
  // the directory's range and count as a forwarder.
  static constexpr uint32_t kCode = 0x6000;

  // An empty forward text marks a plain function. Entries are numbered in the order they are
  // added, and CodeOf takes that number.
  void Function(const std::string& name) { entries_.push_back({name, ""}); }
  void Forwarder(const std::string& name, const std::string& text) { entries_.push_back({name, text}); }

  // The image; `names` overrides the number of names in the directory.
  const uint8_t* Build(int names = -1) {
    // Starting from zeros means a further Build also undoes any damage done through Bytes or
    // Put32.
    bytes_.assign(0x8000, 0);
    bytes_[0] = 'M';
    bytes_[1] = 'Z';
    Put32(0x3C, kNtOffset);
    memcpy(&bytes_[kNtOffset], "PE\0\0", 4);
    const uint32_t count = static_cast<uint32_t>(entries_.size());
    // The three tables follow the directory, then come the texts. With two entries: functions at
    // 0x1040, names at 0x1048, ordinals at 0x1050, texts from 0x1054.
    const uint32_t functions = kDirectory + 0x40, nameTable = functions + 4 * count,
                   ordinalTable = nameTable + 4 * count;
    uint32_t text = ordinalTable + 2 * count;
    for (uint32_t i = 0; i < count; ++i) {
      Put32(nameTable + 4 * i, text);
      text = PutText(text, entries_[i].name);
      Put16(ordinalTable + 2 * i, static_cast<uint16_t>(i));
      if (entries_[i].forward.empty()) {
        // Only the address matters: the bytes there stay zero and are never run.
        Put32(functions + 4 * i, kCode + 0x10 * i);
      } else {
        Put32(functions + 4 * i, text);
        text = PutText(text, entries_[i].forward);
      }
    }
    // The export entry is the first data directory: 4 bytes of signature, 20 of file header and 96
    // of 32-bit optional header make 0x78. Its size, in the next field, reaches to the end of the
    // last text, so that every forwarder text counts as inside the directory.
    Put32(kNtOffset + 0x78, kDirectory);
    Put32(kNtOffset + 0x7C, text - kDirectory);
    Put32(kDirectory + 0x14, count);                                                 // functions
    Put32(kDirectory + 0x18, names < 0 ? count : static_cast<uint32_t>(names));       // names
    Put32(kDirectory + 0x1C, functions);
    Put32(kDirectory + 0x20, nameTable);
    Put32(kDirectory + 0x24, ordinalTable);
    return bytes_.data();
  }
  uint8_t* Bytes() { return bytes_.data(); }
  void Put32(uint32_t offset, uint32_t value) { memcpy(&bytes_[offset], &value, 4); }
  // Has to agree with the address Build writes for a plain function: index 1 is 0x6010 bytes into
  // the image.
  const void* CodeOf(uint32_t index) const { return bytes_.data() + kCode + 0x10 * index; }

 private:
  struct Entry {
    std::string name, forward;
  };
  void Put16(uint32_t offset, uint16_t value) { memcpy(&bytes_[offset], &value, 2); }
  // Writes the text with its closing zero and returns the next free offset: "First" at 0x1054
  // gives 0x105A.
  uint32_t PutText(uint32_t offset, const std::string& text) {
    memcpy(&bytes_[offset], text.c_str(), text.size() + 1);
    return offset + static_cast<uint32_t>(text.size()) + 1;
  }
  std::vector<Entry> entries_;
  std::vector<uint8_t> bytes_;
};

enum class Expect { Null, OwnCode, Kernel32, Kernelbase };

struct ExportCase {
  const char* name;     // test name
  std::string forward;  // empty: a plain function
  const char* lookup;   // the name looked up (the entry is exported as "Entry")
  Expect expect;
  const char* function;  // the function the result must be (Kernel32/Kernelbase)
};

class CraftedExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(CraftedExport, ResolvesAsSpecified) {
  const ExportCase& c = GetParam();
  CraftedImage image;
  // Takes index 0, so that "Entry" is index 1 and a lookup that simply returned the first function
  // would fail.
  image.Function("First");
  if (c.forward.empty()) {
    image.Function("Entry");
  } else {
    image.Forwarder("Entry", c.forward);
  }
  const uint8_t* base = image.Build();
  void* expected = nullptr;
  switch (c.expect) {
    case Expect::Null: break;
    case Expect::OwnCode: expected = const_cast<void*>(image.CodeOf(1)); break;
    case Expect::Kernel32: expected = Expected("kernel32.dll", c.function); break;
    case Expect::Kernelbase: expected = Expected("kernelbase.dll", c.function); break;
  }
  // A null reference would otherwise let a failed lookup pass as the expected result.
  if (c.expect != Expect::Null) ASSERT_NE(expected, nullptr);
  EXPECT_EQ(zeb::FindExport(base, c.lookup, 0), expected);
}

std::string Repeat(char c, size_t count) { return std::string(count, c); }

// The long module names bracket a limit: 91 characters, ".dll" and the closing zero make 96 bytes
// and still resolve through the kernelbase fallback, while 92 make 97 and give null. The first
// field becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, CraftedExport,
    ::testing::Values(
        ExportCase{"PlainFunction", "", "Entry", Expect::OwnCode, nullptr},
        ExportCase{"MissingName", "", "Absent", Expect::Null, nullptr},
        ExportCase{"NamesAreCaseSensitive", "", "entry", Expect::Null, nullptr},
        ExportCase{"NamePrefixIsNoMatch", "", "Entr", Expect::Null, nullptr},
        ExportCase{"ForwardToKernel32", "kernel32.GetModuleFileNameA", "Entry", Expect::Kernel32, "GetModuleFileNameA"},
        ExportCase{"ModulePartFoldsCase", "KERNEL32.CopyFileA", "Entry", Expect::Kernel32, "CopyFileA"},
        ExportCase{"UnknownModuleFallsBackToKernelbase", "nosuchmodule.GetLastError", "Entry", Expect::Kernelbase,
                   "GetLastError"},
        ExportCase{"UnknownModuleAndFunction", "nosuchmodule.NoSuchFunction", "Entry", Expect::Null, nullptr},
        ExportCase{"ForwardWithoutDot", "kernel32GetLastError", "Entry", Expect::Null, nullptr},
        ExportCase{"ForwardByOrdinal", "kernel32.#1", "Entry", Expect::Null, nullptr},
        ExportCase{"ModulePartOf91Fits", Repeat('m', 91) + ".GetLastError", "Entry", Expect::Kernelbase,
                   "GetLastError"},
        ExportCase{"ModulePartOf92TooLongWithDll", Repeat('m', 92) + ".GetLastError", "Entry", Expect::Null, nullptr},
        ExportCase{"ModulePartOf95", Repeat('m', 95) + ".GetLastError", "Entry", Expect::Null, nullptr},
        ExportCase{"ModulePartOf96", Repeat('m', 96) + ".GetLastError", "Entry", Expect::Null, nullptr},
        ExportCase{"ModulePartOf300", Repeat('m', 300) + ".GetLastError", "Entry", Expect::Null, nullptr}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST(CraftedImageHeaders, BrokenHeadersGiveNull) {
  CraftedImage image;
  image.Function("Entry");
  const uint8_t* base = image.Build();
  // Shows that the intact image resolves, so each null below comes from the one field that was
  // broken.
  ASSERT_NE(zeb::FindExport(base, "Entry", 0), nullptr);

  EXPECT_EQ(zeb::FindExport(nullptr, "Entry", 0), nullptr);
  image.Bytes()[0] = 'X';
  EXPECT_EQ(zeb::FindExport(base, "Entry", 0), nullptr) << "no MZ";
  base = image.Build();
  image.Bytes()[CraftedImage::kNtOffset + 1] = 'X';
  EXPECT_EQ(zeb::FindExport(base, "Entry", 0), nullptr) << "no PE signature";
  base = image.Build();
  image.Put32(CraftedImage::kNtOffset + 0x78, 0);
  EXPECT_EQ(zeb::FindExport(base, "Entry", 0), nullptr) << "no export directory";
  // The directory still counts one function; only its number of names is zero.
  base = image.Build(0);
  EXPECT_EQ(zeb::FindExport(base, "Entry", 0), nullptr) << "no names";
}

// ---- Forwarder chains through a loaded module -------------------------------------------------

class ForwarderChain : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = GetModuleHandleA("zebfwd.dll");
    // Nothing here frees the library, so it stays loaded for the later tests, whose forwarders
    // name it as their target module.
    if (!module_) module_ = LoadLibraryA("zebfwd.dll");
    ASSERT_NE(module_, nullptr) << "zebfwd.dll belongs beside this program";
    target_ = reinterpret_cast<void*>(GetProcAddress(module_, "Target"));
    ASSERT_NE(target_, nullptr);
  }
  HMODULE module_ = nullptr;
  void* target_ = nullptr;
};

// ChainN forwards N times (ChainN -> Chain(N-1) -> ... -> Target). A forwarder
// met at a depth above 5 gives null.
TEST_F(ForwarderChain, DepthAboveFiveGivesNull) {
  struct Case {
    const char* name;
    // The depth the lookup starts at, as if that many forwarders had already been followed. From
    // 0, Chain6 meets forwarders at depths 0 to 5 and resolves, while Chain7 meets one at 6.
    // Chain2 from 4 uses 4 and 5; from 5 it reaches 6 and gives null.
    int32_t depth;
    bool found;
  };
  const Case cases[] = {
      {"Target", 0, true}, {"Target", 9, true},  // no forwarder: the depth does not matter
      {"Chain1", 0, true}, {"Chain6", 0, true}, {"Chain7", 0, false},
      {"Chain1", 5, true}, {"Chain1", 6, false}, {"Chain2", 4, true}, {"Chain2", 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zeb::FindExport(module_, c.name, c.depth), c.found ? target_ : nullptr)
        << c.name << " at depth " << c.depth;
  }
}

// The function part of a forwarder is taken up to 127 characters.
TEST_F(ForwarderChain, FunctionPartIsCutAt127Characters) {
  // "L" and 126 letters make exactly 127 characters, a name zebfwd.dll must export for this test
  // to run.
  const std::string long127 = "L" + std::string(126, 'x');
  void* expected = reinterpret_cast<void*>(GetProcAddress(module_, long127.c_str()));
  ASSERT_NE(expected, nullptr);
  CraftedImage image;
  image.Forwarder("Exact", "zebfwd." + long127);
  // Cut after 127 characters this is the exported name again, so the tail is lost and the lookup
  // succeeds. The 126-character text below is not cut and must find nothing, which shows that a
  // mere prefix is no match.
  image.Forwarder("Longer", "zebfwd." + long127 + "tail");
  image.Forwarder("Shorter", "zebfwd." + long127.substr(0, 126));
  const uint8_t* base = image.Build();
  EXPECT_EQ(zeb::FindExport(base, "Exact", 0), expected);
  EXPECT_EQ(zeb::FindExport(base, "Longer", 0), expected);
  EXPECT_EQ(zeb::FindExport(base, "Shorter", 0), nullptr);
}

}  // namespace
