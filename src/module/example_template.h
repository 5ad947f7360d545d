// The text of "example.ini", the example car file made on the first start, in
// the language of the Localization setting. Pure code: no system calls, so the
// native unit tests build it as it is.
#pragma once

#include <stdint.h>

namespace zeb {

// Builds the example for a Localization value (5 Chinese, 4 Portuguese, 2 or 3
// Russian, anything else English) into buffer, terminated. Returns the length
// in bytes, or -1 when the text with its terminator does not fit (the buffer
// is then empty).
int32_t BuildExampleText(int32_t localization, char* buffer, uint32_t capacity);

}  // namespace zeb
