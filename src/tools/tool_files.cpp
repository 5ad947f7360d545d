/*
 * Reaches files through the function pointers in gSystem and reports failure when a needed one is
 * missing. Names are first joined to the parked-cars folder; the join either gives a whole path or
 * an empty one. A listing runs from StartCarListing through NextCarListing on a handle the caller
 * has to close. Rewriting a car file goes through a flushed temporary file, so the target changes
 * only at the final move.
 */
#include "tools/tool_files.h"

#include "base/text.h"
#include "core/paths.h"
#include "core/settings.h"

namespace zeb {

const char kUpdaterWriteTempName[] = "__ZEB_UPDATER_WRITE.tmp";

// The path needs kPathCapacity bytes. A failed join empties it, so half a path cannot reach a file
// call.
bool JoinToolPath(char* path, const char* folder, const char* name) {
  path[0] = '\0';
  if (!folder || folder[0] == '\0' || !name) return false;
  uint32_t p = 0;
  if (AppendText(path, kPathCapacity, &p, folder) && AppendChar(path, kPathCapacity, &p, '\\') &&
      AppendText(path, kPathCapacity, &p, name)) {
    return true;
  }
  path[0] = '\0';
  return false;
}

bool ParkedCarsPath(char* path, const char* name) { return JoinToolPath(path, ParkedCarsFolder, name); }

// The path serves as a listing pattern, so '*' or '?' in it would match other entries. False can
// also mean that the lookup could not be made.
bool EntryExists(const char* path) {
  if (!gSystem.FindFirstFileA || !gSystem.FindClose) return false;
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(path, &data);
  if (!IsValidHandle(find)) return false;
  gSystem.FindClose(find);
  return true;
}

bool ParkedCarsEntryExists(const char* name) {
  char path[kPathCapacity];
  return ParkedCarsPath(path, name) && EntryExists(path);
}

bool ParkedCarsFileExists(const char* name) {
  char path[kPathCapacity];
  if (!ParkedCarsPath(path, name) || !gSystem.FindFirstFileA || !gSystem.FindClose) return false;
  // Searched here rather than through EntryExists, because the attributes are needed to tell a
  // file from a folder.
  FindData data;
  SysHandle find = gSystem.FindFirstFileA(path, &data);
  if (!IsValidHandle(find)) return false;
  gSystem.FindClose(find);
  return (data.attributes & sys::kAttributeDirectory) == 0;
}

namespace {

// The two chunks are static, which keeps 8 KB off the stack but means that only one
// SameFileContent may run at a time.
constexpr uint32_t kCompareChunk = 4096;
char gCompareA[kCompareChunk];
char gCompareB[kCompareChunk];

SysHandle OpenForReading(const char* path) {
  // Sharing for writing lets the open succeed while another handle has the file open for writing.
  return gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr, sys::kOpenExisting,
                             sys::kAttributeNormal, nullptr);
}

// Fills buffer as far as the file goes; *read short of the capacity only at its end.
bool ReadChunk(SysHandle file, char* buffer, uint32_t* read) {
  *read = 0;
  // One ReadFile may deliver less than asked for; SameFileContent takes a short chunk as the end
  // of the file, so the chunk is filled first.
  while (*read < kCompareChunk) {
    uint32_t got = 0;
    if (!gSystem.ReadFile(file, buffer + *read, kCompareChunk - *read, &got, nullptr)) return false;
    if (got == 0) break;
    *read += got;
  }
  return true;
}

}  // namespace

bool SameFileContent(const char* pathA, const char* pathB) {
  if (!gSystem.CreateFileA || !gSystem.ReadFile || !gSystem.CloseHandle) return false;
  SysHandle a = OpenForReading(pathA);
  if (!IsValidHandle(a)) return false;
  SysHandle b = OpenForReading(pathB);
  if (!IsValidHandle(b)) {
    gSystem.CloseHandle(a);
    return false;
  }
  bool same = true;
  for (;;) {
    uint32_t readA = 0, readB = 0;
    // For files of 5000 and 4096 bytes with the same start, the first chunks match and the second
    // reads give 904 and 0, so they differ.
    if (!ReadChunk(a, gCompareA, &readA) || !ReadChunk(b, gCompareB, &readB) || readA != readB) {
      same = false;
      break;
    }
    for (uint32_t i = 0; same && i < readA; ++i) same = gCompareA[i] == gCompareB[i];
    // Two equal files of exactly 4096 bytes need a second round, which reads 0 and 0 and ends
    // here.
    if (!same || readA < kCompareChunk) break;
  }
  gSystem.CloseHandle(a);
  gSystem.CloseHandle(b);
  return same;
}

bool RenameInParkedCars(const char* from, const char* to) {
  char fromPath[kPathCapacity], toPath[kPathCapacity];
  if (!gSystem.MoveFileA || !ParkedCarsPath(fromPath, from) || !ParkedCarsPath(toPath, to)) return false;
  return gSystem.MoveFileA(fromPath, toPath) != 0;
}

