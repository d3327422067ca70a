// The polygon lists: wrap and clamp per polygon, shade and the over-bright pass, the distance
// fade, tints, the sorted list's order, the v scale of non-square textures, untextured
// polygons and decal layers.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/core/detail_settings.h"
#include "d3d_backend_fixture.h"
#include "render/d3d/poly_lists.h"
#include "render/d3d/tex_record.h"
#include "render/effect_batches.h"
#include "render/render_poly.h"
#include "render/texture_handle.h"

namespace d3d_backend_test {
namespace {

using namespace d3d;

// A square polygon of four corners at depth z with one shade, (u, v) sets of texel units
// divided by z.
struct Quad {
  // The polygon refers to this object's own arrays through p and uv, so a copied Quad would still
  // point into the original, and a list holding the polygon must not outlive the Quad.
  RenderVertex v[4];
  RenderVertex* p[4];
  float uv[2 * 4 * 3] = {};
  uint8_t layers[2] = {};
  RenderPoly poly;
  explicit Quad(float z = 100.f, float shade = 0.f, uint32_t flags = kPolyTextured) {
    for (int i = 0; i < 4; ++i) {
      // Bit 0 of the index picks x and bit 1 picks y, 10 or 30 each: corner 0 is (10, 10) and
      // corner 3 is (30, 30). The third member is the reciprocal of the depth.
      v[i] = RenderVertex{float(10 + 20 * (i & 1)), float(10 + 20 * (i >> 1)), 1.f / z, shade};
      p[i] = &v[i];
    }
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 4; ++i) {
        // Three uv sets of four pairs follow each other, so set k starts at float 8 * k. At z 100,
        // corner 3 holds 0.64 in both places, which is 64 texels once multiplied by the depth.
        uv[2 * (4 * k + i)] = 64.f * float(i & 1) / z;
        uv[2 * (4 * k + i) + 1] = 64.f * float(i >> 1) / z;
      }
    poly.vertexCount = 4;
    poly.vertices = p;
    poly.flags = flags;
    poly.vertexData = uv;
  }
};

class D3dBackendPolyLists : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    // The sorted list is global and links polygons owned by the tests, so each test starts from an
    // empty one.
    ResetSortedPolys();
  }
  // The scratch vertices are overwritten by later drawing, so this gives the colour of the last
  // pass drawn and has to be read before the next draw call.
  uint32_t Diffuse(int i) const { return gVertexScratch[i].diffuse; }
};

TEST_F(D3dBackendPolyLists, AWrappingPolygonInsideAClampedListWrapsAlone) {
  Quad a, b(100.f, 0.f, kPolyTextured | kPolyTextureRepeat), c;
  a.poly.next = &b.poly;
  b.poly.next = &c.poly;
  std::vector<StateCall> calls;
  // The recorder writes into a local vector, so it is detached again before the vector goes away.
  D3dDevice()->SetRecorder(&calls);
  DrawPolyList(&a.poly);
  D3dDevice()->SetRecorder(nullptr);
  std::vector<uint32_t> address;
  for (const StateCall& s : calls)
    if (s.kind == StateCall::kStage && s.state == D3DTSS_ADDRESS) address.push_back(s.value);
  // The whole sequence is compared, so even a redundant address call would fail. The CLAMP after
  // the one WRAP is what keeps c from wrapping like b.
  EXPECT_EQ(address, (std::vector<uint32_t>{D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP}));
}

TEST_F(D3dBackendPolyLists, OverBrightShadesGetASecondAdditivePass) {
  Quad q(100.f, -200.f);
  q.poly.flags |= kPolyTranslucent;  // no second pass
  DrawPolyList(&q.poly);
  EXPECT_EQ(Diffuse(0), 0xFFFFFFFFu);
  q.poly.flags &= ~kPolyTranslucent;
  std::vector<StateCall> calls;
  D3dDevice()->SetRecorder(&calls);
  DrawPolyList(&q.poly);
  D3dDevice()->SetRecorder(nullptr);
  // The second pass has replaced the first pass's white in the scratch vertices with its own grey.
  EXPECT_EQ(Diffuse(0), 0xFF808080u);
  bool additive = false;
  for (const StateCall& s : calls)
    additive |= s.kind == StateCall::kRender && s.state == D3DRENDERSTATE_DESTBLEND && s.value == D3DBLEND_ONE;
  EXPECT_TRUE(additive);
  // Shades beyond 255 are black, not wrapped.
  Quad dark(100.f, 300.f);
  DrawPolyList(&dark.poly);
  EXPECT_EQ(Diffuse(0), 0xFF000000u);
}

