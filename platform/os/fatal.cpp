#include "platform/os/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace os {

namespace {
FatalHandler gFatalHandler = nullptr;
}

void SetFatalHandler(FatalHandler handler) { gFatalHandler = handler; }

int FatalStatus(int code) {
  int status = code & 0xFF;
  return status == 0 ? 1 : status;
}

void FatalExitV(int code, const char* file, int line, const char* fmt, va_list args) {
  char message[1024];
  std::vsnprintf(message, sizeof message, fmt, args);
  if (gFatalHandler) {
    gFatalHandler(code, message);
  }
  std::fflush(stdout);
  if (file) {
    std::fprintf(stderr, "sarnhold: fatal (code %d) at %s:%d: %s\n", code, file, line, message);
  } else {
    std::fprintf(stderr, "sarnhold: fatal (code %d): %s\n", code, message);
  }
  std::fflush(stderr);
  std::exit(FatalStatus(code));
}

void FatalExitAt(int code, const char* file, int line, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FatalExitV(code, file, line, fmt, args);
}

}  // namespace os
