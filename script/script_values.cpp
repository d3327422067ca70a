// Values of the operands: what each gives when a statement or condition asks.

#include "script/script_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/core/lookup_tables.h"
#include "app/sound/sound_man.h"
#include "script/script_env.h"
#include "script/script_units.h"
#include "platform/os/debug.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/level_file.h"
#include "world/play_level_players.h"
#include "world/player.h"
#include "world/sim_ticks.h"

// The campaign's variable block until the shell keeps it.
int32_t gCampaignBlock[kCampaignBlockWords] = {};

namespace {

// Used for descriptions only: %g keeps six significant digits, so 130560 prints in full but
// 1234567 prints as 1.23457e+06.
std::string FormatFloat(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%g", double(v));
  return text;
}

// The range is tested before PlayerAt is asked. Callers pass 8 as the last slot for any player and
// 7 where the result is cast to HumanPlayer, which keeps slot 8 out of that cast.
Player* SlotPlayer(int32_t slot, int32_t last) {
  if (slot < 0 || slot > last) return nullptr;
  Player* player = PlayerAt(slot);
  return player && PlayerIsActive(player) ? player : nullptr;
}

// An element index evaluated against a list of count entries: -1 when it cannot be
// evaluated, -2 when it lies outside.
int ElementIndex(ScriptIntValue* element, std::size_t count) {
  // With 4 entries, index 3 gives 3 and index 4 gives -2. The sign is tested before the cast to an
  // unsigned size, and the two failure codes stay apart because the list Get methods store a
  // marker value only for -2.
  int32_t i = 0;
  if (!element || !element->Get(&i)) return -1;
  if (i < 0 || std::size_t(i) >= count) return -2;
  return i;
}

}  // namespace

// --- integers --------------------------------------------------------------------------------

bool ScriptIntConstant::Get(int32_t* out) {
  *out = m_value;
  return true;
}
std::string ScriptIntConstant::Describe() const { return std::to_string(m_value); }

// Each call draws a new number, so two reads of the same operand may differ. A draw of 0.6 with
// range 4 gives 2.4, cut to 2. A range below 1 fails before anything is drawn and leaves the
// output untouched.
bool ScriptRandomInt::Get(int32_t* out) {
  if (m_range < 1) return false;
  *out = static_cast<int32_t>(float(m_range) * NextRandom());
  return true;
}
std::string ScriptRandomInt::Describe() const { return "RANDOM_INT " + std::to_string(m_range); }

ScriptPlayerQuery::ScriptPlayerQuery(int32_t code, PlayerRefPtr player) : m_code(code), m_player(std::move(player)) {}
ScriptPlayerQuery::~ScriptPlayerQuery() = default;

// On failure the output is left as it was, so callers must go by the return value.
bool ScriptPlayerQuery::Get(int32_t* out) {
  HumanPlayer* player = m_player->GetHumanPlayer();
  if (!player) return false;
  switch (m_code) {
    case kQueryTankHealth:
      // A player without a tank has no health to give, which is a failure and not a health of 0.
      if (!player->m_tank) return false;
      *out = player->m_tank->m_hitPoints;
      return true;
    case kQueryTotalKills: *out = player->TotalKills(); return true;
    case kQueryTotalLosses: *out = player->TotalLosses(); return true;
    case kQueryCheckpointLast: *out = player->m_stats.checkpoint; return true;
    case kQueryCheckpointTime: *out = player->m_stats.checkpointTick; return true;
  }
  return false;
}

std::string ScriptPlayerQuery::Describe() const {
  const char* word = m_code == kQueryTankHealth       ? "PLAYER_TANK_HEALTH"
                     : m_code == kQueryTotalKills     ? "PLAYER_TOTAL_KILLS"
                     : m_code == kQueryTotalLosses    ? "PLAYER_TOTAL_LOSSES"
                     : m_code == kQueryCheckpointLast ? "PLAYER_CP_LAST"
                                                      : "PLAYER_CP_TIME";
  return std::string(word) + "(" + m_player->Describe() + ")";
}

