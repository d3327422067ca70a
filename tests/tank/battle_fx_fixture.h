#pragma once
// A small battlefield for the effect tests: the weapons' world with the effect classes (debris
// and fires without their sprite sets), a flat terrain grid whose cells the tests may flood,
// the camera over the test area, sounds recorded, and the players' proximity set by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/core/detail_settings.h"
#include "render/model_mesh_data.h"
#include "render/model_node.h"
#include "render/terrain_grid.h"
#include "tank/debris.h"
#include "tank/latent_fire.h"
#include "tank/strike.h"
#include "tank/wreckage.h"
#include "render/wreckage_models.h"
#include "weapons_fixture.h"
#include "world/proximity_grid.h"
#include "world/view_services.h"

namespace battle_fx_test {

class RecordingView : public ViewServices {
 public:
  std::vector<int> sounds;
  void PlayCentredSound(int id) override { sounds.push_back(id); }
};

// The weapons' fake renderer with a ground normal the tests can tilt.
class SlopeRender : public FakeRender {
 public:
  Vector3 normal{0.0f, 1.0f, 0.0f};
  Vector3 GroundNormal(float, float) override { return normal; }
};

class BattleFxTest : public weapons_test::WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    SetRenderServices(&slope);
    ObBank::SetMakers(kTypeDebris, &MakePrototypeOf<DebrisObject>, &MakeCloneOf<DebrisObject>);
    ObBank::SetMakers(kTypeLatentFire, &MakePrototypeOf<LatentFireObject>, &MakeCloneOf<LatentFireObject>);
    terrain.assign(size_t(kTerrainSize) * kTerrainSize, TerrainCell{});
    gTerrainGrid = terrain.data();
    SetDetailOption(12, 1);
    SetDetailOption(13, 1);
    slope.camera = Vector3{20000.0f, 0.0f, 20000.0f};
    SetViewServices(&view);
    std::memset(gPlayerProximityGrid, 0, sizeof gPlayerProximityGrid);
    gFreeSupport = 0;
    SetStrikeMapEdge(kDefaultStrikeMapEdge);
  }

  void TearDown() override {
    for (ModelNode* part : looseParts) delete part;
    WeaponsTest::TearDown();
    FreeWreckageBanks();
    gTerrainGrid = nullptr;
    SetViewServices(nullptr);
    std::memset(gPlayerProximityGrid, 0, sizeof gPlayerProximityGrid);
    SetStrikeMapEdge(kDefaultStrikeMapEdge);
    gFreeSupport = 0;
  }

  void Flood(float x, float z, uint8_t flags) {
    gTerrainGrid[TerrainCellIndex(int(x) >> 9, int(z) >> 9)].flags = flags;
  }
  // A human player's tank is near the grid cell of the point.
  static void PlayerNear(float x, float z) { gPlayerProximityGrid[(int(z) >> 12) * 32 + (int(x) >> 12)] = 1; }

  // One frame of n ticks for the effect entities.
  static void Frame(int n) {
    gFrameTick = gEffectTick + n;
    TickEffectEntities(n);
    gEffectTick = gFrameTick;
    gGameTick = gFrameTick;
  }

  static int ActiveEffects(int type) {
    int n = 0;
    for (EffectEntity* e = gEffectEntities.NextActive(); e; e = e->NextActive()) n += e->m_type == type ? 1 : 0;
    return n;
  }

  // A part tree of one mesh with the counts, bounds of the half extents and radius.
  ModelNode* Part(int vertices, int faces, float half = 50.0f) {
    auto* node = new ModelNode("part");
    auto* mesh = new MeshData("mesh");
    EXPECT_TRUE(mesh->Allocate(vertices, faces, true, false));
    mesh->m_vertexCount = vertices;
    mesh->m_faceCount = faces;
    mesh->m_radius = half * 1.5f;
    mesh->m_halfExtents = Vector3{half, half, half};
    node->SetMesh(mesh);
    looseParts.push_back(node);
    return node;
  }

  SlopeRender slope;
  RecordingView view;
  std::vector<TerrainCell> terrain;
  std::vector<ModelNode*> looseParts;
};

}  // namespace battle_fx_test
