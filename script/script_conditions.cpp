// The condition parser and the tests each condition makes.

#include "script/script_conditions.h"

#include <cmath>

#include "script/script_exec.h"
#include "script/script_hud_services.h"
#include "script/script_parse.h"
#include "script/script_units.h"
#include "units/gate_chain.h"
#include "world/game_object.h"
#include "world/human_player.h"
#include "world/object_ref.h"
#include "world/play_level_players.h"
#include "world/player.h"

namespace {

struct CompWord {
  const char* word;
  int32_t code;
};
// The codes have to match the cases in CompareScriptValues. Code 5 is unassigned, so each MOD code
// is its plain counterpart plus 6: LESS_THAN_EQUAL is 3 and MOD_LESS_THAN_EQUAL is 9.
const CompWord kCompWords[] = {
    {"EQUAL", 0},
    {"LESS_THAN", 1},
    {"GREATER_THAN", 2},
    {"LESS_THAN_EQUAL", 3},
    {"GREATER_THAN_EQUAL", 4},
    {"MOD_EQUAL", 6},
    {"MOD_LESS_THAN", 7},
    {"MOD_GREATER_THAN", 8},
    {"MOD_LESS_THAN_EQUAL", 9},
    {"MOD_GREATER_THAN_EQUAL", 10},
};
const char* CompWordOf(int32_t code) {
  for (const CompWord& w : kCompWords)
    if (w.code == code) return w.word;
  return "?";
}

ConditionPtr NoOp() { return std::make_unique<NoOpCondition>(); }
// Reports the error and hands back a no-op condition instead of null, so a tree with a failed part
// can still be evaluated and described without null tests.
ConditionPtr Fail(const char* routine, const char* expected) {
  ScriptParseError(routine, expected);
  return NoOp();
}

// Keeps the nesting of conditions and statements bounded, so no input can exhaust the stack.
struct NestingGuard {
  // The count sits in the shared parse context, not in the guard, so the levels of the recursion
  // add up. It is raised before the test: kMaxScriptNesting levels pass and the next one is
  // refused.
  NestingGuard() {
    if (++SC().depth > kMaxScriptNesting) ScriptFatalParseError("GetCondition", "conditions nested less deeply");
  }
  ~NestingGuard() { --SC().depth; }
};

// "(" left right ")" of AND and OR, or "(" inner ")" of NOT; false with the pair reported.
bool GetParenConditions(ConditionPtr* left, ConditionPtr* right) {
  // Steps over the keyword itself; on success the token after ")" is current, which is what the
  // caller of GetCondition expects.
  Read();
  if (TestForMismatch("(")) return false;
  Read();
  *left = GetCondition();
  // NOT passes a null right and takes one operand. The left one must be parsed first, since each
  // call consumes its own tokens.
  if (right) *right = GetCondition();
  if (TestForMismatch(")")) return false;
  Read();
  return true;
}

// The object of a named unit while the unit is alive, else null.
GameObject* AliveObject(ScriptNameRef* name) {
  NamedScriptUnit* unit = name ? name->Unit() : nullptr;
  if (!unit) return nullptr;
  ObjectRef ref{unit->m_object, unit->m_GUID};
  return ref.Get();
}

// The human player's tank while the player is in play and the tank has hit points.
GameObject* LiveTank(ScriptPlayerRef* player) {
  // The player reference must not be null; the parser refuses a condition whose slot is missing. A
  // tank with 0 hit points already counts as gone.
  HumanPlayer* human = player->GetHumanPlayer();
  if (!human || !human->m_tank || human->m_tank->m_hitPoints <= 0) return nullptr;
  return human->m_tank;
}

// Straight-line distance including height, with 512 world units to a cell and the limit itself
// counted as inside. For 2 cells the limit is 1024, so offsets of 600, 0 and 800 (distance 1000)
// pass. A negative cell count never passes.
bool Within3d(const GameObject* a, const GameObject* b, int32_t cells) {
  const Vector3& p = a->m_placement.position;
  const Vector3& q = b->m_placement.position;
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) <= double(cells) * 512.0;
}

