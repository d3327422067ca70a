// Glyph textures and text, the screen-triangle lists, the level-end fade and the packing of
// screen vertices.

#include <cstring>

#include "app/core/app_globals.h"
#include "app/memory/memory.h"
#include "d3d_backend_fixture.h"
#include "net/session.h"
#include "render/d3d/screen_vertex.h"
#include "render/d3d/soft_text.h"
#include "render/d3d/tex_record.h"
#include "render/screen_triangle.h"
#include "shell/ingame_menus.h"
#include "render/soft_font.h"
#include "render/soft_text_state.h"

namespace d3d_backend_test {
namespace {

using namespace d3d;

// A font of `count` glyphs of the given widths side by side, every pixel of coverage p.
struct TestFont {
  // The glyphs share one bitmap, each found by its offset: widths 4 and 4 give offsets 0 and 4 and
  // a stride of 8. The arrays come from MemAlloc and go with the font to DeleteSoftFont.
  SoftFont* font = NewSoftFont();
  TestFont(int height, std::vector<int> widths, uint8_t p = 64) {
    font->height = height;
    font->count = int(widths.size());
    font->widths = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * widths.size()));
    font->offsets = static_cast<int32_t*>(MemAlloc(sizeof(int32_t) * widths.size()));
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      font->widths[i] = widths[i];
      font->offsets[i] = x;
      x += widths[i];
    }
    font->stride = x;
    font->pixels = static_cast<uint8_t*>(MemAlloc(std::size_t(x) * std::size_t(height)));
    std::memset(font->pixels, p, std::size_t(x) * std::size_t(height));
    // Every character code gets some glyph. With two glyphs 'A' (65) would map to 1 and 'B' to 0,
    // so the text tests set their own entries.
    for (int c = 0; c < 256; ++c) font->map[c] = uint8_t(c % font->count);
  }
  ~TestFont() { DeleteSoftFont(font); }
};

class D3dBackendEffects : public D3dBackendTest {
 protected:
  void SetUp() override {
    D3dBackendTest::SetUp();
    ASSERT_EQ(Open3DDisplay(1), 1);
    ASSERT_EQ(InitTextureManager(), 1);
    InitScreenTriangles();
  }
  void TearDown() override {
    // The fade quads come from the screen-triangle pool, so they go back before the pool is freed.
    // The current font is cleared because the test's own font died with the test body.
    FreeFadeQuads();
    FreeScreenTriangles();
    SoftText().current = nullptr;
    D3dBackendTest::TearDown();
  }
};

struct CellCase {
  int height, widest, cellWidth, cellHeight;
};
class D3dBackendGlyphCells : public D3dBackendEffects, public ::testing::WithParamInterface<CellCase> {};
TEST_P(D3dBackendGlyphCells, CellsAreEightOrSixteenEachWay) {
  const CellCase& c = GetParam();
  // The widest glyph stands in the middle, so taking the first or last width for the cell would
  // fail. Each direction is sized by itself: 9 wide and 8 high gives a cell of 16 by 8.
  TestFont f(c.height, {3, c.widest, 2});
  BuildSoftFontTextures(f.font);
  EXPECT_EQ(f.font->cellWidth, c.cellWidth);
  EXPECT_EQ(f.font->cellHeight, c.cellHeight);
  ASSERT_NE(GlyphTexture(f.font, 1), nullptr);
  EXPECT_NE(GlyphTexture(f.font, 1)->texture, nullptr);
  // The font has glyphs 0 to 2, so 3 is the first index past its end.
  EXPECT_EQ(GlyphTexture(f.font, 3), nullptr);
  FreeSoftFontTextures(f.font);
  EXPECT_EQ(f.font->glyphTextures, nullptr);
  FreeSoftFontTextures(f.font);  // safe when there are none
}
INSTANTIATE_TEST_SUITE_P(D3dBackendGlyphCells, D3dBackendGlyphCells,
                         ::testing::Values(CellCase{8, 9, 16, 8}, CellCase{8, 8, 8, 8}, CellCase{9, 4, 8, 16},
                                           CellCase{16, 16, 16, 16}));

