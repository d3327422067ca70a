#pragma once
// The computer tanks' and turrets' tests: the behaviour fixture's world with the tank and
// turret classes, attribute records of a tank (two weapons, turret limits), tanks with an
// arc-limited turret and a turret emplacement, and a small turreted model of their own (hull
// with four base vertices, turret, barrel and the "Hinge" point) that the fake rendering core
// describes.

#include <cstring>
#include <string>
#include <vector>

#include "app/memory/memory.h"
#include "render/model.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "units/ai_tank.h"
#include "units/turret.h"
#include "units_behaviour_fixture.h"
#include "render/camera.h"
#include "world/battle_services.h"
#include "world/proximity_grid.h"
#include "world/world_grid.h"

// Ground at 0 (or the ridge), a normal the test may tilt, and the tests' own turreted model.
class TankRender : public RidgeRender {
 public:
  Model* own = nullptr;
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float radius = 200.0f;
  Vector3 extents{150.0f, 100.0f, 300.0f};
  float slopeX = 0.0f;                                     // ground height rises by this per unit of x
  float wallZ0 = 0.0f, wallZ1 = -1.0f, wallHeight = 0.0f;  // an east-west wall over wallZ0..wallZ1

  float GroundHeight(float x, float z) override {
    if (z >= wallZ0 && z <= wallZ1) return wallHeight;
    return RidgeRender::GroundHeight(x, z) + slopeX * x;
  }
  Vector3 GroundNormal(float, float) override { return normal; }
  void DescribeModel(Model* m, ModelDescription* out) override {
    if (m != own) return RidgeRender::DescribeModel(m, out);
    *out = ModelDescription{};
    out->radius = radius;
    out->extents = extents;
  }
  void ReturnModelInstance(Model* m) override {
    if (m != own) RidgeRender::ReturnModelInstance(m);
  }
  int GunportCount(const Model* m) override { return m == own ? 1 : RidgeRender::GunportCount(m); }
  Vector3 GunportPosition(const Model* m, int i) override {
    return m == own ? Vector3{0.0f, 126.0f, 290.0f} : RidgeRender::GunportPosition(m, i);
  }
};

// Records the wrecks the tanks throw.
class WreckBattle : public BattleServices {
 public:
  std::vector<WreckageSpawn> wrecks;
  std::vector<GameObject*> objects;
  void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) override {
    wrecks.push_back(spawn);
    objects.push_back(wreck);
  }
};

class UnitsTanksTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    SetRenderServices(&render);
    ObBank::SetMakers(kTypeAITank, &MakePrototypeOf<AITankObject>, &MakeCloneOf<AITankObject>);
    ObBank::SetMakers(kTypeTurret, &MakePrototypeOf<TurretObject>, &MakeCloneOf<TurretObject>);
    LoadAttribs(
        "BEGIN WEAPON CANNON\r\n UNIT_NAME SHELL\r\n DAMAGE 20\r\n AMMO -1\r\n BURST_RATE 30\r\n SPEED 60\r\n"
        " FLIGHT_DISTANCE 10000\r\n GUNPORT 0\r\nEND\r\n"
        "BEGIN WEAPON MG\r\n UNIT_NAME SHELL\r\n DAMAGE 5\r\n AMMO 10\r\n BURST_RATE 5\r\n SPEED 60\r\n"
        " FLIGHT_DISTANCE 6000\r\n GUNPORT 0\r\nEND\r\n",
        "BEGIN UNIT SHELL\r\n SPEED 40\r\nEND\r\n"
        "BEGIN UNIT TANK\r\n OBJECT_TYPE AI_TANK\r\n HIT_POINTS 200\r\n SPEED 28\r\n WEAPON_SYSTEM CANNON\r\n"
        " EXTRA_WEAPON_SYSTEM MG\r\n TURRET_YAW_SPEED 14\r\n TURRET_PITCH_SPEED 6\r\n TURRET_MIN_PITCH 20\r\n"
        " TURRET_MAX_PITCH -40\r\n VISUAL_RANGE 9000\r\n ATTACK_STRAFE_DIST_MIN 4000\r\n INTELLIGENCE 99\r\n"
        " AGGRESSION 99\r\n DISCIPLINE 100\r\n FIRING_ACCURACY 100\r\n IMPORTANCE 40\r\nEND\r\n"
        "BEGIN UNIT ARC_TANK\r\n EXPANDS TANK\r\n TURRET_MIN_YAW 90\r\n TURRET_YAW_RANGE 90\r\nEND\r\n"
        "BEGIN UNIT ACROSS_TANK\r\n EXPANDS TANK\r\n TURRET_MIN_YAW 270\r\n TURRET_YAW_RANGE 180\r\nEND\r\n"
        "BEGIN UNIT UNARMED_TANK\r\n EXPANDS TANK\r\n TARGETS_GROUND 0\r\n TARGETS_AIR 0\r\nEND\r\n"
        "BEGIN UNIT POST\r\n OBJECT_TYPE TURRET\r\n HIT_POINTS 300\r\n SPEED 0\r\n WEAPON_SYSTEM CANNON\r\n"
        " TURRET_YAW_SPEED 10\r\n TURRET_PITCH_SPEED 5\r\n TURRET_MIN_PITCH 25\r\n TURRET_MAX_PITCH -45\r\n"
        " VISUAL_RANGE 9000\r\nEND\r\n"
        "BEGIN UNIT TARGET\r\n HIT_POINTS 100\r\n IMPORTANCE 10\r\nEND\r\n");
    SetBattleServices(&battle);
    gCurrentCamera = nullptr;
    std::memset(gPlayerProximityGrid, 0, sizeof gPlayerProximityGrid);
    gVisibleCells.count = 0;
  }
  void TearDown() override {
    for (GameObject* o : battle.objects) ObBank::Recycle(o);
    battle.objects.clear();
    BehaviourTest::TearDown();
    SetBattleServices(nullptr);
    std::memset(gPlayerProximityGrid, 0, sizeof gPlayerProximityGrid);
    gVisibleCells.count = 0;
    for (Model* m : models) delete m;
  }

  static UnitAttrib* Attrib(const char* name) { return UnitAttribAt(FindUnitAttribIndex(name)); }

  // A turreted model: hull (with four base vertices 300 either side), turret 120 up, barrel
  // 70 ahead of the turret, the hinge at the turret's pivot.
  Model* MakeModel() {
    auto* m = new Model();
    auto* hull = new ModelNode("hull");
    auto* turret = new ModelNode("turret");
    auto* barrel = new ModelNode("gun");
    for (ModelNode* n : {hull, turret, barrel}) n->m_matrix = IdentityMatrix34();
    turret->m_matrix.m[1][3] = 120.0f;
    barrel->m_matrix.m[1][3] = 6.0f;
    barrel->m_matrix.m[2][3] = 70.0f;
    auto* mesh = new MeshData("hull");
    if (mesh->Allocate(4, 1, true, false)) {
      const Vector3 corners[4] = {{-300, 0, -300}, {300, 0, -300}, {300, 0, 300}, {-300, 0, 300}};
      for (int i = 0; i < 4; ++i) mesh->m_vertices[i] = corners[i];
    }
    hull->SetMesh(mesh);
    hull->AddChild(turret);
    turret->AddChild(barrel);
    m->m_partCount = 1;
    m->m_parts = static_cast<ModelNode**>(MemAlloc(sizeof(ModelNode*)));
    m->m_parts[0] = hull;
    m->m_pointCount = 1;
    m->m_pointPositions = static_cast<Vector3*>(MemAlloc(sizeof(Vector3)));
    m->m_pointPositions[0] = Vector3{0.0f, 120.0f, 0.0f};
    m->m_pointNames = static_cast<char**>(MemAlloc(sizeof(char*)));
    m->m_pointNames[0] = static_cast<char*>(MemAlloc(6));
    std::memcpy(m->m_pointNames[0], "Hinge", 6);
    models.push_back(m);
    return m;
  }

  // A tank (or turret) of the record at (x, z), with the tests' model unless bare.
  template <class T = AITankObject>
  T* Make(int type, const char* record, float x, float z, int slot = kWorldPlayerSlot, bool bare = false,
          int16_t yaw = 0) {
    auto* t = static_cast<T*>(ObBank::CreateObject(type));
    if (!bare) {
      t->m_model = MakeModel();
      render.own = t->m_model;
    }
    Placement p = At(x, z);
    p.yaw = yaw;
    t->AddToWorld(slot | (++guidCounter << 6), Attrib(record), p);
    if (slot == kWorldPlayerSlot) world->AddObject(t);
    units.push_back(t);
    return t;
  }
  AITankObject* Tank(float x, float z, int slot = kWorldPlayerSlot, const char* record = "TANK", int16_t yaw = 0) {
    return Make<AITankObject>(kTypeAITank, record, x, z, slot, false, yaw);
  }
  TurretObject* Post(float x, float z, int slot = kWorldPlayerSlot) {
    return Make<TurretObject>(kTypeTurret, "POST", x, z, slot);
  }
  // A plain target unit of the slot (hit points 100, radius 100).
  WalkingUnit* Target(float x, float z, int slot, int type = kTypeSoldier) {
    WalkingUnit* u = Unit(x, z, slot, type);
    u->m_attrib = Attrib("TARGET");
    u->m_importance = 10;
    u->m_radius = 100.0f;
    return u;
  }
  // Every cell around (x, z) near a player.
  static void PlayerNear(float x, float z) {
    const int cx = int(x) >> 12, cz = int(z) >> 12;
    gPlayerProximityGrid[cz * 32 + cx] = 1;
  }

  TankRender render;
  WreckBattle battle;
  std::vector<Model*> models;
};
