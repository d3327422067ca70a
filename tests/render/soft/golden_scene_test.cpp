// A golden scene of the software back-end: polygon lists of every span kind and pass, a point
// list and two glows drawn into 320 × 240 and 640 × 480 frames with the demo palette, compared
// byte for byte with the images kept in the source tree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/core/detail_settings.h"
#include "app/display/display_modes.h"
#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "render/render_pools.h"
#include "render/soft/light_points.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"
#include "soft_fixture.h"
#include "soft_golden.h"
#include "ui/hud_detail_services.h"

using namespace soft_test;

namespace {

uint8_t Bricks(int u, int v) {
  const bool mortar = (v % 16) < 2 || ((u + (v / 16 % 2) * 16) % 32) < 2;
  return uint8_t(mortar ? 0x2C : 0x14 + ((u * 7 + v * 3) % 9));  // earth ramp over rock
}
uint8_t Grass(int u, int v) { return uint8_t(0x34 + ((u ^ v) & 7)); }
uint8_t Grille(int u, int v) { return uint8_t(((u / 4 + v / 4) & 1) ? 254 : 0x5A + (u & 3)); }
uint8_t Bumps(int u, int v) { return uint8_t(((u / 8) ^ (v / 8)) & 1 ? 60 : 0); }

// The scene in a 320 × 240 layout, scaled by s.
void DrawScene(Frame& f, float s) {
  Texture bricks(64, 64, Bricks), grass(32, 32, Grass), grille(32, 32, Grille), bumps(32, 32, Bumps);
  std::vector<uint8_t> team(256);
  for (int i = 0; i < 256; ++i) team[i] = uint8_t((i & 0xF0) == 0x50 ? 0xA0 + (i & 15) : i);
  auto at = [s](float x, float y, float z, float u = 0, float v = 0) {
    Corner c{x * s, y * s, z};
    c.u = u;
    c.v = v;
    return c;
  };
  std::vector<Poly*> polys;
  // Ground: two perspective-textured triangles receding, depth written and fogged toward the
  // haze.
  polys.push_back(new Poly(0x41D, {at(-40, 120, 16000, 0, 0), at(-40, 240, 300, 0, 31.9f), at(360, 240, 300, 31.9f, 31.9f)},
                           &grass.handle));
  polys.push_back(new Poly(0x41D, {at(-40, 120, 16000, 0, 0), at(360, 240, 300, 31.9f, 31.9f), at(360, 120, 16000, 31.9f, 0)},
                           &grass.handle));
  // A wall: affine bricks, depth tested and written.
  polys.push_back(new Poly(0x19, {at(30, 60, 2000, 0, 0), at(30, 170, 2000, 0, 63.9f), at(150, 170, 2000, 63.9f, 63.9f), at(150, 60, 2000, 63.9f, 0)},
                           &bricks.handle));
  // A gouraud fan along the grey ramp, flat shading and a flat polygon through the colour table.
  std::vector<Corner> fan = {at(170, 30, 1500), at(160, 110, 1500), at(250, 100, 1500)};
  fan[0].shade = 0.0f;
  fan[1].shade = 15.9f;
  fan[2].shade = 8.0f;
  polys.push_back(new Poly(0x1A, fan));
  polys.push_back(new Poly(0x218, {at(260, 20, 1200), at(240, 80, 1200), at(310, 70, 1200)}, nullptr, 0x57));
  polys.back()->poly.colourTable = team.data();
  // A grille: colour-keyed, depth tested, and a translucent pane that darkens what is behind.
  polys.push_back(new Poly(0x119, {at(100, 100, 1000, 0, 0), at(100, 200, 1000, 0, 64), at(200, 200, 1000, 64, 64), at(200, 100, 1000, 64, 0)},
                           &grille.handle));
  polys.push_back(new Poly(0x818, {at(180, 130, 900), at(170, 220, 900), at(300, 200, 900), at(290, 140, 900)},
                           nullptr, 8));
  // A decal lifted toward the eye by a depth offset over the wall.
  Poly* decal = new Poly(0x39, {at(40, 70, 2100, 0, 0), at(40, 120, 2100, 0, 32), at(90, 120, 2100, 32, 32), at(90, 70, 2100, 32, 0)},
                         &bumps.handle);
  for (int i = 0; i < 4; ++i) {
    decal->coords2[2 * i] = decal->coords[2 * i];
    decal->coords2[2 * i + 1] = decal->coords[2 * i + 1];
  }
  decal->poly.secondTexture = &bumps.handle;
  polys.push_back(decal);
  for (size_t i = 0; i + 1 < polys.size(); ++i) polys[i]->poly.next = &polys[i + 1]->poly;

  // Sparks: a point list at several depths.
  std::vector<float> points;
  std::vector<uint8_t> alive;
  for (int i = 0; i < 40; ++i) {
    const float z = 400.0f + 350.0f * float(i);
    points.insert(points.end(), {(float(i % 8) - 3.5f) * z * 0.08f, (1.5f - float(i / 8)) * z * 0.05f, z});
    alive.push_back(i % 7 != 3);
  }
  RenderPoly sparks;
  sparks.flags = kSoftPointList;
  sparks.vertexCount = 40;
  sparks.vertices = reinterpret_cast<RenderVertex**>(points.data());
  sparks.vertexData = reinterpret_cast<float*>(alive.data());
  sparks.texture = reinterpret_cast<TextureHandle*>(uintptr_t(0x6E));
  polys.back()->poly.next = &sparks;

  f.Draw(&polys.front()->poly);
  // Two glows: one on the wall, one out on the ground.
  ClearLightPoints();
  // The light at screen point (x, y) of the 320 × 240 layout and depth z.
  auto light = [&](float x, float y, float z, float radius, float intensity) {
    const ViewProjection& vp = gViewProjection;
    const float position[3] = {(vp.centreX - x * s) * z / vp.scale, (vp.centreY - y * s) * z / (vp.scale * vp.aspect), z};
    AddLightPoint(position, radius, intensity, 0, 0);
  };
  light(80, 110, 1990, 300, 12);
  light(250, 154, 1000, 400, 24);
  DrawLightPoints(f.pixels.data(), f.width, f.depth.data(), f.width);
  for (Poly* p : polys) delete p;
}

class SoftScanGoldenScene : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    palette = DemoPalette();
    if (palette.empty()) GTEST_SKIP() << "no demo palette in " << SARNHOLD_GAME_DIR;
    BuildTables(palette, 216);
    InstallHudDetailServices();  // the back-end's view distance, as at start-up
    ResetDetailSettings();
    ASSERT_TRUE(AllocRenderPools());
    ResetRenderPools();
  }
  void TearDown() override {
    FreeRenderPools();
    FreeFogTables();
    FreeScanTables();
  }
  std::vector<dd::PaletteEntry> palette;
};

TEST_P(SoftScanGoldenScene, TheSceneIsTheGoldenImage) {
  const int width = GetParam(), height = width * 3 / 4;
  gResolutionMode = width == 320 ? 0 : 2;
  gWorldToCamera = Matrix34{};
  gWorldToCamera.m[0][0] = gWorldToCamera.m[1][1] = gWorldToCamera.m[2][2] = 1.0f;
  SetupProjection(&gViewProjection, width / 2.0f, height / 2.0f, float(width), float(height), 0, float(height), 0,
                  float(width));
  Frame f(width, height, 216);
  DrawScene(f, float(width) / 320.0f);
  Frame again(width, height, 216);
  DrawScene(again, float(width) / 320.0f);
  ASSERT_EQ(f.pixels, again.pixels) << "the same scene drew differently";

  ExpectGoldenFrame(f.pixels, width, height, palette, "scene_" + std::to_string(width));
}

INSTANTIATE_TEST_SUITE_P(SoftScanGoldenScene, SoftScanGoldenScene, ::testing::Values(320, 640));

}  // namespace
