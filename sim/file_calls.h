// The simulated system's file calls: while interception is on, the module
// loaded next binds its kernel32 file functions to stand-ins here, which call
// the real functions unless a test has asked one of them to fail. They also
// refuse what Windows refuses on a read-only file (Wine running as root
// would allow it), and they can play the process ending: from a chosen call
// on, nothing more reaches the disk.
#pragma once

#include <stdint.h>

#include <string>

namespace sim {

enum class FileFaultKind {
  Fail,             // the call does nothing and fails with `error`
  FailHalfWay,      // WriteFile and CopyFileA: half of the bytes reach the disk, then it fails with `error`
  ProcessEndsAfter, // the call is done, then the process is gone: every later change of the disk fails
  ProcessEndsHalfWay,  // as FailHalfWay, and the process is gone
};

struct FileFault {
  std::string function;  // the kernel32 name, e.g. "MoveFileA"
  uint32_t nth = 1;      // the n-th call (from 1) of that function that matches pathPart; 0: every one
  std::string pathPart;  // only calls whose path (or whose handle's file) contains this; empty: every call
  FileFaultKind kind = FileFaultKind::Fail;
  uint32_t error = 5;    // ERROR_ACCESS_DENIED
};

// Takes effect for the modules loaded afterwards; Start() switches it off.
void InterceptFileCalls(bool on);
bool FileCallsIntercepted();
// Faults for the calls from now on; the counts start again at 0.
void AddFileFault(const FileFault& fault);
// Removes every fault, forgets the counts and brings the process back to
// life (for the next module instance, which stands for the next start).
void ClearFileFaults();
// Calls of a function seen since the last ClearFileFaults (matching pathPart).
uint32_t FileCallCount(const std::string& function, const std::string& pathPart = "");
// Whether a ProcessEnds fault has fired.
bool ProcessEnded();

// loader.cpp: the names and stand-ins to bind while loading.
struct FileCallStandIn {
  const char* name;
  const void* function;
};
const FileCallStandIn* FileCallStandIns(uint32_t* count);

}  // namespace sim