// Counts 32 ms per tick and cuts to whole seconds: 1000 ticks give 32, 100 ticks give 3. The
// product is taken in 64 bits because tick * 32 would overflow 32 bits from tick 67108864 on.
bool ScriptGameTime::Get(int32_t* out) {
  *out = static_cast<int32_t>(int64_t(gGameTick) * 32 / 1000);
  return true;
}

bool ScriptSoundLength::Get(int32_t* out) {
  *out = 0;
  // Without a sound manager, or with a negative sound number, the length is 0 and the call still
  // succeeds, so a script waiting on it goes on. Otherwise one is added to the whole part of the
  // length.
  if (!gSoundMan || m_sound < 0) return true;
  *out = static_cast<int32_t>(gSoundMan->SoundLength(m_sound)) + 1;
  return true;
}
std::string ScriptSoundLength::Describe() const { return "SOUND_LENGTH " + std::to_string(m_sound); }

ScriptAlliedStat::ScriptAlliedStat(int32_t entry, PlayerRefPtr player) : m_entry(entry), m_player(std::move(player)) {}
ScriptAlliedStat::~ScriptAlliedStat() = default;

// Unlike ScriptPlayerQuery, a missing player stores -1 as well as failing.
bool ScriptAlliedStat::Get(int32_t* out) {
  HumanPlayer* player = m_player->GetHumanPlayer();
  if (!player) {
    *out = -1;
    return false;
  }
  *out = player->AlliedKillsInCategory(m_entry);
  return true;
}
std::string ScriptAlliedStat::Describe() const {
  return "ALLIED_STAT(" + m_player->Describe() + ", " + std::to_string(m_entry) + ")";
}

// Reads through the same pointer that statements write through, so a subclass needs only GetPtr to
// be readable. ScriptVintListRef overrides this to store its marker.
bool ScriptVariable::Get(int32_t* out) {
  const int32_t* p = GetPtr(0);
  if (!p) return false;
  *out = *p;
  return true;
}

// Points straight into the variable's record, so a write through it is the assignment itself.
int32_t* ScriptVintRef::GetPtr(int) { return &m_record->value; }

ScriptVintListRef::ScriptVintListRef(int index, VintListRecord* record, IntValuePtr element)
    : m_index(index), m_record(record), m_element(std::move(element)) {}

bool ScriptVintListRef::Get(int32_t* out) {
  const int i = ElementIndex(m_element.get(), m_record->values.size());
  // An index outside the list stores 69 and still fails; a caller that ignores the result sees
  // that number.
  if (i == -2) *out = 69;
  if (i < 0) return false;
  *out = m_record->values[i];
  return true;
}

// The index is evaluated anew on each call, so the same reference can reach another element once
// its index changes. The pointer goes into the vector's storage and must not be kept across a
// change of the list's size.
int32_t* ScriptVintListRef::GetPtr(int) {
  const int i = ElementIndex(m_element.get(), m_record->values.size());
  return i < 0 ? nullptr : &m_record->values[i];
}

// Packs the list number into the low 16 bits and the element above it, under the two top bits:
// list 2, element 3 gives 0xC0030002. The parts stay apart only for list numbers below 65536 and
// elements from 0 to 16383. The unsigned arithmetic wraps without signed overflow.
int32_t ScriptVintListRef::Id() {
  int32_t element = 0;
  if (m_element) m_element->Get(&element);
  return static_cast<int32_t>(0xC0000000u + uint32_t(m_index) + 65536u * uint32_t(element));
}

std::string ScriptVintListRef::Describe() const { return m_record->name + "[" + m_element->Describe() + "]"; }

// Maps 0, 1 and 2 to the lives, frag and time limits; writing through the pointer changes the
// multiplayer settings in place.
int32_t* ScriptLflSetting::GetPtr(int) {
  static const int kWords[3] = {kMpLivesLimit, kMpFragLimit, kMpTimeLimit};
  if (m_index < 0 || m_index > 2) return nullptr;
  return &gMultiplayerSettings[kWords[m_index]];
}
std::string ScriptLflSetting::Describe() const { return "LFL_SETTINGS " + std::to_string(m_index); }

