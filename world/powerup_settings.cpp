/*
 * Keeps a table with two integers for each power-up kind, which starts as zeros until
 * ResetPowerupSettings copies the defaults in. Setting and reading check both indexes, so a bad
 * kind or position is ignored on writing and gives 0 on reading. Saving writes the pairs in kind
 * order without a count, so loading has to read exactly as many.
 */
#include "world/powerup_settings.h"

#include <cstring>

#include "app/files/save_stream.h"
#include "platform/os/debug.h"

namespace {

const char* const kPowerupNames[kNumPowerupKinds] = {"PU_NONE", "PU_LIVES", "PU_HEALTH", "PU_AMMO", "PU_STRIKE"};
constexpr int kPowerupDefaults[kNumPowerupKinds][2] = {{1, 1}, {1, 1}, {1, 100}, {100, 100}, {1, 100}};
int gPowerupSettings[kNumPowerupKinds][2];

}  // namespace

int GetPowerupIndex(const char* name) {
  for (int i = 0; i < kNumPowerupKinds; ++i)
    if (name && std::strcmp(name, kPowerupNames[i]) == 0) return i;
  // A null name also ends up here and is treated like an unknown one.
  DebugPrintf("Unknown powerup name %s\n", name ? name : "(none)");
  return 0;
}

const char* PowerupKindName(int kind) { return kind >= 0 && kind < kNumPowerupKinds ? kPowerupNames[kind] : nullptr; }

void ResetPowerupSettings() {
  for (int k = 0; k < kNumPowerupKinds; ++k)
    for (int w = 0; w < 2; ++w) gPowerupSettings[k][w] = kPowerupDefaults[k][w];
}

void SetPowerupSetting(int kind, int which, int value) {
  if (kind >= 0 && kind < kNumPowerupKinds && (which == 0 || which == 1)) gPowerupSettings[kind][which] = value;
}

int GetPowerupSetting(int kind, int which) {
  return (kind >= 0 && kind < kNumPowerupKinds && (which == 0 || which == 1)) ? gPowerupSettings[kind][which] : 0;
}

void SavePowerupSettings(SaveStream& file) {
  for (auto& pair : gPowerupSettings) {
    file.WriteInt(pair[0]);
    file.WriteInt(pair[1]);
  }
}

bool LoadPowerupSettings(SaveStream& file) {
  int32_t values[kNumPowerupKinds][2];
  for (auto& pair : values) {
    file.ReadInt(&pair[0]);
    file.ReadInt(&pair[1]);
  }
  // The values sit in a local array until this check, so a failed read cannot leave the table half
  // replaced.
  if (file.Failed()) return false;
  for (int k = 0; k < kNumPowerupKinds; ++k)
    for (int w = 0; w < 2; ++w) gPowerupSettings[k][w] = values[k][w];
  return true;
}
