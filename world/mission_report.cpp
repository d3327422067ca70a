/*
 * Builds the mission-end text from the player's objective, the end message and the script's
 * debrief slots, leaving out slots without text.
 */
#include "world/mission_report.h"
#include "app/core/app_globals.h"

#include <cstdio>

#include "world/human_player.h"
#include "world/script_services.h"

namespace {

// Only the numbers pass through the 64-byte buffer, which the longest prefix fits; text is
// appended separately, so its length is unlimited.
void Append(std::string* out, const char* format, int a, int b, const char* text) {
  char line[64];
  std::snprintf(line, sizeof line, format, a, b);
  *out += line;
  *out += text ? text : "";
  *out += '\n';
}

}  // namespace

std::string MissionEndReport(const HumanPlayer& player, int32_t tick) {
  std::string out;
  Append(&out, "mission tick %d victory %d ", int(tick), int(player.m_stats.objective), GetLevelEndMessage());
  for (int slot = 0; slot < kNumDebriefLines; ++slot)
    if (const char* text = Script().DebriefText(slot)) Append(&out, "debrief %d %d ", slot, int(Script().DebriefValue(slot)), text);
  if (const char* par = Script().DebriefSummary()) out += std::string("debrief par ") + par + '\n';
  return out;
}
