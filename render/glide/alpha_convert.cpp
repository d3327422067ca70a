/*
 * Expands palette texels into two bytes each, so dst needs room for twice as many bytes as there
 * are texels. Two of the conversions take alpha from the brightness of the palette colour, the
 * third from the texels around each one. Colours are looked up during the call, so the renderer
 * palette has to be filled beforehand.
 */
#include "render/glide/alpha_convert.h"

#include "app/files/image_bmp.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/tex_record.h"

namespace {

// White gives 195075 / 510 = 382, more than a byte holds, so the callers clamp the result.
int Energy(int index) {
  const int r = PaletteRed(index), g = PaletteGreen(index), b = PaletteBlue(index);
  return (r * r + g * g + b * b) / 510;
}

}  // namespace

void AlphaFromBrightness(int count, uint8_t* dst, const uint8_t* src) {
  for (int i = 0; i < count; ++i) {
    const int index = src[i];
    if (index == kTransparentIndex) {
      dst[2 * i] = dst[2 * i + 1] = 0;
      continue;
    }
    const int e = Energy(index);
    dst[2 * i] = uint8_t(index);
    dst[2 * i + 1] = uint8_t(e > 255 ? 255 : e);
  }
}

void AlphaFromDarkness(int count, uint8_t* dst, const uint8_t* src) {
  for (int i = 0; i < count; ++i) {
    const int index = src[i];
    const int a = index == kTransparentIndex ? 0 : 200 - Energy(index);
    dst[2 * i] = 0;
    dst[2 * i + 1] = uint8_t(a < 0 ? 0 : a);
  }
}

void SmoothAlphaFromTransparency(const TexRecord& tex, uint8_t* dst) {
  const uint8_t* src = tex.data;
  int w = 0, h = 0;
  TextureDimensions(tex, &w, &h);
  const uint32_t total = tex.size;
  uint32_t picture = uint32_t(w) * uint32_t(h);
  if (picture > total) {
    // Not a whole picture: no neighbours are read.
    picture = 0;
    h = 0;
  }
  auto at = [&](int x, int y) { return src[uint32_t(y) * uint32_t(w) + uint32_t(x)]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t i = uint32_t(y) * uint32_t(w) + uint32_t(x);
      const int index = src[i];
      if (index == kTransparentIndex) {
        dst[2 * i] = dst[2 * i + 1] = 0;
        continue;
      }
      // The top-left corner of an otherwise opaque picture loses one for the row above and one for
      // the left column in each of two rows: e = 5, f = 0.6625, alpha 168.
      int e = 8;
      for (int dy = -1; dy <= 1; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= h) {
          --e;
          continue;
        }
        for (int dx = -1; dx <= 1; ++dx) {
          const int xx = x + dx;
          if (xx < 0 || xx >= w || at(xx, yy) == kTransparentIndex) --e;
        }
      }
      double f = 0.1 + 0.9 * e / 8.0;
      if (f > 1.0) f = 1.0;
      const int a = int(255.0 * f);
      dst[2 * i] = uint8_t(index);
      dst[2 * i + 1] = uint8_t(a < 0 ? 0 : a);
    }
  }
  // Covers the smaller levels, or every texel when the picture did not fit in the data.
  for (uint32_t i = picture; i < total; ++i) {
    const int index = src[i];
    dst[2 * i] = index == kTransparentIndex ? 0 : uint8_t(index);
    dst[2 * i + 1] = index == kTransparentIndex ? 0 : 255;
  }
}
