// The parsers and dumps of the mission flow, debriefing, message, sound and display
// statements.

#include <climits>

#include "script/script_env.h"
#include "script/script_parse.h"
#include "script/script_statements.h"
#include "script/script_table.h"

namespace {

// Clamps instead of letting the cast wrap, so a huge script number keeps its sign: 3125000000
// becomes 2147483647.
int32_t Saturate(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN
                                                                         : static_cast<int32_t>(v); }

// DEBRIEF_PRIMARY, DEBRIEF_SECONDARY and DEBRIEF_BONUS: line value text, the slot the line's
// category starts at plus the line.
ActionPtr GetDebriefLine(const char* keyword, const char* routine, int firstSlot) {
  auto node = std::make_unique<DebriefLineAction>();
  node->m_keyword = keyword;
  // On entry the current token is still the statement's keyword, and this steps to the first
  // operand. IntConstant stays on the token it converts, so a Read follows each call; GetStringObj
  // moves past its own text.
  Read();
  // The routine name passed here is GetMandatoryInt, so a bad number is reported under that name
  // and not under the debrief statement's.
  const int32_t line = IntConstant("GetMandatoryInt", "int constant");
  Read();
  node->m_value = IntConstant("GetMandatoryInt", "int constant");
  Read();
  // A null operand means it could not be read. Returning here destroys the node together with
  // everything stored in it so far.
  if (!(node->m_text = GetStringObj())) return FailStatement(routine, "string");
  // Added in 64 bits because TokenInt can return INT_MAX, and adding firstSlot to that would
  // overflow an int.
  node->m_slot = Saturate(int64_t(line) + firstSlot);
  return Done(std::move(node));
}

}  // namespace

// Reads player, victory value, pause in seconds and text, in that order.
ActionPtr GetEndMissionAction() {
  constexpr const char* r = "GetEndMissionAction";
  auto node = std::make_unique<EndMissionAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid slot");
  // No Read comes before this: the slot parser has already moved past its own tokens, and another
  // step would skip the victory value.
  node->m_victory = IntConstant(r, "int constant for victory value");
  Read();
  const int32_t seconds = IntConstant(r, "int constant for pause value");
  // Seconds to ticks of 32 ms: times 1000, then divided by 32 by the shift, dropping the fraction,
  // so 5 gives 5000 >> 5 = 156. The product is taken in 64 bits because from 2147484 seconds on it
  // no longer fits in 32.
  node->m_pauseTicks = Saturate((int64_t(seconds) * 1000) >> 5);
  Read();
  if (!(node->m_text = GetStringObj())) return FailStatement(r, "string");
  return Done(std::move(node));
}

// Prints the converted ticks, so a pause written as 5 in the script shows as 156.
void EndMissionAction::Dump(ScriptDump& out) const {
  out.Node(*this, "END_MISSION",
           {{"player", Describe(m_player)}, {"victory", std::to_string(m_victory)}, {"ticks", std::to_string(m_pauseTicks)}, {"text", Describe(m_text)}});
}

ActionPtr GetSetUseDefaultVictoryAction() {
  auto node = std::make_unique<SetUseDefaultVictoryAction>();
  Read();
  node->m_value = IntConstant("GetSetUseDefaultVictoryAction", "valid int constant");
  // Steps past the constant, so that Done is reached on the first token after the statement, as in
  // the other parsers.
  Read();
  return Done(std::move(node));
}

void SetUseDefaultVictoryAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SET_USE_DEFAULT_VICTORY", {{"value", std::to_string(m_value)}});
}

ActionPtr GetDebriefPrimaryAction() { return GetDebriefLine("DEBRIEF_PRIMARY", "GetDebriefPrimaryAction", 1); }
ActionPtr GetDebriefSecondaryAction() { return GetDebriefLine("DEBRIEF_SECONDARY", "GetDebriefSecondaryAction", 3); }
ActionPtr GetDebriefBonusAction() { return GetDebriefLine("DEBRIEF_BONUS", "GetDebriefBonusAction", 5); }

// The keyword comes from the node because three statements share this class; a fixed name would
// make them look the same in the dump.
void DebriefLineAction::Dump(ScriptDump& out) const {
  out.Node(*this, m_keyword,
           {{"slot", std::to_string(m_slot)}, {"value", std::to_string(m_value)}, {"text", Describe(m_text)}});
}

ActionPtr GetDebriefSummaryAction() {
  auto node = std::make_unique<DebriefSummaryAction>();
  Read();
  if (!(node->m_text = GetStringObj())) return FailStatement("GetDebriefSummaryAction", "string");
  return Done(std::move(node));
}

void DebriefSummaryAction::Dump(ScriptDump& out) const { out.Node(*this, "DEBRIEF_SUMMARY", {{"text", Describe(m_text)}}); }

// Reads the time with GetStringObj, so the script has to give it as text and no number is
// converted here.
ActionPtr GetParTimeAction() {
  auto node = std::make_unique<ParTimeAction>();
  Read();
  if (!(node->m_text = GetStringObj())) return FailStatement("GetParTimeAction", "string");
  return Done(std::move(node));
}

void ParTimeAction::Dump(ScriptDump& out) const { out.Node(*this, "PAR_TIME", {{"text", Describe(m_text)}}); }

ActionPtr GetAddToCampReward() {
  auto node = std::make_unique<AddToMissionRewardAction>();
  Read();
  // GetInt returns a value node and moves past it, unlike IntConstant, which returns a number and
  // stays on its token. That is why no Read follows.
  if (!(node->m_amount = GetInt()))
    return FailStatement("GetAddToCampReward", "int for the amount to add to the mission reward");
  return Done(std::move(node));
}

