// The renumber tool's file work, its real code, against a file system in
// memory that behaves as Windows does where it matters here: a move never
// replaces an entry, a file another program holds refuses to move, names
// compare without regard to letter case, and a path may climb out of a
// folder with "..". The process can end after any change of the disk; the
// next start settles what it left. Every crash point of a run of seven files
// is combined with every single refused move, and again with a second crash
// during the settling: each car's bytes end under exactly one ".ini" name,
// the old or the new one, no temporary file is left unless the player was
// told, and nothing ever leaves the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/messages.h"
#include "core/settings.h"
#include "game/system.h"
#include "tools/renumber_files.h"
#include "tools/renumber_journal.h"
#include "tools/renumber_plan.h"

// Tens of thousands of short rounds: freed memory is reused soon and
// allocations keep short stacks, so that the run takes seconds; every access
// is still checked.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:malloc_context_size=0:max_malloc_fill_size=0";
}

namespace zeb {

SystemFunctions gSystem;
char ParkedCarsFolder[kPathCapacity];

namespace {

std::string Fold(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return folded;
}

constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorAccessDenied = 5;

// ---- The file system ---------------------------------------------------------------

struct Entry {
  std::string path;  // as created (letter case kept)
  bool directory = false;
  std::string bytes;
  bool held = false;  // another program has it open: it cannot be moved or deleted
  std::string parent, name;  // the folded key of its folder, its own name as created
};

struct OpenFile {
  std::string key;
  bool write = false;
  size_t position = 0;
};

struct Disk {
  std::map<std::string, Entry> entries;  // by folded full path
  std::map<uintptr_t, OpenFile> files;
  std::map<uintptr_t, std::pair<std::vector<FindData>, size_t>> finds;
  uintptr_t nextHandle = 16;
  uint32_t error = 0;

  // Faults: the process ends after the `crashAfter`-th change (0: never);
  // the `holdAt`-th move finds its file held from then on (0: never).
  uint32_t changes = 0, crashAfter = 0, moves = 0, holdAt = 0;
  bool crashed = false, holding = true;
  std::string refuseCopy;  // a copy of a file whose path holds this is refused

  std::vector<std::string> log;
  std::vector<std::string> messages;
};
Disk* gDisk = nullptr;

// Resolves "." and ".." and both separators, as the system does.
std::string Canonical(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (part == "..") {
        if (parts.size() > 1) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      part += path[i];
    }
  }
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "\\" : "") + parts[i];
  return joined;
}
std::string Key(const std::string& path) {
  // Most paths hold neither "." parts nor forward slashes.
  if (path.find("\\.") == std::string::npos && path.find('/') == std::string::npos) return Fold(path);
  return Fold(Canonical(path));
}
std::string ParentKey(const std::string& key) {
  size_t slash = key.rfind('\\');
  return slash == std::string::npos ? "" : key.substr(0, slash);
}
std::string OwnName(const std::string& path) {
  size_t slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
bool ParentIsFolder(const std::string& key) {
  auto it = gDisk->entries.find(ParentKey(key));
  return it != gDisk->entries.end() && it->second.directory;
}

// A change of the disk: false (nothing done) once the process has ended.
bool Change() {
  if (gDisk->crashed) {
    gDisk->error = kErrorAccessDenied;
    return false;
  }
  return true;
}
void Changed() {
  ++gDisk->changes;
  if (gDisk->crashAfter != 0 && gDisk->changes == gDisk->crashAfter) gDisk->crashed = true;
}
int32_t Refuse(uint32_t error) {
  gDisk->error = error;
  return 0;
}

char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name != '\0' && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  if (*pattern != '?' && FoldChar(*pattern) != FoldChar(*name)) return false;
  return Matches(pattern + 1, name + 1);
}

// Adds or replaces the entry of a path.
Entry& Place(const std::string& key, const std::string& path, bool directory, const std::string& bytes) {
  Entry& entry = gDisk->entries[key];
  entry.path = Canonical(path);
  entry.directory = directory;
  entry.bytes = bytes;
  entry.held = false;
  entry.parent = ParentKey(key);
  entry.name = OwnName(entry.path);
  return entry;
}