// Ignores height: point[1] is not read, so an object far above the point can still be close.
// Offsets of 768 and 1024 give 1280, which is within 3 cells (1536) but not within 2 (1024).
bool WithinFlat(const GameObject* a, const float* point, int32_t cells) {
  const Vector3& p = a->m_placement.position;
  const double dx = p.x - point[0], dz = p.z - point[2];
  return std::sqrt(dx * dx + dz * dz) <= double(cells) * 512.0;
}

// True while the unit's pointer leads to an object with the GUID recorded for the unit. The three
// death conditions treat a mismatch as the loss of that object.
bool Carries(const NamedScriptUnit* unit) { return unit->m_object && unit->m_object->m_GUID == unit->m_GUID; }

}  // namespace

// Needs an exact, case-sensitive match. It does not read past the word, so the caller must do
// that. An unknown word is reported and leaves code 0, which keeps the output defined.
bool StringToCompType(const std::string& word, int32_t* code) {
  for (const CompWord& w : kCompWords) {
    if (word == w.word) {
      *code = w.code;
      return true;
    }
  }
  ScriptParseError("StringToCompType", "valid comp type");
  *code = 0;
  return false;
}

// Only the left value is reduced, never the right: with modulus 10, 27 is MOD_EQUAL to 7 but not
// to 27. The remainder keeps the sign of the left value, so -13 becomes -3.
bool CompareScriptValues(int32_t code, int32_t left, int32_t right, int32_t modulus) {
  // The remainder is taken for the plain codes too, so the modulus must never be 0. Working in 64
  // bits keeps the lowest 32-bit value divided by -1 from overflowing.
  const int64_t l = int64_t(left), m = int64_t(left) % modulus;
  switch (code) {
    case 0: return l == right;
    case 1: return l < right;
    case 2: return l > right;
    case 3: return l <= right;
    case 4: return l >= right;
    case 6: return m == right;
    case 7: return m < right;
    case 8: return m > right;
    case 9: return m <= right;
    case 10: return m >= right;
  }
  return false;
}

