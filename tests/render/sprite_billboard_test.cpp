/*
 * Checks where sprites drawn in the world and on the screen put their four corners, and how flags,
 * sizes and a failed load change a sprite. The fixture sets a 640 x 480 projection, an unrotated
 * camera at the origin and a 64 x 32 sprite; the drawing cases then read the corners and texture
 * coordinates that the draw wrote back into that sprite. Projection, camera matrices and billboard
 * heading are globals, so they are set again before each test.
 */
#include "render/sprite3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/detail_settings.h"
#include "app/core/lookup_tables.h"
#include "render/render_pools.h"
#include "render/view_matrices.h"
#include "render/view_projection.h"

namespace {

class BillboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetDetailSettings();
    SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
    // Set after SetupProjection, which fills the same structure. A world size s at depth z then
    // covers s * 320 / z pixels: 100 at 500 gives 64.
    gViewProjection.scale = 320.0f;
    BuildRotationMatrix(&gWorldToCamera, &gCameraToWorld, Vector3{0, 0, 0}, 0, 0, 0);
    SetBillboardHeading(1.0f, 0.0f);
    sprite_.SetSize(64, 32, 100.0f);  // ratio 50
    sprite_.SetTexture(reinterpret_cast<TexRecord*>(&record_));
  }
  void TearDown() override { SetBillboardHeading(1.0f, 0.0f); }

  static float Distance(const RenderVertex& a, const RenderVertex& b) { return std::hypot(a.x - b.x, a.y - b.y); }

  Sprite3D sprite_;
  int record_ = 0;
};

TEST_F(BillboardTest, LevelViewCoversItsWorldSizeAroundTheProjectedPoint) {
  DrawSprite3D(Vector3{0, 0, 500}, &sprite_);
  const RenderVertex* c = sprite_.corners;
  const float a = gViewProjection.aspect;
  EXPECT_FLOAT_EQ(c[0].x, 320.0f + 32.0f);
  EXPECT_FLOAT_EQ(c[1].x, 320.0f - 32.0f);
  EXPECT_FLOAT_EQ(c[2].x, 320.0f - 32.0f);
  EXPECT_FLOAT_EQ(c[0].y, 240.0f - 16.0f * a);
  EXPECT_FLOAT_EQ(c[2].y, 240.0f + 16.0f * a);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c[i].z, 1.0f / 500.0f);
  // Texture coordinates already times 1/w: corner 0 at (width - 0.5, 0.5).
  EXPECT_FLOAT_EQ(sprite_.uvs[0], 63.5f / 500.0f);
  EXPECT_FLOAT_EQ(sprite_.uvs[1], 0.5f / 500.0f);
}

// The -7 in corner 0 is a marker that a draw would overwrite, so finding it unchanged shows the
// sprite was left out. A depth of exactly 10 already counts as too near.
TEST_F(BillboardTest, NothingNearerThanTenOrBeyondTheViewDistance) {
  for (float z : {5.0f, 10.0f, float(*GetViewDistance()) + 600.0f}) {
    sprite_.corners[0].x = -7.0f;
    DrawSprite3D(Vector3{0, 0, z}, &sprite_);
    EXPECT_EQ(sprite_.corners[0].x, -7.0f) << z;
  }
  DrawSprite3D(Vector3{0, 0, 500}, nullptr);  // no sprite: nothing
}

// Under a rolling camera, a turned billboard stays a rectangle of its size (the quad turns as a
// whole by the roll less its own angle).
TEST_F(BillboardTest, RollAndAngleTurnTheQuadWithoutShear) {
  const int roll = 300;
  SetBillboardHeading(TableCos(roll), TableSin(roll));
  sprite_.angle = 100;
  DrawSprite3D(Vector3{0, 0, 500}, &sprite_);
  const RenderVertex* c = sprite_.corners;
  const float a = gViewProjection.aspect;
  // Pixel distances match the sprite's size only when both axes have the same scale, so the test
  // stops here otherwise.
  ASSERT_FLOAT_EQ(a, 1.0f);
  EXPECT_NEAR(Distance(c[0], c[1]), 64.0f, 1e-3f);
  EXPECT_NEAR(Distance(c[1], c[2]), 32.0f, 1e-3f);
  EXPECT_NEAR(Distance(c[0], c[2]), std::hypot(64.0f, 32.0f), 1e-3f);
  // Turned by roll - angle: the top edge runs along that angle.
  const float turn = float(roll - sprite_.angle) * 2.0f * 3.14159265f / 2048.0f;
  // Angles count 2048 to a full turn: 300 - 100 = 200 steps is about 0.614 radians.
  EXPECT_NEAR(std::atan2(c[0].y - c[1].y, c[0].x - c[1].x), turn, 2e-3f);
}

