// The software builds' submissions: a mesh through SubmitMesh hangs its screen polygons on the
// terrain blocks under it, a ground mesh goes in front of the terrain list, billboards follow the
// fog rule and hang on their blocks, and a screen sprite draws at once into the 2D target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "render/soft/palette_tables.h"
#include "render/soft/soft_pipeline.h"
#include "render/sprite3d.h"
#include "render/visual.h"
#include "soft_fixture.h"
#include "soft_pipe_submit_fixture.h"

using namespace softpipe_test;

namespace {

constexpr uint32_t kModelFlags = kPolyTextured | kPolyDepthWrite | kSoftDepthTest;  // 0x19

// Every corner inside the standard rectangle of a 640 × 480 viewport; the mesh's own corners
// (those from first up to last) projected with w = 1/z.
void ExpectOnScreen(const RenderPoly& p, const RenderVertex* first, const RenderVertex* last) {
  for (int i = 0; i < p.vertexCount; ++i) {
    const RenderVertex& v = *p.vertices[i];
    EXPECT_GE(v.x, -0.5f);
    EXPECT_LE(v.x, 639.0f);
    EXPECT_GE(v.y, -0.5f);
    EXPECT_LE(v.y, 479.0f);
    EXPECT_GE(v.z, kNearPlaneZ);
    // Corners made by a clipper lie outside the mesh's own array, which is how they are told apart
    // here; they are exempt from the exact comparison.
    if (&v >= first && &v < last) {
      EXPECT_EQ(v.shade, 1.0f / v.z);
    }
  }
}

// Block numbers are world coordinates shifted right by 11, so a block is 2048 units wide: x from
// 3776 to 4416 gives columns 1 and 2, z from 7872 to 8512 gives rows 3 and 4.
TEST_F(SoftPipeFrame, AModelHangsOnTheBlocksUnderItAndIsHandedBackOnce) {
  DemoMesh tank("models\\dravok.bdm");
  ASSERT_FALSE(tank.polys.empty());
  // The square of radius 320 around (4096, 8192) covers columns 1 and 2, rows 3 and 4.
  Camera(Vector3{4096, 400, 8192 - 1600}, 60, 0);
  // The polygons carry this pointer, not a copy of the table, so the table must live until they
  // have been checked.
  std::vector<uint8_t> team(256, 7);
  tank.Submit(Vector3{4096, 0, 8192}, 300, kModelFlags | kSoftRemap | kPolyConstant, team.data());

  RenderPoly* head = nullptr;
  RenderPoly* tail = nullptr;
  TakeBlockPolys(&head, &tail, 3, 3);
  EXPECT_EQ(head, nullptr) << "column 3 is not under the tank";
  // All four blocks under the tank share one list. Taking it through this block hands over the
  // whole of it, and the loop at the end finds the other three empty as well.
  TakeBlockPolys(&head, &tail, 2, 4);
  ASSERT_NE(head, nullptr);
  int count = 0;
  for (RenderPoly* p = head; p; p = p->next) {
    ++count;
    EXPECT_EQ(p->flags, kModelFlags | kSoftRemap) << "the stamp drops kPolyConstant";
    EXPECT_EQ(p->colourTable, team.data());
    EXPECT_EQ(p->shadeTable, nullptr);
    ExpectOnScreen(*p, tank.vertices.data(), tank.vertices.data() + tank.vertices.size());
    // The tail handed back must really end the chain, because a caller may join further polygons
    // behind it.
    if (p == tail) {
      EXPECT_EQ(p->next, nullptr);
    }
  }
  // Front faces only, and no more than the mesh's own triangles (nothing was clipped).
  EXPECT_GT(count, 0);
  // The back-face cull has to remove some triangles of a closed model, so a count equal to the
  // mesh's would mean that it did not run.
  EXPECT_LT(count, int(tank.polys.size()));
  for (const auto& [c, r] : std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {1, 4}, {2, 4}}) {
    TakeBlockPolys(&head, &tail, c, r);
    EXPECT_EQ(head, nullptr) << "taken once: " << c << ", " << r;
  }
}

