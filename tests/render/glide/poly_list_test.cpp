// The polygon list renderers: shade, over-bright, distance fade, decal layers, alpha test,
// glow sprites, the flat list, the translucent lists and the convex polygon, and the screen
// triangle draw lists.

#include "app/core/detail_settings.h"
#include "backend_fixture.h"
#include "render/glide/effect_textures.h"
#include "render/glide/poly_lists.h"
#include "render/pooled_list.h"
#include "render/render_poly.h"
#include "render/screen_triangle.h"
#include "render/texture_handle.h"
#include "render/view_projection.h"

namespace glide_backend_test {
namespace {

// A polygon of the pipeline's form: corners in screen pixels with 1/depth and shade, and
// (u, v) pairs already times 1/depth, for every set (base and decal layers).
struct TestPoly {
  // The vectors own what poly points at: poly.vertices refers to pointers, which refers to
  // corners, and poly.texture refers to this object's own handle. A copied or moved TestPoly would
  // still point into the old object, so keep one at a fixed address for as long as a list uses it.
  std::vector<RenderVertex> corners;
  std::vector<RenderVertex*> pointers;
  std::vector<float> pairs;
  RenderPoly poly;
  TextureHandle handle;

  // Texture corners follow the order of Square: u is 8 at corners 1 and 2, v is 8 at corners 2 and
  // 3, so an 8 x 8 texture covers the square once. The pairs lie set after set, n pairs each, and
  // every set repeats the same mapping. With z = 0.01, corner 2 gets (0.08, 0.08).
  TestPoly(std::vector<RenderVertex> c, uint32_t flags, TexRecord* tex, int sets = 1) : corners(std::move(c)) {
    for (RenderVertex& v : corners) pointers.push_back(&v);
    const int n = int(corners.size());
    for (int s = 0; s < sets; ++s)
      for (int i = 0; i < n; ++i) {
        pairs.push_back((i == 1 || i == 2 ? 8.0f : 0.0f) * corners[i].z);
        pairs.push_back((i >= 2 ? 8.0f : 0.0f) * corners[i].z);
      }
    poly.vertexCount = n;
    poly.vertices = pointers.data();
    poly.vertexData = pairs.data();
    poly.flags = flags;
    handle.record = tex;
    // Without a texture the handle is still attached and only its record is null, which is the
    // case PolygonsWithoutATextureAreLeftOut needs.
    if (tex) {
      int16_t size[2];
      GetTextureSize(tex, size);
      handle.width = size[0];
      handle.height = size[1];
    }
    poly.texture = &handle;
  }
};

// Four corners in order around the edge, which the (u, v) rule in TestPoly relies on. One 1/depth
// and one shade for all corners keep the polygon facing the screen and evenly lit, so any inner
// pixel can stand for the whole.
std::vector<RenderVertex> Square(float x0, float y0, float x1, float y1, float oow, float shade) {
  return {{x0, y0, oow, shade}, {x1, y0, oow, shade}, {x1, y1, oow, shade}, {x0, y1, oow, shade}};
}

class PolyListTest : public BackendTest {
 protected:
  // Each test gets an 8 x 8 texture filled with palette index 100, which the pixel checks expect
  // to show as a channel value near 100. A failed assertion here keeps the test body from running
  // with a null texture.
  void SetUp() override {
    BackendTest::SetUp();
    ResetDetailSettings();
    static uint8_t grey[64];
    std::memset(grey, 100, sizeof grey);
    ImageRecord image{};
    ASSERT_EQ(MakeTextureFromPixels(&image, grey, 8, 8, 4), 1);
    texture = TextureOfImage(image);
  }
  // The vertex a of the n-th recorded triangle's first corner (field 7 of 15).
  static std::vector<const glide::RecordedCall*> Triangles() {
    // The results point at the recorder's own entries, so read them before the recorded calls are
    // cleared. The args follow the fields of GrVertex for the first corner: 0 is x, 3 to 5 are
    // red, green and blue, 7 is alpha.
    std::vector<const glide::RecordedCall*> out;
    for (const glide::RecordedCall& c : glide::RecordedCalls())
      if (c.name == "grDrawTriangle") out.push_back(&c);
    return out;
  }
  TexRecord* texture = nullptr;
};

TEST_F(PolyListTest, NullListsAndEmptyTranslucentListsDrawNothing) {
  // The sorted and unsorted lists are global, so anything left in them would be flushed here. With
  // both empty, not even the chroma key switch may be recorded.
  ResetSortedPolys();
  Record();
  DrawPolyList(nullptr);
  DrawTerrainPolyList(nullptr);
  DrawFlatPolyList(nullptr);
  FlushSortedPolys();
  EXPECT_TRUE(glide::RecordedCalls().empty());
}

TEST_F(PolyListTest, ShadeDarkensTheTexture) {
  ClearFrame(0);
  TestPoly p(Square(10, 10, 50, 50, 0.01f, 0.0f), kPolyTextured | kPolyPerspective, texture);
  TestPoly q(Square(60, 10, 100, 50, 0.01f, 155.0f), kPolyTextured | kPolyPerspective, texture);
  // Linking through next makes one DrawPolyList call draw both squares, so a shade carried over
  // from one polygon to the next would show in the pixels.
  p.poly.next = &q.poly;
  DrawPolyList(&p.poly);
  const Rgb full = Pixel(30, 30), dark = Pixel(80, 30);
  EXPECT_NEAR(full.r, 100, 8);              // dithered to 5 bits
  EXPECT_NEAR(dark.r, 100 * 100 / 255, 8);  // texture x (1 - 155 / 255)
}

TEST_F(PolyListTest, AnOverbrightPolygonAddsTheLightAboveFull) {
  ClearFrame(0);
  // A negative shade is light beyond full. The texture gives about 100 and the second pass adds
  // 99, hence the 199 expected from the pixel below.
  TestPoly p(Square(10, 10, 50, 50, 0.01f, -100.0f), kPolyTextured | kPolyPerspective, texture);
  Record();
  DrawPolyList(&p.poly);
  glide::StopRecording();
  const auto tris = Triangles();
  ASSERT_EQ(tris.size(), 4u);          // the quad, then the additive pass
  EXPECT_EQ(tris[0]->args[3], 0.0);    // first pass: the full texture
  EXPECT_EQ(tris[2]->args[3], 156.0);  // inverted: 255 - 156 = 99 added
  const Rgb c = Pixel(30, 30);
  EXPECT_NEAR(c.r, 199, 8);
  EXPECT_NEAR(c.g, 199, 4);
}

TEST_F(PolyListTest, TerrainFadesOutAroundTheViewDistance) {
  ASSERT_EQ(*GetViewDistance(), 22000);
  // The fade band reaches 512 units to either side of the view distance: 21488 is still opaque and
  // 22512 is fully clear. In the middle the expected alpha is 255 - 128 x 22512 / 22000, about
  // 124, which is not quite the 127.5 of an even fade. Polygons beyond the band are still
  // submitted, with alpha 0.
  const float depths[] = {22000.0f, 21488.0f, 22512.0f, 10000.0f, 30000.0f};
  const float expect[] = {255.0f - 128.0f * 22512.0f / 22000.0f, 255.0f, 0.0f, 255.0f, 0.0f};
  for (int i = 0; i < 5; ++i) {
    TestPoly p(Square(10, 10, 20, 20, 1.0f / depths[i], 0.0f),
               kPolyTextured | kPolyPerspective | kPolyFogged | kPolyTerrain, texture);
    Record();
    DrawPolyList(&p.poly);
    glide::StopRecording();
    const auto tris = Triangles();
    ASSERT_FALSE(tris.empty());
    EXPECT_NEAR(tris[0]->args[7], expect[i], 1.0) << depths[i];
    // Emptied in every round, so that tris[0] belongs to the depth being checked.
    glide::ClearRecordedCalls();
  }
}

TEST_F(PolyListTest, DecalLayersBindEachTextureOnceAndAddIndexZero) {
  for (int i = 0; i < 3; ++i)
    WriteFile("bitmaps\\dlight0" + std::to_string(i) + ".3df",
              Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, uint8_t(50 + i))));
  LoadEffectTextures();
  ASSERT_EQ(DlightTextureCount(), 3);
  const uint8_t layers[] = {2, 2, 0, 5};  // index 5 did not load: its layer is left out
  // Five sets of pairs: one for the base texture and one for each of the four layers, including
  // the layer that is left out.
  TestPoly p(Square(10, 10, 50, 50, 0.01f, 0.0f), kPolyTextured | kPolyPerspective | kPolyDecalLayers, texture, 5);
  p.poly.colourTable = layers;
  p.poly.layerCount = 4;
  Record();
  DrawPolyList(&p.poly);
  glide::StopRecording();
  // Two triangles for the base and two for each of the three layers that loaded, 8 in all. The
  // second layer with index 2 draws again but needs no new texture or blend call.
  EXPECT_EQ(Triangles().size(), 2u + 3u * 2u);
  EXPECT_EQ(CountCalls("grTexSource"), 3);  // the base texture, layer texture 2, layer texture 0
  // Blends in order: the list's, the layers' start (additive), index 2 (blended), index 0
  // (additive), index 5 (blended), after the layers.
  std::vector<double> sources;
  // Argument 1 of grAlphaBlendFunction is the destination factor for colour: GR_BLEND_ONE adds to
  // the frame, GR_BLEND_ONE_MINUS_SRC_ALPHA mixes with it. Index 5 still sets its blend although
  // it draws nothing.
  for (const glide::RecordedCall& c : glide::RecordedCalls())
    if (c.name == "grAlphaBlendFunction") sources.push_back(c.args[1]);
  const std::vector<double> expected = {GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE, GR_BLEND_ONE_MINUS_SRC_ALPHA,
                                        GR_BLEND_ONE, GR_BLEND_ONE_MINUS_SRC_ALPHA, GR_BLEND_ONE_MINUS_SRC_ALPHA};
  EXPECT_EQ(sources, expected);
}

