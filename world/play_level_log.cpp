/*
 * Appends level steps to a vector that the caller owns, so it must stay alive until it is
 * detached.
 */
#include "world/play_level_log.h"

namespace {
std::vector<std::string>* gRecord = nullptr;
}  // namespace

void SetLevelStepRecord(std::vector<std::string>* record) { gRecord = record; }

bool LevelStepsRecorded() { return gRecord != nullptr; }

void LevelStep(const char* step, const char* detail) {
  if (!gRecord) return;
  std::string entry = step;
  if (detail) {
    entry += ':';
    entry += detail;
  }
  gRecord->push_back(std::move(entry));
}

void LevelStep(const char* step, int detail) {
  // Tested here too, so that no string is built while detached.
  if (!gRecord) return;
  LevelStep(step, std::to_string(detail).c_str());
}