FindData DataOf(const Entry& entry) {
  FindData data{};
  data.attributes = entry.directory ? sys::kAttributeDirectory : sys::kAttributeNormal;
  data.sizeLow = static_cast<uint32_t>(entry.bytes.size());
  std::strncpy(data.fileName, entry.name.c_str(), sizeof data.fileName - 1);
  return data;
}

SysHandle ZEB_WINAPI SimFindFirst(const char* pattern, FindData* data) {
  const std::string key = Key(pattern);
  const size_t slash = key.rfind('\\');
  const std::string folder = key.substr(0, slash == std::string::npos ? 0 : slash);
  const char* mask = key.c_str() + (slash == std::string::npos ? 0 : slash + 1);
  std::vector<FindData> found;
  for (const auto& [key, entry] : gDisk->entries) {
    if (entry.parent == folder && Matches(mask, entry.name.c_str())) found.push_back(DataOf(entry));
  }
  if (found.empty()) {
    gDisk->error = sys::kErrorFileNotFound;
    return reinterpret_cast<SysHandle>(kInvalidHandle);
  }
  *data = found[0];
  uintptr_t handle = gDisk->nextHandle++;
  gDisk->finds[handle] = {found, 1};
  return reinterpret_cast<SysHandle>(handle);
}
int32_t ZEB_WINAPI SimFindNext(SysHandle find, FindData* data) {
  auto& [found, next] = gDisk->finds.at(reinterpret_cast<uintptr_t>(find));
  if (next >= found.size()) return Refuse(sys::kErrorNoMoreFiles);
  *data = found[next++];
  return 1;
}
int32_t ZEB_WINAPI SimFindClose(SysHandle find) { return gDisk->finds.erase(reinterpret_cast<uintptr_t>(find)) == 1; }