TEST_F(PolyListTest, AlphaTestedPolygonsDropTransparentTexels) {
  TestPoly p(Square(10, 10, 50, 50, 0.01f, 0.0f), kPolyTextured | kPolyPerspective | kPolyAlphaTested, texture);
  Record();
  DrawPolyList(&p.poly);
  std::vector<double> tests;
  for (const glide::RecordedCall& c : glide::RecordedCalls())
    if (c.name == "grAlphaTestFunction") tests.push_back(c.args[0]);
  // Only the state calls are checked: the test is switched on for the polygon and set back to
  // always pass, so later drawing does not lose texels.
  EXPECT_EQ(tests, (std::vector<double>{GR_CMP_GREATER, GR_CMP_ALWAYS}));
}

TEST_F(PolyListTest, PolygonsWithoutATextureAreLeftOut) {
  TestPoly p(Square(10, 10, 50, 50, 0.01f, 0.0f), kPolyTextured | kPolyPerspective, nullptr);
  Record();
  DrawPolyList(&p.poly);
  EXPECT_TRUE(Triangles().empty());
}

TEST_F(PolyListTest, LightPointsAreGlowSpritesInFrontOfTheCamera) {
  WriteFile("bitmaps\\particle.3df", Tdf(GR_TEXFMT_P_8, GR_LOD_8, GR_LOD_8, GR_ASPECT_1x1, std::vector<uint8_t>(64, 200)));
  LoadEffectTextures();
  ASSERT_NE(ParticleTexture(), nullptr);
  SetupProjection(&gViewProjection, 320, 240, 640, 480, 0, 480, 0, 640);
  // A glow sprite polygon reuses the fields of RenderPoly: vertices points at x, y, z triples,
  // vertexData at one on/off byte per point, and the texture pointer itself carries a palette
  // index. That is why the casts below are needed. The points are, in order, good, too far, too
  // near, switched off and off to the side.
  const float points[] = {0, 0, 200, 0, 0, 20000, 0, 0, 50, 0, 0, 300, 10000, 0, 300};
  const uint8_t shown[] = {1, 1, 1, 0, 1};
  RenderPoly poly;
  poly.flags = kPolyGlowSprites;
  poly.vertexCount = 5;
  poly.vertices = reinterpret_cast<RenderVertex**>(const_cast<float*>(points));
  poly.vertexData = reinterpret_cast<float*>(const_cast<uint8_t*>(shown));
  poly.texture = reinterpret_cast<TextureHandle*>(uintptr_t(kRed));
  Record();
  DrawPolyList(&poly);
  const auto tris = Triangles();
  ASSERT_EQ(tris.size(), 2u);                 // only the point at depth 200: the others are too near, too far,
                                              // switched off or off the screen
  EXPECT_EQ(tris[0]->args[0], 320.0 - 64.0);  // half size 40000 / 200 clamped to 64
  EXPECT_EQ(tris[0]->args[3], 0.0);           // tinted by red: 255 - 255
  EXPECT_EQ(tris[0]->args[4], 255.0);
}

