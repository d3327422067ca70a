// The sprite sequences and effect textures of the demo data set, all in xgame.cln:
// - packed sprite sequences "sprites\<name>.sqc": the four smoke sequences every level loads
//   (smokes\smke, smokes\taila, smokes\tailb, smokes\bex), the explosions (explosion\exp2,
//   explosion\pwe3c), the debris (debris\ea01, debris\chunk), the fire (fire\fire) and a
//   glow of four frames for the software builds' growing glow masks (smokes\glow, with its
//   loose width file sprites\smokes\glow.zmw);
// - the effect textures that flash.stg names under bitmaps\effects\ (bitmaps, and texture
//   records with alpha of the same names that the Glide back-end finds first), the snow flake
//   texture (bitmaps\effects\snow.bfx, a texture record and its texels) and the
//   missing-texture image bitmaps\mryukman.bmp;
// - the spot texture data\spot3dfx.bmp.
//
// Colours are indices of the game palette (data\bg.bmp): row 0 greys from black (0) to near
// white (15), 80-95 reds, 96-111 oranges, 112-127 yellows; 254 is transparent and 255 white.
// Sequences made with alpha from brightness are drawn bright on black; smoke (alpha from
// darkness) dark on white; the others on the transparent index.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glide_textures.h"
#include "tools/datakit/sprite_pack.h"

namespace datakit {

namespace {

constexpr uint8_t kTransparent = 254;
constexpr uint8_t kWhite = 255;

// One frame, top row first, width x height indices.
int Noise(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return int((h ^ (h >> 16)) & 255);
}

uint8_t Ramp(int base, double level) {
  const int l = int(level);
  return uint8_t(base + (l < 0 ? 0 : l > 15 ? 15
                                            : l));
}

// The distance of a pixel centre from the frame's centre, as a fraction of the half side.
double Radius(const Frame& f, int x, int y) {
  const double dx = (x + 0.5 - f.width / 2.0) / (f.width / 2.0);
  const double dy = (y + 0.5 - f.height / 2.0) / (f.height / 2.0);
  return std::sqrt(dx * dx + dy * dy);
}

// A fireball of relative size s (0..1) and heat h (1 hot .. 0 burnt out) on black.
Frame Fireball(int side, double s, double heat, int seed) {
  Frame f(side, side, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double r = Radius(f, x, y) / (s > 0.05 ? s : 0.05) + (Noise(x / 2, y / 2, seed) - 128) / 900.0;
      if (r >= 1.0) continue;
      const double level = (1.0 - r) * 22.0 * heat;
      f.At(x, y) = level > 15 ? Ramp(112, level - 6) : level > 7 ? Ramp(96, level)
                                                                 : Ramp(80, level * 2);
    }
  }
  return f;
}

// A smoke puff: dark in the middle, white (transparent under alpha from darkness) outside.
Frame Smoke(int side, int darkest, int seed) {
  Frame f(side, side, kWhite);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double r = Radius(f, x, y) + (Noise(x / 3, y / 3, seed) - 128) / 700.0;
      if (r >= 1.0) continue;
      f.At(x, y) = Ramp(0, darkest + r * r * (15 - darkest));
    }
  }
  return f;
}

// A piece of debris turned by angle: a rough quadrilateral of rock greys.
Frame Debris(int side, double angle, int seed) {
  Frame f(side, side, kTransparent);
  const double c = std::cos(angle), s = std::sin(angle);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double dx = (x + 0.5 - side / 2.0) / (side / 2.0), dy = (y + 0.5 - side / 2.0) / (side / 2.0);
      const double u = c * dx - s * dy, v = s * dx + c * dy;
      if (std::fabs(u) > 0.8 || std::fabs(v) > 0.45 + 0.2 * u) continue;
      f.At(x, y) = Ramp(32, 4 + (Noise(x, y, seed) >> 5) + (v < 0 ? 3 : 0));
    }
  }
  return f;
}

