// The received message kinds on the loaded network demo level: each applied from the sender
// entitled to it, dropped from any other sender and for unknown objects or bad fields.

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "app/core/app_globals.h"
#include "netgame_level.h"
#include "script/script_compile.h"
#include "script/script_exec.h"
#include "script/script_runtime.h"
#include "script/script_units.h"
#include "tank/powerup.h"
#include "ui/status_line.h"
#include "units/aav.h"
#include "units/ai_object.h"
#include "units/gate_chain.h"
#include "app/core/class_ids.h"
#include "world/level_state.h"
#include "app/core/object_types.h"
#include "world/sim_ticks.h"
#include "world/net_services.h"
#include "world/unit_attrib.h"

namespace netgame {
namespace {

// Sets nothing but the kind; each builder below fills in the fields its own kind needs.
net::KindMessage Kind(int kind) {
  net::KindMessage m;
  m.kind = static_cast<uint8_t>(kind);
  return m;
}

// Looks the unit up by its script name on each call and gives null when it is missing or is not an
// AI object. The observers and builders below dereference the result unchecked, so a test has to
// assert it first.
AIObject* Raider() {
  GameObject* o = ScriptUnitObject(FindScriptUnit("mp_raider"));
  return o && o->IsKindOf(kClassAIObject) ? static_cast<AIObject*>(o) : nullptr;
}

// Gives -99 when there is no script or no variable of that name. Such a value reads the same
// before and after a message, so a case that expects a change fails instead of passing by
// accident.
int ScriptInt(const char* name) {
  MissionScript* s = CurrentMissionScript();
  if (!s) return -99;
  const int i = s->variables.FindInt(name);
  return i < 0 ? -99 : s->variables.ints[std::size_t(i)]->value;
}

// Messages number script integers from one: the variable at index 0 travels as id 1. Without a
// running script the id is 0.
int32_t ScriptIntId(const char* name) {
  MissionScript* s = CurrentMissionScript();
  return s ? s->variables.FindInt(name) + 1 : 0;
}

// One case: a message from a sender, and what it changes when it counts.
struct KindCase {
  const char* name;
  int sender;
  // A function and not a finished message, because the case table is built before any level runs,
  // while the builders read the raider's identity, hit points and position from the loaded level.
  std::function<net::KindMessage()> message;
  std::function<std::string()> observe;  // the state the message may change
  bool applied;                          // whether it changes it
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its reports;
// otherwise it would dump the bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Each case runs as its own test with a fresh fixture, so SetUp loads the level again and a change
// made by one case cannot reach the next.
class NetGameKinds : public NetGameLevel, public ::testing::WithParamInterface<KindCase> {};

TEST_P(NetGameKinds, AppliedOnlyFromItsSender) {
  const KindCase& c = GetParam();
  ASSERT_NE(Raider(), nullptr);
  // Taken before the message is built, since some builders change the raider or read the state
  // they are about to alter.
  const std::string before = c.observe();
  // From pumps several send and receive rounds before it returns, so the message has been handled
  // or dropped by the time the state is read again.
  From(c.sender, c.message());
  const std::string after = c.observe();
  if (c.applied) {
    EXPECT_NE(after, before) << c.name;
  } else {
    EXPECT_EQ(after, before) << c.name;
  }
}

// The placeholder keeps "no active message" apart from a message that is being shown.
std::string StatusText() { return StatusMessageActive() ? GetStatusMessageText() : std::string("(none)"); }
std::string RaiderHitPoints() { return std::to_string(Raider()->m_hitPoints); }
// The steps the raider still has to make towards a reported place. They change when a position
// report is taken, so they show acceptance without the unit having to move first.
std::string RaiderReckoning() { return std::to_string(Raider()->m_netStepsLeft); }
std::string GateState() {
  GateChain* chain = FindGateChain("gate_mp");
  return chain ? std::to_string(chain->m_state) : "none";
}
// Joins every row as "player:text|", so a change in any row shows. The name is shared with the
// message builder further down, which is why the table wraps this one in a lambda instead of
// passing it directly.
std::string Roster() {
  std::string s;
  for (const RosterRow& r : gRosterPanel.rows) s += std::to_string(r.player) + ":" + r.text + "|";
  return s;
}
// Joins all the entries, so the comparison notices a change in any of them. The slot must hold a
// player, as it is dereferenced unchecked.
std::string Scores(int slot) {
  std::string s;
  for (int v : gPlayerArray[slot]->m_stats.entries) s += std::to_string(v) + ",";
  return s;
}
std::string KillsVariable() { return std::to_string(ScriptInt("Kills")); }
std::string RaiderController() { return std::to_string(Raider()->m_controllerSlot); }
std::string MissionEnding() { return std::to_string(gLocalPlayer->m_missionEnding); }
std::string Checkpoint(int slot) { return std::to_string(gPlayerArray[slot]->m_stats.checkpoint); }

net::KindMessage Billboard(const char* text) {
  net::KindMessage m = Kind(net::kBillboard);
  m.values[0] = 5;
  // The text goes in as an argument, not as the format, so a percent sign as in "100% sure" is
  // copied unchanged. Longer text is cut to fit the field.
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}
net::KindMessage SetGate() {
  net::KindMessage m = Kind(net::kSetGate);
  // Asks for the opposite of the present state, 0 when it is non-zero and 1 otherwise, so an
  // accepted message always shows as a change.
  m.values[0] = FindGateChain("gate_mp") && FindGateChain("gate_mp")->m_state ? 0 : 1;
  std::snprintf(m.text, sizeof m.text, "gate_mp");
  return m;
}
// The message carries the resulting hit points, not the difference: with 100 left, a delta of -5
// sends 95. A delta of 0 sends the current value, which the "not lower" and "not higher" cases
// need.
net::KindMessage HitPoints(int delta) {
  net::KindMessage m = Kind(net::kHitPoints);
  m.guid = Raider()->m_GUID;
  m.shortValue = static_cast<int16_t>(Raider()->m_hitPoints + delta);
  return m;
}
net::KindMessage UnitState(float x) {
  net::KindMessage m = Kind(net::kUnitState);
  AIObject* u = Raider();
  m.guid = u->m_GUID;
  // Only x comes from the caller; the other coordinates set here are the raider's own. A value
  // outside the world or a NaN in x is therefore the sole reason for a drop.
  m.position[0] = x;
  m.position[1] = u->m_placement.position.y;
  m.position[2] = u->m_placement.position.z;
  m.position2[0] = x;
  m.position2[2] = u->m_placement.position.z;
  return m;
}
// The row travels in the code field. The cases use row 3 as a valid one and row 8 as one past the
// range.
net::KindMessage Roster(int row, int slot, const char* text) {
  net::KindMessage m = Kind(net::kRosterRow);
  m.code = static_cast<uint8_t>(row);
  m.slot = slot;
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}
// The slot says whose score is reported. A peer may report its own, while the world player's score
// counts only from the host.
net::KindMessage Score(int slot) {
  net::KindMessage m = Kind(net::kPlayerScore);
  m.slot = slot;
  m.values[0] = 3;
  m.stats[0] = 3;
  return m;
}
// The id is the one-based number from ScriptIntId, or a deliberately bad one in the cases for
// unknown ids.
net::KindMessage IntVariable(int32_t id, int32_t value) {
  net::KindMessage m = Kind(net::kIntVariable);
  m.values[0] = id;
  m.values[1] = value;
  return m;
}
// The slot is the machine that is to take control of the raider, not the sender; the cases use 9
// as a slot with no seat.
net::KindMessage Owner(int slot) {
  net::KindMessage m = Kind(net::kUnitOwner);
  m.guid = Raider()->m_GUID;
  m.slot = slot;
  return m;
}
// The slot names the player whose mission ends. The observer reads the local player, so a message
// naming the peer's slot must leave it unchanged even when the host sends it.
net::KindMessage EndMission(int slot) {
  net::KindMessage m = Kind(net::kEndMission);
  m.slot = slot;
  m.values[0] = 1;
  m.values[1] = 10;
  std::snprintf(m.text, sizeof m.text, "Over");
  return m;
}
net::KindMessage CheckpointOf(int slot) {
  net::KindMessage m = Kind(net::kCheckpoint);
  m.values[0] = 7;
  m.values[1] = 300;
  m.slot = slot;
  return m;
}

// The raider's reports count from its controlling machine: slot 1 in these cases.
net::KindMessage ControlledBy1(net::KindMessage m) {
  // Runs while the message is being built, after the first observation and before sending. The
  // reckoning observer does not read the controller, so this assignment cannot be mistaken for an
  // effect of the message.
  Raider()->m_controllerSlot = kHost;
  return m;
}

// The rejected cases reuse the builders of the accepted ones and alter the sender, the slot, the
// identity or a value, so a failing case points to the check concerned. Each name also becomes
// part of the test's name, so it has to be unique.
const KindCase kKindCases[] = {
    {"BillboardFromHost", kHost, [] { return Billboard("100% sure"); }, StatusText, true},
    {"BillboardFromPeer", kPeer, [] { return Billboard("not from the host"); }, StatusText, false},
    {"GateFromHost", kHost, SetGate, GateState, true},
    {"GateFromPeer", kPeer, SetGate, GateState, false},
    {"GateUnknownName", kHost, [] { net::KindMessage m = SetGate(); std::strcpy(m.text, "gate_none"); return m; }, GateState, false},
    {"HitPointsLowerFromPeer", kPeer, [] { return HitPoints(-5); }, RaiderHitPoints, true},
    {"HitPointsNotLower", kPeer, [] { return HitPoints(0); }, RaiderHitPoints, false},
    {"HitPointsUnknownObject", kPeer, [] { net::KindMessage m = HitPoints(-5); m.guid = 0x7777708; return m; }, RaiderHitPoints, false},
    {"HitPointsUpNotHigher", kPeer, [] { net::KindMessage m = HitPoints(0); m.kind = net::kHitPointsUp; return m; }, RaiderHitPoints, false},
    {"UnitStateFromController", kHost, [] { return ControlledBy1(UnitState(Raider()->m_placement.position.x + 400.0f)); }, RaiderReckoning, true},
    {"UnitStateFromOther", kPeer, [] { return ControlledBy1(UnitState(Raider()->m_placement.position.x + 400.0f)); }, RaiderReckoning, false},
    {"UnitStateOutsideWorld", kHost, [] { return ControlledBy1(UnitState(200000.0f)); }, RaiderReckoning, false},
    {"UnitStateNotANumber", kHost, [] { return ControlledBy1(UnitState(std::nanf(""))); }, RaiderReckoning, false},
    {"RosterFromHost", kHost, [] { return Roster(3, 2, "Frags 4"); }, [] { return Roster(); }, true},
    {"RosterFromPeer", kPeer, [] { return Roster(3, 2, "Frags 4"); }, [] { return Roster(); }, false},
    {"RosterRowOutOfRange", kHost, [] { return Roster(8, 2, "Frags 4"); }, [] { return Roster(); }, false},
    {"ScoreOwnSlot", kPeer, [] { return Score(kPeer); }, [] { return Scores(kPeer); }, true},
    {"ScoreOtherSlot", kPeer, [] { return Score(kHost); }, [] { return Scores(kHost); }, false},
    {"ScoreWorldFromHost", kHost, [] { return Score(kWorldPlayerSlot); }, [] { return Scores(kWorldPlayerSlot); }, true},
    {"ScoreWorldFromPeer", kPeer, [] { return Score(kWorldPlayerSlot); }, [] { return Scores(kWorldPlayerSlot); }, false},
    {"IntVariableFromHost", kHost, [] { return IntVariable(ScriptIntId("Kills"), 6); }, KillsVariable, true},
    {"IntVariableFromPeer", kPeer, [] { return IntVariable(ScriptIntId("Kills"), 6); }, KillsVariable, false},
    {"IntVariableUnknownId", kHost, [] { return IntVariable(5000, 6); }, KillsVariable, false},
    {"IntVariableSettingsBeyondBlock", kHost, [] { return IntVariable(int32_t(0x80000000u + 16), 6); }, KillsVariable, false},
    {"OwnerFromHost", kHost, [] { return Owner(kPeer); }, RaiderController, true},
    {"OwnerFromPeer", kPeer, [] { return Owner(kPeer); }, RaiderController, false},
    {"OwnerSlotBeyondSeats", kHost, [] { return Owner(9); }, RaiderController, false},
    {"EndMissionFromHost", kHost, [] { return EndMission(kLocal); }, MissionEnding, true},
    {"EndMissionFromPeer", kPeer, [] { return EndMission(kLocal); }, MissionEnding, false},
    {"EndMissionOtherSlot", kHost, [] { return EndMission(kPeer); }, MissionEnding, false},
    {"CheckpointOwnSlot", kPeer, [] { return CheckpointOf(kPeer); }, [] { return Checkpoint(kPeer); }, true},
    {"CheckpointOtherSlot", kPeer, [] { return CheckpointOf(kHost); }, [] { return Checkpoint(kHost); }, false},
};

// GoogleTest accepts only letters, digits and underscores in a generated test name, so the case
// names contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(NetGameKindCases, NetGameKinds, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(NetGameLevel, NetGameBillboardShowsPercentAsItIs) {
  // Were this text used as a format string, %s and %d would read arguments that do not exist. The
  // message must reach the status line character for character.
  From(kHost, Billboard("50% %s %d"));
  EXPECT_STREQ(GetStatusMessageText(), "50% %s %d");
}

TEST_F(NetGameLevel, NetGameHitPointsToZeroDestroysAndUnknownKillerFallsBack) {
  AIObject* raider = Raider();
  ASSERT_NE(raider, nullptr);
  // Adding the negated hit points gives exactly 0, the value that should destroy the raider.
  net::KindMessage m = HitPoints(-raider->m_hitPoints);
  m.other = 0x7777700 | kPeer;  // a killer that is gone: its player's tank
  From(kPeer, m);
  EXPECT_LE(raider->m_hitPoints, 0);
  // Reading the raider after its destruction relies on removal being queued and not yet carried
  // out when From returns.
  EXPECT_TRUE(raider->m_removalQueued);
}

TEST_F(NetGameLevel, NetGameObjectDestroyedWithUnknownKiller) {
  AIObject* raider = Raider();
  ASSERT_NE(raider, nullptr);
  net::KindMessage m = Kind(net::kObjectDestroyed);
  m.guid = raider->m_GUID;
  // The low six bits of an identity hold the player's slot. Here they give 2, the peer, although
  // no object has the whole number.
  m.other = 0x5555500 | kPeer;
  From(kPeer, m);
  EXPECT_EQ(raider->m_hitPoints, 0);
  EXPECT_TRUE(raider->m_removalQueued);
  // Not sent back: the destruction came from a peer.
  EXPECT_EQ(Count(SentToPeer(), net::kObjectDestroyed), 0);
}

TEST_F(NetGameLevel, NetGameAttackedUnitsRetaliationIsNotSentBack) {
  AIObject* raider = Raider();
  ASSERT_NE(raider, nullptr);
  raider->m_controllerSlot = kLocal;  // this machine controls the raider
  // Throws away what was sent so far, so that the list taken below holds only the reaction to the
  // attack.
  SentToPeer();
  net::KindMessage m = Kind(net::kUnitAttacked);
  m.guid = raider->m_GUID;
  // The attacker has to be an object that exists, so this machine's own tank stands in when the
  // peer has none.
  m.other = Human(kPeer)->m_tank ? Human(kPeer)->m_tank->m_GUID : gLocalPlayer->m_tank->m_GUID;
  m.values[0] = 5;
  From(kPeer, m);
  const auto sent = SentToPeer();
  // The orders and reports that a unit fighting back could give rise to; the peer must receive
  // none of them.
  for (int kind : {net::kUnitAttack, net::kUnitMovePoint, net::kUnitTargetObject, net::kUnitAttacked})
    EXPECT_EQ(Count(sent, kind), 0) << kind;
  auto* manager = static_cast<UdpNetManager*>(gNetManager);
  // Also looks at bytes still waiting in the outgoing buffer, which the peer's list of received
  // messages cannot show. The buffer may be absent.
  if (manager->m_outgoing) {
    for (int i = 0; i < manager->m_outgoing->m_used; ++i) EXPECT_NE(manager->m_outgoing->m_buffer[i], 'B');
  }
}

TEST_F(NetGameLevel, NetGameObjectCreateFromTheOwner) {
  const int attrib = UnitNameToUnitAttribIndex("LIGHT_TANK");
  ASSERT_GE(attrib, 0);
  // Builds a create message at a fixed place, x 76800 and z 46080, so that the calls differ only
  // in identity, type and attribute index.
  auto create = [&](int32_t guid, int type, int index) {
    net::KindMessage m = Kind(net::kObjectCreate);
    m.guid = guid;
    m.shortValue = static_cast<int16_t>(type);
    m.values[0] = index;
    m.position[0] = 150.0f * 512.0f;
    m.position[2] = 90.0f * 512.0f;
    return m;
  };
  // An identity is a running number shifted left by six with the owner's slot in the low six bits:
  // (900 << 6) | 2 is 57602, owned by the peer.
  const int32_t own = (900 << 6) | kPeer;
  From(kPeer, create(own, kTypeAITank, attrib));
  GameObject* made = FindObjectByGUID(own);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_type, kTypeAITank);
  EXPECT_EQ(made->m_controllerSlot, kPeer);