TEST_F(PolyListTest, TheDepthSortedListRunsFromFarToNear) {
  ResetSortedPolys();
  const float keys[] = {0.5f, 0.2f, 0.2f, 0.9f, 0.2f};
  // Held by pointer because the sorted list links the polygons themselves: a growing vector of
  // plain TestPoly objects would move them and break the links.
  std::vector<std::unique_ptr<TestPoly>> polys;
  for (float k : keys) {
    polys.push_back(std::make_unique<TestPoly>(Square(0, 0, 4, 4, k, 0.0f), kPolyTextured, texture));
    AddSortedPoly(&polys.back()->poly);
  }
  // B (0.2) became the head; C (0.2) went after it; D (0.9) to the end; E (0.2) before C but
  // not before the head.
  std::vector<RenderPoly*> order;
  for (RenderPoly* p = SortedPolyList(); p; p = p->next) order.push_back(p);
  const std::vector<RenderPoly*> expected = {&polys[1]->poly, &polys[4]->poly, &polys[2]->poly, &polys[0]->poly,
                                             &polys[3]->poly};
  EXPECT_EQ(order, expected);
  // Flushing turns the chroma key off around the lists, unsorted list first.
  TestPoly unsorted(Square(0, 0, 4, 4, 0.3f, 0.0f), kPolyTextured, texture);
  gUnsortedPolyList = &unsorted.poly;
  Record();
  FlushSortedPolys();
  const auto& calls = glide::RecordedCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().name, "grChromakeyMode");
  EXPECT_EQ(calls.front().args[0], GR_CHROMAKEY_DISABLE);
  EXPECT_EQ(calls.back().name, "grChromakeyMode");
  EXPECT_EQ(calls.back().args[0], GR_CHROMAKEY_ENABLE);
  // Five sorted squares and one unsorted square, two triangles each.
  EXPECT_EQ(Triangles().size(), 12u);
  // The global lists must let go of these polygons before the test's locals are destroyed.
  ResetSortedPolys();
  EXPECT_EQ(SortedPolyList(), nullptr);
  EXPECT_EQ(gUnsortedPolyList, nullptr);
}

