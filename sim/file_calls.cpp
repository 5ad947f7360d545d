// Stand-ins for the kernel32 file functions of the module (see file_calls.h).
#include "sim/file_calls.h"

#include <windows.h>

#include <map>
#include <vector>

namespace sim {
namespace {

bool gIntercept;
bool gDead;
// seen counts matching calls since arming. fired retires a fault with a number after one use; a
// fault with nth 0 never sets it.
struct ArmedFault {
  FileFault fault;
  uint32_t seen;
  bool fired;
};
// Check hands out pointers into this vector, so they hold only until a fault is added or the list
// is cleared.
std::vector<ArmedFault> gFaults;
struct SeenCall {
  std::string function, paths;
};
std::vector<SeenCall> gCalls;
// Holds file and search handles alike. Entries go when the handle is closed, because Windows may
// reuse its value for another file.
std::map<HANDLE, std::string> gHandlePaths;

// An empty part matches every path; otherwise it is a case-sensitive substring search.
bool Contains(const std::string& paths, const std::string& part) { return part.empty() || paths.find(part) != std::string::npos; }

// The fault that this call fires, or null. Every call is counted.
const FileFault* Check(const char* function, const std::string& paths) {
  // Logged before any decision, so refused calls count in FileCallCount as well.
  gCalls.push_back({function, paths});
  // Every fault counts every matching call; the first that reaches its n-th fires.
  const FileFault* fired = nullptr;
  for (ArmedFault& armed : gFaults) {
    if (armed.fired || armed.fault.function != function || !Contains(paths, armed.fault.pathPart)) continue;
    ++armed.seen;
    // With nth 2, the first matching call makes seen 1 and passes, the second makes it 2 and
    // fires, and the third is skipped as already fired. If two faults come due in one call, the
    // one armed first wins.
    if (armed.fault.nth == 0 && !fired) {
      fired = &armed.fault;  // every call
    } else if (armed.seen == armed.fault.nth && !fired) {
      armed.fired = true;
      fired = &armed.fault;
    }
  }
  return fired;
}

// Accepts null, so callers can ask without testing for a fault first.
bool EndsProcess(const FileFault* fault) {
  return fault && (fault->kind == FileFaultKind::ProcessEndsAfter || fault->kind == FileFaultKind::ProcessEndsHalfWay);
}
bool HalfWay(const FileFault* fault) {
  return fault && (fault->kind == FileFaultKind::FailHalfWay || fault->kind == FileFaultKind::ProcessEndsHalfWay);
}

// A missing file or a directory counts as not read-only, leaving the answer to the real call.
bool IsReadOnlyFile(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
}

std::string PathOf(HANDLE handle) {
  auto it = gHandlePaths.find(handle);
  return it == gHandlePaths.end() ? std::string() : it->second;
}

template <typename T>
T Refuse(T result, DWORD error) {
  // The error is set last, so the caller's GetLastError sees it just as after a real failure.
  SetLastError(error);
  return result;
}

HANDLE WINAPI SimCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD attributes, HANDLE templateFile) {
  const FileFault* fault = Check("CreateFileA", path ? path : "");
  // Every disposition but OPEN_EXISTING can create or empty a file, so it counts as a change even
  // with read access alone.
  const bool changes = (access & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA)) || disposition != OPEN_EXISTING;
  if (gDead && changes) return Refuse(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
  if (fault && !EndsProcess(fault)) return Refuse(INVALID_HANDLE_VALUE, fault->error);
  // CREATE_NEW is left to the real call, which fails on an existing file with its own error.
  if (changes && path && IsReadOnlyFile(path) && disposition != CREATE_NEW) {
    return Refuse(INVALID_HANDLE_VALUE, ERROR_ACCESS_DENIED);
  }
  HANDLE handle = CreateFileA(path, access, share, security, disposition, attributes, templateFile);
  if (handle != INVALID_HANDLE_VALUE) gHandlePaths[handle] = path;
  // Set after the real open, so a file created or emptied by this last call stays that way on
  // disk.
  if (EndsProcess(fault)) gDead = true;
  return handle;
}

BOOL WINAPI SimWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
  const FileFault* fault = Check("WriteFile", PathOf(file));
  if (gDead) return Refuse(FALSE, ERROR_ACCESS_DENIED);
  // Both half-way kinds write size / 2 bytes, rounded down (2 of 5), report that number and fail.
  // Only the process-ending kind also sets gDead.
  if (HalfWay(fault)) {
    DWORD half = 0;
    WriteFile(file, buffer, size / 2, &half, overlapped);
    if (written) *written = half;
    if (EndsProcess(fault)) gDead = true;
    return Refuse(FALSE, fault->error);
  }
  // What still passes this line with a fault is ProcessEndsAfter: the whole write is done and
  // reported before gDead is set.
  if (fault && !EndsProcess(fault)) return Refuse(FALSE, fault->error);
  BOOL ok = WriteFile(file, buffer, size, written, overlapped);
  if (EndsProcess(fault)) gDead = true;
  return ok;
}

