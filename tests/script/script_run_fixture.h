#pragma once
// A running mission script in a small world: the nine players with the local player's tank
// (the players' tests' mission), computer units that record the orders and squad links they
// are given, a network that records what the script sends, unit attributes of a few types,
// and the script's run time set up. A test compiles a body and runs its statements.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../world/player_mission.h"
#include "../world/unit_attrib_fixture.h"
#include "app/core/lookup_tables.h"
#include "script/debrief.h"
#include "script/script_hud_services.h"
#include "script/script_runtime.h"
#include "script/script_statements.h"
#include "script/script_units.h"
#include "script_test_env.h"
#include "ui/hud_script_services.h"
#include "ui/nav_points.h"
#include "ui/status_line.h"
#include "units/ai_object.h"
#include "units/path_planner.h"
#include "world/object_ref.h"

namespace scriptrun {

// Every call a test looks at, as one line each.
using Log = std::vector<std::string>;

inline std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Line(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// A computer unit whose order calls are recorded, not carried out.
class RecordingUnit : public AIObject {
 public:
  RecordingUnit() = default;
  RecordingUnit(const RecordingUnit& p) : AIObject(p) {}
  UnitOrder* AddOrder(int priority, int kind, GameObject* target, const Vector3& p, int, int, int) override {
    log->push_back(Line("AddOrder %d %d %s %g %g", priority, kind, target ? "target" : "none", double(p.x), double(p.z)));
    return nullptr;
  }
  void AddMoveOrder(int priority, const Vector3& p) override {
    log->push_back(Line("AddMoveOrder %d %g %g", priority, double(p.x), double(p.z)));
  }
  void SetRoute(int priority, MovementPath*) override { log->push_back(Line("SetRoute %d", priority)); }
  void ClearOrders(int priority) override { log->push_back(Line("ClearOrders %d", priority)); }
  void SetSquadLeader(AIObject*) override { log->push_back("SetSquadLeader"); }
  void SetSquadFollower(AIObject*) override { log->push_back("SetSquadFollower"); }
  float GetRadius() override { return radius; }
  bool IsKindOf(const int& id) const override {
    return (m_type == kTypeAITank && id == kClassAITank) || AIObject::IsKindOf(id);
  }
  static inline Log* log = nullptr;
  static inline float radius = 150.0f;
};

// The network game: what the host's script sends.
class RecordingNet : public mission::FakeNet {
 public:
  bool handingOver = false;
  Log log;
  bool IsHostHandingOver() override { return handingOver; }
  void SendPlayMessage(int p, const char* t) override { log.push_back(Line("3 %d %s", p, t)); }
  void SendBillboard(int p, int s, const char* t) override { log.push_back(Line("4 %d %d %s", p, s, t)); }
  void SendPlaySound(int p, int s) override { log.push_back(Line("5 %d %d", p, s)); }
  void SendSetMovementPath(const char* u, const char* p) override { log.push_back(Line("8 %s %s", u, p)); }
  void SendSetGate(const char* c, int v) override { log.push_back(Line("9 %s %d", c, v)); }
  void SendSetTeleporter(const char* n, int v) override { log.push_back(Line("10 %s %d", n, v)); }
  void SendRefreshWeapons(int p) override { log.push_back(Line("11 %d", p)); }
  void SendSetTeleporterOwner(const char* n, int s) override { log.push_back(Line("12 %s %d", n, s)); }
  void SendIntVariable(int32_t id, int32_t v) override { log.push_back(Line("25 %d %d", id, v)); }
  void SendLocVariable(int32_t id, const float* v) override {
    log.push_back(Line("26 %d %g %g %g", id, double(v[0]), double(v[1]), double(v[2])));
  }
  void SendDefaultVictory(int32_t v) override { log.push_back(Line("27 %d", v)); }
  void SendObjectDestroyed(int32_t guid, int32_t killer) override { log.push_back(Line("29 %d %d", guid, killer)); }
  void SendNuke(int p, const float*) override { log.push_back(Line("35 %d", p)); }
  void SendDebrief(int slot, const char* t, int32_t v) override { log.push_back(Line("38 %d %s %d", slot, t, v)); }
  void SetRosterRow(int row, Player* p, const char* t) override {
    log.push_back(Line("roster %d %d %s", row, p ? p->Slot() : -1, t));
  }
};

// Unit types of the tests: a ground tank, a soldier, an AAV and a building.
inline const char* const kTestUnitTypes =
    "BEGIN UNIT LIGHT_TANK\r\n OBJECT_TYPE AI_TANK\r\n HIT_POINTS 200\r\nEND\r\n"
    "BEGIN UNIT TROOPER\r\n OBJECT_TYPE SOLDIER\r\n HIT_POINTS 20\r\nEND\r\n"
    "BEGIN UNIT HAWK\r\n OBJECT_TYPE AAV\r\n HIT_POINTS 80\r\nEND\r\n"
    "BEGIN UNIT DEPOT\r\n OBJECT_TYPE BASIC_BLDG\r\n HIT_POINTS 500\r\nEND\r\n";

class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetUp();
    SetNetServices(&net);
    for (int t : {int(kTypeSoldier), int(kTypeAITank), int(kTypeAAV), int(kTypeConvoyTruck)})
      mission::Register<RecordingUnit>(t);
    RecordingUnit::log = &calls;
    RecordingUnit::radius = 150.0f;
    LoadAttribTexts("", kTestUnitTypes);
    gPathPlanner.Reset();
    BuildRandomTable(0);
    gRandomTableIndex = 0;
    FreeDebriefTexts();
    InitNavPoints();
    ResetStatusMessage();
    // The script reaches the nav points and the status line through the HUD's services, as
    // the game installs them.
    InstallHudScriptServices();
    InitScriptRuntime();
  }
  void TearDown() override {
    script_.reset();
    FreeScriptRuntime();
    FreeNavPoints();
    SetScriptHudServices(nullptr);
    FreeDebriefTexts();
    gPathPlanner.Reset();
    FreeAttribs();
    RecordingUnit::log = nullptr;
    world.TearDown();
  }