  // Again with the same type: only the controller byte.
  made->m_controllerSlot = 5;
  From(kPeer, create(own, kTypeAITank, attrib));
  // The same pointer proves that the second message kept the existing object instead of replacing
  // it. The controller was set to 5 beforehand so that its return to the peer's slot can be seen.
  EXPECT_EQ(FindObjectByGUID(own), made);
  EXPECT_EQ(made->m_controllerSlot, kPeer);

  struct Bad {
    const char* what;
    int sender;
    int32_t guid;
    int type, index;
  };
  // Each row breaks one rule and keeps the rest valid, with an identity number of its own, so an
  // object created by mistake in one row cannot affect the lookup of another. NumUnitAttribs() is
  // the first index past the table.
  const Bad bad[] = {
      {"another slot's identity", kHost, (901 << 6) | kPeer, kTypeAITank, attrib},
      {"the world's, not from the host", kPeer, (902 << 6) | kWorldPlayerSlot, kTypeAITank, attrib},
      {"a human tank", kPeer, (903 << 6) | kPeer, kTypeHumanTank, attrib},
      {"a type without a class", kPeer, (904 << 6) | kPeer, 40, attrib},
      {"a negative type", kPeer, (905 << 6) | kPeer, -3, attrib},
      {"an attribute index beyond the table", kPeer, (906 << 6) | kPeer, kTypeAITank, NumUnitAttribs()},
      {"a negative attribute index", kPeer, (907 << 6) | kPeer, kTypeAITank, -1},
  };
  for (const Bad& b : bad) {
    From(b.sender, create(b.guid, b.type, b.index));
    EXPECT_EQ(FindObjectByGUID(b.guid), nullptr) << b.what;
  }
  // The world's objects come from the host.
  const int32_t world = (908 << 6) | kWorldPlayerSlot;
  // The same kind of identity as in the refused world row, but sent by the host, so only the
  // sender makes the difference.
  From(kHost, create(world, kTypeAITank, attrib));
  EXPECT_NE(FindObjectByGUID(world), nullptr);
}

TEST_F(NetGameLevel, NetGameObjectSpawnFromANonOwnerGetsTheOwnersIdentity) {
  SentToPeer();
  net::KindMessage m = Kind(net::kObjectSpawn);
  // Slot 0 is this machine, so the value is 96000 and its low six bits are zero. The sender is the
  // peer, which does not own that range.
  const int32_t asked = (1500 << 6) | kLocal;  // this machine's identity, asked by another
  m.guid = asked;
  m.position[0] = 150.0f * 512.0f;
  m.position[1] = 100.0f;
  m.position[2] = 95.0f * 512.0f;
  m.values[0] = 2;  // health
  m.values[1] = 25;
  m.byte2 = 0;
  From(kPeer, m);
  EXPECT_EQ(FindObjectByGUID(asked), nullptr);
  const auto sent = SentToPeer();
  // This machine creates the object itself and announces it once, which is how the peer that asked
  // learns the identity really given.
  ASSERT_EQ(Count(sent, net::kObjectSpawn), 1);
  int32_t given = 0;
  for (const auto& s : sent)
    if (s.kind == net::kObjectSpawn) given = s.guid;
  EXPECT_NE(given, asked);
  // The new identity still belongs to this machine's slot; only the running number differs from
  // the one asked for.
  EXPECT_EQ(given & 63, kLocal);
  GameObject* made = FindObjectByGUID(given);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_type, kTypePowerup);