BOOL WINAPI SimReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  const FileFault* fault = Check("ReadFile", PathOf(file));
  // Any kind of fault, process-ending ones included, simply fails the read and leaves gDead alone.
  if (fault) {
    if (read) *read = 0;
    return Refuse(FALSE, fault->error);
  }
  return ReadFile(file, buffer, size, read, overlapped);
}

BOOL WINAPI SimFlushFileBuffers(HANDLE file) {
  const FileFault* fault = Check("FlushFileBuffers", PathOf(file));
  // When both apply, the fault's own error is given rather than access denied.
  if (gDead || (fault && !EndsProcess(fault))) return Refuse(FALSE, fault ? fault->error : ERROR_ACCESS_DENIED);
  BOOL ok = FlushFileBuffers(file);
  if (EndsProcess(fault)) gDead = true;
  return ok;
}

BOOL WINAPI SimCloseHandle(HANDLE handle) {
  // The result is ignored: a close is logged but cannot be made to fail. The path must be looked
  // up before the entry is erased.
  Check("CloseHandle", PathOf(handle));
  gHandlePaths.erase(handle);
  return CloseHandle(handle);
}

// The moves, the copy, the folder and the removal share one pattern.
template <typename Call>
BOOL Change(const char* function, const std::string& paths, bool readOnlyRefused, Call call) {
  const FileFault* fault = Check(function, paths);
  if (gDead) return Refuse(FALSE, ERROR_ACCESS_DENIED);
  // Half-way faults go on to the call, which receives the fault so that the copy can carry out its
  // half itself.
  if (fault && !EndsProcess(fault) && !HalfWay(fault)) return Refuse(FALSE, fault->error);
  if (readOnlyRefused) return Refuse(FALSE, ERROR_ACCESS_DENIED);
  BOOL ok = call(fault);
  if (EndsProcess(fault)) gDead = true;
  return ok;
}

BOOL WINAPI SimMoveFileA(LPCSTR from, LPCSTR to) {
  // Both names are joined into one string, so a fault's path part can match the source or the
  // target.
  return Change("MoveFileA", std::string(from) + "|" + to, false,
                [&](const FileFault*) { return MoveFileA(from, to); });
}

BOOL WINAPI SimMoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  // Without the replace flag an existing target is left for the real function to refuse.
  bool refused = (flags & MOVEFILE_REPLACE_EXISTING) && IsReadOnlyFile(to);
  return Change("MoveFileExA", std::string(from) + "|" + to, refused,
                [&](const FileFault*) { return MoveFileExA(from, to, flags); });
}

BOOL WINAPI SimCopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  bool refused = !failIfExists && IsReadOnlyFile(to);
  return Change("CopyFileA", std::string(from) + "|" + to, refused, [&](const FileFault* fault) -> BOOL {
    if (!HalfWay(fault)) return CopyFileA(from, to, failIfExists);
    // Half of the file reaches the copy, then the disk is full.
    HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    // An empty source gives an empty buffer; the read is skipped and the target is still created
    // with no bytes.
    std::vector<char> bytes(GetFileSize(in, nullptr));
    DWORD got = 0;
    if (!bytes.empty()) ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(in);
    HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
      DWORD put = 0;
      // Of 10 bytes 5 arrive; a file of one byte leaves an empty copy.
      if (got / 2) WriteFile(out, bytes.data(), got / 2, &put, nullptr);
      CloseHandle(out);
    }
    // Comes after the closes, since the calls before it may change the last error.
    SetLastError(fault->error);
    return FALSE;
  });
}

