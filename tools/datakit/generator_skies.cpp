// The skies of the demo data set, loose under grids\skies\ (and the default haze in bitmaps\):
// - tempsky.tga: the default cloud layer (256 x 256, 24 bits, tiling), and clouds.tga, a high
//   layer of thin streaks for a level's second sky; tempsky2.tga, the same clouds for the
//   Direct3D sky (which reads "<name>2.tga");
// - duskp.bmp with its alpha picture duska.bmp: a picture-and-alpha sky of its own palette;
// - horizon.3df: a horizon map (distant hills against a clear band, 4-4-4-4 with alpha);
// - tempskyt.3df and bitmaps\haze.3df: the haze band (alpha only, clear at the top);
// - tempskys.3df (the default sun) and sun.bfx in xgame.cln (the demo level's sun);
// - tempsky.bmp, tempsky2.bmp and tempskyt.bmp: the software builds' sky in the game palette,
//   cloud image A (256 x 256), the smaller cloud image B (128 x 128) and the horizon band
//   (256 x 64, index 254 above the hills; its first row is drawn at the band's foot);
// - the .bfx forms of the haze textures and the horizon map, which the Direct3D back-end
//   loads (the Glide one finds the 3DF files first).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glide_textures.h"
#include "tools/datakit/texel_noise.h"