TEST_F(PolyListTest, AConvexPolygonCoversWhatAFanCovers) {
  ScreenVertex v[6];
  const float xs[6] = {100, 160, 190, 170, 110, 80}, ys[6] = {50, 60, 110, 160, 150, 100};
  for (int i = 0; i < 6; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].oow = 1.0f;
  }
  // Colour comes from the vertices alone and is added to the frame, with depth test and fog off. A
  // pixel covered once gets 64 and one covered twice gets 128, so gaps and overlaps along the
  // inner edges both show up in the comparison.
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ONE, GR_BLEND_ZERO);
  grDepthBufferMode(GR_DEPTHBUFFER_DISABLE);
  grFogMode(GR_FOG_DISABLE);
  for (ScreenVertex& c : v) c.r = c.g = c.b = 64.0f;
  grBufferClear(0, 0, 0xffff);
  Record();
  DrawConvexPoly(6, v);
  glide::StopRecording();
  EXPECT_EQ(Triangles().size(), 4u);
  // A copy is taken because the reference fan is drawn into the same back buffer. Recording has
  // already stopped, so the fan's triangles do not enter the count of 4 (six corners less two).
  std::vector<uint16_t> drawn(glide::BackBuffer().pixels, glide::BackBuffer().pixels + 480 * glide::BackBuffer().stride);
  // Every pixel once (additive: a pixel drawn twice would be brighter).
  grBufferClear(0, 0, 0xffff);
  for (int i = 1; i + 1 < 6; ++i) {
    // Copying the first sizeof(GrVertex) bytes relies on ScreenVertex starting with the same
    // layout as GrVertex.
    GrVertex a, b, c;
    std::memcpy(&a, &v[0], sizeof a);
    std::memcpy(&b, &v[i], sizeof b);
    std::memcpy(&c, &v[i + 1], sizeof c);
    grDrawTriangle(&a, &b, &c);
  }
  const glide::BufferView fan = glide::BackBuffer();
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differ += drawn[std::size_t(y) * fan.stride + x] != fan.At(x, y);
  EXPECT_EQ(differ, 0);
}