  // A power-up kind outside the table is dropped.
  m.guid = (1600 << 6) | kPeer;
  // The count is the first value past the table. The identity now belongs to the sender, so
  // ownership cannot be the reason for the drop.
  m.values[0] = kNumPowerupKinds;
  From(kPeer, m);
  EXPECT_EQ(FindObjectByGUID(m.guid), nullptr);
}

TEST_F(NetGameLevel, NetGameUnitOrderOnlyForTheUnitsTypeAndFromItsController) {
  AIObject* raider = Raider();
  ASSERT_NE(raider, nullptr);
  raider->m_controllerSlot = kHost;
  net::KindMessage m = Kind(net::kUnitOrder);
  m.guid = raider->m_GUID;
  m.values[0] = kOrderMoveTo;
  m.values[1] = -1;
  m.byte2 = raider->m_type;
  // Reads x, y and z through a pointer to x, which needs the three floats to lie next to each
  // other in Vector3. Both positions start at the raider's own place.
  for (int i = 0; i < 3; ++i) m.position[i] = m.position2[i] = (&raider->m_placement.position.x)[i];
  m.position2[0] += 800.0f;
  // From another machine, for another type, with an order kind beyond the table: nothing.
  ApplyGameMessage(kPeer, m);
  EXPECT_EQ(raider->m_netStepsLeft, 0);
  net::KindMessage other = m;
  other.byte2 = kTypeSoldier;
  ApplyGameMessage(kHost, other);
  EXPECT_EQ(raider->m_netStepsLeft, 0);
  other = m;
  other.values[0] = kNumOrderKinds;
  ApplyGameMessage(kHost, other);
  EXPECT_EQ(raider->m_netStepsLeft, 0);
  ApplyGameMessage(kHost, m);
  EXPECT_EQ(raider->m_netStepsLeft, 40);
  // The target is 800 units further along x and the way is spread over 40 steps: 800 / 40 = 20 per
  // step.
  EXPECT_FLOAT_EQ(raider->m_netVelocity.x, 20.0f);
}

