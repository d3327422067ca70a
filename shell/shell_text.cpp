/*
 * Fetches front-end texts by file and index and splices one number into them, so callers get a
 * usable string even while no string table exists.
 */
#include "shell/shell_text.h"

#include <cstdio>
#include <cstring>

#include "app/files/string_table.h"

const char* ShellString(uint32_t file, uint32_t index) {
  const char* text = gStringTable ? gStringTable->GetString(MakeStringId(file, index)) : nullptr;
  return text ? text : "";
}

void FormatShellNumber(char* out, std::size_t size, const char* text, double value) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!text) return;
  const char* at = std::strstr(text, "%d");
  std::size_t skip = 2;
  char number[32];
  // For "Track %d of 9" and 3.7 the cast cuts the value to 3, skip stays 2, and the result is
  // "Track 3 of 9".
  if (at) {
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
  } else if ((at = std::strstr(text, "%.1f")) != nullptr) {
    skip = 4;
    std::snprintf(number, sizeof number, "%.1f", value);
  }
  if (!at) {
    std::snprintf(out, size, "%s", text);
    return;
  }
  std::snprintf(out, size, "%.*s%s%s", static_cast<int>(at - text), text, number, at + skip);
}
