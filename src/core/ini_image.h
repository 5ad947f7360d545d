// Answers key reads from the bytes of a whole INI file in memory, exactly as
// the system's profile-string reader answers them from the file itself (the
// rules of Wine's reader, which the system reader follows). Pure code: no
// system calls, so the native unit tests build it as it is.
//
// The system reader turns the file into UTF-16 through the ANSI code page
// (or by its byte-order mark) before parsing, and its results back. For
// ASCII text this changes nothing; where another byte could change an answer
// (what counts as a blank, a section end or a letter, how a value is cut),
// this reader does not guess: it says that it cannot answer and the caller
// asks the system reader instead.
#pragma once

#include <stdint.h>

namespace zeb {

// Whether a file image can be answered from at all: no byte-order mark (the
// system reader would decode UTF-8 or UTF-16) and no NUL byte (which ends
// strings inside the system reader).
bool IsPlainProfileImage(const char* bytes, uint32_t length);

// What GetPrivateProfileStringA(section, key, fallback, out, size, file)
// gives when the file holds these bytes: the text in out (written exactly as
// the system reader writes it: the characters and one NUL, nothing beyond)
// and the returned count in *count. Returns false, leaving out untouched,
// when the answer could depend on more than this reader models (see above;
// also a null or blank section or key, a non-ASCII name or fallback, or an
// image that is not plain).
bool ReadProfileImage(const char* bytes, uint32_t length, const char* section, const char* key,
                      const char* fallback, char* out, uint32_t size, uint32_t* count);

}  // namespace zeb