// An AAV flies a leg on the machine that controls it, and its copy on another machine flies the
// same leg from the order that machine receives: both end where the other does. The two
// machines are played one after the other in this world, from the same place and tick.
TEST_F(NetGameLevel, NetGameAavOrderFliesTheCopyTheSameCourse) {
  const int attrib = UnitNameToUnitAttribIndex("AAV_GUNSHIP");
  ASSERT_GE(attrib, 0);
  const Vector3 start{150.0f * 512.0f, 0.0f, 90.0f * 512.0f};
  // Has the host create an AAV under a world identity, which only the host may do. The result is
  // null when the creation is refused or the object has another class.
  auto make = [&](int number) -> AAVObject* {
    net::KindMessage m = Kind(net::kObjectCreate);
    m.guid = (number << 6) | kWorldPlayerSlot;
    m.shortValue = static_cast<int16_t>(kTypeAAV);
    m.values[0] = attrib;
    m.position[0] = start.x;
    m.position[1] = 2000.0f;
    m.position[2] = start.z;
    From(kHost, m);
    GameObject* o = FindObjectByGUID(m.guid);
    return o && o->IsKindOf(kClassAAV) ? static_cast<AAVObject*>(o) : nullptr;
  };
  struct Leg {
    int state;
    float dx, dz;
  };
  // One leg for each way of flying: SetMoveTarget3 announces kMoveToPoint and FlyStraightTo
  // announces kMoveStopped. The offsets differ in sign, so the course is tested in two directions.
  for (const Leg leg : {Leg{kMoveToPoint, 9000.0f, -4000.0f}, Leg{kMoveStopped, -6000.0f, 7000.0f}}) {
    SCOPED_TRACE(leg.state);
    // Kept so that the copy can later start from the same tick as the original.
    const int32_t tick = gGameTick;
    // The controlling machine: the AAV takes the leg itself and announces it.
    AAVObject* flier = make(1200 + 2 * leg.state);
    ASSERT_NE(flier, nullptr);
    EXPECT_EQ(flier->m_controllerSlot, kLocal);
    const Vector3 to{start.x + leg.dx, 2600.0f, start.z + leg.dz};
    // Drops earlier messages so that the search below sees only what this leg announces.
    Peer(kPeer).hooks.messages.clear();
    if (leg.state == kMoveToPoint)
      flier->SetMoveTarget3(to.x, to.y, to.z);
    else
      flier->FlyStraightTo(to.x, to.y, to.z);
    net::KindMessage order;
    bool sent = false;
    Exchange();
    Peer(kPeer).manager->DeliverTankTicks();  // the order travels in this machine's tick stream
    for (const net::KindMessage& m : Peer(kPeer).hooks.messages)
      if (m.kind == net::kAavOrder && m.guid == flier->m_GUID) {
        order = m;
        sent = true;
      }
    // Has to stop the test here, because the order is replayed on the copy further down.
    ASSERT_TRUE(sent) << "the leg is announced to the peers";
    EXPECT_EQ(order.values[0], leg.state);
    for (int i = 0; i < 90; ++i) flier->Update();
    // A copy by value, since the flier is removed before the comparison.
    const Vector3 there = flier->m_placement.position;
    // Without this check, two aircraft that never moved would agree and the test would pass.
    EXPECT_GT(std::fabs(there.x - start.x) + std::fabs(there.z - start.z), 1000.0f) << "the AAV flew";
    flier->QueueForRemoval();
    // Carries out the removal now, so the original is gone before its copy flies in the same
    // world. The flier pointer must not be used after this.
    FlushDeferredRemovals();

    // The other machine: its copy of the AAV, controlled by the first, receives the order.
    gGameTick = tick;
    AAVObject* copy = make(1201 + 2 * leg.state);
    ASSERT_NE(copy, nullptr);
    // The order is applied as coming from the host, so the host has to be the copy's controller
    // for it to count.
    copy->m_controllerSlot = kHost;
    // The recorded order names the flier, which no longer exists, so it is readdressed to the
    // copy. All its other fields stay as they were sent.
    order.guid = copy->m_GUID;
    ApplyGameMessage(kHost, order);
    for (int i = 0; i < 90; ++i) copy->Update();
    const Vector3 here = copy->m_placement.position;
    EXPECT_NEAR(here.x, there.x, 1.0f);
    EXPECT_NEAR(here.y, there.y, 1.0f);
    EXPECT_NEAR(here.z, there.z, 1.0f);
    copy->QueueForRemoval();
    FlushDeferredRemovals();
  }
}