// On Started, data already holds the first entry, which has to be handled before NextCarListing
// overwrites it.
ToolListing StartCarListing(FindData* data, SysHandle* find) {
  *find = nullptr;
  char pattern[kPathCapacity];
  if (!ParkedCarsPath(pattern, "*.ini")) return ToolListing::PatternTooLong;
  if (!gSystem.FindFirstFileA || !gSystem.FindNextFileA || !gSystem.FindClose) return ToolListing::Failed;
  *find = gSystem.FindFirstFileA(pattern, data);
  if (IsValidHandle(*find)) return ToolListing::Started;
  // Only "nothing there" means no files; any other refusal (access denied,
  // a device error) would hide files that exist.
  uint32_t error = LastSystemError();
  if (error == sys::kErrorFileNotFound || error == sys::kErrorPathNotFound || error == 0) return ToolListing::NoFiles;
  return ToolListing::Failed;
}

// The handle stays open whatever the result; closing it is the caller's part.
bool NextCarListing(SysHandle find, FindData* data, bool* failed) {
  *failed = false;
  if (gSystem.FindNextFileA(find, data)) return true;
  // Read straight after the failed call, before another system call can replace the code.
  uint32_t error = LastSystemError();
  *failed = error != 0 && error != sys::kErrorNoMoreFiles;
  return false;
}

bool ListedNameIsIni(const char* name) { return EndsWithFolded(name, ".ini"); }

// The expected size must be known beforehand, and it must be below capacity to leave room for the
// NUL. On failure length is 0, though the buffer may hold part of the text.
bool ReadWholeFile(const char* path, char* buffer, uint32_t capacity, uint32_t expected, uint32_t* length) {
  *length = 0;
  buffer[0] = '\0';
  if (!gSystem.CreateFileA || !gSystem.ReadFile || !gSystem.CloseHandle || expected >= capacity) return false;
  SysHandle file = gSystem.CreateFileA(path, sys::kGenericRead, sys::kShareRead | sys::kShareWrite, nullptr,
                                       sys::kOpenExisting, sys::kAttributeNormal, nullptr);
  if (!IsValidHandle(file)) return false;
  uint32_t total = 0;
  bool ok = true;
  // Reads until the end or the buffer is full: a file that grew since the
  // listing is caught by the size check below.
  while (total < capacity - 1) {
    uint32_t read = 0;
    if (!gSystem.ReadFile(file, buffer + total, capacity - 1 - total, &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    total += read;
  }
  gSystem.CloseHandle(file);
  buffer[total] = '\0';
  // With a capacity of 100 and 40 bytes expected, a file that has grown to 60 is read as 60 and
  // refused.
  if (!ok || total != expected) return false;
  *length = total;
  return true;
}

namespace {

bool WriteAll(SysHandle file, const char* text, uint32_t length) {
  uint32_t done = 0;
  while (done < length) {
    uint32_t written = 0;
    // A write that succeeds with 0 bytes counts as failure; otherwise the loop would never end. A
    // length of 0 skips the loop and succeeds.
    if (!gSystem.WriteFile(file, text + done, length - done, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Creates path (new only, or over an existing file), writes and flushes it.
// The file is closed in every case; false when any step failed. *opened
// tells whether the file was opened, so that only a file of ours is removed.
bool WriteFlushed(const char* path, const char* text, uint32_t length, uint32_t disposition, bool* opened) {
  *opened = false;
  if (!gSystem.CreateFileA || !gSystem.WriteFile || !gSystem.CloseHandle || !gSystem.FlushFileBuffers) return false;
  SysHandle file =
      gSystem.CreateFileA(path, sys::kGenericWrite, sys::kShareRead, nullptr, disposition, sys::kAttributeNormal,
                          nullptr);
  if (!IsValidHandle(file)) return false;
  *opened = true;
  // The flush is tried only after every byte is written, and a failed close also spoils the
  // result.
  bool ok = WriteAll(file, text, length) && gSystem.FlushFileBuffers(file) != 0;
  if (!gSystem.CloseHandle(file)) ok = false;
  return ok;
}

}  // namespace

bool DeleteToolFile(const char* path) { return gSystem.DeleteFileA && gSystem.DeleteFileA(path) != 0; }

bool WriteNewFileFlushed(const char* path, const char* text, uint32_t length) {
  bool opened = false;
  if (WriteFlushed(path, text, length, sys::kCreateNew, &opened)) return true;
  // When the file already existed, kCreateNew fails with opened still false, and that file must
  // not be deleted.
  if (opened) DeleteToolFile(path);
  return false;
}

bool WriteParkedCarsFile(const char* name, const char* text, uint32_t length) {
  char target[kPathCapacity], temp[kPathCapacity];
  if (!gSystem.MoveFileExA || !ParkedCarsPath(target, name) || !ParkedCarsPath(temp, kUpdaterWriteTempName)) {
    return false;
  }
  // A temporary file left by a write cut off earlier holds nothing of value:
  // the file it was meant for kept its old text.
  bool opened = false;
  // WriteFlushed has closed the temporary file by the time it is moved, and the text is already on
  // the disk.
  if (WriteFlushed(temp, text, length, sys::kCreateAlways, &opened) &&
      gSystem.MoveFileExA(temp, target, sys::kMoveReplaceExisting | sys::kMoveWriteThrough) != 0) {
    return true;
  }
  // Reached after a failed open, write or move alike; the target has not been replaced in any of
  // these cases.
  DeleteToolFile(temp);
  return false;
}

}  // namespace zeb