struct FadeCase {
  float depthOffset;  // from the model draw distance
  uint32_t alpha;
};
class D3dBackendFade : public D3dBackendPolyLists, public ::testing::WithParamInterface<FadeCase> {};
TEST_P(D3dBackendFade, FadesOverTheDrawDistance) {
  // The fade starts at the depth whose reciprocal GetModelDepthRecip returns and ends 1024 units
  // further on. Adding 512 puts offset 0 in the middle, so -512 is still opaque and 512 is already
  // invisible.
  const float distance = 1.f / *GetModelDepthRecip() + 512.f;
  Quad q(distance + GetParam().depthOffset, 0.f, kPolyTextured | kPolyPerspective);
  DrawPolyList(&q.poly);
  // The tolerance of 2 absorbs float rounding, yet the middle of the fade must come out between
  // 122 and 126.
  EXPECT_NEAR(double(Diffuse(0) >> 24), double(GetParam().alpha), 2.0);
  EXPECT_EQ(Diffuse(0) & 0xFFFFFF, 0xFFFFFFu);
}
INSTANTIATE_TEST_SUITE_P(D3dBackendFade, D3dBackendFade,
                         ::testing::Values(FadeCase{-512.f, 255}, FadeCase{-1000.f, 255}, FadeCase{0.f, 124},
                                           FadeCase{512.f, 0}, FadeCase{2000.f, 0}));

struct TintCase {
  int index;
  uint32_t flags;
  float shade;
  uint32_t colour;
};
class D3dBackendTints : public D3dBackendPolyLists, public ::testing::WithParamInterface<TintCase> {};
TEST_P(D3dBackendTints, MaskTheColour) {
  // The shift binds tighter than the bitwise or, so just the index moves up into its field of the
  // flags.
  Quad q(100.f, GetParam().shade, kPolyTextured | GetParam().flags | uint32_t(GetParam().index) << kPolyTeamColourShift);
  DrawPolyList(&q.poly);
  EXPECT_EQ(Diffuse(2), GetParam().colour);
}
// Shade 55 leaves 200, hence C8C8C8 for index 0. Index 1 gives different colours with and without
// kPolyTeamColour, so the flag changes how the tint is applied. With kPolyUnshaded the shade
// becomes the alpha instead: 100 is 0x64, over plain white.
INSTANTIATE_TEST_SUITE_P(
    D3dBackendTints, D3dBackendTints,
    ::testing::Values(TintCase{0, 0, 0.f, 0xFFFFFFFFu}, TintCase{6, 0, 0.f, 0xFFFFFFFFu},
                      TintCase{8, 0, 0.f, 0xFFFF3333u}, TintCase{1, 0, 55.f, 0xFF088000u},
                      TintCase{1, kPolyTeamColour, 55.f, 0xFF0B9325u}, TintCase{0, kPolyTeamColour, 55.f, 0xFFC8C8C8u},
                      TintCase{12, 0, 0.f, 0xFFFFFFFFu}, TintCase{0, kPolyUnshaded, 100.f, 0x64FFFFFFu}));