void AddToMissionRewardAction::Dump(ScriptDump& out) const {
  out.Node(*this, "ADD_TO_MISSION_REWARD", {{"amount", Describe(m_amount)}});
}

ActionPtr GetSwitchToCampaign() {
  auto node = std::make_unique<SwitchToCampaignAction>();
  Read();
  if (!(node->m_campaign = GetInt())) return FailStatement("GetSwitchToCampaign", "int for the campaign to switch to");
  // Follows directly on the campaign, since the first GetInt already left the scanner on the
  // mission number.
  if (!(node->m_mission = GetInt())) return FailStatement("GetSwitchToCampaign", "int for the mission number");
  return Done(std::move(node));
}

void SwitchToCampaignAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SWITCH_TO_CAMPAIGN", {{"campaign", Describe(m_campaign)}, {"mission", Describe(m_mission)}});
}

// --- messages, sound and display -------------------------------------------------------------

ActionPtr GetPlayMessageAction() {
  auto node = std::make_unique<PlayMessageAction>();
  Read();
  // With the optional slot parser, a null result turns the statement into a no-op, and this
  // routine adds no diagnostic of its own. A missing text on the next line does fail the
  // statement.
  if (!(node->m_player = GetSlotNumberOptional())) return MakeNoOp();
  if (!(node->m_text = GetStringObj())) return FailStatement("GetPlayMessageAction", "string");
  return Done(std::move(node));
}

void PlayMessageAction::Dump(ScriptDump& out) const {
  out.Node(*this, "PLAY_MESSAGE", {{"player", Describe(m_player)}, {"text", Describe(m_text)}});
}

ActionPtr GetPlaySoundAction() {
  auto node = std::make_unique<PlaySoundAction>();
  Read();
  if (!(node->m_player = GetSlotNumberOptional())) return MakeNoOp();
  // Writes the index straight into the node. On false the node is dropped in favour of a no-op, so
  // a PlaySoundAction that gets built has had its sound looked up.
  if (!GetSoundIndex(&node->m_sound)) return MakeNoOp();
  // GetSoundIndex leaves the sound's token current, so it has to be passed here.
  Read();
  return Done(std::move(node));
}

void PlaySoundAction::Dump(ScriptDump& out) const {
  out.Node(*this, "PLAY_SOUND", {{"player", Describe(m_player)}, {"sound", std::to_string(m_sound)}});
}

ActionPtr GetShowBillboardAction() {
  auto node = std::make_unique<ShowBillboardAction>();
  Read();
  if (!(node->m_player = GetSlotNumberOptional())) return MakeNoOp();
  if (!(node->m_text = GetStringObj())) return FailStatement("GetShowBillboardAction", "string");
  // The duration is optional. GetStringObj has already moved on, so the current token is either
  // the number or the start of whatever comes next; in the second case it must stay unread, and
  // m_seconds keeps its 4.
  if (BeginsWithDigitOrMinus(Token())) {
    // TokenInt stops at the first character that is not a digit, so 2.5 gives 2, and it clamps
    // values too large for an int.
    node->m_seconds = TokenInt(Token());
    Read();
  }
  // The literal is laid out for the status line once, outside network games; composed parts
  // and list texts stay as they are.
  if (!SC().env->NetworkGame() && !dynamic_cast<ScriptStringListPiece*>(node->m_text.get()))
    SC().env->LayoutBillboard(node->m_text->m_text);
  return Done(std::move(node));
}

void ShowBillboardAction::Dump(ScriptDump& out) const {
  out.Node(*this, "SHOW_BILLBOARD",
           {{"player", Describe(m_player)}, {"text", Describe(m_text)}, {"seconds", std::to_string(m_seconds)}});
}

ActionPtr GetHudDisplayAction() {
  constexpr const char* r = "GetHudDisplayAction";
  auto node = std::make_unique<HudDisplayAction>();
  Read();
  // The row comes first in the script, before the player and the text, and is a value node, so its
  // range is not checked here.
  if (!(node->m_row = GetInt())) return FailStatement(r, "int pointing to hud slot");
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement(r, "valid player slot");
  if (!(node->m_text = GetStringObj())) return FailStatement(r, "string");
  return Done(std::move(node));
}

void HudDisplayAction::Dump(ScriptDump& out) const {
  out.Node(*this, "HUD_DISPLAY", {{"row", Describe(m_row)}, {"player", Describe(m_player)}, {"text", Describe(m_text)}});
}

ActionPtr GetPrintErrorAction() {
  auto node = std::make_unique<PrintErrorAction>();
  Read();
  if (!(node->m_text = GetStringObj())) return FailStatement("GetPrintErrorAction", "string");
  return Done(std::move(node));
}

void PrintErrorAction::Dump(ScriptDump& out) const { out.Node(*this, "PRINT_ERROR", {{"text", Describe(m_text)}}); }

ActionPtr GetGotoOverheadAction() {
  auto node = std::make_unique<GotoOverheadAction>();
  Read();
  if (!(node->m_player = GetSlotNumberMandatory())) return FailStatement("GetGotoOverheadAction", "valid slot");
  return Done(std::move(node));
}

void GotoOverheadAction::Dump(ScriptDump& out) const { out.Node(*this, "GOTO_OVERHEAD", {{"player", Describe(m_player)}}); }
