/*
 * Makes backup folder names from a prefix, a local time and an attempt number, and finds the last
 * part of a path. Fixed-width fields from year down to second make names with the same prefix sort
 * by time.
 */
#include "tools/backup_names.h"

#include "base/text.h"

namespace zeb {

const char kRenumberBackupPrefix[] = "_ZEB_Renumber_Backup";
const char kUpdaterBackupPrefix[] = "_ZEB_Updater_Backup";

namespace {

bool AppendDigits(char* buffer, uint32_t capacity, uint32_t* position, uint32_t value, uint32_t digits) {
  // Room for four digits, the widest field; digits must not exceed that.
  char text[4];
  for (uint32_t i = digits; i > 0; --i) {
    // Fills from the right, padding with zeros: value 7 with 2 digits becomes "07".
    text[i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return AppendSpan(buffer, capacity, position, text, digits);
}

}  // namespace

bool BuildBackupFolderName(char* buffer, uint32_t capacity, const char* prefix, const LocalTimeParts& time,
                           uint32_t attempt) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  uint32_t p = 0;
  // Stops at the first part that fails. With the renumber prefix, 7 March 2024 at 09:05:02 and
  // attempt 3 give "_ZEB_Renumber_Backup_20240307_090502_03"; attempt 0 has no suffix.
  bool ok = attempt < kBackupFolderAttempts && AppendText(buffer, capacity, &p, prefix) &&
            AppendChar(buffer, capacity, &p, '_') && AppendDigits(buffer, capacity, &p, time.year % 10000, 4) &&
            AppendDigits(buffer, capacity, &p, time.month % 100, 2) &&
            AppendDigits(buffer, capacity, &p, time.day % 100, 2) && AppendChar(buffer, capacity, &p, '_') &&
            AppendDigits(buffer, capacity, &p, time.hour % 100, 2) &&
            AppendDigits(buffer, capacity, &p, time.minute % 100, 2) &&
            AppendDigits(buffer, capacity, &p, time.second % 100, 2) &&
            (attempt == 0 || (AppendChar(buffer, capacity, &p, '_') && AppendDigits(buffer, capacity, &p, attempt, 2)));
  if (!ok) buffer[0] = '\0';
  return ok;
}

const char* BackupFolderOwnName(const char* path) {
  if (!path) return "";
  const char* own = path;
  for (const char* p = path; *p != '\0'; ++p) {
    // A path ending in a separator gives an empty name; one without separators is returned whole.
    // The result points into path.
    if (*p == '\\' || *p == '/') own = p + 1;
  }
  return own;
}

}  // namespace zeb