TEST_F(D3dBackendPolyLists, EqualKeysGoAfterTheHeadAndBeforeLaterEquals) {
  // The sort key grows with the reciprocal depth: 1/400 comes before 1/200 and 1/100, so the list
  // runs from far to near, the order blending needs.
  Quad far(400.f), mid(200.f), mid2(200.f), nearer(100.f), head2(400.f);
  AddSortedPoly(&mid.poly);
  AddSortedPoly(&far.poly);  // smaller key: in front
  AddSortedPoly(&nearer.poly);
  AddSortedPoly(&head2.poly);  // equal to the head: after it
  AddSortedPoly(&mid2.poly);   // equal to a later node: in front of it
  std::vector<RenderPoly*> order;
  for (RenderPoly* p = SortedPolyList(); p; p = p->next) order.push_back(p);
  EXPECT_EQ(order, (std::vector<RenderPoly*>{&far.poly, &head2.poly, &mid2.poly, &mid.poly, &nearer.poly}));
  // The nodes live in this test's Quads, so the list is emptied before they go out of scope.
  ResetSortedPolys();
  EXPECT_EQ(SortedPolyList(), nullptr);
}

TEST_F(D3dBackendPolyLists, TextureScalesAndUntexturedPolygons) {
  ASSERT_EQ(BuildReciprocalTable(), 1);
  ImageRecord image{};
  std::vector<uint8_t> pixels(32 * 128, 1);
  ASSERT_EQ(MakeTextureFromPixels(&image, pixels.data(), 32, 128, 0), 1);
  TextureHandle handle{32, 128, TextureOfImage(image)};
  Quad q(100.f);
  q.poly.texture = &handle;
  DrawPolyList(&q.poly);
  // The texel coordinates of corner 3 are 64 and 64. Each is divided by its own side of the
  // texture, giving 2 across 32 texels and 0.5 down 128.
  EXPECT_FLOAT_EQ(gVertexScratch[3].tu, 64.f / 32.f);
  EXPECT_FLOAT_EQ(gVertexScratch[3].tv, 64.f / 128.f);
  EXPECT_NE(D3dDevice()->BoundTexture(0), nullptr);
  // Drawn straight after a textured polygon, so the check that nothing is bound shows that the
  // earlier texture was really removed.
  Quad bare(100.f, 0.f, 0);
  DrawPolyList(&bare.poly);
  EXPECT_EQ(D3dDevice()->BoundTexture(0), nullptr);
  EXPECT_EQ(Diffuse(0), 0xFFFFFFFFu);
  FreeReciprocalTable();
}

TEST_F(D3dBackendPolyLists, DecalLayersTakeTheirGreyBlendAndUvSet) {
  Quad q(100.f, 0.f, kPolyTextured | kPolyDecalLayers | kPolyTranslucent);
  q.layers[0] = 0;
  q.layers[1] = 3;
  // With kPolyDecalLayers the colour table holds one index per layer, here 0 and 3, and layerCount
  // says how many to read.
  q.poly.colourTable = q.layers;
  q.poly.layerCount = 2;
  q.uv[2 * (8 + 3)] = 512.f / 100.f;  // layer 2, corner 3: u 512 texels
  std::vector<StateCall> calls;
  D3dDevice()->SetRecorder(&calls);
  DrawPolyList(&q.poly);
  D3dDevice()->SetRecorder(nullptr);
  EXPECT_EQ(Diffuse(0), 0xFF000000u);  // index 3: grey 0
  // The second layer is drawn last, so its uv set is the one left in the scratch vertices. No
  // texture handle is given, and 512 texels become 2, a scale of 1/256.
  EXPECT_FLOAT_EQ(gVertexScratch[3].tu, 2.f);
  std::vector<uint32_t> blends;
  for (const StateCall& s : calls)
    if (s.kind == StateCall::kRender && s.state == D3DRENDERSTATE_DESTBLEND) blends.push_back(s.value);
  // One layer is additive; the blend then returns to INVSRCALPHA, so what is drawn next does not
  // inherit ONE.
  EXPECT_EQ(blends, (std::vector<uint32_t>{D3DBLEND_INVSRCALPHA, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA,
                                           D3DBLEND_INVSRCALPHA}));
}