int32_t* ScriptCampaignVbl::GetPtr(int) {
  int32_t i = 0;
  // The bound must match kCampaignBlockWords, the size of the block. The index is tested only
  // after its Get has succeeded.
  if (!m_index->Get(&i) || i < 0 || i >= 100) return nullptr;
  return &gCampaignBlock[i];
}
std::string ScriptCampaignVbl::Describe() const { return "CAMPAIGN_VBL[" + m_index->Describe() + "]"; }

ScriptPlayerStat::ScriptPlayerStat(int32_t entry, PlayerRefPtr player) : m_entry(entry), m_player(std::move(player)) {}
ScriptPlayerStat::~ScriptPlayerStat() = default;

// Points into the player's own statistics, so the slot is looked up on each call and a player who
// has become inactive gives null.
int32_t* ScriptPlayerStat::GetPtr(int) {
  HumanPlayer* player = m_player->GetHumanPlayer();
  if (!player || m_entry < 0 || m_entry >= 20) return nullptr;
  return &player->m_stats.entries[m_entry];
}
std::string ScriptPlayerStat::Describe() const {
  return "PLAYER_STAT(" + m_player->Describe() + ", " + std::to_string(m_entry) + ")";
}

// --- players ---------------------------------------------------------------------------------

Player* ScriptPlayerSlotExpr::GetPlayer() {
  int32_t slot = 0;
  // The slot variable is read on each call, so the reference follows changes the script makes to
  // it.
  return m_slot->Get(&slot) ? SlotPlayer(slot, 8) : nullptr;
}
HumanPlayer* ScriptPlayerSlotExpr::GetHumanPlayer() {
  int32_t slot = 0;
  return m_slot->Get(&slot) ? static_cast<HumanPlayer*>(SlotPlayer(slot, 7)) : nullptr;
}
Player* ScriptPlayerSlotConst::GetPlayer() { return SlotPlayer(m_slot, 8); }
HumanPlayer* ScriptPlayerSlotConst::GetHumanPlayer() { return static_cast<HumanPlayer*>(SlotPlayer(m_slot, 7)); }
// Both methods return the local player as it stands, without the activity test that SlotPlayer
// makes, so the result is null whenever gLocalPlayer is.
Player* ScriptLocalPlayer::GetPlayer() { return gLocalPlayer; }
HumanPlayer* ScriptLocalPlayer::GetHumanPlayer() { return gLocalPlayer; }

// --- locations -------------------------------------------------------------------------------

bool ScriptLocConstant::Get(float* out) {
  out[0] = m_x;
  out[1] = m_y;
  out[2] = m_z;
  return true;
}
std::string ScriptLocConstant::Describe() const {
  return "(" + FormatFloat(m_x) + ", " + FormatFloat(m_y) + ", " + FormatFloat(m_z) + ")";
}

// Needs GetPtr to give three floats in the order x, y, z.
bool ScriptLocVariable::Get(float* out) {
  const float* p = GetPtr(0);
  if (!p) return false;
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
  return true;
}

void ScriptLocVariable::Clear() {
  // A variable that is unavailable, such as a list element outside its list, is left alone without
  // a report.
  if (float* p = GetPtr(0)) p[0] = p[1] = p[2] = 0.0f;
}

// The address of x serves as an array of three, which relies on y and z following it directly in
// ScriptVec3.
float* ScriptVlocRef::GetPtr(int) { return &m_record->vector.x; }

// Elements pass 0 as their network id, whereas a single location variable passes its index plus 1.
ScriptVlocListRef::ScriptVlocListRef(VlocListRecord* record, IntValuePtr element)
    : ScriptLocVariable(0), m_record(record), m_element(std::move(element)) {}

