// A scene of the demo level drawn by the software back-end from three fixed cameras (along the
// rows, along the columns, along a diagonal) to golden screenshots of its own
// (SARNHOLD_UPDATE_GOLDEN=1 writes them instead): the player's tank casting a ground shadow, a
// glow on the ground beside it, a fire sprite with its glow masks on its other side, a glow under
// the ground ahead that the terrain in front hides, and a ring of points hung on the blocks
// beside the tank; no pool drops a block. The level runs in the test's own process; the world
// render's steps are taken one by one so that the scene's extras join the objects of the frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/core/detail_settings.h"
#include "common/headless_game.h"
#include "app/core/lookup_tables.h"
#include "game/frame_tick.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/effect_batches.h"
#include "render/occluders.h"
#include "render/point_lights.h"
#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/soft/ground_shadows.h"
#include "render/soft/light_points.h"
#include "render/soft/soft_level_run.h"
#include "render/soft/terrain_walk.h"
#include "render/terrain_grid.h"
#include "render/terrain_mesh.h"
#include "render/view_matrices.h"
#include "render/view_pyramid.h"
#include "render/sprite_sequence.h"
#include "render/visual.h"
#include "render/visual_sprite.h"
#include "tools/levelrun/headless_level.h"
#include "world/game_object.h"
#include "world/play_level_players.h"