TEST_F(D3dBackendEffects, CoverageBecomesAlphaAndFullCoverageIsOpaque) {
  // Alpha is four times the coverage: 63 gives 252, while 64 would give 256, which does not fit a
  // byte, and is held at 255.
  for (const auto& [p, alpha] : {std::pair{63, 252}, std::pair{64, 255}, std::pair{0, 0}, std::pair{1, 4}}) {
    TestFont f(5, {3}, uint8_t(p));
    uint8_t plane[8 * 8];
    GlyphAlphaPlane(*f.font, 0, 8, 8, plane);
    EXPECT_EQ(plane[0], alpha) << p;
    // Row 2, column 2 is in the last column of the 3 by 5 glyph; the rest of the 8 by 8 cell has
    // to be zero or neighbouring pixels would show around the letter.
    EXPECT_EQ(plane[2 * 8 + 2], alpha) << p;
    EXPECT_EQ(plane[3], 0) << p;      // right of the glyph
    EXPECT_EQ(plane[5 * 8], 0) << p;  // below it
  }
}

TEST_F(D3dBackendEffects, NoGlyphTexturesWithoutTheThreeDDisplay) {
  // TearDown looks at g3DDisplayOpen first, so closing early here does not lead to a second close.
  Close3DDisplay(1);
  TestFont f(5, {3});
  BuildSoftFontTextures(f.font);
  EXPECT_EQ(f.font->glyphTextures, nullptr);
}

TEST_F(D3dBackendEffects, TextIsAmberAndANewlineGoesBackToThePenOneLineDown) {
  TestFont f(6, {4, 4});
  f.font->map[uint8_t('A')] = 0;
  f.font->map[uint8_t('B')] = 1;
  BuildSoftFontTextures(f.font);
  SoftTextState& st = SoftText();
  st.current = f.font;
  // With the pen at 20, 30 and glyphs of 4 by 6, A covers columns 20 to 23 and rows 30 to 35, and
  // B starts at row 36.
  st.penX = 20;
  st.penY = 30;
  ClearFrame(0);
  const uint16_t clear = Back(0, 0);
  Begin3DScene();
  RenderSoftText("A\nB");
  End3DScene();
  // Amber as the glyph texels of format A (4 bits a channel) hold it, dithered.
  auto amber = [](uint16_t p) { return (p >> 11) == 31 && ((p >> 5) & 63) >= 49 && ((p >> 5) & 63) <= 52 && (p & 31) == 0; };
  // Red must be full and blue zero, but green may lie between 49 and 52, which leaves room for the
  // dithering.
  EXPECT_TRUE(amber(Back(21, 31))) << Back(21, 31);      // A
  EXPECT_TRUE(amber(Back(21, 31 + 6))) << Back(21, 37);  // B, one line height (6) below, at the pen's x
  EXPECT_EQ(Back(26, 31), clear);                        // nothing right of A
  EXPECT_EQ(Back(19, 31), clear);
  EXPECT_EQ(st.penX, 20);  // the pen itself stays
  FreeSoftFontTextures(f.font);
}

// A glyph whose texture could not be made still takes its place: an untextured quad.
TEST_F(D3dBackendEffects, AGlyphWithoutATextureDrawsAnUntexturedQuad) {
  TestFont f(6, {4});
  BuildSoftFontTextures(f.font);
  TexRecord* r = GlyphTexture(f.font, 0);
  ASSERT_NE(r, nullptr);
  // The texture is set aside and put back before the glyph textures are freed, so that it is
  // released with the others.
  d3d::Texture* const made = r->texture;
  r->texture = nullptr;
  SoftTextState& st = SoftText();
  st.current = f.font;
  st.penX = 20;
  st.penY = 30;
  ClearFrame(0);
  const uint16_t clear = Back(0, 0);
  Begin3DScene();
  RenderSoftText("A");
  End3DScene();
  EXPECT_NE(Back(21, 31), clear);
  EXPECT_EQ(Back(26, 31), clear);
  r->texture = made;
  FreeSoftFontTextures(f.font);
}