// Recursive descent on the current token, which must be the condition's first word. A condition
// that parses leaves the token after it current. The result is never null, even after an error,
// and the AND, OR and NOT nodes rely on that when they call their operands.
ConditionPtr GetCondition() {
  NestingGuard guard;
  const std::string& t = Token();
  if (t == "AND" || t == "OR") {
    // The choice is saved now because parsing the operands moves on from the keyword.
    const bool isAnd = t == "AND";
    ConditionPtr left, right;
    if (!GetParenConditions(&left, &right)) return NoOp();
    if (isAnd) return std::make_unique<AndCondition>(std::move(left), std::move(right));
    return std::make_unique<OrCondition>(std::move(left), std::move(right));
  }
  if (t == "NOT") {
    ConditionPtr inner;
    if (!GetParenConditions(&inner, nullptr)) return NoOp();
    return std::make_unique<NotCondition>(std::move(inner));
  }
  if (t == "CLOSE") {
    Read();
    if (TokenIs("HTANK")) {
      Read();
      auto c = std::make_unique<TankCloseCondition>();
      c->m_player = GetSlotNumberOptional();
      // The slot may be left out as far as GetSlotNumberOptional is concerned, but this form needs
      // it written, so an implicit one is refused as well.
      if (!c->m_player || c->m_player->IsImplicit()) return Fail("GetCloseCondition", "valid player slot");
      if (!(c->m_unit = GetBoundName(kBindUnit))) return Fail("GetCloseCondition", "valid object name 1");
      if (!(c->m_distance = GetInt())) return Fail("GetCloseCondition", "valid distance");
      return c;
    }
    auto c = std::make_unique<CloseCondition>();
    if (!(c->m_unit1 = GetBoundName(kBindUnit))) return Fail("GetCloseCondition", "valid object name 1");
    if (!(c->m_unit2 = GetBoundName(kBindUnit))) return Fail("GetCloseCondition", "valid object name 2");
    if (!(c->m_distance = GetInt())) return Fail("GetCloseCondition", "valid distance");
    return c;
  }
  if (t == "CLOSE_PT") {
    Read();
    PlayerRefPtr player;
    NameRefPtr unit;
    // The three forms share the order who, location, distance. The operands are therefore gathered
    // in locals first, and the kind picks the class that takes them over at the end.
    int kind = 0;  // 0 unit, 1 tank, 2 recons
    if (TokenIs("HTANK") || TokenIs("RECONS")) {
      // The kind has to be taken before Read, while HTANK or RECONS is still the current token.
      kind = TokenIs("HTANK") ? 1 : 2;
      Read();
      if (!(player = GetSlotNumberMandatory())) return Fail("GetClosePtCondition", "valid player slot");
    } else if (!(unit = GetBoundName(kBindUnit))) {
      return Fail("GetClosePtCondition", "valid object 1 name");
    }
    LocValuePtr location = GetLocationValue();
    if (!location) return Fail("GetClosePtCondition", "valid location");
    IntValuePtr distance = GetIntMandatory();
    if (!distance) return Fail("GetClosePtCondition", "valid int");
    if (kind == 0) {
      auto c = std::make_unique<ClosePtCondition>();
      c->m_unit = std::move(unit);
      c->m_location = std::move(location);
      c->m_distance = std::move(distance);
      return c;
    }
    if (kind == 1) {
      auto c = std::make_unique<TankClosePtCondition>();
      c->m_player = std::move(player);
      c->m_location = std::move(location);
      c->m_distance = std::move(distance);
      return c;
    }
    auto c = std::make_unique<ReconsClosePtCondition>();
    c->m_player = std::move(player);
    c->m_location = std::move(location);
    c->m_distance = std::move(distance);
    return c;
  }
  struct UnitWord {
    const char* word;
    const char* routine;
    int kind;
  };
  // One row per condition on a single name: the routine appears in the diagnostic, and the kind
  // decides what the name is bound to, a gate for GATE_UP and a unit for the others. A new row
  // also needs its own branch in the loop below.
  static const UnitWord kUnitWords[] = {
      {"DIED_VIOLENT", "GetDiedViolentCondition", kBindUnit},
      {"DIED_WELL", "GetDiedWellCondition", kBindUnit},
      {"GATE_UP", "GetGateUpCondition", kBindGate},
      {"IS_ALIVE", "GetIsAliveCondition", kBindUnit},
      {"LIVED_AND_DIED", "GetLivedAndDiedCondition", kBindUnit},
  };
  for (const UnitWord& w : kUnitWords) {
    if (t != w.word) continue;
    // Copied because t may refer to the current token, which Read replaces.
    const std::string word = t;
    Read();
    NameRefPtr unit = GetBoundName(w.kind);
    if (!unit) return Fail(w.routine, "valid name");
    if (word == "DIED_VIOLENT") return std::make_unique<DiedViolentCondition>(std::move(unit));
    if (word == "DIED_WELL") return std::make_unique<DiedWellCondition>(std::move(unit));
    if (word == "GATE_UP") return std::make_unique<GateUpCondition>(std::move(unit));
    if (word == "IS_ALIVE") return std::make_unique<IsAliveCondition>(std::move(unit));
    // No test is made here, so any row without a branch above would end up as LIVED_AND_DIED.
    return std::make_unique<LivedAndDiedCondition>(std::move(unit));
  }
  if (t == "ONLY_I_SURVIVE" || t == "PLAYER_HAS_UNITS") {
    const bool only = t == "ONLY_I_SURVIVE";
    Read();
    PlayerRefPtr player = GetSlotNumberMandatory();
    if (!player) return Fail(only ? "GetOnlyISurviveCondition" : "GetPlayerHasUnitsCondition", "valid slot");
    if (only) return std::make_unique<OnlyISurviveCondition>(std::move(player));
    return std::make_unique<PlayerHasUnitsCondition>(std::move(player));
  }
  if (t == "PLAYER_PROPS") {
    Read();
    PlayerRefPtr player = GetSlotNumberMandatory();
    if (!player) return Fail("GetPlayerPropsCondition", "valid slot");
    int32_t question;
    if (TokenIs("IN_GAME")) {
      question = 0;
    } else if (TokenIs("IN_OVERHEAD_MAP")) {
      question = 1;
    } else {
      return Fail("GetQuestionID", "valid player query");
    }
    Read();
    return std::make_unique<PlayerPropsCondition>(std::move(player), question);
  }
  if (t == "VBL_TEST") {
    Read();
    auto c = std::make_unique<CompareCondition>();
    if (!(c->m_left = GetIntMandatory())) return Fail("GetVblTestCondition", "valid variable type");
    // StringToCompType only looks at the word; the Read after it moves on to the right operand.
    if (!StringToCompType(Token(), &c->m_code)) return Fail("GetVblTestCondition", "valid change type");
    Read();
    if (!(c->m_right = GetIntMandatory())) return Fail("GetVblTestCondition", "valid other variable or int constant");
    return c;
  }
  // Plain grouping adds no node to the tree. Unlike in AND, OR and NOT, a missing ")" is reported
  // but the inner condition is kept.
  if (t == "(") {
    Read();
    ConditionPtr inner = GetCondition();
    TestForMismatch(")");
    Read();
    return inner;
  }
  return Fail("GetCondition", "token indicating start of condition");
}

