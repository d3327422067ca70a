/*
 * Parses decimal text strictly, storing the result only after every check passes.
 */
#include "platform/os/number_text.h"

#include <cerrno>
#include <cstdlib>

namespace os {

bool ParseBoundedNumber(const char* text, long low, long high, long* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  // strtol never clears errno, so a stale ERANGE would reject good text.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno == ERANGE || *end != '\0' || v < low || v > high) return false;
  *out = v;
  return true;
}

}  // namespace os
