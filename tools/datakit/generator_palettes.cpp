// The 256-colour palette bitmaps: the game palette data\bg.bmp in xgame.cln and the front
// end's screen palettes in xshell.cln. Each is a 64 × 64 picture of its 256 colours in 4 × 4
// blocks. Rows of 16 entries: 0 greys, 1-3 earth and rock, 4 the level's own row (water),
// 5-12 hue ramps, 13-14 level rows (sky and foliage), 15 highlights; each ramp runs from dark
// to light. Entry 240 is the bright glow colour the software back-end's light glows blend
// toward, 254 the transparent index of the 3D back-ends (magenta) and 255 white. The game
// palette sets three entries of its own for the overhead map: 211 (its land), 243 and 244 (the
// first start slot's colours, the local player's arrow).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/game_palette.h"
#include "tools/datakit/generator.h"

namespace {

struct Rgb {
  int r, g, b;
};

uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255
                                                                       : v); }

// Entry i of a row from dark to light between two colours.
Rgb Ramp(Rgb dark, Rgb light, int i) {
  return {dark.r + (light.r - dark.r) * i / 15, dark.g + (light.g - dark.g) * i / 15,
          dark.b + (light.b - dark.b) * i / 15};
}

std::vector<uint8_t> MakePalette(Rgb tint) {
  // clang-format off
  const Rgb rows[16][2] = {
      {{0, 0, 0}, {240, 240, 240}},     {{40, 24, 8}, {200, 160, 110}},  {{30, 30, 20}, {170, 170, 140}},
      {{20, 30, 10}, {150, 190, 90}},   {{0, 20, 60}, {90, 170, 230}},   {{60, 0, 0}, {255, 120, 100}},
      {{60, 30, 0}, {255, 200, 80}},    {{50, 50, 0}, {255, 255, 120}},  {{0, 50, 0}, {120, 255, 120}},
      {{0, 50, 50}, {120, 255, 255}},   {{0, 0, 60}, {120, 120, 255}},   {{40, 0, 60}, {220, 120, 255}},
      {{30, 20, 20}, {230, 200, 190}},  {{40, 60, 90}, {200, 225, 255}}, {{10, 40, 10}, {90, 160, 60}},
      {{90, 90, 90}, {255, 255, 230}},
  };
  // clang-format on
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) {
    Rgb c = Ramp(rows[i / 16][0], rows[i / 16][1], i % 16);
    table[i * 4 + 0] = Clamp(c.b + tint.b);
    table[i * 4 + 1] = Clamp(c.g + tint.g);
    table[i * 4 + 2] = Clamp(c.r + tint.r);
    table[i * 4 + 3] = 0;
  }
  const Rgb glow = {255, 236, 170};
  table[240 * 4 + 0] = Clamp(glow.b + tint.b);
  table[240 * 4 + 1] = Clamp(glow.g + tint.g);
  table[240 * 4 + 2] = Clamp(glow.r + tint.r);
  const uint8_t magenta[4] = {255, 0, 255, 0};
  for (int k = 0; k < 4; ++k) {
    table[254 * 4 + k] = magenta[k];
    table[255 * 4 + k] = k < 3 ? 255 : 0;
  }
  return table;
}

struct FixedColour {
  int index;
  Rgb c;
};

template <std::size_t N>
void SetFixedColours(std::vector<uint8_t>& table, const FixedColour (&fixed)[N]) {
  for (const FixedColour& f : fixed) {
    table[f.index * 4 + 0] = Clamp(f.c.b);
    table[f.index * 4 + 1] = Clamp(f.c.g);
    table[f.index * 4 + 2] = Clamp(f.c.r);
  }
}

// The front end's fixed colours, distinct from one another and from their neighbours: 166 the
// text and highlight colour, 160-165 list and slider shades (164 their frames), 240 the grid
// lines, 245 the button frames, 246 the dialog panels, 247-248 and 252-253 the button
// backgrounds (hover, pressed).
void SetShellColours(std::vector<uint8_t>& table) {
  // clang-format off
  const FixedColour fixed[] = {
      {160, {20, 30, 60}},   {161, {30, 45, 85}},   {162, {45, 60, 110}},  {163, {60, 80, 135}},
      {164, {110, 140, 200}}, {165, {150, 175, 225}}, {166, {255, 230, 90}}, {240, {60, 90, 150}},
      {245, {140, 210, 230}}, {246, {30, 40, 70}},   {247, {70, 90, 40}},   {248, {90, 120, 50}},
      {252, {40, 80, 110}},  {253, {20, 110, 140}},
  };
  // clang-format on
  SetFixedColours(table, fixed);
}

// The game palette's colours of the overhead map: 211 its land, a khaki that the see-through
// water and road (the sky or the ground under the panel's backdrop) and the blips stand out
// from; 243 and 244 the first start slot's colours (the local player's arrow on the map, its
// sides and its back), a yellow and an orange that stand out from the land, the water and the
// dark roster panel alike, so that the arrow's heading reads at a glance.
void SetMapColours(std::vector<uint8_t>& table) {
  const FixedColour fixed[] = {{211, {118, 110, 66}}, {243, {255, 230, 40}}, {244, {255, 128, 16}}};
  SetFixedColours(table, fixed);
}

std::vector<uint8_t> GamePalette() {
  std::vector<uint8_t> table = MakePalette({0, 0, 0});
  SetMapColours(table);
  return table;
}

std::vector<uint8_t> ShellPalette(Rgb tint) {
  std::vector<uint8_t> table = MakePalette(tint);
  SetShellColours(table);
  return table;
}

std::vector<uint8_t> PaletteBitmap(const std::vector<uint8_t>& table) {
  constexpr int kSide = 64;
  std::vector<uint8_t> pixels(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = static_cast<uint8_t>((y / 4) * 16 + x / 4);
  return datakit::EncodeBmp(kSide, kSide, pixels.data(), table.data());
}

void MakePalettes(datakit::KitOutput& out) {
  out.Add("xgame.cln", "data\\bg.bmp", PaletteBitmap(GamePalette()));
  struct Shell {
    const char* name;
    Rgb tint;
  } shell[] = {
      // clang-format off
      {"shellpal", {0, 0, 10}},       {"titlepal", {10, 0, 0}},      {"creditspal", {0, 0, 0}},
      {"mpsetuppal", {0, 8, 0}},      {"debriefpal", {8, 4, 0}},     {"logomarnothpal", {0, 0, 0}},
      {"logoQ4Xpal", {0, 0, 0}},      {"camppal", {0, 4, 8}},
  };
  for (const Shell& s : shell)
    out.Add("xshell.cln", std::string("media\\palettes\\") + s.name + ".bmp", PaletteBitmap(ShellPalette(s.tint)));
}

}  // namespace

DATAKIT_GENERATOR(palettes, MakePalettes);

std::vector<uint8_t> datakit::GamePaletteTable() { return GamePalette(); }

// clang-format on