// At yaw 0 the camera looks along +z. The first tree stands 3000 units behind the eye; the second
// is ahead, but nine times as far to the side as it is deep.
TEST_F(SoftPipeFrame, AModelBehindTheCameraOrOffTheScreenHangsNothing) {
  DemoMesh tree("models\\tree.bdm");
  Camera(Vector3{4096, 200, 8192}, 0, 0);
  tree.Submit(Vector3{4096, 0, 8192 - 3000}, 0, kModelFlags);
  tree.Submit(Vector3{4096 + 9000, 0, 8192 + 1000}, 0, kModelFlags);
  EXPECT_TRUE(TakeAll().empty());
}

// The stamp's table: given flags and tables, the polygon's own bits → what the polygon carries.
struct StampCase {
  uint32_t flags;
  bool colourTable, shadeTable;
  // The polygon's own bits before the stamp; the cases show that only some of them survive.
  uint32_t own;
  uint32_t flagsOut;
  const uint8_t* colourOut;
  const uint8_t* shadeOut;
};

// The given flags replace the polygon's own, with exceptions both ways: an own 0x100 is kept while
// 0x10004 is lost, and 0x20 among the given flags is not passed on. When no table is given, 0x219
// falls back to the identity colour table and 0x59 to the zero shade table, while plain 0x19
// leaves both pointers null.
TEST(SoftPipeStamp, FlagsAndTablesAsTheMeshAsks) {
  // Only the addresses are compared, so the contents do not matter.
  static uint8_t colours[256], shades[256];
  const StampCase cases[] = {
      {0x19, false, false, 0x100, 0x119, nullptr, nullptr},
      {0x19, false, false, 0x10004, 0x19, nullptr, nullptr},
      {0x219, false, false, 0, 0x219, gIdentityColourTable, nullptr},
      {0x219, true, false, 0, 0x219, colours, nullptr},
      {0x59, false, false, 0, 0x59, nullptr, gZeroShadeTable},
      {0x99, false, true, 0, 0x99, nullptr, shades},
      {0x39, true, true, 0x100, 0x119, colours, shades},
  };
  for (const StampCase& c : cases) {
    RenderPoly a, b;
    a.flags = b.flags = c.own;
    // Two linked polygons show that the stamp follows the chain and does not stop at its head.
    a.next = &b;
    soft::StampMeshPolys(c.flags, c.colourTable ? colours : nullptr, c.shadeTable ? shades : nullptr, &a);
    for (const RenderPoly* p : {&a, &b}) {
      EXPECT_EQ(p->flags, c.flagsOut) << std::hex << c.flags << " own " << c.own;
      EXPECT_EQ(p->colourTable, c.colourOut) << std::hex << c.flags;
      EXPECT_EQ(p->shadeTable, c.shadeOut) << std::hex << c.flags;
    }
  }
}

// The far side of the model counts, depth plus radius, and the comparison is strict: 3700 + 300 =
// 4000 stays clear, 3701 + 300 = 4001 is fogged. The colour table has no influence on the flags.
TEST(SoftPipeModelFlags, AffineDepthTestedAndFoggedWhenTheModelReachesBeyondTheFogStart) {
  gFogStartDepth = 4000;
  struct Case {
    bool colourTable;
    float depth, radius;
    uint32_t flags;
  };
  const Case cases[] = {
      {false, 1000, 300, 0x19},
      {true, 1000, 300, 0x19},
      {false, 3700, 300, 0x19},
      {false, 3701, 300, 0x20419},
      {true, 9000, 50, 0x20419},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelMeshFlags(kDrawUnlit, 3, c.colourTable, c.depth, c.radius), c.flags) << c.depth << " " << c.radius;
  }
}