// Flames licking upward (top row first), shifting with the phase.
Frame Flames(int side, int phase) {
  Frame f(side, side, kTransparent);
  for (int y = 0; y < side; ++y) {
    const double up = 1.0 - (y + 0.5) / side;  // 0 at the bottom row, 1 at the top
    for (int x = 0; x < side; ++x) {
      const double dx = (x + 0.5 - side / 2.0) / (side / 2.0);
      const double wave = 0.15 * std::sin(up * 9.0 + phase * 0.63 + dx * 2.0);
      const double width = (1.0 - up) * 0.85 + wave;
      if (std::fabs(dx) > width) continue;
      const double heat = (1.0 - std::fabs(dx) / (width > 0.01 ? width : 0.01)) * (1.0 - up * 0.8) * 16.0;
      f.At(x, y) = heat > 10 ? Ramp(112, heat) : Ramp(96, heat + 4);
    }
  }
  return f;
}

// A plain grey colour table for the bitmaps (the 3D back-ends take the colours from the game
// palette; the table only makes the files valid bitmaps).
std::vector<uint8_t> GreyTable() {
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = uint8_t(i);
  return table;
}

std::vector<uint8_t> Bitmap(const Frame& f) {
  std::vector<uint8_t> bottomUp(f.pixels.size());
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) bottomUp[std::size_t(f.height - 1 - y) * f.width + x] = f.pixels[std::size_t(y) * f.width + x];
  const std::vector<uint8_t> table = GreyTable();
  return EncodeBmp(f.width, f.height, bottomUp.data(), table.data());
}

// A radial glow on black: bright in the middle (alpha from brightness).
Frame Glow(int side, int base, double power) {
  Frame f(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double r = Radius(f, x, y);
      if (r < 1.0) f.At(x, y) = Ramp(base, 16.0 * std::pow(1.0 - r, power));
    }
  return f;
}

// The same sprites for the Glide back-end, which finds an archive texture of the same name
// before the bitmap: their alpha is their own, so they blend into the scene instead of showing
// their background. A glow (levels base .. base + 15 on black) becomes the colour with alpha
// from its brightness; smoke (greys 0 .. 15 on white) its grey with alpha from its darkness.
ArgbPicture GlowWithAlpha(const Frame& f, int base, double r, double g, double b) {
  ArgbPicture p(f.width, f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const int index = f.pixels[std::size_t(y) * f.width + x];
      const int level = index >= base && index < base + 16 ? index - base : 0;
      p.At(x, y) = Argb(17.0 * level, r, g, b);
    }
  return p;
}

ArgbPicture SmokeWithAlpha(const Frame& f) {
  ArgbPicture p(f.width, f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const int index = f.pixels[std::size_t(y) * f.width + x];
      const int level = index < 16 ? index : 15;
      p.At(x, y) = Argb(17.0 * (15 - level), 17.0 * level, 17.0 * level, 17.0 * level);
    }
  return p;
}

// A texture record of the back-end as the archives hold it (32 bytes: flags, last used,
// address, size, small and large level of detail, aspect, format, three pointer words), then
// the texels: a side x side palette texture.
std::vector<uint8_t> TextureRecordFile(const Frame& f) {
  const uint32_t size = uint32_t(f.width * f.height);
  std::vector<uint8_t> out(32 + size, 0);
  for (int i = 0; i < 4; ++i) out[12 + i] = uint8_t(size >> (8 * i));
  int lod = 8;
  for (int s = 1; s < f.width; s <<= 1) --lod;
  out[16] = uint8_t(lod);  // smallest level
  out[17] = uint8_t(lod);  // largest level
  out[18] = 3;             // square
  out[19] = 5;             // 8-bit palette texels
  for (uint32_t i = 0; i < size; ++i) out[32 + i] = f.pixels[i];
  return out;
}

