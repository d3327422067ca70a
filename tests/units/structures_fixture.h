#pragma once
// The units' world with the structure classes installed: buildings, props, teleporter parts,
// gates and checkpoint markers, a fake model whose size the test sets, and battle services that
// record the wrecks, explosions and sprays they are asked for.

#include <string>
#include <vector>

#include "units/prop.h"
#include "units/static_object.h"
#include "units_fixture.h"
#include "world/attribs.h"
#include "world/battle_services.h"
#include "app/files/settings_parser.h"
#include "world/unit_attrib.h"

class RecordingStructureBattle : public BattleServices {
 public:
  struct Explosion {
    int slot;
    Vector3 point;
    UnitAttrib* unit;
    int effect;
  };
  struct Spray {
    Vector3 point;
    float count;
  };
  std::vector<WreckageSpawn> wrecks;
  std::vector<GameObject*> wreckObjects;  // never entered: the test gives them back
  std::vector<Explosion> explosions;
  std::vector<Spray> sprays;
  std::vector<float> sprayYaws;
  std::vector<GridEntry*> extinguished;
  void SpawnWreckage(GameObject* wreck, const WreckageSpawn& spawn) override {
    wrecks.push_back(spawn);
    wreckObjects.push_back(wreck);
  }
  GameObject* LaunchExplosion(int slot, const Vector3& p, UnitAttrib* unit, int effect, GameObject*, int) override {
    explosions.push_back({slot, p, unit, effect});
    return nullptr;
  }
  void SpawnParticleGroup(const Vector3& p, const Vector3&, float count, ParticleSpray*, int, int, int) override {
    sprays.push_back({p, count});
  }
  void SetSprayYawLimits(ParticleSpray*, float low, float) override { sprayYaws.push_back(low); }
  void Extinguish(GridEntry* fire) override { extinguished.push_back(fire); }
};

class UnitsStructuresTest : public UnitsTest {
 protected:
  void SetUp() override {
    UnitsTest::SetUp();
    ObBank::SetMakers(kTypeBasicBuilding, &MakePrototypeOf<BasicBuildingObject>, &MakeCloneOf<BasicBuildingObject>);
    ObBank::SetMakers(kTypeWorldObject, &MakePrototypeOf<PropObject>, &MakeCloneOf<PropObject>);
    SetBattleServices(&battle);
    render.model = &model;
    model.debris.resize(2);
    // The records the gates and markers take: the first of their object type.
    const std::string units =
        "BEGIN UNIT GATE_SEGMENT\r\n OBJECT_TYPE GATE\r\n ART_FILE models\\test\r\nEND\r\n"
        "BEGIN UNIT CHECKPOINT_MARKER\r\n OBJECT_TYPE CHECKPOINT\r\n HIT_POINTS 1\r\n ART_FILE models\\test\r\nEND\r\n";
    FreeAttribs();
    ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDeclarePass);
    ReadSettingsText(units.data(), units.size(), "attribs\\Unit.txt(LOCAL)", kSettingsDefinePass);
    PatchUnitAttribPointers();
  }
  void TearDown() override {
    for (GameObject* o : placed) {
      if (!o->m_removalQueued) o->RemoveFromWorld();
    }
    placed.clear();
    // The wrecks the structures started: the recording battle services never entered them,
    // so they go back to the bank here.
    for (GameObject* o : battle.wreckObjects) ObBank::Recycle(o);
    battle.wreckObjects.clear();
    render.model = nullptr;
    UnitsTest::TearDown();
    FreeAttribs();
    SetBattleServices(nullptr);
  }

  // An object of the type entered at (x, z) with the yaw, half extents (a, b) and attributes.
  template <class T = GameObject>
  T* Place(int type, float x, float z, float a = 5.0f, float b = 5.0f, int16_t yaw = 0, UnitAttrib* attrib = nullptr,
           int slot = kWorldPlayerSlot) {
    model.extents = Vector3{a, 5.0f, b};
    auto* o = ObBank::CreateObject(type);
    Placement p = At(x, z);
    p.yaw = yaw;
    UnitAttrib* use = attrib ? attrib : &plain;
    if (!use->ArtFile(0)) use->SetStringAttrib(kUAArtFile, "models\\test");
    o->AddToWorld(slot | (++guidCounter << 6), use, p);
    o->m_hitPoints = 10;
    placed.push_back(o);
    return static_cast<T*>(o);
  }

  // The blocked cells of the planner inside the window x0..x1, z0..z1.
  static std::vector<std::pair<int, int>> Blocked(int x0, int x1, int z0, int z1) {
    std::vector<std::pair<int, int>> cells;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (gPathPlanner.IsCellBlocked(x, z)) cells.push_back({x, z});
    return cells;
  }

  FakeModel model;
  UnitAttrib plain;
  RecordingStructureBattle battle;
  std::vector<GameObject*> placed;
};