// --- tests -----------------------------------------------------------------------------------

int AndCondition::Evaluate() { return m_left->Evaluate() && m_right->Evaluate() ? 1 : 0; }
std::string AndCondition::Describe() const { return "AND(" + m_left->Describe() + ", " + m_right->Describe() + ")"; }
// The right operand is not evaluated once the left one is nonzero, and the result is brought to 0
// or 1.
int OrCondition::Evaluate() { return m_left->Evaluate() || m_right->Evaluate() ? 1 : 0; }
std::string OrCondition::Describe() const { return "OR(" + m_left->Describe() + ", " + m_right->Describe() + ")"; }
int NotCondition::Evaluate() { return m_inner->Evaluate() ? 0 : 1; }
std::string NotCondition::Describe() const { return "NOT(" + m_inner->Describe() + ")"; }

// Units and distance are looked up afresh on each call, so movement and changed variables count.
// An unreadable distance or a unit that is not alive gives 0, which makes NOT(CLOSE ...) true for
// a dead unit. A live unit is close to itself for any distance from 0 up.
int CloseCondition::Evaluate() {
  int32_t cells = 0;
  if (!m_distance->Get(&cells)) return 0;
  GameObject* a = AliveObject(m_unit1.get());
  GameObject* b = AliveObject(m_unit2.get());
  return a && b && Within3d(a, b, cells) ? 1 : 0;
}
std::string CloseCondition::Describe() const {
  return "CLOSE " + m_unit1->Describe() + " " + m_unit2->Describe() + " " + m_distance->Describe();
}

// Like CLOSE between two units, but the first object is the player's tank, which must still have
// hit points.
int TankCloseCondition::Evaluate() {
  int32_t cells = 0;
  if (!m_distance->Get(&cells)) return 0;
  GameObject* tank = LiveTank(m_player.get());
  GameObject* unit = AliveObject(m_unit.get());
  return tank && unit && Within3d(tank, unit, cells) ? 1 : 0;
}
std::string TankCloseCondition::Describe() const {
  return "CLOSE HTANK " + m_player->Describe() + " " + m_unit->Describe() + " " + m_distance->Describe();
}

int ClosePtCondition::Evaluate() {
  float point[3];
  int32_t cells = 0;
  // The point has no value until Get fills it, so a failed location must end the test before the
  // distance is worked out.
  if (!m_location->Get(point) || !m_distance->Get(&cells)) return 0;
  GameObject* unit = AliveObject(m_unit.get());
  return unit && WithinFlat(unit, point, cells) ? 1 : 0;
}
std::string ClosePtCondition::Describe() const {
  return "CLOSE_PT " + m_unit->Describe() + " " + m_location->Describe() + " " + m_distance->Describe();
}

int TankClosePtCondition::Evaluate() {
  float point[3];
  int32_t cells = 0;
  if (!m_location->Get(point) || !m_distance->Get(&cells)) return 0;
  GameObject* tank = LiveTank(m_player.get());
  return tank && WithinFlat(tank, point, cells) ? 1 : 0;
}
std::string TankClosePtCondition::Describe() const {
  return "CLOSE_PT HTANK " + m_player->Describe() + " " + m_location->Describe() + " " + m_distance->Describe();
}
std::string ReconsClosePtCondition::Describe() const {
  return "CLOSE_PT RECONS " + m_player->Describe() + " " + m_location->Describe() + " " + m_distance->Describe();
}

