#pragma once
// A small world for the player tank's tests: the weapon tests' world with a terrain whose
// height is a function the test gives (its normal taken from the slope), an optional terrain
// grid for the cell flags (water and deep water), a camera and the sight, and a tank of slot 0
// with a top speed and a hull of known size.

#include <functional>
#include <vector>

#include "app/input/input.h"
#include "render/camera.h"
#include "render/terrain_grid.h"
#include "render/view_projection.h"
#include "shell/shell_view_services.h"
#include "tank/powerup.h"
#include "world/sight.h"
#include "units/reciprocal_table.h"
#include "weapons_fixture.h"
#include "world/level_file.h"
#include "app/core/vec_math.h"
#include "world/world_grid.h"

namespace player_tank_test {

using weapons_test::WeaponsTest;

class TerrainRender : public FakeRender {
 public:
  std::function<float(float, float)> height;
  float GroundHeight(float x, float z) override { return height ? height(x, z) : 0.0f; }
  Vector3 GroundNormal(float x, float z) override {
    const float e = 4.0f;
    const float dx = (GroundHeight(x + e, z) - GroundHeight(x - e, z)) / (2 * e);
    const float dz = (GroundHeight(x, z + e) - GroundHeight(x, z - e)) / (2 * e);
    Vector3 n{-dx, 1.0f, -dz};
    const float l = std::sqrt(LengthSquared(n));
    return Scale(n, 1.0f / l);
  }
};

class PlayerTankTest : public WeaponsTest {
 protected:
  void SetUp() override {
    WeaponsTest::SetUp();
    SetRenderServices(&terrain);
    InitReciprocalTable();
    const int32_t edges[4] = {20, 235, 235, 20};
    for (int i = 0; i < 4; ++i) gLevelVars.worldEdge[i] = edges[i];
    gTurretFollowSetting = 0;  // steering by the turn control unless a test says otherwise
    model.extents = Vector3{100.0f, 50.0f, 200.0f};
    model.radius = 250.0f;
    terrain.model = &model;
    // The tank flashes the HUD through the view services the game installs.
    InstallShellViewServices();
  }

  void TearDown() override {
    SetViewServices(nullptr);
    gCurrentCamera = nullptr;
    DestroySight();
    gTerrainGrid = nullptr;
    gTurretFollowSetting = 1;
    WeaponsTest::TearDown();
  }

  // The tank at (x, z) facing the yaw, settled on the ground by one tick without input.
  HumanTankObject* Driver(float x = 40000.0f, float z = 40000.0f, int16_t yaw = 0, float topSpeed = 60.0f) {
    HumanTankObject* tank = MakeTank({"LASER_GUN", "CANNON"}, x, z);
    tank->m_speed = topSpeed;
    tank->m_hull.yaw = tank->m_placement.yaw = yaw;
    Tick();
    return tank;
  }

  // The same tank, with more unit attributes loaded beside it (power-ups).
  HumanTankObject* DriverWith(const std::string& units, float x = 40000.0f, float z = 40000.0f) {
    LoadAttribs(weapons_test::kWeaponText,
                std::string(weapons_test::kUnitText) + TankText({"LASER_GUN", "CANNON"}) + units);
    auto* tank = static_cast<HumanTankObject*>(ObBank::CreateObject(kTypeHumanTank));
    tank->AddToWorld(0 | (++guidCounter << 6), Unit("TEST_TANK"), At(x, z, 100.0f));
    tank->m_hitPoints = 1000;
    tank->m_speed = 60.0f;
    listPlayers.AddObject(0, tank);
    static_cast<HumanPlayer*>(gPlayerArray[0])->m_tank = tank;
    Tick();
    return tank;
  }

  // A terrain grid whose cells all carry the flags (the tests mark single cells after).
  void UseTerrainGrid(uint8_t flags = 0) {
    cells.assign(kTerrainCellCount, TerrainCell{0, 0, 0, flags, 0, 0});
    gTerrainGrid = cells.data();
  }
  void MarkCell(float x, float z, uint8_t flags) {
    cells[size_t(TerrainCellIndex(int(x) >> kTerrainCellShift, int(z) >> kTerrainCellShift))].flags = flags;
  }

  // A chase camera at the point with the angles, the projection of a 640 x 410 view.
  void UseCamera(const Vector3& at, int16_t yaw, int16_t pitch) {
    camera.m_position = at;
    camera.m_yaw = yaw;
    camera.m_pitch = pitch;
    gCurrentCamera = &camera;
    SetupProjection(&gViewProjection, 320.0f, 205.0f, 640.0f, 410.0f, 0.0f, 410.0f, 0.0f, 640.0f);
    CreateSight();
  }

  TerrainRender terrain;
  FakeModel model;
  Camera camera{kCameraChase};
  std::vector<TerrainCell> cells;
};

}  // namespace player_tank_test