void MakeEffects(KitOutput& out) {
  const std::string game = "xgame.cln";
  auto sequence = [&](const std::string& name, const std::vector<Frame>& frames) {
    out.Add(game, "sprites\\" + name + ".sqc", PackSequence(frames));
  };

  // The smoke sequences of every level (one frame each).
  sequence("smokes\\smke", {Smoke(32, 2, 1)});
  sequence("smokes\\taila", {Smoke(32, 6, 2)});
  sequence("smokes\\tailb", {Smoke(16, 8, 3)});
  sequence("smokes\\bex", {Fireball(64, 0.95, 1.0, 4)});
  // A glow of four frames for the software builds' growing glow masks (sequence flags 4 and 8),
  // with the frame widths its width file gives.
  sequence("smokes\\glow", {Glow(32, 112, 3.0), Glow(32, 112, 2.5), Glow(32, 112, 2.0), Glow(32, 112, 1.5)});
  const std::string widths = "15 20 26 32\n";
  out.Add("loose", "sprites\\smokes\\glow.zmw", std::vector<uint8_t>(widths.begin(), widths.end()));

  // Explosions: 20 frames of a fireball that swells and burns out.
  std::vector<Frame> exp2, pwe3c;
  for (int k = 0; k < 20; ++k) {
    const double t = k / 19.0;
    exp2.push_back(Fireball(64, 0.35 + 0.65 * std::sqrt(t), 1.0 - 0.85 * t, 10 + k));
    pwe3c.push_back(Fireball(64, 0.5 + 0.5 * t, 1.0 - 0.9 * t * t, 40 + k));
  }
  sequence("explosion\\exp2", exp2);
  sequence("explosion\\pwe3c", pwe3c);

  // Debris tumbling through a turn, and chunks.
  std::vector<Frame> ea01, chunk;
  for (int k = 0; k < 10; ++k) ea01.push_back(Debris(16, k * 2.0 * 3.14159265 / 10.0, 70));
  for (int k = 0; k < 4; ++k) chunk.push_back(Debris(16, k * 3.14159265 / 4.0, 80 + k));
  sequence("debris\\ea01", ea01);
  sequence("debris\\chunk", chunk);

  // Fire: 10 frames of flames.
  std::vector<Frame> fire;
  for (int k = 0; k < 10; ++k) fire.push_back(Flames(32, k));
  sequence("fire\\fire", fire);

  // Effect textures of flash.stg, as bitmaps and as the Glide back-end's textures with alpha.
  const Frame flare = Glow(64, 112, 1.5), spark = Glow(32, 112, 3.0), smoke = Smoke(64, 3, 5);
  out.Add(game, "bitmaps\\effects\\flare.bmp", Bitmap(flare));
  out.Add(game, "bitmaps\\effects\\spark.bmp", Bitmap(spark));
  out.Add(game, "bitmaps\\effects\\smoke.bmp", Bitmap(smoke));
  const std::vector<uint8_t> greys = GreyTable();  // unused by 4-4-4-4 texels
  out.Add(game, "bitmaps\\effects\\flare.bfx",
          EncodeBfxPicture(GlowWithAlpha(flare, 112, 255, 240, 170), GR_TEXFMT_ARGB_4444, greys, 1));
  out.Add(game, "bitmaps\\effects\\spark.bfx",
          EncodeBfxPicture(GlowWithAlpha(spark, 112, 255, 210, 120), GR_TEXFMT_ARGB_4444, greys, 1));
  out.Add(game, "bitmaps\\effects\\smoke.bfx", EncodeBfxPicture(SmokeWithAlpha(smoke), GR_TEXFMT_ARGB_4444, greys, 1));

  // Snow flakes: a small soft white dot.
  Frame snow(16, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double r = Radius(snow, x, y);
      if (r < 1.0) snow.At(x, y) = Ramp(0, 15.0 * (1.0 - r * r) + 1.0);
    }
  out.Add(game, "bitmaps\\effects\\snow.bfx", TextureRecordFile(snow));

  // The image every missing texture falls back to: a loud checker board.
  Frame missing(32, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) missing.At(x, y) = ((x / 8 + y / 8) & 1) ? Ramp(176, 12) : Ramp(112, 14);
  out.Add(game, "bitmaps\\mryukman.bmp", Bitmap(missing));

  // The spot texture of the effect batches.
  out.Add(game, "data\\spot3dfx.bmp", Bitmap(Glow(64, 0, 1.0)));
}

}  // namespace

DATAKIT_GENERATOR(effects, MakeEffects);

}  // namespace datakit
