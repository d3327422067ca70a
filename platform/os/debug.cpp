/*
 * Formats a diagnostic once and sends it to the capture string, to stderr or to both; with neither
 * active it returns before formatting.
 */
#include "platform/os/debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Not owned: the string must outlive its use here or be unset with null.
std::string* gCapture = nullptr;

bool DebugEnabled() {
  // Evaluated once, so later changes to the environment have no effect.
  static const bool enabled = [] {
    const char* v = std::getenv("SARNHOLD_DEBUG");
    return v && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}
}  // namespace

void DebugPrintf(const char* fmt, ...) {
  if (!gCapture && !DebugEnabled()) return;
  // Longer texts are cut to 2047 characters.
  char text[2048];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  if (gCapture) gCapture->append(text);
  if (DebugEnabled()) std::fputs(text, stderr);
}

namespace os {
bool DebugOutputEnabled() { return DebugEnabled(); }
void SetDebugCapture(std::string* capture) { gCapture = capture; }
}  // namespace os