TEST_F(D3dBackendPolyLists, TheTerrainListClampsItsShades) {
  Quad q(100.f, -40.f);
  DrawTerrainPolyList(&q.poly);
  EXPECT_EQ(Diffuse(0), 0xFFFFFFFFu);
  // Changes one corner through the pointers the polygon already holds, so that corner alone is
  // checked.
  q.v[0].shade = 400.f;
  DrawTerrainPolyList(&q.poly);
  EXPECT_EQ(Diffuse(0), 0xFF000000u);
  EXPECT_FLOAT_EQ(gVertexScratch[0].z, 0.9f);
}

TEST_F(D3dBackendPolyLists, TheScreenshotIsTheBackBufferBottomRowFirst) {
  dd::SurfaceDesc desc;
  ASSERT_EQ(gBackBuffer->Lock(nullptr, &desc), dd::DD_OK);
  const uint16_t white = 0xFFFF, red = 0xF800;
  std::memcpy(static_cast<uint8_t*>(desc.pixels), &white, 2);  // top left
  // Rows are found by the pitch, since a surface's rows may be longer than its visible width.
  std::memcpy(static_cast<uint8_t*>(desc.pixels) + std::size_t(desc.height - 1) * desc.pitch, &red, 2);
  gBackBuffer->Unlock();
  ASSERT_EQ(SaveScreenShot("shot.tga"), 1);
  FILE* f = std::fopen("shot.tga", "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> file(18 + std::size_t(desc.width) * desc.height * 3);
  ASSERT_EQ(std::fread(file.data(), 1, file.size(), f), file.size());
  // Nothing may follow the 18-byte header and the three bytes per pixel.
  EXPECT_EQ(std::fgetc(f), EOF);
  std::fclose(f);
  EXPECT_EQ(file[2], 2);
  EXPECT_EQ(file[16], 24);
  EXPECT_EQ(file[12] | file[13] << 8, desc.width);
  // The bottom row comes first: red, then the top row's white as F8 FC F8.
  EXPECT_EQ((std::vector<uint8_t>(file.begin() + 18, file.begin() + 21)), (std::vector<uint8_t>{0, 0, 0xF8}));
  // The top row is the last one in the file. Its white pixel widens from 5, 6 and 5 bits by
  // shifting: 31 << 3 is F8 and 63 << 2 is FC.
  const std::size_t top = 18 + std::size_t(desc.height - 1) * desc.width * 3;
  EXPECT_EQ((std::vector<uint8_t>(file.begin() + long(top), file.begin() + long(top) + 3)),
            (std::vector<uint8_t>{0xF8, 0xFC, 0xF8}));
  EXPECT_EQ(SaveScreenShot("nofolder/x/shot.tga"), 0);
}

}  // namespace
}  // namespace d3d_backend_test

namespace d3d_backend_test {
namespace {

TEST_F(D3dBackendPolyLists, BlitsScaleThePictureAndKeepKeyedPixelsClear) {
  // A 40 x 8 picture (two tiles across) of index 9 with index 254 on the left half.
  std::vector<uint8_t> pixels(40 * 8, 9);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 20; ++x) pixels[std::size_t(y) * 40 + x] = 254;
  ImageRecord image{40, 8, 40, pixels.data()};
  ClearFrame(0);
  // The destination is twice the source size, so screen x 170 reads column 35, 150 reads column 25
  // and 120 reads column 10, which lies in the keyed left half.
  const int src[4] = {0, 0, 40, 8}, dst[4] = {100, 100, 180, 116};
  BlitBitmap(src, dst, &image, 0.5f, 1);
  EXPECT_EQ(Back(170, 110), As565(PaletteArgb(9)));
  EXPECT_EQ(Back(150, 110), As565(PaletteArgb(9)));  // the second tile, scaled
  EXPECT_EQ(Back(120, 110), As565(FogArgb()));       // keyed: the frame shows through
  uint32_t z = 1;
  D3dDevice()->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, 1u);
  // With 0 as last argument the key is ignored and index 254 is drawn in its own palette colour.
  BlitBitmap(src, dst, &image, 0.5f, 0);
  EXPECT_EQ(Back(120, 110), As565(PaletteArgb(254)));
}

}  // namespace
}  // namespace d3d_backend_test
