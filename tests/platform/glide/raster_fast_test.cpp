// The vector forms of the texel filter give the same bits as the per-channel formula
// (a * (256 - f) + b * f) >> 8, first across, then down, on every channel extreme.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/glide/raster_texture.h"

namespace {

uint32_t ReferenceBilinear(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fu, uint32_t fv) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255, cc = (c >> shift) & 255, cd = (d >> shift) & 255;
    uint32_t top = (ca * (256 - fu) + cb * fu) >> 8;
    uint32_t bottom = (cc * (256 - fu) + cd * fu) >> 8;
    out |= ((top * (256 - fv) + bottom * fv) >> 8) << shift;
  }
  return out;
}

TEST(RasterFast, BilinearMatchesTheChannelFormula) {
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  const uint32_t extremes[] = {0x00000000u, 0xFFFFFFFFu, 0xFF00FF00u, 0x00FF00FFu, 0x80808080u, 0x01FE7F80u};
  for (uint32_t a : extremes)
    for (uint32_t d : extremes)
      for (uint32_t f : {0u, 1u, 127u, 128u, 255u})
        EXPECT_EQ(raster::Bilinear4(a, ~a, ~d, d, f, 255 - f), ReferenceBilinear(a, ~a, ~d, d, f, 255 - f));
  for (int n = 0; n < 20000; ++n) {
    uint32_t a = next(), b = next(), c = next(), d = next(), fu = next() >> 24, fv = next() >> 24;
    ASSERT_EQ(raster::Bilinear4(a, b, c, d, fu, fv), ReferenceBilinear(a, b, c, d, fu, fv)) << n;
    // The packed-word form the device used first.
    ASSERT_EQ(raster::Bilinear4(a, b, c, d, fu, fv),
              raster::Lerp8x4(raster::Lerp8x4(a, b, fu), raster::Lerp8x4(c, d, fu), fv));
  }
}

}  // namespace