namespace {

struct SceneCamera {
  const char* name;
  int yaw;
};

// The frame with the scene's extras, drawn and shown as RenderFrame shows a frame.
void DrawSceneFrame(const Vector3& tank, SpriteVisual* fire) {
  ResetRenderPools();
  ClearLights();
  ResetEffectBatches();
  ResetSortedPolys();
  UpdateCurrentCamera();
  DrawVisibleCells();

  // A ring of twelve points beside the tank, in camera space, hung on the blocks there.
  static float points[12][3];
  static uint8_t alive[12];
  static RenderPoly ring;
  const Matrix34& m = gWorldToCamera;
  for (int i = 0; i < 12; ++i) {
    const float x = tank.x + 300.0f * TableSin(i * 170), z = tank.z + 300.0f * TableCos(i * 170);
    const float y = GroundHeight(x, z) + 120.0f;
    for (int r = 0; r < 3; ++r) points[i][r] = m.m[r][0] * x + m.m[r][1] * y + m.m[r][2] * z + m.m[r][3];
    alive[i] = 1;
  }
  ring = RenderPoly{};
  ring.flags = kSoftPointList;
  ring.vertexCount = 12;
  ring.vertices = reinterpret_cast<RenderVertex**>(points);
  ring.vertexData = reinterpret_cast<float*>(alive);
  ring.texture = reinterpret_cast<TextureHandle*>(uintptr_t(250));
  AttachPolysToBlocks(tank, 400.0f, &ring, &ring);

  // A burning fire with its glow masks on the other side of the tank.
  fire->m_matrix.m[0][3] = tank.x - 450.0f;
  fire->m_matrix.m[1][3] = GroundHeight(tank.x - 450.0f, tank.z) + 90.0f;
  fire->m_matrix.m[2][3] = tank.z;
  fire->Draw();

  // A glow on the ground beside the tank, and one under the ground 2500 units ahead of the camera.
  const float above[3] = {tank.x + 500.0f, GroundHeight(tank.x + 500.0f, tank.z) + 60.0f, tank.z};
  AddLightPoint(above, 200.0f, 12.0f, 0, 0);
  const Vector3 eye{gCameraToWorld.m[0][3], gCameraToWorld.m[1][3], gCameraToWorld.m[2][3]};
  const float ax = eye.x + 2500.0f * gCameraToWorld.m[0][2], az = eye.z + 2500.0f * gCameraToWorld.m[2][2];
  const float under[3] = {ax, GroundHeight(ax, az) - 300.0f, az};
  AddLightPoint(under, 200.0f, 12.0f, 0, 0);

  BuildTerrainMesh(gViewPyramid, gWorldToCamera);
  MarkOccludedPolys(gTerrainPolyList);

  BeginFrame();
  Begin3DScene();
  DrawTerrainPolyList(gTerrainPolyList);
  DrawPolyList(gMainPolyList);
  DrawFlatPolyList(FlatPolyList());
  FlushSortedPolys();
  ResetFlatPolyList();
  End3DScene();
  EndFrame();
}

TEST(SoftWorldScene, ThreeCamerasOverTheDemoLevel) {
  namespace stdfs = std::filesystem;
  if (!soft_test::CanRunDemoLevel("velt3")) GTEST_SKIP() << "no demo level in " << test_game::BuiltGameDir();
  // In a folder of its own: a profile saved by a played game (its view distance) would change
  // the picture.
  test_game::HeadlessGame game("softworld_scene");
  START_HEADLESS_GAME(game);
  ASSERT_TRUE(game.EnterLevel("demo.lfl"));
  SetDetailOption(6, 1);   // glows
  SetDetailOption(9, 1);   // ground shadows
  SetDetailOption(14, 1);  // sprite glow masks
  SequenceDesc fireDesc;
  fireDesc.name = "fire\\fire";
  fireDesc.frames = 10;
  fireDesc.length = 22;
  fireDesc.size = 200.0f;
  fireDesc.flags = kSeqLoop | kSeqGlowMasks;
  auto* fire = new Sequence(fireDesc);
  ASSERT_TRUE(fire->m_flags & kSeqGlowMasks);
  SpriteVisual fireVisual;
  fireVisual.SetSequence(fire);
  fireVisual.m_drawFlags = kDrawNoColourTable;
  GameObject* tank = LocalPlayerTank();
  ASSERT_NE(tank, nullptr);
  ASSERT_NE(tank->m_rootNode, nullptr);
  tank->m_rootNode->m_drawFlags |= kDrawGroundShadow;  // shape 0
  Vector3 at;
  tank->GetPosition(&at);
  SelectCamera(GetCamera(kCameraFixed));
  Camera* camera = GetCamera(kCameraFixed);
  ASSERT_NE(camera, nullptr);

  const SceneCamera cameras[3] = {{"rows", 0}, {"columns", 512}, {"diagonal", 256}};
  for (const SceneCamera& c : cameras) {
    // 1800 units behind the tank, 600 above the ground, looking at it and a little down.
    const float x = at.x - 1800.0f * TableSin(c.yaw), z = at.z - 1800.0f * TableCos(c.yaw);
    camera->m_position = {x, GroundHeight(x, z) + 600.0f, z};
    camera->m_yaw = int16_t(c.yaw);
    camera->m_pitch = 90;
    levelrun::RunFrame();
    DrawSceneFrame(at, &fireVisual);
    EXPECT_TRUE(fireVisual.m_sprite.poly.flags & kSoftDepthOffset) << c.name << ": the fire glows";
    EXPECT_EQ(gViewAxisFlag, c.yaw == 512 ? 0 : 1) << c.name;
    EXPECT_EQ(gTerrainWalkStats.stoppedRows, 0) << c.name;
    EXPECT_EQ(gTerrainWalkStats.droppedMeshes, 0) << c.name;
    EXPECT_GE(gLightPointsAdded, 2) << c.name;
    EXPECT_GE(gGroundShadows.polys.Used(), 2u) << c.name << ": the tank's shadow";
    const stdfs::path shot = stdfs::temp_directory_path() / ("softworld_scene_" + std::to_string(::getpid()) + ".tga");
    ASSERT_EQ(SaveScreenShot(shot.c_str()), 1);
    soft_test::ExpectGoldenScreenshot(shot, "tests/render/soft/world/golden", std::string("scene_") + c.name + ".tga",
                                      "softworld_");
    stdfs::remove(shot);
  }
  fireVisual.SetSequence(nullptr);
  delete fire;
  game.Stop();
}

}  // namespace