bool ScriptVlocListRef::Get(float* out) {
  const int i = ElementIndex(m_element.get(), m_record->vectors.size());
  // The same marker as for integer lists, put in all three coordinates; the call still fails.
  if (i == -2) out[0] = out[1] = out[2] = 69.0f;
  if (i < 0) return false;
  const ScriptVec3& v = m_record->vectors[i];
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
  return true;
}

float* ScriptVlocListRef::GetPtr(int) {
  const int i = ElementIndex(m_element.get(), m_record->vectors.size());
  return i < 0 ? nullptr : &m_record->vectors[i].x;
}

std::string ScriptVlocListRef::Describe() const { return m_record->name + "[" + m_element->Describe() + "]"; }

// --- names -----------------------------------------------------------------------------------

ScriptNameTarget ResolveScriptName(const std::string& name, int kind, ScriptCompileEnv& env) {
  ScriptNameTarget t;
  switch (kind) {
    // Makes the record with no object when the name is new, so a script can refer to a unit before
    // an object is bound to it. The name NULL gives a null target.
    case kBindUnit: t.object = BindScriptUnit(name.c_str(), nullptr); break;
    case kBindGate: t.object = env.FindGateChain(name); break;
    case kBindPath: t.object = env.FindMovementPath(name); break;
    case kBindStrikeEdge: t.index = env.StrikeEdgeIndex(name); break;
    case kBindOrder: t.index = env.OrderIndex(name); break;
    case kBindPriority: t.index = env.PriorityIndex(name); break;
    case kBindPowerup:
      t.index = env.PowerupKind(name);
      // Kind 0 stands for an unknown power-up here: it is logged, and the reference is still made
      // with index 0.
      if (t.index == 0) DebugPrintf("Could Not resolve powerup type, found \"%s\".\n", name.c_str());
      break;
    default: break;
  }
  return t;
}

namespace {
// Pointer kinds show a mark only when nothing was found, while number kinds show their index, as
// in name=3.
std::string DescribeTarget(const std::string& text, int kind, const ScriptNameTarget& t) {
  switch (kind) {
    case kBindUnit: return text + (t.object ? "" : "=none");
    case kBindGate:
    case kBindPath: return text + (t.object ? "" : "=none");
    case kBindStrikeEdge:
    case kBindOrder:
    case kBindPriority:
    case kBindPowerup: return text + "=" + std::to_string(t.index);
    default: return text;
  }
}
}  // namespace

void ScriptSingleNameRef::Bind(int kind, ScriptCompileEnv& env) {
  m_kind = kind;
  // kBindNone lies outside the range, so binding with it records the kind and leaves the target as
  // it was.
  if (kind >= kBindUnit && kind <= kBindNavName) m_target = ResolveScriptName(m_text, kind, env);
}

std::string ScriptSingleNameRef::Describe() const { return DescribeTarget(m_text, m_kind, m_target); }

// The names are in the record, so the base gets a blank as its text and 1 as its list flag;
// ScriptNameTexts reads the record instead of that blank.
ScriptNameListRef::ScriptNameListRef(VnameListRecord* record, IntValuePtr element)
    : ScriptNameRef(" ", 1), m_record(record), m_element(std::move(element)) {}

void ScriptNameListRef::Bind(int kind, ScriptCompileEnv& env) {
  m_kind = kind;
  if (kind < kBindUnit || kind > kBindNavName) return;
  // Cleared so that binding again replaces the targets. They are in the order of the names, which
  // lets one index serve both vectors.
  m_targets.clear();
  for (const std::string& name : m_record->names) m_targets.push_back(ResolveScriptName(name, kind, env));
}

ScriptNameTarget ScriptNameListRef::Target() {
  // Checked against the targets and not the names, so before Bind any index gives an empty target.
  const int i = ElementIndex(m_element.get(), m_targets.size());
  return i < 0 ? ScriptNameTarget{} : m_targets[i];
}