SysHandle ZEB_WINAPI SimCreateFile(const char* path, uint32_t access, uint32_t, void*, uint32_t disposition, uint32_t,
                                   SysHandle) {
  const std::string key = Key(path);
  auto it = gDisk->entries.find(key);
  const bool write = (access & sys::kGenericWrite) != 0;
  SysHandle invalid = reinterpret_cast<SysHandle>(kInvalidHandle);
  if (!write) {
    if (it == gDisk->entries.end() || it->second.directory) return Refuse(sys::kErrorFileNotFound), invalid;
  } else {
    if (!Change()) return invalid;
    if (!ParentIsFolder(key)) return Refuse(sys::kErrorPathNotFound), invalid;
    if (it != gDisk->entries.end() && (disposition == sys::kCreateNew || it->second.directory)) {
      return Refuse(sys::kErrorFileExists), invalid;
    }
    if (it == gDisk->entries.end()) {
      Place(key, path, false, "");
    } else if (disposition == sys::kCreateAlways) {
      it->second.bytes.clear();
    }
    Changed();
  }
  uintptr_t handle = gDisk->nextHandle++;
  gDisk->files[handle] = {key, write, 0};
  return reinterpret_cast<SysHandle>(handle);
}
int32_t ZEB_WINAPI SimReadFile(SysHandle file, void* buffer, uint32_t size, uint32_t* read, void*) {
  OpenFile& open = gDisk->files.at(reinterpret_cast<uintptr_t>(file));
  const std::string& bytes = gDisk->entries.at(open.key).bytes;
  size_t n = std::min<size_t>(size, bytes.size() - std::min(open.position, bytes.size()));
  std::memcpy(buffer, bytes.data() + open.position, n);
  open.position += n;
  *read = static_cast<uint32_t>(n);
  return 1;
}
int32_t ZEB_WINAPI SimWriteFile(SysHandle file, const void* buffer, uint32_t size, uint32_t* written, void*) {
  *written = 0;
  if (!Change()) return 0;
  OpenFile& open = gDisk->files.at(reinterpret_cast<uintptr_t>(file));
  gDisk->entries.at(open.key).bytes.append(static_cast<const char*>(buffer), size);
  *written = size;
  Changed();
  return 1;
}
int32_t ZEB_WINAPI SimFlush(SysHandle) { return Change() ? 1 : 0; }
int32_t ZEB_WINAPI SimCloseHandle(SysHandle file) { return gDisk->files.erase(reinterpret_cast<uintptr_t>(file)) == 1; }
uint32_t ZEB_WINAPI SimGetLastError() { return gDisk->error; }
void ZEB_WINAPI SimGetLocalTime(SystemTime* time) { *time = SystemTime{2026, 12, 5, 18, 10, 4, 2, 0}; }
int32_t ZEB_WINAPI SimCreateDirectory(const char* path, void*) {
  if (!Change()) return 0;
  const std::string key = Key(path);
  if (gDisk->entries.count(key)) return Refuse(sys::kErrorAlreadyExists);
  if (!ParentIsFolder(key)) return Refuse(sys::kErrorPathNotFound);
  Place(key, path, true, "");
  Changed();
  return 1;
}
int32_t ZEB_WINAPI SimCopyFile(const char* from, const char* to, int32_t failIfExists) {
  if (!Change()) return 0;
  auto source = gDisk->entries.find(Key(from));
  const std::string target = Key(to);
  if (source == gDisk->entries.end() || source->second.directory) return Refuse(sys::kErrorFileNotFound);
  if (!gDisk->refuseCopy.empty() && std::string(from).find(gDisk->refuseCopy) != std::string::npos) {
    return Refuse(kErrorSharingViolation);
  }
  if (!ParentIsFolder(target)) return Refuse(sys::kErrorPathNotFound);
  if (gDisk->entries.count(target) && (failIfExists || gDisk->entries[target].directory)) {
    return Refuse(sys::kErrorFileExists);
  }
  const std::string bytes = source->second.bytes;
  Place(target, to, false, bytes);
  Changed();
  return 1;
}
int32_t ZEB_WINAPI SimMoveFile(const char* from, const char* to) {
  if (!Change()) return 0;
  const std::string source = Key(from), target = Key(to);
  auto it = gDisk->entries.find(source);
  if (it == gDisk->entries.end()) return Refuse(sys::kErrorFileNotFound);
  if (gDisk->holding && ++gDisk->moves == gDisk->holdAt) it->second.held = true;
  Changed();
  if (it->second.held) return Refuse(kErrorSharingViolation);
  // Never over an existing entry; a move to the same name in another case renames it.
  if (source != target && gDisk->entries.count(target)) return Refuse(sys::kErrorAlreadyExists);
  if (!ParentIsFolder(target)) return Refuse(sys::kErrorPathNotFound);
  Entry moved = it->second;
  gDisk->entries.erase(it);
  Place(target, to, false, moved.bytes).held = moved.held;
  return 1;
}
int32_t ZEB_WINAPI SimDeleteFile(const char* path) {
  if (!Change()) return 0;
  auto it = gDisk->entries.find(Key(path));
  if (it == gDisk->entries.end() || it->second.directory) return Refuse(sys::kErrorFileNotFound);
  Changed();
  if (it->second.held) return Refuse(kErrorSharingViolation);
  gDisk->entries.erase(it);
  return 1;
}

void BindDisk() {
  gSystem = SystemFunctions{};
  gSystem.FindFirstFileA = SimFindFirst;
  gSystem.FindNextFileA = SimFindNext;
  gSystem.FindClose = SimFindClose;
  gSystem.CreateFileA = SimCreateFile;
  gSystem.ReadFile = SimReadFile;
  gSystem.WriteFile = SimWriteFile;
  gSystem.CloseHandle = SimCloseHandle;
  gSystem.GetLastError = SimGetLastError;
  gSystem.GetLocalTime = SimGetLocalTime;
  gSystem.CreateDirectoryA = SimCreateDirectory;
  gSystem.CopyFileA = SimCopyFile;
  gSystem.MoveFileA = SimMoveFile;
  gSystem.FlushFileBuffers = SimFlush;
  gSystem.DeleteFileA = SimDeleteFile;
}

}  // namespace

// ---- The module around the tool: log, messages, slots -----------------------------------

