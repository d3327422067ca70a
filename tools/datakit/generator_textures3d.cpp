// The Glide back-end's fixed effect textures of every level, in several texel formats so that
// every form the texture manager loads is exercised by the demo:
// - bitmaps\particle: the glow of light points, a .bfx entry in xgame.cln (alpha + intensity);
// - bitmaps\dlight00.3df ... dlight11.3df: the light layers drawn over terrain and models
//   (00 an added light, 01 and 10, 11 coloured glows, 02 to 09 dark marks the layer colour
//   blackens), loose 3DF files of assorted formats;
// - bitmaps\flare: the lens-flare element, a .bfx entry (4-4-4-4);
// - bitmaps\detail.3df: the detail texture of two-unit boards, NCC compressed (YIQ).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/glide/glide.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glide_textures.h"
#include "tools/datakit/texel_noise.h"

namespace datakit {

namespace {

double RadiusOf(int side, int x, int y) {
  const double dx = (x + 0.5 - side / 2.0) / (side / 2.0), dy = (y + 0.5 - side / 2.0) / (side / 2.0);
  return std::sqrt(dx * dx + dy * dy);
}

// A round soft spot: colour (r, g, b), alpha falling from the centre with the exponent.
ArgbPicture Spot(int side, double r, double g, double b, double falloff, double noise, int seed) {
  ArgbPicture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = RadiusOf(side, x, y) + noise * (HashNoise(x / 2, y / 2, seed) - 128) / 255.0;
      const double a = d >= 1.0 ? 0.0 : 255.0 * std::pow(1.0 - d, falloff);
      p.At(x, y) = Argb(a, r, g, b);
    }
  return p;
}

// A flare element: a bright core with a halo and four faint rays.
ArgbPicture FlareElement(int side) {
  ArgbPicture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = RadiusOf(side, x, y);
      const double dx = std::fabs(x + 0.5 - side / 2.0) / (side / 2.0), dy = std::fabs(y + 0.5 - side / 2.0) / (side / 2.0);
      const double ray = std::max(0.0, 1.0 - 12.0 * std::min(dx, dy)) * std::max(0.0, 1.0 - d);
      const double core = d >= 1.0 ? 0.0 : std::pow(1.0 - d, 2.5);
      const double ring = std::exp(-std::pow((d - 0.8) * 14.0, 2.0)) * 0.35;
      const double a = 255.0 * std::min(1.0, core + ring + 0.5 * ray);
      p.At(x, y) = Argb(a, 255, 245, 225);
    }
  return p;
}

// Fine grey noise centred low: the detail texture is added to the terrain's own texels.
ArgbPicture Detail(int side) {
  ArgbPicture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double v = 48.0 * TilingFractal(x, y, side, 16, 4, 91) + 10.0 * (HashNoise(x, y, 92) / 255.0);
      p.At(x, y) = Argb(255, v, v * 0.95, v * 0.85);
    }
  return p;
}

void MakeTextures3d(KitOutput& out) {
  const std::vector<uint8_t> palette = GamePaletteTable(out);
  out.Add("xgame.cln", "bitmaps\\particle.bfx",
          EncodeBfxPicture(Spot(32, 255, 255, 255, 1.6, 0.0, 1), GR_TEXFMT_ALPHA_INTENSITY_88, palette));
  out.Add("xgame.cln", "bitmaps\\flare.bfx", EncodeBfxPicture(FlareElement(64), GR_TEXFMT_ARGB_4444, palette));

  struct Layer {
    int format;
    ArgbPicture picture;
  };
  const Layer layers[12] = {
      {GR_TEXFMT_ARGB_4444, Spot(64, 255, 240, 200, 1.2, 0.0, 10)},      // 00 light, added
      {GR_TEXFMT_ARGB_1555, Spot(64, 255, 150, 40, 1.0, 0.15, 11)},      // 01 fire glow
      {GR_TEXFMT_ALPHA_INTENSITY_88, Spot(64, 0, 0, 0, 0.8, 0.0, 12)},   // 02 soft shadow
      {GR_TEXFMT_ALPHA_INTENSITY_44, Spot(32, 0, 0, 0, 0.5, 0.25, 13)},  // 03 scorch
      {GR_TEXFMT_ALPHA_8, Spot(64, 0, 0, 0, 0.3, 0.35, 14)},             // 04 crater mark
      {GR_TEXFMT_AYIQ_8422, Spot(64, 40, 30, 20, 0.6, 0.2, 15)},         // 05 burn
      {GR_TEXFMT_AP_88, Spot(32, 30, 30, 30, 0.7, 0.3, 16)},             // 06 blast
      {GR_TEXFMT_ARGB_8332, Spot(64, 0, 0, 0, 1.5, 0.1, 17)},            // 07 faint shadow
      {GR_TEXFMT_ARGB_4444, Spot(128, 0, 0, 0, 0.9, 0.05, 18)},          // 08 large shadow
      {GR_TEXFMT_ALPHA_INTENSITY_88, Spot(16, 0, 0, 0, 0.6, 0.0, 19)},   // 09 small mark
      {GR_TEXFMT_ARGB_4444, Spot(64, 80, 160, 255, 1.3, 0.0, 20)},       // 10 blue light
      {GR_TEXFMT_ARGB_1555, Spot(64, 120, 255, 120, 1.3, 0.0, 21)},      // 11 green light
  };
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "bitmaps\\dlight%02d.3df", i);
    out.Add("loose", name, Encode3dfPicture(layers[i].picture, layers[i].format, palette));
  }
  out.Add("loose", "bitmaps\\detail.3df", Encode3dfPicture(Detail(256), GR_TEXFMT_YIQ_422, palette));
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(textures3d, datakit::MakeTextures3d);