std::string ScriptNameListRef::Describe() const {
  std::string s = m_record->name + "[" + m_element->Describe() + "] {";
  for (std::size_t i = 0; i < m_record->names.size(); ++i) {
    if (i) s += ", ";
    // There may be fewer targets than names, as before Bind; the names left over are described
    // with an empty target.
    s += DescribeTarget(m_record->names[i], m_kind, i < m_targets.size() ? m_targets[i] : ScriptNameTarget{});
  }
  return s + "}";
}

std::vector<std::string> ScriptNameTexts(const ScriptNameRef& name) {
  if (auto* list = dynamic_cast<const ScriptNameListRef*>(&name)) return list->m_record->names;
  return {name.m_text};
}

// --- texts -----------------------------------------------------------------------------------

bool ScriptStringValue::CopyTo(std::string& out) {
  out += m_text;
  return true;
}

namespace {
// Line breaks, tabs, closing braces and backslashes are escaped so that the piece stays on one
// line and its end is clear: a}b becomes {a\}b}.
std::string Quoted(const std::string& text) {
  std::string s = "{";
  for (char c : text) {
    if (c == '\n') s += "\\n";
    else if (c == '\t') s += "\\t";
    else if (c == '}' || c == '\\') s += std::string("\\") + c;
    else s += c;
  }
  return s + "}";
}
}  // namespace

std::string ScriptStringValue::Describe() const { return Quoted(m_text); }

// Appends the literal, the computed part and then the rest of the chain, calling itself once per
// piece. When a piece fails, what was appended before it stays in the output, so the text is good
// only if the call returns true.
bool ScriptComposedPiece::CopyTo(std::string& out) {
  out += m_text;
  if (!AppendValue(out)) return false;
  return m_next->CopyTo(out);
}

std::string ScriptComposedPiece::Describe() const {
  // Iterative over the chain: composed texts may be long.
  std::string s;
  const ScriptStringValue* piece = this;
  // Stops at the first piece that is not composed, a plain literal or a list element, which
  // describes itself after the loop. The chain must end in such a piece, because the last pointer
  // is followed without a null test.
  while (auto* composed = dynamic_cast<const ScriptComposedPiece*>(piece)) {
    s += Quoted(composed->m_text) + " " + composed->DescribeValue() + " ";
    piece = composed->m_next.get();
  }
  return s + piece->Describe();
}

ScriptIntPiece::ScriptIntPiece(std::string text, VariablePtr value, StringValuePtr next)
    : ScriptComposedPiece(std::move(text), std::move(next)), m_value(std::move(value)) {}

bool ScriptIntPiece::AppendValue(std::string& out) {
  int32_t v = 0;
  // A variable that cannot be read fails the whole text; no substitute is shown.
  if (!m_value->Get(&v)) return false;
  out += std::to_string(v);
  return true;
}

ScriptPlayerNamePiece::ScriptPlayerNamePiece(std::string text, PlayerRefPtr player, StringValuePtr next)
    : ScriptComposedPiece(std::move(text), std::move(next)), m_player(std::move(player)) {}
ScriptPlayerNamePiece::~ScriptPlayerNamePiece() = default;

bool ScriptPlayerNamePiece::AppendValue(std::string& out) {
  HumanPlayer* player = m_player->GetHumanPlayer();
  if (!player) return false;
  // The name is a fixed array that may be filled to the end without a terminator, so the length is
  // bounded by its size.
  out += std::string(player->m_name, strnlen(player->m_name, sizeof player->m_name));
  return true;
}
std::string ScriptPlayerNamePiece::DescribeValue() const { return "% " + m_player->Describe(); }

// The format is built once from the accuracy, so 3 gives %.3f. GetStringObj lets only 1-10
// through.
ScriptDivPiece::ScriptDivPiece(std::string text, IntValuePtr dividend, IntValuePtr divisor, int accuracy,
                               StringValuePtr next)
    : ScriptComposedPiece(std::move(text), std::move(next)),
      m_dividend(std::move(dividend)),
      m_divisor(std::move(divisor)),
      m_format("%." + std::to_string(accuracy) + "f") {}