std::string UnitCondition::Describe() const { return std::string(m_keyword) + " " + m_unit->Describe(); }

int IsAliveCondition::Evaluate() { return AliveObject(m_unit.get()) ? 1 : 0; }

// A nonzero GUID stands as proof that the unit once had an object. GUID 7 with a null pointer
// gives 1; GUID 0 gives 0, so a unit that has not appeared yet is not taken for a dead one.
int LivedAndDiedCondition::Evaluate() {
  NamedScriptUnit* unit = m_unit->Unit();
  return unit && unit->m_GUID != 0 && !Carries(unit) ? 1 : 0;
}

// Needs a pointer that is still set but no longer matches the GUID, and bit 0 of the flags. With a
// null pointer the answer is 0 even if the bit is set.
int DiedWellCondition::Evaluate() {
  NamedScriptUnit* unit = m_unit->Unit();
  return unit && unit->m_object && !Carries(unit) && (unit->m_flags & 1) ? 1 : 0;
}

// Bit 0 of the flags rules this out, so it can never hold together with DIED_WELL. With the bit
// clear, either a pointer that no longer matches or a null pointer with a nonzero GUID is enough.
int DiedViolentCondition::Evaluate() {
  NamedScriptUnit* unit = m_unit->Unit();
  if (!unit || (unit->m_flags & 1)) return 0;
  return (unit->m_object && !Carries(unit)) || (!unit->m_object && unit->m_GUID != 0) ? 1 : 0;
}

// Gate chains keep no state the script can read until the units' gate code gives them one.
int GateUpCondition::Evaluate() {
  // A name without a chain reads as not up, and so does every state other than 1.
  GateChain* chain = ScriptGateChain(m_unit.get());
  return chain && chain->m_state == 1 ? 1 : 0;
}

std::string PlayerCondition::Describe() const { return std::string(m_keyword) + " " + m_player->Describe(); }

// Looks for a rival in slots 0 to 8: another active player with live assets ends the test with 0.
// The player's own assets are not examined, so the result can be 1 when nobody has anything left.
int OnlyISurviveCondition::Evaluate() {
  Player* me = m_player->GetPlayer();
  if (!me) return 0;
  for (int i = 0; i < 9; ++i) {
    Player* other = PlayerAt(i);
    if (other && other != me && PlayerIsActive(other) && other->HasLiveAssets()) return 0;
  }
  return 1;
}

int PlayerHasUnitsCondition::Evaluate() {
  Player* player = m_player->GetPlayer();
  return player && player->HasLiveAssets() ? 1 : 0;
}

int PlayerPropsCondition::Evaluate() {
  HumanPlayer* player = m_player->GetHumanPlayer();
  if (!player) return 0;
  // The slot only has to lead to a human player; the answer itself comes from the HUD.
  if (m_question != 0) return ScriptHud().OverheadMapLarge() ? 1 : 0;  // the large overhead map is up
  if (!player->IsInGame()) return 0;
  const bool tankAlive = player->m_tank && player->m_tank->m_hitPoints > 0;
  // A lost tank still counts as in game while respawns remain: without a live tank, 2 respawns
  // give 1 and 0 respawns give 0. The value -1 also passes.
  return tankAlive || player->m_respawns > 0 || player->m_respawns == -1 ? 1 : 0;
}
std::string PlayerPropsCondition::Describe() const {
  return PlayerCondition::Describe() + (m_question == 0 ? " IN_GAME" : " IN_OVERHEAD_MAP");
}

// With the modulus fixed at 10, the MOD codes test the last decimal digit of a non-negative left
// value: 27 MOD_EQUAL 7 gives 1. If either operand cannot be read the result is 0, whatever the
// comparison.
int CompareCondition::Evaluate() {
  int32_t left = 0, right = 0;
  if (!m_left->Get(&left) || !m_right->Get(&right)) return 0;
  return CompareScriptValues(m_code, left, right, 10) ? 1 : 0;
}
std::string CompareCondition::Describe() const {
  return "VBL_TEST " + m_left->Describe() + " " + CompWordOf(m_code) + " " + m_right->Describe();
}