namespace datakit {

namespace {

constexpr int kSkySide = 256;

// A 24-bit TGA of a picture (bottom row first, as the sky loader reads a whole file).
std::vector<uint8_t> Tga(const ArgbPicture& p) {
  std::vector<uint8_t> out(18, 0);
  out[2] = 2;
  out[12] = uint8_t(p.width);
  out[13] = uint8_t(p.width >> 8);
  out[14] = uint8_t(p.height);
  out[15] = uint8_t(p.height >> 8);
  out[16] = 24;
  for (int y = p.height - 1; y >= 0; --y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.texels[std::size_t(y) * p.width + x];
      out.push_back(uint8_t(c));
      out.push_back(uint8_t(c >> 8));
      out.push_back(uint8_t(c >> 16));
    }
  return out;
}

double Smooth(double e0, double e1, double v) {
  const double t = std::clamp((v - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Fair-weather clouds over a blue sky.
ArgbPicture Clouds() {
  ArgbPicture p(kSkySide, kSkySide);
  for (int y = 0; y < kSkySide; ++y)
    for (int x = 0; x < kSkySide; ++x) {
      const double n = TilingFractal(x, y, kSkySide, 64, 5, 300);
      const double c = Smooth(0.45, 0.72, n);
      const double shade = 1.0 - 0.25 * Smooth(0.6, 0.9, n);
      p.At(x, y) = Argb(255, 90 + (235 * shade - 90) * c, 140 + (238 * shade - 140) * c, 215 + (245 * shade - 215) * c);
    }
  return p;
}

// Thin high streaks over a deeper blue.
ArgbPicture Streaks() {
  ArgbPicture p(kSkySide, kSkySide);
  for (int y = 0; y < kSkySide; ++y)
    for (int x = 0; x < kSkySide; ++x) {
      const double n = TilingFractal(x, y, kSkySide, 64, 4, 400, 4);
      const double c = 0.6 * Smooth(0.55, 0.8, n);
      p.At(x, y) = Argb(255, 70 + 170 * c, 115 + 130 * c, 200 + 45 * c);
    }
  return p;
}

// The dusk sky: an 8-bit picture of its own 256 colours (orange to violet) and an alpha
// picture of its clouds.
void Dusk(std::vector<uint8_t>* picture, std::vector<uint8_t>* alpha) {
  std::vector<uint8_t> table(1024, 0), greys(1024, 0);
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    table[4 * i + 2] = uint8_t(255 - 120 * t);
    table[4 * i + 1] = uint8_t(150 - 110 * t);
    table[4 * i + 0] = uint8_t(60 + 120 * t);
    greys[4 * i] = greys[4 * i + 1] = greys[4 * i + 2] = uint8_t(i);
  }
  std::vector<uint8_t> colours(kSkySide * kSkySide), cover(kSkySide * kSkySide);
  for (int y = 0; y < kSkySide; ++y)
    for (int x = 0; x < kSkySide; ++x) {
      const double n = TilingFractal(x, y, kSkySide, 64, 5, 500);
      const std::size_t at = std::size_t(kSkySide - 1 - y) * kSkySide + x;  // bottom row first
      colours[at] = uint8_t(std::clamp(int(255 * n), 0, 253));
      cover[at] = uint8_t(std::clamp(int(255 * Smooth(0.35, 0.75, n)), 0, 253));
    }
  *picture = EncodeBmp(kSkySide, kSkySide, colours.data(), table.data());
  *alpha = EncodeBmp(kSkySide, kSkySide, cover.data(), greys.data());
}

// Distant hills: opaque green-grey below a ridge line that wraps around the picture, clear
// above it. Row 0 is the top of the band.
ArgbPicture Horizon() {
  ArgbPicture p(256, 128);
  for (int x = 0; x < 256; ++x) {
    const double ridge = 60 + 40 * TilingFractal(x, 0.5, 256, 64, 5, 600);
    for (int y = 0; y < 128; ++y) {
      const double below = y - ridge;
      const double a = below <= 0 ? 0.0 : std::min(255.0, below * 64.0);
      const double mist = std::clamp(below / 50.0, 0.0, 1.0);
      p.At(x, y) = Argb(a, 120 - 40 * mist, 135 - 35 * mist, 125 - 45 * mist);
    }
  }
  return p;
}

// The haze band: clear at the top, the fog colour's full alpha at the bottom.
ArgbPicture Haze() {
  ArgbPicture p(32, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 32; ++x) {
      const double a = 255.0 * Smooth(16.0, 230.0, y);
      p.At(x, y) = Argb(a, a, a, a);
    }
  return p;
}

// A sun disc with a soft rim.
ArgbPicture Sun(int side, double r, double g, double b) {
  ArgbPicture p(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dx = (x + 0.5 - side / 2.0) / (side / 2.0), dy = (y + 0.5 - side / 2.0) / (side / 2.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      const double a = d < 0.45 ? 255.0 : d >= 1.0 ? 0.0
                                                   : 255.0 * std::pow((1.0 - d) / 0.55, 2.0);
      p.At(x, y) = Argb(a, r, g, b);
    }
  return p;
}

// An 8-bit bitmap of the picture in the game palette, its row 0 the bitmap's top row (the
// software sky reads rows top first); clear texels become index 254.
std::vector<uint8_t> EightBit(const ArgbPicture& p, const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> rows(std::size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = p.texels[std::size_t(y) * p.width + x];
      const uint8_t index = (c >> 24) == 0 ? uint8_t(254)
                                           : NearestPaletteIndex(palette, (c >> 16) & 255, (c >> 8) & 255, c & 255);
      rows[std::size_t(p.height - 1 - y) * p.width + x] = index;
    }
  return EncodeBmp(p.width, p.height, rows.data(), palette.data());
}

ArgbPicture Shrunk(const ArgbPicture& p) {
  ArgbPicture out(p.width / 2, p.height / 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.At(x, y) = p.texels[std::size_t(2 * y) * p.width + 2 * x];
  return out;
}

// The software horizon band: distant hills rising from its foot (row 0), clear above them.
ArgbPicture SoftHorizon() {
  ArgbPicture p(256, 64);
  for (int x = 0; x < 256; ++x) {
    const double ridge = 18 + 16 * TilingFractal(x, 0.5, 256, 64, 5, 600);
    for (int y = 0; y < 64; ++y) {
      const double depth = std::clamp((ridge - y) / 20.0, 0.0, 1.0);
      p.At(x, y) = y < ridge ? Argb(255, 125 - 35 * depth, 140 - 30 * depth, 150 - 50 * depth) : 0u;
    }
  }
  return p;
}

void MakeSkies(KitOutput& out) {
  const std::vector<uint8_t> palette = GamePaletteTable(out);
  out.Add("loose", "grids\\skies\\tempsky.tga", Tga(Clouds()));
  out.Add("loose", "grids\\skies\\clouds.tga", Tga(Streaks()));
  out.Add("loose", "grids\\skies\\tempsky2.tga", Tga(Clouds()));
  std::vector<uint8_t> picture, alpha;
  Dusk(&picture, &alpha);
  out.Add("loose", "grids\\skies\\duskp.bmp", picture);
  out.Add("loose", "grids\\skies\\duska.bmp", alpha);
  out.Add("loose", "grids\\skies\\horizon.3df", Encode3dfPicture(Horizon(), GR_TEXFMT_ARGB_4444, palette, 1));
  out.Add("loose", "grids\\skies\\tempskyt.3df", Encode3dfPicture(Haze(), GR_TEXFMT_ALPHA_8, palette, 1));
  out.Add("loose", "bitmaps\\haze.3df", Encode3dfPicture(Haze(), GR_TEXFMT_ALPHA_8, palette, 1));
  out.Add("loose", "grids\\skies\\horizon.bfx", EncodeBfxPicture(Horizon(), GR_TEXFMT_AYIQ_8422, palette, 1));
  out.Add("loose", "grids\\skies\\tempskyt.bfx", EncodeBfxPicture(Haze(), GR_TEXFMT_ALPHA_8, palette, 1));
  out.Add("loose", "bitmaps\\haze.bfx", EncodeBfxPicture(Haze(), GR_TEXFMT_ALPHA_8, palette, 1));
  const ArgbPicture clouds = Clouds();
  out.Add("loose", "grids\\skies\\tempsky.bmp", EightBit(clouds, palette));
  out.Add("loose", "grids\\skies\\tempsky2.bmp", EightBit(Shrunk(clouds), palette));
  out.Add("loose", "grids\\skies\\tempskyt.bmp", EightBit(SoftHorizon(), palette));
  out.Add("loose", "grids\\skies\\tempskys.3df", Encode3dfPicture(Sun(64, 255, 250, 220), GR_TEXFMT_ARGB_4444, palette, 1));
  out.Add("xgame.cln", "grids\\skies\\sun.bfx", EncodeBfxPicture(Sun(64, 255, 235, 190), GR_TEXFMT_ARGB_1555, palette, 1));
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(skies, datakit::MakeSkies);
