// What the mission-flow and debriefing statements do when they run, and the default victory.

#include <string>

#include "script/debrief.h"
#include "script/script_exec.h"
#include "script/script_runtime.h"
#include "script/script_statements.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/net_services.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "world/player_services.h"
#include "world/sim_ticks.h"

namespace {

// The built-in rules wait for the level to settle (about ten seconds of ticks).
constexpr int32_t kDefaultVictoryStartTick = 312;

bool InPlay(HumanPlayer* player) { return player && PlayerIsActive(player) && player->m_inUse; }

}  // namespace

int EndMissionAction::Execute() {
  std::string text;
  // A text that cannot be composed must not keep the mission from ending, so a single blank takes
  // its place.
  if (!ComposeScriptBuffer(m_text.get(), text)) text.assign(1, ' ');
  HumanPlayer* player = m_player->GetHumanPlayer();
  // A player who is not in play is passed over, and the statement returns 1 all the same.
  if (InPlay(player)) player->EndMission(m_victory, text.c_str(), m_pauseTicks, 0);
  return 1;
}

int SetUseDefaultVictoryAction::Execute() {
  gScriptGlobals.defaultVictory = m_value;
  if (ScriptNetGame()) Net().SendDefaultVictory(m_value);
  return 1;
}

// Judges the win for the local player first and then losses for all human slots. It returns 1 only
// when the win is declared; a loss still returns 0.
int DefaultVictoryStatement::Execute() {
  if (gGameTick < kDefaultVictoryStartTick) return 0;
  HumanPlayer* local = gLocalPlayer;
  if (gScriptGlobals.defaultVictory && local && local->m_tank && local->m_tank->m_hitPoints > 0) {
    bool opponentLeft = false;
    // One active opponent with live assets is enough to stop the search. With no active opponent
    // at all the flag stays false, so a level without enemies is won at tick 312 unless the script
    // has switched the default victory off.
    for (int slot = 0; slot < kNumPlayerSlots && !opponentLeft; ++slot) {
      Player* p = PlayerAt(slot);
      opponentLeft = p && p != local && PlayerIsActive(p) && p->HasLiveAssets();
    }
    if (!opponentLeft) {
      // The tick constant serves here a second time, as the pause: 312 ticks, in the place where
      // EndMissionAction passes m_pauseTicks.
      local->EndMission(1, "You win because everyone else is dead.", kDefaultVictoryStartTick, 0);
      return 1;
    }
  }
  // This part runs whatever defaultVictory says, since that switch covers only the win above.
  for (int slot = 0; slot < kNumHumanSlots; ++slot) {
    Player* p = PlayerAt(slot);
    if (!p || !p->IsHuman()) continue;
    auto* human = static_cast<HumanPlayer*>(p);
    if (!human->m_inUse || !human->m_tank) continue;
    // Both conditions must hold: a destroyed tank with one respawn left does not lose the mission.
    if (human->m_tank->m_hitPoints == 0 && human->m_respawns == 0)
      human->EndMission(0, "You lose because you ran out of lives.", kDefaultVictoryStartTick, 0);
  }
  return 0;
}

void DefaultVictoryStatement::Dump(ScriptDump& out) const { out.Node(*this, "DEFAULT_VICTORY", {}); }

int DebriefLineAction::Execute() {
  std::string text;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;  // the slot keeps what it had
  if (m_slot < 0 || m_slot >= kDebriefSlots) return 0;     // a line outside 0 and 1
  SetDebriefText(m_slot, text.c_str());
  SetDebriefValue(m_slot, m_value);
  if (ScriptNetGame()) Net().SendDebrief(m_slot, text.c_str(), m_value);
  return 1;
}

int DebriefSummaryAction::Execute() {
  std::string text;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
  // This is the same slot 0 that DebriefLineAction can write, so the later statement's text
  // stands. The slot's local value is not touched.
  SetDebriefText(0, text.c_str());
  if (ScriptNetGame()) Net().SendDebrief(0, text.c_str(), -1);
  return 1;
}

int ParTimeAction::Execute() {
  std::string text;
  if (!ComposeScriptBuffer(m_text.get(), text)) return 0;
  // Only blanks are taken out: "12 : 30" becomes "12:30". Peers receive the packed form too, under
  // slot -1, which marks it off from the debriefing lines.
  std::string packed;
  for (char c : text)
    if (c != ' ') packed += c;
  SetParTimeText(packed.c_str());
  if (ScriptNetGame()) Net().SendDebrief(-1, packed.c_str(), -1);
  return 1;
}

int AddToMissionRewardAction::Execute() {
  int32_t amount = 0;
  // The sum is made in unsigned arithmetic because signed overflow is undefined. 2147483647 plus 1
  // wraps to -2147483648. An amount that cannot be read leaves the reward as it was.
  if (m_amount->Get(&amount))
    gScriptGlobals.missionReward = int32_t(uint32_t(gScriptGlobals.missionReward) + uint32_t(amount));
  return 1;
}

int SwitchToCampaignAction::Execute() {
  int32_t value = 0;
  // The two values are stored independently, so one that cannot be read leaves its own global
  // alone and does not hold back the other.
  if (m_campaign->Get(&value)) gScriptGlobals.nextCampaign = value;
  if (m_mission->Get(&value)) gScriptGlobals.nextMission = value;
  return 1;
}