TEST_F(SoftPipeFrame, AGroundMeshGoesInFrontOfTheTerrainListWithFlags0x119) {
  // Four ground triangles ahead of the eye and one reaching behind the near plane.
  const std::vector<Vector3> points = {{-200, -50, 100}, {-200, -50, 400}, {200, -50, 400}, {200, -50, 100}, {-200, -50, 700}, {200, -50, 700}, {0, -50, 5}};
  std::vector<RenderVertex> vertices(points.size());
  // The last triangle uses point 6 at z = 5, nearer than the near plane, while its other two
  // corners are in front of it.
  const int tris[5][3] = {{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}, {0, 6, 3}};
  std::vector<RenderVertex*> pointers(15);
  std::vector<float> uvs(30, 4.0f);
  std::vector<RenderPoly> polys(5);
  for (int i = 0; i < 5; ++i) {
    for (int k = 0; k < 3; ++k) pointers[std::size_t(3 * i + k)] = &vertices[std::size_t(tris[i][k])];
    polys[std::size_t(i)].vertexCount = 3;
    polys[std::size_t(i)].vertices = &pointers[std::size_t(3 * i)];
    polys[std::size_t(i)].vertexData = &uvs[std::size_t(6 * i)];
    // These flags and the colour table are set only to be overwritten: the submission must replace
    // them with 0x119 and null.
    polys[std::size_t(i)].flags = kPolyTextureRepeat | kPolyPerspective;
    polys[std::size_t(i)].colourTable = gIdentityColourTable;
  }
  RenderPoly terrain;
  // Stands for terrain already in the list. The walk below stops at it, so whatever comes before
  // it was added by the submission. It is a local, and the fixture's TearDown clears the global
  // that points at it.
  gTerrainPolyList = &terrain;
  Camera(Vector3{0, 0, 0}, 0, 0);
  SubmitGroundMesh(gWorldToCamera, points.data(), vertices.data(), int(points.size()), polys.data(), 5);

  std::vector<RenderPoly*> list;
  for (RenderPoly* p = gTerrainPolyList; p && p != &terrain; p = p->next) list.push_back(p);
  ASSERT_EQ(list.size(), 4u) << "the triangle reaching behind the near plane is left out whole";
  EXPECT_EQ(list.back()->next, &terrain);
  for (RenderPoly* p : list) {
    EXPECT_NE(p, &polys[4]);
    EXPECT_EQ(p->flags, 0x119u);
    EXPECT_EQ(p->colourTable, nullptr);
    EXPECT_EQ(p->shadeTable, nullptr);
    ExpectOnScreen(*p, vertices.data(), vertices.data() + vertices.size());
  }
  EXPECT_TRUE(TakeAll().empty()) << "ground meshes hang on no block";
}

// A sprite with a texture of one colour.
struct TexturedSprite {
  // The sprite's texture record points into this buffer, so a test can edit texels after
  // construction and the draw sees them. A copy of the struct would still point at the first one's
  // texels.
  std::vector<uint8_t> texels;
  Sprite3D sprite;
  TexturedSprite(int side, float scale, uint8_t colour) : texels(std::size_t(side * side), colour) {
    sprite.texture.record = reinterpret_cast<TexRecord*>(texels.data());
    sprite.SetSize(int16_t(side), int16_t(side), scale);
  }
};

struct FogCase {
  float depth;
  uint32_t extra;  // flags set before the draw
  bool fogged;
};

// Fog begins strictly beyond the start depth: 4000 is clear, 4001 fogged. The draw decides the
// flag anew, so a kSoftFog left over from before is cleared at 3000, and a translucent sprite
// stays clear even at 9000.
TEST_F(SoftPipeFrame, ABillboardIsFoggedBeyondTheFogStartUnlessTranslucentAndHangsOnItsBlock) {
  gFogStartDepth = 4000;
  const FogCase cases[] = {
      {3000, 0, false},
      {3000, kSoftFog, false},
      {4000, 0, false},
      {4001, 0, true},
      {9000, 0, true},
      {9000, kSoftTranslucent, false},
  };
  for (const FogCase& c : cases) {
    ResetRenderPools();
    // The buckets hold the sprite's own polygon, which dies at the end of its round, so no pointer
    // may be left for the next one.
    ResetBlockPolys();
    TexturedSprite s(16, 100.0f, 77);
    s.sprite.poly.flags |= c.extra;
    Camera(Vector3{1000, 0, 1000}, 0, 0);
    DrawSprite3D(Vector3{1000, 0, 1000 + c.depth}, &s.sprite);
    EXPECT_EQ((s.sprite.poly.flags & kSoftFog) != 0, c.fogged) << c.depth << " extra " << c.extra;
    RenderPoly* head = nullptr;
    RenderPoly* tail = nullptr;
    // Column 1000 >> 11 is 0. The row follows the depth: 3000 gives 4000 >> 11 = 1, and 9000 gives
    // 10000 >> 11 = 4.
    TakeBlockPolys(&head, &tail, 0, int(1000 + c.depth) >> 11);
    ASSERT_EQ(head, &s.sprite.poly) << c.depth;
    EXPECT_EQ(tail, &s.sprite.poly);
    // A billboard stands parallel to the screen, so its four corners share one depth and one w.
    for (const RenderVertex& v : s.sprite.corners) {
      EXPECT_EQ(v.z, c.depth);
      EXPECT_EQ(v.shade, 1.0f / c.depth);
    }
  }
  // Beyond the view distance + 512 or nearer than 10: nothing.
  TexturedSprite s(16, 100.0f, 77);
  ResetBlockPolys();
  DrawSprite3D(Vector3{1000, 0, 1000 + 17600}, &s.sprite);
  DrawSprite3D(Vector3{1000, 0, 1005}, &s.sprite);
  EXPECT_TRUE(TakeAll().empty());
}