bool ScriptDivPiece::AppendValue(std::string& out) {
  int32_t a = 0, b = 0;
  if (!m_dividend->Get(&a) || !m_divisor->Get(&b)) return false;
  char text[400];
  // Divides as doubles to keep the fraction: 7 by 2 with accuracy 2 prints 3.50.
  std::snprintf(text, sizeof text, m_format.c_str(), double(a) / double(b));
  out += text;
  return true;
}
std::string ScriptDivPiece::DescribeValue() const {
  return "DIV " + m_dividend->Describe() + " " + m_divisor->Describe() + " " + m_format;
}

ScriptTicksTimePiece::ScriptTicksTimePiece(std::string text, IntValuePtr ticks, StringValuePtr next)
    : ScriptComposedPiece(std::move(text), std::move(next)), m_ticks(std::move(ticks)) {}

bool ScriptTicksTimePiece::AppendValue(std::string& out) {
  int32_t ticks = 0;
  // The result is not tested: a Get that fails without storing anything shows as 00:00.00, and the
  // text goes on.
  m_ticks->Get(&ticks);
  // Counts 32 ticks to the second: 3200 ticks are 100 s, or 1 minute and 40 s, printed as
  // 01:40.00. The largest remainder, 59.96875, prints as 59.97, so rounding cannot show 60
  // seconds.
  const double s = double(ticks) * 0.03125;
  const int minutes = static_cast<int>(s) / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%05.2f", minutes, s - minutes * 60.0);
  out += text;
  return true;
}

ScriptSecsTimePiece::ScriptSecsTimePiece(std::string text, IntValuePtr seconds, StringValuePtr next)
    : ScriptComposedPiece(std::move(text), std::move(next)), m_seconds(std::move(seconds)) {}

bool ScriptSecsTimePiece::AppendValue(std::string& out) {
  int32_t seconds = 0;
  m_seconds->Get(&seconds);
  char text[32];
  // Minutes are not split into hours: 90 gives 01:30 and 3725 gives 62:05.
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  out += text;
  return true;
}

// The base text is a mere filler, as CopyTo, Text and Describe are all overridden to use the list.
ScriptStringListPiece::ScriptStringListPiece(VstringListRecord* record, IntValuePtr element)
    : ScriptStringValue("D"), m_record(record), m_element(std::move(element)) {}

namespace {
// The list's text at an index; one that cannot be evaluated counts as 0. An index outside the
// list has no text (null, with a diagnostic): the statement fails and its target keeps its text.
ScriptStringValue* ListText(VstringListRecord* record, ScriptIntValue* element) {
  int32_t i = 0;
  // Set back to 0 because a failing Get may already have stored a marker such as 69 or -1.
  if (!element->Get(&i)) i = 0;
  if (i < 0 || std::size_t(i) >= record->texts.size()) {
    DebugPrintf("String list %s has no element %d (%d texts)\n", record->name.c_str(), int(i),
                int(record->texts.size()));
    return nullptr;
  }
  // The list keeps ownership, so the pointer is for use at once.
  return record->texts[std::size_t(i)].get();
}
}  // namespace

bool ScriptStringListPiece::CopyTo(std::string& out) {
  ScriptStringValue* text = ListText(m_record, m_element.get());
  // The element may itself be a composed text, so its values are computed at the time of this
  // call.
  return text && text->CopyTo(out);
}
const std::string& ScriptStringListPiece::Text() const {
  // Text returns a reference, so a missing element needs a string that outlives the call.
  static const std::string kNone;
  ScriptStringValue* text = ListText(m_record, m_element.get());
  // For a composed element this is only its leading literal, since composed pieces do not override
  // Text; CopyTo gives the whole.
  return text ? text->Text() : kNone;
}
std::string ScriptStringListPiece::Describe() const { return m_record->name + "[" + m_element->Describe() + "]"; }

// CopyTo only appends, so the output is cleared here first. A null text gives an empty output and
// false, while a failed piece leaves the part before it in the output.
bool ComposeScriptText(ScriptStringValue* text, std::string& out) {
  out.clear();
  return text && text->CopyTo(out);
}
