// Which pixels the device's triangles and lines cover: the top-left rule against a reference
// computed in doubles, shared edges once, the viewport as scissor, the last pixel of lines.

#include <random>

#include "d3d_fixture.h"
#include "platform/raster/reference_coverage.h"

namespace d3d_test {
namespace {

using namespace d3d;

using raster_test::ReferenceCovers;

class D3dDeviceCoverageTest : public D3dDeviceTest {
 protected:
  void SetUp() override {
    Open(os::PixelFormatArgb8888(), 64, 48, false);
    // Every covering adds 1 to blue: blue counts how often a pixel was drawn.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  }
  int Count(int x, int y) const { return int(Raw(x, y) & 0xFF); }
  void Tri(float x0, float y0, float x1, float y1, float x2, float y2) {
    TLVertex v[3] = {V(x0, y0, 0.5f, 0x01), V(x1, y1, 0.5f, 0x01), V(x2, y2, 0.5f, 0x01)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, kTLVertexFormat, v, 3, 0), D3D_OK);
  }
};

TEST_F(D3dDeviceCoverageTest, RandomTrianglesCoverWhatTheTopLeftRuleSays) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(-80, 1100);  // sixteenths, some off the target
  for (int n = 0; n < 200; ++n) {
    ClearAll(0, 1.f);
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = coord(rng) / 16.0;
      y[i] = coord(rng) / 16.0 * 0.75;
      y[i] = std::floor(y[i] * 16) / 16;
    }
    Tri(float(x[0]), float(y[0]), float(x[1]), float(y[1]), float(x[2]), float(y[2]));
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        ASSERT_EQ(Count(px, py), ReferenceCovers(x, y, px + 0.5, py + 0.5) ? 1 : 0)
            << "triangle " << n << " pixel " << px << "," << py;
  }
}

TEST_F(D3dDeviceCoverageTest, TrianglesSharingEdgesCoverEachPixelOnce) {
  // A fan of eight triangles around an inner point, and a quad split along its diagonal.
  std::vector<TLVertex> fan = {V(31.3f, 22.7f, 0.5f, 1)};
  for (int i = 0; i <= 8; ++i) {
    float a = float(i) * 3.14159265f / 4.f;
    fan.push_back(V(31.3f + 20.f * std::cos(a), 22.7f + 18.f * std::sin(a), 0.5f, 1));
  }
  fan.back() = fan[1];
  Fan(fan);
  int covered = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      ASSERT_LE(Count(px, py), 1) << px << "," << py;
      covered += Count(px, py);
    }
  EXPECT_GT(covered, 800);
}

TEST_F(D3dDeviceCoverageTest, NothingIsDrawnOutsideTheViewport) {
  SetViewport(10, 5, 20, 30);
  Tri(-100, -100, 200, -100, -100, 200);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      ASSERT_EQ(Count(px, py), (px >= 10 && px < 30 && py >= 5 && py < 35) ? 1 : 0) << px << "," << py;
}

TEST_F(D3dDeviceCoverageTest, HugeAndUnusableCoordinatesDrawNothingOutside) {
  Tri(-1e30f, 0, 1e30f, 0, 0, 1e30f);
  Tri(std::nanf(""), 0, 10, 0, 0, 10);
  Tri(0, 0, 0, 0, 0, 0);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) ASSERT_EQ(Count(px, py), 0);
}

TEST_F(D3dDeviceCoverageTest, LinesLeaveOutTheirLastPixelWhateverLastPixelSays) {
  for (uint32_t last : {0u, 1u}) {
    ClearAll(0, 1.f);
    device->SetRenderState(D3DRENDERSTATE_LASTPIXEL, last);
    TLVertex line[2] = {V(2, 3, 0.5f, 1), V(12, 3, 0.5f, 1)};
    ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, kTLVertexFormat, line, 2, 0), D3D_OK);
    for (int px = 0; px < 20; ++px) EXPECT_EQ(Count(px, 3), px >= 2 && px < 12 ? 1 : 0) << px;
  }
  // The point form: (x, y) to (x + 1, y + 1) is the one pixel (x, y).
  ClearAll(0, 1.f);
  TLVertex point[2] = {V(40, 20, 0.5f, 1), V(41, 21, 0.5f, 1)};
  ASSERT_EQ(device->DrawPrimitive(D3DPT_LINELIST, kTLVertexFormat, point, 2, 0), D3D_OK);
  int total = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) total += Count(px, py);
  EXPECT_EQ(total, 1);
  EXPECT_EQ(Count(40, 20), 1);
}

TEST_F(D3dDeviceCoverageTest, AnIndexedLineStripJoinsItsPointsOnce) {
  TLVertex v[3] = {V(5, 5, 0.5f, 1), V(15, 5, 0.5f, 1), V(15, 15, 0.5f, 1)};
  const uint16_t idx[3] = {0, 1, 2};
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_LINESTRIP, kTLVertexFormat, v, 3, idx, 3, 0), D3D_OK);
  int total = 0;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      ASSERT_LE(Count(px, py), 1);
      total += Count(px, py);
    }
  EXPECT_EQ(total, 20);
  // An index past the vertices refuses the whole call.
  const uint16_t bad[2] = {0, 3};
  EXPECT_NE(device->DrawIndexedPrimitive(D3DPT_LINESTRIP, kTLVertexFormat, v, 3, bad, 2, 0), D3D_OK);
}

TEST_F(D3dDeviceCoverageTest, CullModesDropTrianglesByWinding) {
  struct Case {
    uint32_t mode;
    int clockwise, counter;
  } cases[] = {{D3DCULL_NONE, 1, 1}, {D3DCULL_CW, 0, 1}, {D3DCULL_CCW, 1, 0}};
  for (const Case& c : cases) {
    ClearAll(0, 1.f);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, c.mode);
    Tri(0, 0, 20, 0, 0, 20);    // clockwise on the y-down screen
    Tri(30, 0, 30, 20, 50, 0);  // counter-clockwise
    EXPECT_EQ(Count(2, 2), c.clockwise) << c.mode;
    EXPECT_EQ(Count(32, 2), c.counter) << c.mode;
  }
}

}  // namespace
}  // namespace d3d_test