bool DebugLogOn() { return true; }
void AppendLogText(const char* text) {
  if (gDisk && !gDisk->crashed) gDisk->log.push_back(std::string(text).substr(0, std::strlen(text) - 2));
}
void LogEvent(const char* code, const char* file, int32_t model, int32_t interior, int32_t value) {
  char line[512];
  if (BuildEventLine(line, sizeof line, code, file, model, interior, value)) AppendLogText(line);
}
void LogFileError(const char* code, const char* file, const char* reason) {
  char line[512];
  if (BuildFileErrorLine(line, sizeof line, code, file, reason)) AppendLogText(line);
}
const char* SelectText(const LocalizedText& text) { return text.english; }
void ShowMessage(const char* text) {
  if (gDisk && !gDisk->crashed) gDisk->messages.push_back(text);
}
void RenameLiveSlots(const char* const*, const char* const*, uint32_t) {}

namespace {

const char kGame[] = "C:\\game";
const char kCars[] = "C:\\game\\parked_cars";
const std::string kFailed = "Renumber failed - see zeb.log";

struct Car {
  std::string oldName, newName, bytes;
};

// Mode 2 orders these by the name after the number: a..g take 001..007.
// New names that are other files' old names make the order of the moves
// matter; 007_g keeps its name and still passes through both phases.
std::vector<Car> SevenCars(bool twins) {
  std::vector<Car> cars = {
      {"003_a.ini", "001_a.ini", "car a"}, {"001_b.ini", "002_b.ini", "car b"}, {"002_c.ini", "003_c.ini", "car c"},
      {"005_d.ini", "004_d.ini", "car d"}, {"004_e.ini", "005_e.ini", "car e"}, {"009_f.ini", "006_f.ini", "car f"},
      {"007_g.ini", "007_g.ini", "car g"},
  };
  // d and e trade numbers: with the same bytes, only their names tell them apart.
  if (twins) cars[4].bytes = cars[3].bytes;
  return cars;
}

class RenumberFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = std::make_unique<Disk>();
    gDisk = disk_.get();
    BindDisk();
    std::snprintf(ParkedCarsFolder, sizeof ParkedCarsFolder, "%s", kCars);
    for (const char* folder : {"C:", kGame, kCars}) Place(Key(folder), folder, true, "");
  }
  void TearDown() override { gDisk = nullptr; }

  void Put(const std::string& path, const std::string& bytes) {
    Place(Key(path), path, false, bytes);
  }
  void PutCars(const std::vector<Car>& cars) {
    for (const Car& car : cars) Put(std::string(kCars) + "\\" + car.oldName, car.bytes);
  }

  // The files directly in the parked-cars folder: own name -> bytes.
  std::map<std::string, std::string> CarFolder() const {
    std::map<std::string, std::string> files;
    for (const auto& [key, entry] : disk_->entries) {
      if (!entry.directory && entry.parent == Fold(kCars)) files[entry.name] = entry.bytes;
    }
    return files;
  }
  std::vector<std::string> Temporary() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : CarFolder()) {
      if (name.rfind("__ZEB_RENUMBER_", 0) == 0) names.push_back(name);
    }
    return names;
  }
  // Whatever lies outside the parked-cars folder and its sub-folders.
  std::vector<std::string> Outside() const {
    std::vector<std::string> paths;
    const std::string inside = Fold(kCars);
    for (const auto& [key, entry] : disk_->entries) {
      if (key != "c:" && key != Fold(kGame) && key.rfind(inside, 0) != 0) paths.push_back(entry.path);
    }
    return paths;
  }

  // A start of the module: the settling of what earlier runs left, with the
  // message the first frame shows when a file stays under a temporary name.
  void Start(uint32_t crashAfter = 0) {
    disk_->crashed = false;
    disk_->changes = 0;
    disk_->crashAfter = crashAfter;
    if (!RecoverInterruptedRenumber()) ShowMessage(kFailed.c_str());
  }
  void Press(int32_t mode, uint32_t crashAfter = 0) {
    disk_->crashed = false;
    disk_->changes = 0;
    disk_->crashAfter = crashAfter;
    RunRenumberFiles(mode);
  }
  void FreeHeldFiles() {
    disk_->holding = false;
    for (auto& [key, entry] : disk_->entries) entry.held = false;
  }
  bool LogNames(const std::string& name, size_t from) const {
    for (size_t i = from; i < disk_->log.size(); ++i) {
      if (disk_->log[i].find("file=" + name) != std::string::npos) return true;
    }
    return false;
  }

  // Each car's bytes under exactly one name of the folder; with `settled`,
  // that name is its old or its new ".ini" name.
  std::string CheckCars(const std::vector<Car>& cars, bool settled) const {
    std::multiset<std::string> expected, found;
    for (const Car& car : cars) expected.insert(car.bytes);
    const auto files = CarFolder();
    for (const auto& [name, bytes] : files) found.insert(bytes);
    std::string problems;
    if (found != expected) problems += "the cars' bytes are not each under one name\n";
    if (settled) {
      for (const Car& car : cars) {
        auto atOld = files.find(car.oldName), atNew = files.find(car.newName);
        const bool there = (atOld != files.end() && atOld->second == car.bytes) ||
                           (atNew != files.end() && atNew->second == car.bytes);
        if (!there) problems += car.oldName + " is under neither its old nor its new name\n";
      }
    }
    if (!Outside().empty()) problems += "a file left the folder: " + Outside()[0] + "\n";
    return problems;
  }
  std::string Shown() const {
    std::string text;
    for (const auto& [name, bytes] : CarFolder()) text += "  " + name + " <" + bytes + ">\n";
    for (const std::string& line : disk_->log) text += "  | " + line + "\n";
    return text;
  }

  std::unique_ptr<Disk> disk_;
};