  // Compiles the body (its declarations first) into the test's script; the named units made
  // stay until the test ends.
  void Compile(const std::string& body) {
    script_ = std::make_unique<MissionScript>();
    ResetScriptUnits();
    MakeTankScriptUnits();
    std::vector<ScriptDiagnostic> diagnostics;
    ASSERT_TRUE(CompileMissionScript(Script(body), env, *script_, diagnostics))
        << FormatScriptDiagnostics(diagnostics, "t");
  }
  // Runs every top-level statement once; their results.
  std::vector<int> Run() {
    std::vector<int> results;
    for (const ActionPtr& a : script_->actions) results.push_back(a->Execute());
    return results;
  }
  int RunOne(const std::string& body) {
    Compile(body);
    const std::vector<int> r = Run();
    return r.empty() ? -99 : r.back();
  }
  int32_t Int(const char* name) {
    const int i = script_->variables.FindInt(name);
    return i < 0 ? -12345 : script_->variables.ints[std::size_t(i)]->value;
  }
  void SetInt(const char* name, int32_t v) { script_->variables.ints[std::size_t(script_->variables.FindInt(name))]->value = v; }

  // Binds a named unit to an object as the start file would.
  void Bind(const char* name, GameObject* object) {
    NamedScriptUnit* unit = FindScriptUnit(name);
    ASSERT_NE(unit, nullptr) << name;
    unit->m_object = object;
    unit->m_GUID = object ? object->m_GUID : 0;
  }
  GameObject* BoundObject(const char* name) {
    NamedScriptUnit* unit = FindScriptUnit(name);
    if (!unit) return nullptr;
    ObjectRef ref{unit->m_object, unit->m_GUID};
    return ref.Get();
  }
  RecordingUnit* SpawnUnit(int type, int slot, float x, float z) {
    return world.Spawn<RecordingUnit>(type, slot, x, z, 100);
  }
  HumanPlayer* Human(int slot) { return mission::MissionWorld::Human(slot); }
  GameObject* LocalTank() { return Human(0)->m_tank; }
  int NavPointsInUse() {
    int n = 0;
    for (int i = 0; i < kMaxNavPoints; ++i) n += gNavPoints[i]->IsInUse() ? 1 : 0;
    return n;
  }
  // A network game of which this machine is the host.
  void HostNetworkGame() {
    net.network = true;
    net.host = true;
  }

  mission::MissionWorld world;
  RecordingNet net;
  TestScriptEnv env;
  std::unique_ptr<MissionScript> script_;
  Log calls;
};

}  // namespace scriptrun
