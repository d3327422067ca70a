// The players' kill and loss statistics and their sums over allies.

#include "world/player.h"
#include "world/sim_ticks.h"

namespace {

// No game tick has this value, so an allied total stamped with it is always recomputed.
constexpr int32_t kNoAlliedTick = -1;

// Guards the killsWithType array: CountKillWith ignores an invalid type, and KillsWithType answers
// 0 for it.
bool ValidType(int type) { return type >= 0 && type < kNumObjectTypes; }

}  // namespace

void PlayerStats::Reset() {
  objective = 0;
  bonus = 0;
  changed = 0;
  left = 1;
  for (int i = 0; i < kNumStatsEntries; ++i) {
    entries[i] = 0;
    alliedTotals[i] = 0;
    alliedTicks[i] = kNoAlliedTick;
  }
  for (int32_t& k : killsWithType) k = 0;
  checkpointTick = -1;
  checkpoint = -1;
}

void PlayerStats::CountKillWith(int type) {
  if (ValidType(type)) ++killsWithType[type];
}

void PlayerStats::CountKill(int type) {
  const int32_t category = ObjectTypeStatsCategory(type);
  // A negative category means the type is not counted, so changed is left alone as well.
  if (category < 0) return;
  ++entries[category];
  changed = 1;
}

void PlayerStats::CountLoss(int type) {
  const int32_t category = ObjectTypeStatsCategory(type);
  if (category < 0) return;
  // entries holds two halves of kNumStatsCategories each, kills first and losses after them. A
  // loss in category 2 therefore goes to entries[kNumStatsCategories + 2].
  ++entries[kNumStatsCategories + category];
  changed = 1;
}

int Player::TotalKills() const {
  int n = 0;
  for (int i = 0; i < kNumStatsCategories; ++i) n += m_stats.entries[i];
  return n;
}

int Player::TotalLosses() const {
  int n = 0;
  for (int i = 0; i < kNumStatsCategories; ++i) n += m_stats.entries[kNumStatsCategories + i];
  return n;
}

int Player::KillsWithType(int type) const { return ValidType(type) ? m_stats.killsWithType[type] : 0; }

int Player::KillsInCategory(int category) const {
  return category >= 0 && category < kNumStatsCategories ? m_stats.entries[category] : 0;
}

int Player::LossesInCategory(int category) const {
  return category >= 0 && category < kNumStatsCategories ? m_stats.entries[kNumStatsCategories + category] : 0;
}

// Despite the name, entry runs over both halves of entries, so kNumStatsCategories + c gives the
// allied losses of category c. The sum is made at most once per tick for an entry; a kill counted
// after that shows up in the total only from the next tick on.
int Player::AlliedKillsInCategory(int entry) {
  if (entry < 0 || entry >= kNumStatsEntries) return 0;
  if (m_stats.alliedTicks[entry] != gGameTick) {
    // Every mutually allied player (this one included) gets the same total, stamped now.
    Player* allies[kNumPlayerSlots];
    int count = 0;
    int32_t sum = 0;
    for (int p = 0; p < kNumPlayerSlots; ++p) {
      Player* other = gPlayerArray[p];
      if (!other) continue;
      // An alliance counts only when both directions of the matrix are set. The player's own slot
      // is let in without asking the matrix.
      if (p == m_slot || (gAllianceMatrix[p][m_slot] != 0 && gAllianceMatrix[m_slot][p] != 0)) {
        allies[count++] = other;
        sum += other->m_stats.entries[entry];
      }
    }
    for (int i = 0; i < count; ++i) {
      allies[i]->m_stats.alliedTotals[entry] = sum;
      allies[i]->m_stats.alliedTicks[entry] = gGameTick;
    }
  }
  return m_stats.alliedTotals[entry];
}