TEST_F(D3dBackendEffects, PackedColoursTruncateEachChannel) {
  // Halfway between 0xFF000000 and 0x00FF00FF, as the screen-triangle clipper interpolates.
  const float t = 0.5f;
  auto lerp = [t](float a, float b) { return a + t * (b - a); };
  // Halfway from 0 to 255 is 127.5, which becomes 0x7F; rounding to nearest would give 0x80 in
  // three of the four channels.
  EXPECT_EQ(PackColour(lerp(0, 255), lerp(0, 0), lerp(0, 255), lerp(255, 0)), 0x7F7F007Fu);
  EXPECT_EQ(PackColour(0, 0, 0, 127.9f) >> 24, 127u);
  // Out-of-range values are clamped: 300 becomes 255, -4 becomes 0, and the NaN from 0 / 0 becomes
  // 0 too.
  EXPECT_EQ(PackColour(300.f, -4.f, 0.f / 0.f, 255.f), 0xFFFF0000u);
}

TEST_F(D3dBackendEffects, DefaultAndBackdropVerticesReachTheDevicePacked) {
  const ScreenVertex plain;
  EXPECT_EQ(plain.z, 1.0f);
  const TLVertex d = ToTLVertex(plain, nullptr);
  EXPECT_EQ(d.x, 0.0f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_EQ(d.rhw, 1.0f);
  EXPECT_EQ(d.diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(d.tu, 1.0f);
  EXPECT_EQ(d.tv, 1.0f);
  // The translucent backdrop: both triangles at depth and rhw 0.01, one packed colour; the
  // alpha double truncated.
  struct Backdrop {
    double alpha;
    uint32_t colour;
  };
  // The grey parts 23, 23, 19 are 0x17, 0x17, 0x13. Alpha 95 is 0x5F, and 127.9 is cut to 127, or
  // 0x7F.
  for (const Backdrop& c : {Backdrop{95.0, 0x5F171713u}, Backdrop{127.9, 0x7F171713u}}) {
    ScreenTriangle a, b;
    ScreenTriangle* quads[2] = {&a, &b};
    const int32_t rect[4] = {10, 20, 110, 70};
    FillTranslucentQuads(quads, rect, 23, 23, 19, c.alpha);
    for (ScreenTriangle* t : quads)
      for (const ScreenVertex& v : t->v) {
        EXPECT_EQ(v.z, 0.01f);
        const TLVertex dv = ToTLVertex(v, nullptr);
        EXPECT_EQ(dv.rhw, 0.01f);
        EXPECT_EQ(dv.diffuse, c.colour) << c.alpha;
      }
    // The rectangle is left, top, right, bottom, and the second triangle's middle vertex is its
    // lower right corner.
    EXPECT_EQ(ToTLVertex(b.v[1], nullptr).x, 110.0f);
    EXPECT_EQ(ToTLVertex(b.v[1], nullptr).y, 70.0f);
  }
}

TEST_F(D3dBackendEffects, ScreenTrianglesAreDrawnAndTheListsEmptied) {
  ScreenTriangle* t = TakeScreenTriangle();
  ASSERT_NE(t, nullptr);
  const float corners[3][2] = {{10, 10}, {60, 10}, {10, 60}};
  for (int i = 0; i < 3; ++i) {
    t->v[i] = ScreenVertex();
    t->v[i].x = corners[i][0];
    t->v[i].y = corners[i][1];
    t->v[i].r = 255.f, t->v[i].g = 0.f, t->v[i].b = 0.f, t->v[i].a = 255.f;
    t->v[i].oow = 0.05f;
  }
  t->flags = 1;
  QueueScreenTriangle(t);
  ClearFrame(0);
  Begin3DScene();
  DrawParticleTris(&gScreenTriangleManager->m_flat);
  End3DScene();
  // The slanted edge joins the points with x + y = 70, so 15, 15 is well inside the triangle.
  EXPECT_EQ(Back(15, 15), As565(0xFFFF0000u));
  EXPECT_EQ(gScreenTriangleManager->m_flat.Begin(), gScreenTriangleManager->m_flat.End());
  // A line runs from the first vertex to the third.
  t->flags = kTriLine | 1;
  QueueScreenTriangle(t);
  ClearFrame(0);
  Begin3DScene();
  DrawParticleLines(&gScreenTriangleManager->m_line);
  End3DScene();
  // The line goes straight down column 10 from row 10 to row 60. The point 30, 10 is on the edge
  // towards the second vertex, which must stay undrawn.
  EXPECT_EQ(Back(10, 30), As565(0xFFFF0000u));
  EXPECT_NE(Back(30, 10), As565(0xFFFF0000u));
  EXPECT_EQ(gScreenTriangleManager->m_line.Begin(), gScreenTriangleManager->m_line.End());
}

TEST_F(D3dBackendEffects, TheFadeRuns128PresentedFramesDarkeningThePicture) {
  gAppActive = 1;
  gNetworkGame = 0;
  const uint64_t before = gPrimarySurface->ChangeCount();
  SwapBuffers();
  // The number of changes one swap makes is measured rather than assumed, and the 128 fade frames
  // are then counted in that unit.
  const uint64_t one = gPrimarySurface->ChangeCount() - before;
  ASSERT_GT(one, 0u);
  // A white picture in both buffers.
  for (int k = 0; k < 2; ++k) {
    // Each pass clears the back buffer and swaps, so after two passes neither buffer holds
    // anything but white.
    ClearRect all{0, 0, 640, 480};
    D3dViewport()->Clear2(1, &all, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.f, 0);
    SwapBuffers();
  }
  const uint64_t start = gPrimarySurface->ChangeCount();
  LevelEndFade();
  EXPECT_EQ(gPrimarySurface->ChangeCount() - start, 128 * one);
  // The low five bits are the blue channel, which reads 0x1F in white.
  EXPECT_LT(Back(100, 100) & 0x1F, 0x1F);                      // darker than white
  EXPECT_EQ(FreeScreenTriangleCount(), kScreenTriangleCount);  // both triangles back
  // None in a network game or while the application is inactive.
  gNetworkGame = 1;
  const uint64_t network = gPrimarySurface->ChangeCount();
  LevelEndFade();
  EXPECT_EQ(gPrimarySurface->ChangeCount(), network);
  gNetworkGame = 0;
  gAppActive = 0;
  LevelEndFade();
  EXPECT_EQ(gPrimarySurface->ChangeCount(), network);
  gAppActive = 1;
}

TEST_F(D3dBackendEffects, WithoutTwoSpareTrianglesThereIsNoFadeGeometry) {
  std::vector<ScreenTriangle*> held;
  while (ScreenTriangle* t = AllocScreenTriangle()) held.push_back(t);
  // The pool has just been drained; a failed CreateFadeQuads must leave this count as it is and
  // keep no single triangle for itself.
  const int free = FreeScreenTriangleCount();
  CreateFadeQuads();
  EXPECT_EQ(FreeScreenTriangleCount(), free);
  QueueFadeQuads();  // queues nothing
  EXPECT_EQ(gScreenTriangleManager->m_flat.Begin(), gScreenTriangleManager->m_flat.End());
  FreeFadeQuads();
  // The held triangles go back before TearDown frees the pool they came from.
  for (ScreenTriangle* t : held) FreeScreenTriangle(t);
}

}  // namespace
}  // namespace d3d_backend_test
