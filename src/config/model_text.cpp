/*
 * Turns a configured word into a model id and builds the message for a model that cannot be used.
 * ResolveModelWord cuts out the first word, tries it as a number, and only then asks the caller's
 * lookup for it as a name.
 */
#include "config/model_text.h"

#include "base/text.h"
#include "core/messages.h"

namespace zeb {

bool ExtractModelWord(const char* raw, char* word) {
  if (!word) return false;
  word[0] = '\0';
  if (!raw) return false;
  while (*raw == ' ' || *raw == '\t') ++raw;
  uint32_t length = 0;
  while (raw[length] != '\0' && raw[length] != ' ' && raw[length] != '\t') {
    // Leaves room for the NUL, so 127 characters is the longest word.
    if (length + 1 >= kModelWordCapacity) return false;
    word[length] = raw[length];
    ++length;
  }
  word[length] = '\0';
  return length > 0;
}

bool ParseModelNumber(const char* word, int32_t* value) {
  if (!word) return false;
  bool negative = false;
  if (*word == '+' || *word == '-') negative = *word++ == '-';
  // A sign with nothing after it is not a number.
  if (*word == '\0') return false;
  const uint32_t limit = negative ? 2147483648u : 2147483647u;
  uint32_t magnitude = 0;
  for (; *word != '\0'; ++word) {
    if (*word < '0' || *word > '9') return false;
    uint32_t digit = static_cast<uint32_t>(*word - '0');
    // Checked before multiplying, so magnitude cannot wrap: 2147483648 fails, while after '-' the
    // limit is one higher and it passes.
    if (magnitude > (limit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  // Negating as unsigned keeps -2147483648 free of signed overflow.
  if (value) *value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

namespace {
bool AppendId(char* buffer, uint32_t capacity, uint32_t* position, int32_t id) {
  char digits[12];
  uint32_t count = 0;
  uint32_t magnitude = id < 0 ? 0u - static_cast<uint32_t>(id) : static_cast<uint32_t>(id);
  // Runs at least once, so id 0 gives "0"; ten digits and a sign fit in the 12 bytes.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (id < 0) digits[count++] = '-';
  char text[12];
  for (uint32_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  return AppendSpan(buffer, capacity, position, text, count);
}
}  // namespace

bool ResolveModelWord(const char* raw, bool (*lookup)(void* context, const char* word, int32_t* id), void* context,
                      int32_t* modelId, uint8_t* byName) {
  if (byName) *byName = 0;
  char word[kModelWordCapacity];
  if (!ExtractModelWord(raw, word)) return false;
  int32_t id = 0;
  // Numbers win: a model name that reads as a number never reaches the lookup.
  if (ParseModelNumber(word, &id)) {
    if (modelId) *modelId = id;
    return true;
  }
  // A lookup that reports success without setting an id is then treated as not found.
  id = -1;
  if (!lookup || !lookup(context, word, &id) || id < 0) return false;
  if (modelId) *modelId = id;
  if (byName) *byName = 1;
  return true;
}

bool ComposeModelNotSupported(char* buffer, uint32_t capacity, int32_t localization, int32_t modelId,
                              ModelClass modelClass) {
  if (!buffer || capacity == 0) return false;
  buffer[0] = '\0';
  const uint32_t limit = capacity < kModelMessageLimit + 1 ? capacity : kModelMessageLimit + 1;
  const LocalizedText& suffix = modelClass == kClassTrain ? msg::TrainNotSupportedSuffix : msg::ModelNotSupportedSuffix;
  uint32_t position = 0;
  if (AppendText(buffer, limit, &position, SelectText(msg::ModelPrefix, localization)) &&
      AppendId(buffer, limit, &position, modelId) &&
      AppendText(buffer, limit, &position, SelectText(suffix, localization))) {
    return true;
  }
  // Removes the pieces already appended when a later one did not fit.
  buffer[0] = '\0';
  return false;
}

}  // namespace zeb