TEST_F(PolyListTest, TheFlatListColoursCornersFromThePalette) {
  ClearFrame(0);
  std::vector<RenderVertex> c = Square(10, 10, 40, 40, 0.5f, 0.0f);
  std::vector<RenderVertex*> ptr;
  for (RenderVertex& v : c) ptr.push_back(&v);
  // For this list vertexData holds one palette index per corner, stored as a float, in place of
  // (u, v) pairs.
  float colours[4] = {kGreen, kGreen, kGreen, kGreen};
  RenderPoly poly;
  poly.flags = kPolyColourIndexed;
  poly.vertexCount = 4;
  poly.vertices = ptr.data();
  poly.vertexData = colours;
  DrawFlatPolyList(&poly);
  EXPECT_EQ(Pixel(20, 20), (Rgb{0, 255, 0}));
}

TEST_F(PolyListTest, ScreenTriangleListsAreEmptiedIntoTheirPool) {
  ListNodePool* pool = ListNodePool::Create(8);
  ASSERT_NE(pool, nullptr);
  {
    // The lists hold bare pointers while tris owns the triangles, so one triangle may be in two
    // lists. The inner block ends the lists before their pool is released.
    PooledList flat(pool), lines(pool), sprites(pool);
    std::vector<std::unique_ptr<ScreenTriangle>> tris;
    for (int i = 0; i < 3; ++i) {
      tris.push_back(std::make_unique<ScreenTriangle>());
      ScreenTriangle& t = *tris.back();
      t.v[0].x = 10, t.v[0].y = 10;
      t.v[1].x = 30.3f, t.v[1].y = 10;
      t.v[2].x = 10, t.v[2].y = 30;
      t.texture = i == 2 ? texture : nullptr;
    }
    flat.PushBack(tris[0].get());
    flat.PushBack(tris[1].get());
    lines.PushBack(tris[1].get());
    sprites.PushBack(tris[2].get());
    sprites.PushBack(tris[0].get());  // no texture: left out
    const int freeBefore = pool->FreeCount();
    Record();
    DrawParticleTris(&flat);
    DrawParticleLines(&lines);
    DrawParticleSprites(&sprites);
    EXPECT_TRUE(flat.Empty());
    EXPECT_TRUE(lines.Empty());
    EXPECT_TRUE(sprites.Empty());
    // Five nodes were pushed (2 + 1 + 2) and all come back, including the one for the sprite
    // without a texture, which is dropped but not kept in the list.
    EXPECT_EQ(pool->FreeCount(), freeBefore + 5);
    // Two flat triangles and one textured sprite. The line list draws its triangle as a single
    // antialiased line instead.
    EXPECT_EQ(Triangles().size(), 3u);
    EXPECT_EQ(CountCalls("grAADrawLine"), 1);
    // 30.3 x 16 = 484.8 rounds to 485, and 485 / 16 = 30.3125. The caller's own vertex is changed,
    // not a copy.
    EXPECT_EQ(tris[1]->v[1].x, 30.3125f);  // snapped to 1/16 pixel in place
    // The state of the caller is back after each list.
    EXPECT_EQ(CountCalls("grGlideSetState"), 3);
  }
  pool->Release();
}

}  // namespace
}  // namespace glide_backend_test
