#include "platform/os/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/debug.h"

namespace os {

namespace {
FatalHandler gFatalHandler = nullptr;

// A fixed table, never destroyed, so that it still works while the process exits.
constexpr int kMaxThreadStopSteps = 8;
ThreadStopStep gThreadStopSteps[kMaxThreadStopSteps] = {};
int gThreadStopStepCount = 0;
}  // namespace

void AddThreadStopStep(ThreadStopStep step) {
  if (!step) return;
  for (int i = 0; i < gThreadStopStepCount; ++i)
    if (gThreadStopSteps[i] == step) return;
  if (gThreadStopStepCount < kMaxThreadStopSteps) gThreadStopSteps[gThreadStopStepCount++] = step;
}

void RemoveThreadStopStep(ThreadStopStep step) {
  for (int i = 0; i < gThreadStopStepCount; ++i) {
    if (gThreadStopSteps[i] != step) continue;
    for (int j = i + 1; j < gThreadStopStepCount; ++j) gThreadStopSteps[j - 1] = gThreadStopSteps[j];
    --gThreadStopStepCount;
    return;
  }
}

void RunThreadStopSteps() {
  while (gThreadStopStepCount > 0) {
    const ThreadStopStep step = gThreadStopSteps[--gThreadStopStepCount];
    step();
  }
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
  // The banner names the status the process ends with too: Linux keeps only its low 8 bits,
  // so a code such as -50 ends as 206.
  const int status = FatalStatus(code);
  if (file) {
    // The build machine's folders mean nothing to a user: the file name only, unless the
    // diagnostics are on.
    const char* slash = std::strrchr(file, '/');
    const char* shown = slash && !DebugOutputEnabled() ? slash + 1 : file;
    std::fprintf(stderr, "sarnhold: fatal (code %d, exit status %d) at %s:%d: %s\n", code, status, shown, line,
                 message);
  } else {
    std::fprintf(stderr, "sarnhold: fatal (code %d, exit status %d): %s\n", code, status, message);
  }
  std::fflush(stderr);
  RunThreadStopSteps();
  std::exit(status);
}

void FatalExitAt(int code, const char* file, int line, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FatalExitV(code, file, line, fmt, args);
}

}  // namespace os