BOOL WINAPI SimCreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
  return Change("CreateDirectoryA", path, false, [&](const FileFault*) { return CreateDirectoryA(path, security); });
}

BOOL WINAPI SimDeleteFileA(LPCSTR path) {
  return Change("DeleteFileA", path, IsReadOnlyFile(path), [&](const FileFault*) { return DeleteFileA(path); });
}

HANDLE WINAPI SimFindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  const FileFault* fault = Check("FindFirstFileA", pattern ? pattern : "");
  if (fault) return Refuse(INVALID_HANDLE_VALUE, fault->error);
  HANDLE find = FindFirstFileA(pattern, data);
  // The search handle is filed under its pattern, which is what FindNextFileA and FindClose are
  // matched against.
  if (find != INVALID_HANDLE_VALUE) gHandlePaths[find] = pattern;
  return find;
}

BOOL WINAPI SimFindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  const FileFault* fault = Check("FindNextFileA", PathOf(find));
  if (fault) return Refuse(FALSE, fault->error);
  return FindNextFileA(find, data);
}

BOOL WINAPI SimFindClose(HANDLE find) {
  Check("FindClose", PathOf(find));
  gHandlePaths.erase(find);
  return FindClose(find);
}

const FileCallStandIn kStandIns[] = {
    {"CreateFileA", reinterpret_cast<const void*>(&SimCreateFileA)},
    {"WriteFile", reinterpret_cast<const void*>(&SimWriteFile)},
    {"ReadFile", reinterpret_cast<const void*>(&SimReadFile)},
    {"FlushFileBuffers", reinterpret_cast<const void*>(&SimFlushFileBuffers)},
    {"CloseHandle", reinterpret_cast<const void*>(&SimCloseHandle)},
    {"MoveFileA", reinterpret_cast<const void*>(&SimMoveFileA)},
    {"MoveFileExA", reinterpret_cast<const void*>(&SimMoveFileExA)},
    {"CopyFileA", reinterpret_cast<const void*>(&SimCopyFileA)},
    {"CreateDirectoryA", reinterpret_cast<const void*>(&SimCreateDirectoryA)},
    {"DeleteFileA", reinterpret_cast<const void*>(&SimDeleteFileA)},
    {"FindFirstFileA", reinterpret_cast<const void*>(&SimFindFirstFileA)},
    {"FindNextFileA", reinterpret_cast<const void*>(&SimFindNextFileA)},
    {"FindClose", reinterpret_cast<const void*>(&SimFindClose)},
};

}  // namespace

void InterceptFileCalls(bool on) { gIntercept = on; }
bool FileCallsIntercepted() { return gIntercept; }

void AddFileFault(const FileFault& fault) { gFaults.push_back({fault, 0, false}); }

// gHandlePaths is kept, because handles opened earlier may still be in use and need their paths.
void ClearFileFaults() {
  gFaults.clear();
  gCalls.clear();
  gDead = false;
}

// Counts calls since the last ClearFileFaults; an empty path part counts all calls of the
// function.
uint32_t FileCallCount(const std::string& function, const std::string& pathPart) {
  uint32_t count = 0;
  for (const SeenCall& call : gCalls) {
    if (call.function == function && Contains(call.paths, pathPart)) ++count;
  }
  return count;
}

bool ProcessEnded() { return gDead; }

const FileCallStandIn* FileCallStandIns(uint32_t* count) {
  *count = sizeof kStandIns / sizeof kStandIns[0];
  // The table is static, so the pointer stays valid and the caller must not free it.
  return kStandIns;
}

}  // namespace sim
