/*
 * Gives tests fakes that stand behind the global render, player and network services. SetUp builds
 * the shared tables, installs the fakes and registers TestUnit, TestShell and TestEffect as
 * makers, so the bank hands out these classes. A test steers the world code by setting fields of
 * render, players and net, and reads their counters and vectors afterwards to see what was asked
 * of them. Enter covers the usual path from bank to world; TearDown undoes the setup after the
 * test body, when the test's local variables are already gone.
 */
#pragma once
// A small world for the tests of the world objects: fake render, player and network services,
// test classes for a few object types registered with the bank, and clean-up that leaves the
// grid, the bank and the pools empty for the next test.

#include <gtest/gtest.h>

#include <vector>

#include "app/core/lookup_tables.h"
#include "app/memory/node_pool.h"
#include "world/attach_watcher.h"
#include "world/ballistic_object.h"
#include "app/core/class_ids.h"
#include "render/collision_shape.h"
#include "world/collision_tests.h"
#include "world/effect_entity.h"
#include "world/mobile_object.h"
#include "world/net_services.h"
#include "world/obbank.h"
#include "world/object_flags.h"
#include "app/core/object_types.h"
#include "world/player_services.h"
#include "render/render_services.h"
#include "world/sim_ticks.h"
#include "world/world_grid.h"

// A model instance of the fake renderer: a name, a radius and owned collision shapes.
struct FakeModel {
  const char* name = "models\\test";
  float radius = 10.0f;
  Vector3 extents{5.0f, 5.0f, 5.0f};
  std::vector<CollisionShape*> shapes;
  std::vector<DebrisPieceInfo> debris;
  std::vector<Vector3> gunports;
  int returned = 0;
  int detached = 0;
  // The shapes belong to the model, so they must come from new and must outlast the objects that
  // use them.
  ~FakeModel() {
    for (CollisionShape* s : shapes) delete s;
  }
};

class FakeRender : public RenderServices {
 public:
  // The model handed out for every name (null: no model).
  FakeModel* model = nullptr;
  float groundHeight = 0.0f;
  Vector3 camera;
  int visualsDeleted = 0;

  // The Model pointer is a FakeModel in disguise, and the methods below cast it back. Repeated
  // calls hand out the same instance, which stays owned by the test; returning it just raises a
  // counter.
  Model* TakeModelInstance(const char*) override { return reinterpret_cast<Model*>(model); }
  void ReturnModelInstance(Model* m) override { ++reinterpret_cast<FakeModel*>(m)->returned; }
  void DescribeModel(Model* m, ModelDescription* out) override {
    *out = ModelDescription{};
    auto* fake = reinterpret_cast<FakeModel*>(m);
    if (!fake) return;
    out->name = fake->name;
    // The model's own address serves as root node: non-null, but no real Visual, so the fake's
    // drawing methods leave it unread.
    out->rootNode = reinterpret_cast<Visual*>(fake);
    out->shapeCount = int32_t(fake->shapes.size());
    for (size_t i = 0; i < fake->shapes.size() && i < 4; ++i) out->shapes[i] = fake->shapes[i];
    out->radius = fake->radius;
    out->extents = fake->extents;
    out->debrisCount = int32_t(fake->debris.size());
    out->debrisPieces = fake->debris.empty() ? nullptr : fake->debris.data();
  }
  bool GetDebrisPiece(const Model* m, int i, DebrisPieceInfo* out) override {
    auto* fake = reinterpret_cast<const FakeModel*>(m);
    if (!fake || i < 0 || i >= int(fake->debris.size())) return false;
    *out = fake->debris[size_t(i)];
    return true;
  }
  void DetachFirstPart(Model* m) override { ++reinterpret_cast<FakeModel*>(m)->detached; }
  void DeleteVisual(Visual*) override { ++visualsDeleted; }
  void SetOwnLight(Visual*, int kind) override { ownLight = kind; }
  int ownLight = -1;
  // A plane tilted along x; z has no effect. With groundHeight 10 and slopeX 0.5 the height at x =
  // 100 is 60.
  float GroundHeight(float x, float) override { return groundHeight + slopeX * x; }
  int GunportCount(const Model* m) override {
    return m ? int(reinterpret_cast<const FakeModel*>(m)->gunports.size()) : 0;
  }
  Vector3 GunportPosition(const Model* m, int i) override {
    // No range check: i must lie below GunportCount, and m must not be null.
    return reinterpret_cast<const FakeModel*>(m)->gunports[size_t(i)];
  }
  void DrawNode(Visual*) override { ++drawn; }
  float slopeX = 0.0f;
  int drawn = 0;
  Vector3 CameraPosition() override { return camera; }
};