TEST_F(BillboardTest, MirroredSpritesFlipTheirTexture) {
  sprite_.SetFlags(kPolyMirrored);
  DrawSprite3D(Vector3{0, 0, 500}, &sprite_);
  // There are two floats per corner, so uvs[2] is the u of corner 1. Mirroring swaps 0.5 and 63.5
  // between the two corners.
  EXPECT_FLOAT_EQ(sprite_.uvs[0], 0.5f / 500.0f);
  EXPECT_FLOAT_EQ(sprite_.uvs[2], 63.5f / 500.0f);
}

TEST_F(BillboardTest, FlagRules) {
  Sprite3D s;
  EXPECT_EQ(s.poly.flags, kSpriteInitialFlags);
  s.SetFlags(kPolyTranslucent | kPolyPerspective);
  EXPECT_EQ(s.poly.flags & kPolyDepthWrite, 0u);
  EXPECT_NE(s.poly.flags & kPolyTranslucent, 0u);
  s.ClearFlags(kPolyTranslucent);
  EXPECT_EQ(s.poly.flags & kPolyDepthWrite, 0u);  // not restored
  // With no tables passed, the two table flags select the identity colour table and the zero shade
  // table.
  s.SetFlags(kPolyTeamColour | kPolyShadeTable | kPolyConstant, 42);
  EXPECT_EQ(s.poly.colourTable, gIdentityColourTable);
  EXPECT_EQ(s.poly.shadeTable, gZeroShadeTable);
  EXPECT_EQ(s.poly.constant, 42);
  // The ratio is scale * height / width: 10 * 64 / 32 = 20. SetScale works it out again, 5 * 64 /
  // 32 = 10.
  s.SetSize(32, 64, 10.0f);
  EXPECT_FLOAT_EQ(s.ratio, 20.0f);
  s.SetScale(5.0f);
  EXPECT_FLOAT_EQ(s.ratio, 10.0f);
}

TEST_F(BillboardTest, FixedShadeSurvivesTheLights) {
  sprite_.SetShade(77);
  EXPECT_NE(sprite_.poly.flags & kPolyUnshaded, 0u);
  DrawSprite3D(Vector3{0, 0, 500}, &sprite_);
  for (const RenderVertex& c : sprite_.corners) EXPECT_EQ(c.shade, 77.0f);
}

TEST_F(BillboardTest, AFailedLoadClearsTheSprite) {
  Sprite3D* s = NewSprite3D();
  ASSERT_NE(s, nullptr);
  s->SetSize(8, 8, 3.0f);
  EXPECT_EQ(LoadNewSprite3DData(s, 2.0f, "bitmaps\\missing.bmp"), nullptr);
  EXPECT_EQ(s->scale, 0.0f);
  EXPECT_EQ(s->texture.width, 0);
  // Released by hand: the destructor runs first, while the memory still exists, and MemFree
  // follows.
  s->~Sprite3D();
  MemFree(s);
}

// Scale and ratio are taken as pixels here, with no projection. The depth goes into z as given and
// multiplies the texture coordinates, 63.9 * 0.5 = 31.95 at corner 2.
TEST_F(BillboardTest, ScreenSpritesAreFlatQuadsAtTheirPosition) {
  const float at[2] = {100.0f, 50.0f};
  ScreenSpriteRequest request;
  ClearScreenSpriteRequest(&request);
  request.sprite = &sprite_;
  request.position = at;
  request.depth = 0.5f;
  DrawScreenSprite(request);
  const RenderVertex* c = sprite_.corners;
  EXPECT_FLOAT_EQ(c[0].x, 150.0f);  // x + scale / 2
  EXPECT_FLOAT_EQ(c[0].y, 75.0f);   // y + ratio / 2
  EXPECT_FLOAT_EQ(c[2].x, 50.0f);
  EXPECT_FLOAT_EQ(c[2].y, 25.0f);
  EXPECT_EQ(c[1].z, 0.5f);
  EXPECT_FLOAT_EQ(sprite_.uvs[4], 63.9f * 0.5f);
}

}  // namespace