// ---- Single cases ----------------------------------------------------------------------

const char kRun[] = "20261218_100402";
const char kRunFolder[] = "C:\\game\\parked_cars\\_ZEB_Renumber_Backup_20261218_100402";

// A journal with the real writer's text and checksum, whatever its rows name.
std::string JournalOf(const char* run, const std::vector<std::array<std::string, 3>>& rows) {
  auto table = std::make_unique<RenumberTable>();
  ClearRenumberTable(table.get());
  std::snprintf(table->runId, sizeof table->runId, "%s", run);
  for (const auto& row : rows) {
    RenumberEntry& entry = table->rows[table->count++];
    std::snprintf(entry.oldName, sizeof entry.oldName, "%s", row[0].c_str());
    std::snprintf(entry.tempName, sizeof entry.tempName, "%s", row[1].c_str());
    std::snprintf(entry.newName, sizeof entry.newName, "%s", row[2].c_str());
  }
  std::vector<char> text(kRenumberJournalCapacity);
  uint32_t length = 0;
  EXPECT_TRUE(BuildRenumberJournal(*table, text.data(), static_cast<uint32_t>(text.size()), &length));
  return std::string(text.data(), length);
}

TEST_F(RenumberFilesTest, ForgedJournalWithAPathInARowMovesNothing) {
  const std::string temp = std::string("__ZEB_RENUMBER_") + kRun + "_001.tmp";
  const std::string climb = "001_\\..\\..\\..\\x.ini";
  Put(kRunFolder, "");
  disk_->entries[Key(kRunFolder)].directory = true;
  Put(std::string(kRunFolder) + "\\_ZEB_Renumber_Journal.txt", JournalOf(kRun, {{climb, temp, climb}}));
  Put(std::string(kRunFolder) + "\\" + climb, "payload");  // lands outside too: it must not be read from there
  Put(std::string(kCars) + "\\" + temp, "payload");
  Put(std::string(kCars) + "\\002_b.ini", "car b");
  const auto outside = Outside();
  Start();
  EXPECT_EQ(Outside(), outside);
  EXPECT_EQ(CarFolder().at(temp), "payload");
  EXPECT_EQ(disk_->log, (std::vector<std::string>{"[ZEB] RENUMBER_RECOVERY_FAILED file=_ZEB_Renumber_Backup_" +
                                                  std::string(kRun) + " value=2"}));
  EXPECT_EQ(disk_->messages, std::vector<std::string>{kFailed});
  // No run starts while the file is left; the press says so and moves nothing.
  disk_->log.clear();
  Press(kRenumberKeepOrder);
  EXPECT_EQ(disk_->log.back(), "[ZEB] RENUMBER_FAILED value=2");
  EXPECT_EQ(disk_->messages.back(), kFailed);
  EXPECT_EQ(CarFolder().at("002_b.ini"), "car b");
  EXPECT_EQ(Outside(), outside);
}

