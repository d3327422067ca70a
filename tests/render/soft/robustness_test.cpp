// Polygons and point lists that break every rule of the caller's contract (corners anywhere, not a
// number, wrong winding, coordinates far outside the texture, every flag) draw without a write
// outside the frame, its depth buffer or the span lines: the frame sits between guard bytes, and
// the ASan build checks the rest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "render/soft/point_list.h"
#include "soft_fixture.h"

using namespace soft_test;

namespace {

struct Lcg {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  float Range(float lo, float hi) { return lo + (hi - lo) * float(Next() >> 8) / float(1 << 24); }
};

TEST(SoftScanRobustness, ContractBreakersStayInsideTheirBuffers) {
  BuildTables(RampPalette());
  constexpr int kW = 64, kH = 48, kGuard = 4096;
  std::vector<uint8_t> pixels(kW * kH + 2 * kGuard, 0xA5);
  std::vector<uint16_t> depth(kW * kH + 2 * kGuard, 0xA5A5);
  Texture tex(8, 8, [](int u, int v) { return uint8_t(u * 8 + v); });
  std::vector<uint8_t> table(256, 3);
  Lcg rng{12345};
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 1e30f, 0.0f};
  for (int round = 0; round < 3000; ++round) {
    const int n = 3 + int(rng.Next() % 23);
    std::vector<Corner> corners(static_cast<size_t>(n));
    for (Corner& c : corners) {
      const bool wild = rng.Next() % 40 == 0;
      c.x = wild ? odd[rng.Next() % 5] : rng.Range(-100, 164);
      c.y = wild ? odd[rng.Next() % 5] : rng.Range(-100, 148);
      c.z = rng.Next() % 50 == 0 ? odd[rng.Next() % 5] : rng.Range(1, 70000);
      c.u = rng.Range(-1e5f, 1e5f);
      c.v = rng.Range(-1e5f, 1e5f);
      c.u2 = rng.Range(-50, 50);
      c.v2 = rng.Range(-50, 50);
      c.shade = rng.Range(-1000, 1000);
    }
    const uint32_t flags = rng.Next() & 0xFFF;
    Poly p(flags, corners, (flags & 1) ? &tex.handle : nullptr, int(rng.Next() & 0xFF));
    p.poly.secondTexture = &tex.handle;
    p.poly.colourTable = table.data();
    SetScanTargetSize(kW, kH);
    const bool withDepth = rng.Next() & 1;
    DrawPolyList(pixels.data() + kGuard, kW, withDepth ? depth.data() + kGuard : nullptr, withDepth ? kW : 0, &p.poly);
  }
  // Point lists anywhere, at any depth.
  std::vector<float> points;
  std::vector<uint8_t> alive;
  for (int i = 0; i < 2000; ++i) {
    points.insert(points.end(), {rng.Range(-3000, 3000), rng.Range(-3000, 3000), rng.Range(-100, 20000)});
    alive.push_back(1);
  }
  RenderPoly list;
  list.flags = kSoftPointList;
  list.vertexCount = 2000;
  list.vertices = reinterpret_cast<RenderVertex**>(points.data());
  list.vertexData = reinterpret_cast<float*>(alive.data());
  PointListView view;
  view.centreX = 32;
  view.centreY = 24;
  view.scale = 55;
  view.left = -50;
  view.top = -50;
  view.right = 500;  // a viewport larger than the frame is cut to it
  view.bottom = 500;
  DrawPointList(list, view, pixels.data() + kGuard, kW, depth.data() + kGuard, kW);
  for (int i = 0; i < kGuard; ++i) {
    ASSERT_EQ(pixels[i], 0xA5) << i;
    ASSERT_EQ(pixels[kGuard + kW * kH + i], 0xA5) << i;
    ASSERT_EQ(depth[i], 0xA5A5) << i;
    ASSERT_EQ(depth[kGuard + kW * kH + i], 0xA5A5) << i;
  }
  FreeFogTables();
  FreeScanTables();
}

}  // namespace
