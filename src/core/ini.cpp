/*
 * Reads single INI values and replaces unusable ones with zero. ReadIniRaw fetches the text from
 * the loaded file image or, failing that, from the system reader; ReadIniInt and ReadIniFloat
 * check and convert it, and report problems through LogIniIssue.
 */
#include "core/ini.h"

#include "core/ini_file_image.h"
#include "core/log.h"
#include "game/system.h"

namespace zeb {

namespace {
constexpr char kPositionSection[] = "POSITION";
}  // namespace

bool ReadIniRaw(const char* path, const char* section, const char* key, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return false;
  buffer[0] = '\0';
  // An empty path would make the reader fall back to a file of the system's own.
  if (!gSystem.GetPrivateProfileStringA || !path || path[0] == '\0' || !section || !key) return false;
  // Both sources get the sentinel as default, so a missing key looks the same from either. The
  // buffer needs at least 14 bytes, since a cut sentinel (13 characters and a NUL) would pass for
  // a value.
  if (!ReadIniFileImage(path, section, key, MissingKeySentinel, buffer, size)) {
    gSystem.GetPrivateProfileStringA(section, key, MissingKeySentinel, buffer, size, path);
  }
  buffer[size - 1] = '\0';
  if (IsMissingValue(buffer)) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

bool ReadIniInt(const char* path, const char* displayName, const char* section, const char* key, int32_t max,
                int32_t* out) {
  if (!out) return false;
  char raw[kIniReadCapacity];
  if (!ReadIniRaw(path, section, key, raw, sizeof raw)) {
    *out = 0;
    LogIniIssue("INI_FALLBACK", displayName, section, key, nullptr, "missing", "0");
    return false;
  }
  int32_t value = 0;
  // Only the first token counts: "12 ; note" gives 12 when max allows it.
  const char* reason = CheckIniInt(raw, max, &value);
  if (reason) {
    *out = 0;
    LogIniIssue("INI_FALLBACK", displayName, section, key, raw, reason, "0");
    return false;
  }
  *out = value;
  return true;
}

bool ReadIniFloat(const char* path, const char* displayName, const char* key, float* out) {
  if (!out) return false;
  char raw[kIniReadCapacity];
  const char* reason = nullptr;
  bool present = ReadIniRaw(path, kPositionSection, key, raw, sizeof raw);
  if (!present) {
    reason = "missing";
  } else if (raw[0] == '\0') {
    // "X=" is present but empty, which is reported apart from a key that does not exist.
    reason = "empty";
  } else if (!ParseDecimalFloat(raw, out)) {
    reason = "invalid_float";
  }
  if (!reason) return true;
  *out = 0.0f;
  // A missing key passes null rather than the emptied buffer, so the log can tell the two cases
  // apart.
  LogIniIssue("INI_FALLBACK", displayName, kPositionSection, key, present ? raw : nullptr, reason, "0");
  return false;
}

void LogIniIssue(const char* code, const char* file, const char* section, const char* key, const char* value,
                 const char* reason, const char* fallback) {
  if (!DebugLogOn()) return;
  char line[kIniIssueLineCapacity];
  if (BuildIniIssueLine(line, sizeof line, code, file, section, key, value, reason, fallback)) AppendLogText(line);
}

}  // namespace zeb