TEST_F(NetGameLevel, NetGameMessagesFromUnseatedOrOwnSlotDropped) {
  const std::string before = StatusText();
  // Called directly because no fake machine exists for these senders: slot 0 is this machine, and
  // -1 and 9 are not seats.
  ApplyGameMessage(kLocal, Billboard("from myself"));
  ApplyGameMessage(-1, Billboard("from nobody"));
  ApplyGameMessage(9, Billboard("beyond the seats"));
  EXPECT_EQ(StatusText(), before);
}

TEST_F(NetGameLevel, NetGameLastPeerLeavingEndsTheLevel) {
  // Cleared first so that the final check can only be met by the departure of the last peer.
  gLevelExitRequested = 0;
  TheGameNetHooks().Downaplayer(kPeer);
  // Three players become two, so the network game goes on with its manager. When the host leaves
  // too, one player remains and the manager is taken down.
  EXPECT_EQ(gNumHumanPlayers, 2);
  EXPECT_NE(gNetManager, nullptr);
  EXPECT_EQ(gLevelExitRequested, 0);
  TheGameNetHooks().Downaplayer(kHost);
  EXPECT_EQ(gNumHumanPlayers, 1);
  EXPECT_EQ(gNetManager, nullptr);
  EXPECT_EQ(gNetworkGame, 0);
  EXPECT_NE(gLevelExitRequested, 0);
}

TEST_F(NetGameLevel, NetGameNoManagerInSinglePlay) {
  // The fixture recorded this right after the level started, before it turned the level into a
  // network game.
  EXPECT_EQ(singlePlayManager_, nullptr);
  // TearDown calls this again because the fixture's context is still set, so it has to cope with a
  // manager that is already gone.
  DestroyLevelNetManager();
  gNetworkGame = 0;
  EXPECT_FALSE(Net().IsNetworkGame());
  EXPECT_FALSE(Net().HasNetManager());
  // Every sender is silent without a manager.
  Net().SendBillboard(-1, 3, "nobody hears");
  Net().SendObjectDestroyed(0x40, 0);
  Net().SendUnitState(2, 0x48, Vector3{}, 0, Placement{}, 0);
  // Without a manager this skips only the receiving on this machine; pending data is still sent
  // and the peers still read, so a message queued by mistake would show up below.
  Exchange();
  EXPECT_TRUE(Peer(kPeer).hooks.messages.empty());
}

}  // namespace
}  // namespace netgame