// A journal settles only the run it names and that named it: another run's
// journal in the folder of this run's temporary files is not used.
TEST_F(RenumberFilesTest, AnotherRunsJournalIsNotUsed) {
  const std::string temp = std::string("__ZEB_RENUMBER_") + kRun + "_001.tmp";
  Put(kRunFolder, "");
  disk_->entries[Key(kRunFolder)].directory = true;
  Put(std::string(kRunFolder) + "\\003_a.ini", "car a");
  Put(std::string(kRunFolder) + "\\_ZEB_Renumber_Journal.txt",
      JournalOf("20261218_090402", {{"003_a.ini", "__ZEB_RENUMBER_20261218_090402_001.tmp", "001_a.ini"}}));
  Put(std::string(kCars) + "\\" + temp, "car a");
  Start();
  EXPECT_EQ(CarFolder().at(temp), "car a");
  EXPECT_EQ(disk_->log, (std::vector<std::string>{"[ZEB] RENUMBER_RECOVERY_FAILED file=_ZEB_Renumber_Backup_" +
                                                  std::string(kRun) + " value=1"}));
}

// Files the tool cannot name exactly are left out with their lines and keep
// their numbers: no other file is given one of them.
TEST_F(RenumberFilesTest, NamesLeftOutKeepTheirNumbers) {
  const std::string tooLong = "004_" + std::string(120, 'L') + ".ini";
  for (const std::string& name : {std::string("001_a.ini"), std::string("005_b.ini"), std::string("006_c.ini"),
                                  std::string("002_caf?.ini"), tooLong}) {
    Put(std::string(kCars) + "\\" + name, "car " + name);
  }
  Press(kRenumberKeepOrder);
  const auto files = CarFolder();
  std::map<std::string, std::string> expected = {{"001_a.ini", "car 001_a.ini"}, {"003_b.ini", "car 005_b.ini"},
                                                 {"005_c.ini", "car 006_c.ini"}, {"002_caf?.ini", "car 002_caf?.ini"},
                                                 {tooLong, "car " + tooLong}};
  EXPECT_EQ(files, expected) << Shown();
  EXPECT_EQ(disk_->messages, std::vector<std::string>{"Renumber complete"});
  const std::vector<std::string> leftOut = {
      "[ZEB] RENUMBER_NAME_UNREADABLE file=002_caf?.ini reason=name_not_in_ansi_code_page",
      "[ZEB] RENUMBER_NAME_TOO_LONG file=" + tooLong + " reason=name_over_127_characters"};
  for (const std::string& line : leftOut) {
    EXPECT_NE(std::find(disk_->log.begin(), disk_->log.end(), line), disk_->log.end()) << line << "\n" << Shown();
  }
}

// A copy refused for the backup (another program shares nothing of the
// file) names the file, and nothing is moved.
TEST_F(RenumberFilesTest, RefusedBackupCopyNamesTheFile) {
  PutCars(SevenCars(false));
  const auto before = CarFolder();
  disk_->refuseCopy = "004_e.ini";
  Press(kRenumberByName);
  EXPECT_EQ(disk_->log.back(), "[ZEB] RENUMBER_FAILED file=004_e.ini value=3") << Shown();
  EXPECT_EQ(disk_->messages, std::vector<std::string>{kFailed});
  EXPECT_EQ(CarFolder(), before);
}