// Points the locked-screen globals at a 320 × 240 buffer owned by the test and replaces the base
// fixture's 640 × 480 projection to match, so that drawn pixels can be read back with At.
class SoftPipeScreenSprite : public SoftPipeFrame {
 protected:
  void SetUp() override {
    SoftPipeFrame::SetUp();
    soft_test::BuildTables(soft_test::RampPalette());
    gResolutionMode = 0;
    frame.assign(320 * 240, 0);
    // Taken after the buffer has its size. The later assign calls keep that size, so this pointer
    // stays valid.
    gLockedPixels = frame.data();
    gLockedPitch = gLockedWidth = 320;
    gLockedHeight = 240;
    SetupProjection(&gViewProjection, 160, 120, 320, 240, 0, 240, 0, 320);
  }
  void TearDown() override {
    // The globals must not outlive the buffer, which goes away with the fixture.
    gLockedPixels = nullptr;
    gLockedPitch = gLockedWidth = gLockedHeight = 0;
    FreeFogTables();
    FreeScanTables();
    SoftPipeFrame::TearDown();
  }
  uint8_t At(int x, int y) const { return frame[std::size_t(y) * 320 + std::size_t(x)]; }
  std::vector<uint8_t> frame;
};

// The 16 texels cover 32 pixels, two per texel, so the sprite centred on (100, 80) spans about x
// 84 to 116 and y 64 to 96. The 4 × 4 transparent texels become the 8 × 8 pixels at its lower
// right, from about (108, 88).
TEST_F(SoftPipeScreenSprite, DrawsAtOnceIntoTheTwoDTargetWithPlainTexelCoordinates) {
  TexturedSprite s(16, 32.0f, 77);
  // Texels (0 … 3, 0 … 3) transparent: corner 0 holds (0, 0), at the quad's lower right.
  for (int v = 0; v < 4; ++v)
    for (int u = 0; u < 4; ++u) s.texels[std::size_t(16 * v + u)] = 254;
  // The request keeps a pointer to this array, so it has to live until the draw.
  const float at[2] = {100, 80};
  ScreenSpriteRequest request;
  request.sprite = &s.sprite;
  request.position = at;
  request.depth = 0.5f;
  DrawScreenSprite(request);
  EXPECT_EQ(s.sprite.poly.flags, 0x101u);
  EXPECT_EQ(At(90, 70), 77);
  EXPECT_EQ(At(101, 81), 77);
  EXPECT_EQ(At(113, 93), 0) << "colour key";
  EXPECT_EQ(At(106, 86), 77) << "a quarter of the texture's width from the corner, not half";
  EXPECT_EQ(At(120, 80), 0);
  EXPECT_EQ(At(80, 60), 0);
  int drawn = 0;
  for (uint8_t p : frame) drawn += p == 77;
  // That is 1024 - 64 = 960 pixels; the tolerance of 70 leaves room for how the edges round.
  EXPECT_NEAR(drawn, 32 * 32 - 8 * 8, 70);

  // Across the viewport's left edge: clipped at x = 0 exactly (the exact rectangle), so the
  // columns from 1 are drawn.
  frame.assign(frame.size(), 0);
  // Centred on x = 4, the sprite would run from -12 to 20, so columns 1 and 20 are drawn and 21
  // stays empty.
  const float edge[2] = {4, 150};
  request.position = edge;
  DrawScreenSprite(request);
  EXPECT_EQ(At(1, 150), 77);
  EXPECT_EQ(At(20, 150), 77);
  EXPECT_EQ(At(21, 150), 0);
  // Without a texture or position: nothing.
  frame.assign(frame.size(), 0);
  request.position = nullptr;
  DrawScreenSprite(request);
  EXPECT_EQ(std::count(frame.begin(), frame.end(), 77), 0);
}

}  // namespace