class FakePlayers : public PlayerServices {
 public:
  int localSlot = 0;
  bool tankPresent[8] = {};
  Vector3 tanks[8];
  std::vector<GameObject*> added;
  // Nine rows allow slots 0 to 8, the last being the default slot of Enter; tanks exist for slots
  // 0 to 7.
  int kills[9][kNumObjectTypes] = {};
  int losses[9][kNumObjectTypes] = {};
  int killsWith[9][kNumObjectTypes] = {};

  int LocalSlot() override { return localSlot; }
  bool TankPosition(int slot, Vector3* out) override {
    if (!tankPresent[slot]) return false;
    *out = tanks[slot];
    return true;
  }
  void AddObject(int, GameObject* o) override { added.push_back(o); }
  void CountKill(int slot, int type) override { ++kills[slot][type]; }
  void CountLoss(int slot, int type) override { ++losses[slot][type]; }
  void CountKillWith(int slot, int type) override { ++killsWith[slot][type]; }
};

class FakeNet : public NetServices {
 public:
  bool network = false;
  bool manager = false;
  struct HitReport {
    int32_t victim, attacker, hitPoints;
  };
  std::vector<HitReport> hits;
  std::vector<std::pair<int32_t, int32_t>> destroyed;
  bool IsNetworkGame() override { return network; }
  bool HasNetManager() override { return network && manager; }
  void SendHitPointsToAll(int32_t v, int32_t a, int32_t hp) override { hits.push_back({v, a, hp}); }
  void SendObjectDestroyed(int32_t v, int32_t a) override { destroyed.push_back({v, a}); }
};

// A ground unit that does nothing by itself (stands in for the unit classes).
class TestUnit : public MobileObject {
 public:
  TestUnit() = default;
  // Passes just the base to the copy; the fields below start from their defaults, so values set on
  // a source object do not carry over.
  TestUnit(const TestUnit& p) : MobileObject(p) {}
  int ClassId() const override { return classId; }
  bool IsKindOf(const int& id) const override { return id == classId || MobileObject::IsKindOf(id); }
  GameObject* Launcher() const override { return launcher; }
  int GateState() const override { return gateState; }
  uint32_t ExplosionFlags() const override { return explosionFlags; }
  uint32_t WreckFlags() const override { return wreckFlags; }
  int32_t WreckSourceGUID() const override { return wreckSource; }
  uint32_t TankStateFlags() const override { return tankState; }
  void Die(GameObject* attacker) override {
    ++deaths;
    MobileObject::Die(attacker);
  }
  int classId = kClassMobileObject;
  GameObject* launcher = nullptr;
  int gateState = 0;
  uint32_t explosionFlags = 0;
  uint32_t wreckFlags = 0;
  int32_t wreckSource = 0;
  uint32_t tankState = 0;
  int deaths = 0;
};

// A projectile-like flyer that stops when it meets the ground.
class TestShell : public BallisticObject {
 public:
  TestShell() = default;
  TestShell(const TestShell& p) : BallisticObject(p) {}
  void OnHit(Contact* c) override {
    // No other object in the contact means the ground was hit. The shell is stopped and set to the
    // contact height before the base class handles the hit.
    if (!c->m_other) {
      ++groundHits;
      m_placement.velocity = Vector3{};
      m_placement.position.y = c->m_point.y;
    }
    BallisticObject::OnHit(c);
  }
  int groundHits = 0;
};

