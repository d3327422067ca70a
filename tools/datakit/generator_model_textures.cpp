// The model textures: 64 x 64 8-bit bitmaps under bitmaps\ in xgame.cln, drawn from the
// colour rows of the game palette (0 greys, 16-63 earth and rock, 80-207 hue ramps, 224-239
// foliage). "wreck.bmp" is the texture every missing model texture falls back to; the names
// holding "trans" or "Trans" are drawn translucent.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/model_textures.h"

namespace datakit {

namespace {

// Paints the model textures as palette indexes and packs each one as a bitmap. The list in
// ModelTextures pairs a file name with a pattern and a seed; Texel turns pattern, position and
// seed into one index, ModelTextureIndices runs it over the whole square, and EncodeModelTexture
// wraps the result in a bitmap that MakeModelTextures adds to the archive. Nothing here depends on
// the time or on a random source, so two runs give the same pixels.
constexpr int kSide = 64;

// A pseudo-random value 0..255 of a texel, the same on every run.
int Noise(int x, int y, int seed) {
  // Unsigned arithmetic lets the products wrap modulo 2^32; the same products in int could
  // overflow, which C++ leaves undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 255);
}

// Clamps the level to 0..15, so a pattern's sums can't spill into the next row of the palette:
// base 224 with level 20 gives 239, and a negative level gives the base itself.
uint8_t Ramp(int base, int level) { return static_cast<uint8_t>(base + (level < 0 ? 0 : level > 15 ? 15
                                                                                                   : level)); }

// Each pattern picks a row of the palette and a level in it, and n adds up to three levels of fine
// grain. Dividing the coordinates before calling Noise makes a block of texels share one value,
// which gives patches instead of grain.
uint8_t Texel(ModelTexturePattern pattern, int x, int y, int seed) {
  const int n = Noise(x, y, seed) >> 6;  // 0..3
  switch (pattern) {
    case ModelTexturePattern::kCamo: {
      // Averages two grids of 8 x 8 blocks, the second shifted by half a block and seeded
      // differently, so the patch edges don't all fall on one grid.
      const int blob = (Noise(x / 8, y / 8, seed) + Noise((x + 4) / 8, (y + 4) / 8, seed + 1)) / 2;
      return blob < 90 ? Ramp(128, 4 + n) : blob < 170 ? Ramp(224, 6 + n)
                                                       : Ramp(16, 5 + n);
    }
    case ModelTexturePattern::kSand:
      return Ramp(16, 9 + n + ((x / 16 + y / 16) & 1));
    case ModelTexturePattern::kTread:
      return (y % 8) < 3 ? Ramp(0, 2 + n) : Ramp(0, 6 + n);
    case ModelTexturePattern::kMetal:
      // A seam takes off three levels and a crossing of two seams six, so the darkest texel is at
      // level 7 - 6 = 1, still inside the ramp.
      return Ramp(0, 7 + n + ((y % 16) == 0 ? -3 : 0) + ((x % 32) == 0 ? -3 : 0));
    case ModelTexturePattern::kRust:
      return Noise(x / 4, y / 4, seed) < 100 ? Ramp(96, 3 + n) : Ramp(16, 4 + n);
    case ModelTexturePattern::kConcrete:
      return Ramp(32, 8 + n - ((x % 32) == 0 || (y % 32) == 0 ? 4 : 0));
    case ModelTexturePattern::kBrick: {
      const int row = y / 8;
      // Odd rows are shifted by half a brick: the upright joints lie at x = 0, 16, 32, 48 in row 0
      // and at x = 8, 24, 40, 56 in row 1.
      const int bx = (x + (row & 1) * 8) % 16;
      return (y % 8 == 0 || bx == 0) ? Ramp(0, 11) : Ramp(80, 5 + n);
    }
    case ModelTexturePattern::kRoof:
      return Ramp(80, 3 + n + ((y % 8) < 2 ? -2 : 0));
    case ModelTexturePattern::kWood:
      // The noise moves the phase of the sine for each band of four rows, which breaks up the
      // straight grain.
      return Ramp(16, 3 + n + static_cast<int>(2.0 * std::sin(x * 0.7 + Noise(0, y / 4, seed) * 0.02)));
    case ModelTexturePattern::kLeaves:
      return Ramp(224, 3 + n + (Noise(x / 3, y / 3, seed) >> 6));
    case ModelTexturePattern::kGlass:
      return Ramp(144, 8 + n);
    case ModelTexturePattern::kField:
      return Ramp(176, 6 + ((x + y) / 4 + n) % 8);
    case ModelTexturePattern::kHazard:
      return ((x + y) / 8) & 1 ? Ramp(112, 12) : Ramp(0, 1);
    case ModelTexturePattern::kCloth:
      return Ramp(128, 3 + n + ((x / 4 + y / 4) & 1));
    case ModelTexturePattern::kSkin:
      return Ramp(192, 8 + n);
    case ModelTexturePattern::kFlash: {
      const int dx = x - kSide / 2, dy = y - kSide / 2;
      const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
      // Fades from the centre outwards: d = 0 gives index 127 and d = 29 gives 113. From 30 on it
      // is index 0.
      return d >= 30 ? Ramp(0, 0) : Ramp(112, 15 - d / 2);
    }
    case ModelTexturePattern::kWreck:
      return Noise(x / 2, y / 2, seed) < 60 ? Ramp(96, 8 + n) : Ramp(0, 1 + n);
    case ModelTexturePattern::kPowerup:
      // A bright cross, each bar 31 x 7 texels, on a coloured ground. The seed doubles as the
      // first index of the colour row here, so it has to be the start of a ramp: 80 gives a ground
      // of 88..91.
      return (x > 16 && x < 48 && y > 28 && y < 36) || (y > 16 && y < 48 && x > 28 && x < 36) ? Ramp(0, 15)
                                                                                              : Ramp(seed, 8 + n);
  }
  return 0;
}

}  // namespace

const std::vector<ModelTextureSpec>& ModelTextures() {
  // Built on the first call and kept, so the returned reference stays valid. The third value is
  // the noise seed; two entries with the same pattern and seed, such as the two treads, get
  // identical pixels.
  static const std::vector<ModelTextureSpec> textures = {
      {"wreck.bmp", ModelTexturePattern::kWreck, 1},
      {"camo_green.bmp", ModelTexturePattern::kCamo, 2},
      {"camo_sand.bmp", ModelTexturePattern::kSand, 3},
      {"camo_dark.bmp", ModelTexturePattern::kCamo, 4},
      {"tread.bmp", ModelTexturePattern::kTread, 5},
      {"metal.bmp", ModelTexturePattern::kMetal, 6},
      {"rust.bmp", ModelTexturePattern::kRust, 7},
      {"concrete.bmp", ModelTexturePattern::kConcrete, 8},
      {"brick.bmp", ModelTexturePattern::kBrick, 9},
      {"roof.bmp", ModelTexturePattern::kRoof, 10},
      {"wood.bmp", ModelTexturePattern::kWood, 11},
      {"leaves.bmp", ModelTexturePattern::kLeaves, 12},
      {"glass_trans.bmp", ModelTexturePattern::kGlass, 13},
      {"field_Trans.bmp", ModelTexturePattern::kField, 14},
      {"hazard.bmp", ModelTexturePattern::kHazard, 15},
      {"uniform.bmp", ModelTexturePattern::kCloth, 16},
      {"skin.bmp", ModelTexturePattern::kSkin, 17},
      {"flash_trans.bmp", ModelTexturePattern::kFlash, 18},
      {"pu_red.bmp", ModelTexturePattern::kPowerup, 80},
      {"pu_green.bmp", ModelTexturePattern::kPowerup, 128},
      {"pu_blue.bmp", ModelTexturePattern::kPowerup, 160},
      {"pu_gold.bmp", ModelTexturePattern::kPowerup, 112},
      // The tanks' treads (the player's and the computer's): they find their tread faces by this
      // exact name and scroll them.
      {"Tread03.BMP", ModelTexturePattern::kTread, 5},
  };
  return textures;
}

std::vector<uint8_t> ModelTextureIndices(const ModelTextureSpec& blueprint) {
  std::vector<uint8_t> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y) {
    // Rows are stored one after another from y = 0, so texel (3, 2) is at 2 * 64 + 3 = 131.
    for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = Texel(blueprint.pattern, x, y, blueprint.seed);
  }
  return pixels;
}

std::vector<uint8_t> EncodeModelTexture(const ModelTextureSpec& blueprint) {
  const std::vector<uint8_t> pixels = ModelTextureIndices(blueprint);
  // Four bytes per entry, the fourth left at 0. The palette is a plain grey ramp in which entry i
  // has brightness i, so the bitmap's own colours show the index and not the game's colour.
  std::vector<uint8_t> palette(1024);
  for (int i = 0; i < 256; ++i) {
    palette[i * 4 + 0] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<uint8_t>(i);
  }
  return EncodeBmp(kSide, kSide, pixels.data(), palette.data());
}

namespace {

void MakeModelTextures(KitOutput& out) {
  for (const ModelTextureSpec& t : ModelTextures()) {
    out.Add("xgame.cln", std::string("bitmaps\\") + t.name, EncodeModelTexture(t));
  }
}

}  // namespace

}  // namespace datakit

DATAKIT_GENERATOR(model_textures, datakit::MakeModelTextures);