class RenumberCrashMatrix : public RenumberFilesTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The run: the process ends after change `crash` (0: it does not), move
  // `hold` finds its file held (0: none). Returns what went wrong.
  std::string RunPart(const std::vector<Car>& cars, uint32_t crash, uint32_t hold, bool* crashMet) {
    SetUp();
    PutCars(cars);
    disk_->holdAt = hold;
    std::string problems;
    Press(kRenumberByName, crash);
    *crashMet = disk_->crashed;
    if (disk_->crashed) return problems;
    const std::string last = disk_->messages.empty() ? "" : disk_->messages.back();
    if (last == "Renumber complete") {
      const auto files = CarFolder();
      for (const Car& car : cars) {
        auto at = files.find(car.newName);
        if (at == files.end() || at->second != car.bytes) problems += "complete, but " + car.newName + " is not in place\n";
      }
    } else if (last != kFailed) {
      problems += "outcome message \"" + last + "\"\n";
    }
    if (!Temporary().empty() && last != kFailed) problems += "a temporary file is left without the failure message\n";
    return problems;
  }

  // The starts after it: one cut off after change `second` (0: none), one
  // whole, then the held file freed and one more, and with `pressAfter` a
  // further press.
  std::string SettlePart(const std::vector<Car>& cars, uint32_t hold, uint32_t second, bool pressAfter, bool* holdMet,
                         bool* secondMet) {
    std::string problems;
    if (second != 0) {
      Start(second);
      *secondMet = disk_->crashed;
    }
    const size_t logFrom = disk_->log.size();
    disk_->messages.clear();
    Start();
    *holdMet = hold != 0 && disk_->moves >= hold;
    problems += CheckCars(cars, false);
    for (const std::string& name : Temporary()) {
      if (disk_->messages.empty() || disk_->messages.back() != kFailed) problems += name + " is left and the player was not told\n";
      if (!LogNames(name, logFrom)) problems += name + " is left and the log does not name it\n";
    }
    FreeHeldFiles();
    disk_->messages.clear();
    Start();
    if (!disk_->messages.empty()) problems += "a message after everything was freed: " + disk_->messages.back() + "\n";
    if (!Temporary().empty()) problems += "a temporary file is left once every file is free\n";
    problems += CheckCars(cars, true);
    if (pressAfter) {
      // The next press renumbers what is there: it is never blocked.
      disk_->messages.clear();
      Press(kRenumberByName);
      const std::string last = disk_->messages.empty() ? "" : disk_->messages.back();
      if (last != "Renumber complete" && last != "Renumber not needed") problems += "the next press says \"" + last + "\"\n";
      if (!Temporary().empty()) problems += "the next press left a temporary file\n";
    }
    return problems;
  }
};

TEST_P(RenumberCrashMatrix, EveryCrashPointWithEveryHeldFile) {
  const std::vector<Car> cars = SevenCars(GetParam());
  uint32_t rounds = 0;
  for (uint32_t hold = 0;; ++hold) {
    bool anyHoldMet = hold == 0;
    for (uint32_t crash = 0;; ++crash) {
      bool crashMet = false, holdMet = false, secondMet = false;
      std::string problems = RunPart(cars, crash, hold, &crashMet);
      problems += SettlePart(cars, hold, 0, true, &holdMet, &secondMet);
      ++rounds;
      anyHoldMet = anyHoldMet || holdMet;
      ASSERT_EQ(problems, "") << "crash after change " << crash << ", move " << hold << " held\n" << Shown();
      if (crash != 0 && !crashMet) break;
    }
    if (!anyHoldMet) break;
  }
  EXPECT_GT(rounds, 400u);
}

TEST_P(RenumberCrashMatrix, EveryCrashPointWithEveryHeldFileAndASecondCrashWhileSettling) {
  const std::vector<Car> cars = SevenCars(GetParam());
  uint32_t rounds = 0;
  for (uint32_t hold = 0;; ++hold) {
    bool anyHoldMet = hold == 0;
    for (uint32_t crash = 1;; ++crash) {
      bool crashMet = false;
      const std::string runProblems = RunPart(cars, crash, hold, &crashMet);
      ASSERT_EQ(runProblems, "") << "crash after change " << crash << ", move " << hold << " held\n" << Shown();
      if (!crashMet) break;
      const Disk afterRun = *disk_;
      for (uint32_t second = 1;; ++second) {
        *disk_ = afterRun;
        bool holdMet = false, secondMet = false;
        const std::string problems = SettlePart(cars, hold, second, false, &holdMet, &secondMet);
        ++rounds;
        anyHoldMet = anyHoldMet || holdMet;
        ASSERT_EQ(problems, "") << "crash after change " << crash << ", move " << hold
                                << " held, second crash after change " << second << "\n" << Shown();
        if (!secondMet) break;
      }
    }
    if (!anyHoldMet) break;
  }
  EXPECT_GT(rounds, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Cars, RenumberCrashMatrix, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "TwinBytes" : "AllDifferent"; });

}  // namespace
}  // namespace zeb
