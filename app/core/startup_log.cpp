#include "app/core/startup_log.h"

#include "platform/os/debug.h"

namespace {
std::vector<std::string>& Steps() {
  // Never destroyed: the exit clean-up still records after static destructors may have run.
  static auto* steps = new std::vector<std::string>();
  return *steps;
}
}  // namespace

void StartupStep(const char* step, const char* detail) {
  std::string entry = step;
  if (detail) {
    entry += ':';
    entry += detail;
  }
  DebugPrintf("frame: %s\n", entry.c_str());
  Steps().push_back(std::move(entry));
}

const std::vector<std::string>& StartupSteps() { return Steps(); }
void ClearStartupSteps() { Steps().clear(); }