// An effect entity that counts its steps and can leave the world in one of them.
class TestEffect : public EffectEntity {
 public:
  TestEffect() = default;
  TestEffect(const TestEffect& p) : EffectEntity(p) {}
  void Step() override {
    ticksSeen.push_back(gEffectTick);
    // The equality makes this happen in one step: with removeAfter 3 the third step leaves, and 0
    // means stay.
    if (removeAfter > 0 && int(ticksSeen.size()) == removeAfter) RemoveFromWorld();
  }
  bool Update(int32_t, int32_t) override { return handlesFrame; }
  std::vector<int32_t> ticksSeen;
  int removeAfter = 0;
  bool handlesFrame = false;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    BuildRandomTable(0);
    InitObjectTypes();
    InitCollisionTests();
    InitNodePools();
    SetRenderServices(&render);
    SetPlayerServices(&players);
    SetNetServices(&net);
    // Unit types stand in with the test classes; the flyers with the shell.
    for (int t : {int(kTypeSoldier), int(kTypeAITank), int(kTypeAAV), int(kTypeBasicBuilding), int(kTypeGate),
                  int(kTypeExplosion), int(kTypeHumanTank), int(kTypeTeleporter), int(kTypeWreckage),
                  int(kTypeCheckpoint), int(kTypeWorldObject), int(kTypePowerup)}) {
      ObBank::SetMakers(t, &MakePrototypeOf<TestUnit>, &MakeCloneOf<TestUnit>);
    }
    ObBank::SetMakers(kTypeLaser, &MakePrototypeOf<TestShell>, &MakeCloneOf<TestShell>);
    ObBank::SetMakers(kTypeBomb, &MakePrototypeOf<TestShell>, &MakeCloneOf<TestShell>);
    ObBank::SetMakers(kTypeSmoke, &MakePrototypeOf<TestEffect>, &MakeCloneOf<TestEffect>);
    gGameTick = gFrameTick = gEffectTick = 0;
  }

  // The order matters: queued removals run while their objects still exist, then the grid deletes
  // what is still registered, then the bank drops its objects and makers. The services go last
  // because an object leaving the world may still hand back its model through them.
  void TearDown() override {
    while (gDeferredRemovals) FlushDeferredRemovals();
    ClearAttachWatchers();
    DestroyAllEffectEntities();
    WorldGrid::Clear();
    ObBank::DestroyAll();
    for (int t = 0; t < kNumObjectTypes; ++t) ObBank::SetMakers(t, nullptr, nullptr);
    PurgeNodePools();
    FreeCollisionTests();
    SetRenderServices(nullptr);
    SetPlayerServices(nullptr);
    SetNetServices(nullptr);
  }

  static Placement At(float x, float z, float y = 0.0f) {
    Placement p;
    p.position = Vector3{x, y, z};
    return p;
  }

  // An object of the type entered into the world at (x, z) with an identity of the slot.
  TestUnit* Enter(int type, float x, float z, int slot = 8, int hitPoints = 100) {
    // The cast is unchecked, so the type must be one that SetUp gave to TestUnit; a laser or smoke
    // type would not do.
    auto* o = static_cast<TestUnit*>(ObBank::CreateObject(type));
    // The low six bits hold the slot and the rest a running number from 1: the first object of
    // slot 8 gets 8 | 64 = 72.
    o->AddToWorld(slot | (++guidCounter << 6), nullptr, At(x, z));
    // Set after entering, since entering without attributes leaves the hit points at 0.
    o->m_hitPoints = hitPoints;
    o->m_radius = 10.0f;
    return o;
  }

  FakeRender render;
  FakePlayers players;
  FakeNet net;
  int guidCounter = 0;
};
