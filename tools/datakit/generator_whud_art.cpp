// The head-up display's art under data\whud\<resolution>\ in xgame.cln, one folder per screen
// layout (320x240, 640x480, 800x600, 1024x768), sized to each layout: the three reticles, the
// weapon icons (WepIcons\, only in the 320x240 and 640x480 folders: the two larger layouts
// take 640x480's) and the strike icon (640x480 only), the nav point map icons (overhead\), the
// text backdrop, the mission-boundary banner, the objective marker and the health bar and
// meter. 8-bit pictures in the game palette with index 254 where they are clear; the textures
// of the sprites among them (the objective marker, the health bar and meter) also in the
// Direct3D back-end's .bfx form.
//
// Also the demo level's topographic map grids\gohs\demo_TOPO.tga: an 8-bit colour-mapped TGA
// of the terrain cells, above 32 where there is land, 32 or below for the water and the road.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/glide/glide.h"
#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/demo_terrain.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glide_textures.h"

namespace {

constexpr uint8_t kClear = 254;
// Game palette entries: greys 0-15, rock 32-47, red 80-95, orange 96-111, yellow 112-127,
// green 128-143, highlights 240-253.
constexpr uint8_t kDark = 2, kGrey = 9, kLight = 14;
constexpr uint8_t kRed = 92, kOrange = 106, kYellow = 124, kGreen = 139, kGreenDark = 132;

struct Picture {
  int w, h;
  std::vector<uint8_t> px;  // top row first
  Picture(int width, int height, uint8_t fill = kClear) : w(width), h(height), px(size_t(width) * height, fill) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
  }
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int x = x0; x < x1; ++x) Set(x, y0, c), Set(x, y1 - 1, c);
    for (int y = y0; y < y1; ++y) Set(x0, y, c), Set(x1 - 1, y, c);
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t c) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
      Set(x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
  }
  void Disc(double cx, double cy, double r, uint8_t c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Set(x, y, c);
  }
};

std::vector<uint8_t> Bmp(const Picture& p, const std::vector<uint8_t>& palette) {
  const size_t rowBytes = size_t((p.w + 3) & ~3);
  std::vector<uint8_t> rows(rowBytes * p.h, kClear);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) rows[size_t(p.h - 1 - y) * rowBytes + x] = p.px[size_t(y) * p.w + x];
  return datakit::EncodeBmp(p.w, p.h, rows.data(), palette.data());
}

// The Direct3D back-end's form of a HUD sprite's texture: a loose .bfx beside the game (the
// Glide back-end reads .bfx entries from the archives only and keeps the bitmap).
std::vector<uint8_t> Bfx(const Picture& p, const std::vector<uint8_t>& palette, bool clear254) {
  const datakit::ArgbPicture picture = datakit::PalettePicture(
      p.px, p.w, p.h, palette, clear254 ? datakit::IndexAlpha::kClear254 : datakit::IndexAlpha::kOpaque);
  return datakit::EncodeBfxPicture(picture, clear254 ? GR_TEXFMT_AYIQ_8422 : GR_TEXFMT_YIQ_422, palette, 1);
}

int Scaled(int v, int percent) { return std::max(4, (v * percent / 100 + 3) & ~3); }

// A ring with four ticks and a centre dot in the relation's colour.
Picture Reticle(int side, uint8_t colour) {
  Picture p(side, side);
  const double c = side / 2.0, r = side * 0.3;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      if (std::abs(d - r) < 0.8) p.Set(x, y, colour);
    }
  const int m = side / 2, gap = side / 8;
  p.Line(0, m, m - gap - 1, m, colour);
  p.Line(m + gap, m, side - 1, m, colour);
  p.Line(m, 0, m, m - gap - 1, colour);
  p.Line(m, m + gap, m, side - 1, colour);
  p.Set(m, m, colour);
  return p;
}

// A weapon icon: a round of the weapon's shape on a framed dark plate.
Picture WeaponIcon(int w, int h, int kind) {
  Picture p(w, h);
  p.Fill(1, 1, w - 1, h - 1, kDark);
  p.Frame(0, 0, w, h, kGrey);
  const int cy = h / 2, x0 = w / 6, x1 = w - w / 6, t = std::max(2, h / 10);
  switch (kind) {
    case 0:  // a shell
      p.Fill(x0, cy - t, x1 - 2 * t, cy + t, kOrange);
      p.Disc(x1 - 2 * t, cy, t, kYellow);
      break;
    case 1:  // a dart with fins
      p.Fill(x0, cy - 1, x1, cy + 1, kLight);
      p.Line(x0, cy - 2 * t, x0 + 2 * t, cy, kLight);
      p.Line(x0, cy + 2 * t, x0 + 2 * t, cy, kLight);
      break;
    case 2:  // a missile with a flame
      p.Fill(x0 + 2 * t, cy - t, x1, cy + t, kGrey + 4);
      p.Fill(x0, cy - t / 2, x0 + 2 * t, cy + t / 2 + 1, kRed);
      break;
    case 3:  // three rockets
      for (int k = -1; k <= 1; ++k) p.Fill(x0, cy + k * 3 * t - t / 2, x1, cy + k * 3 * t + t / 2 + 1, kOrange);
      break;
    default:  // a flare burst
      p.Disc(w / 2.0, cy, h / 4.0, kYellow);
      p.Disc(w / 2.0, cy, h / 8.0, 255);
      break;
  }
  return p;
}

// The strike icon of 640 x 480 with its four option cells.
Picture StrikeIcon() {
  Picture p(80, 56);
  p.Fill(1, 1, 79, 55, kDark);
  p.Frame(0, 0, 80, 56, kGrey);
  const int cells[4][4] = {{6, 4, 38, 27}, {43, 6, 80, 25}, {6, 30, 40, 52}, {43, 30, 80, 52}};
  for (int k = 0; k < 4; ++k) {
    const int* c = cells[k];
    const int mx = (c[0] + c[2]) / 2, my = (c[1] + c[3]) / 2;
    switch (k) {
      case 0:  // an aircraft
        p.Line(c[0] + 4, my, c[2] - 4, my, kLight);
        p.Line(mx, c[1] + 3, mx + 4, my, kLight);
        p.Line(mx, c[3] - 3, mx + 4, my, kLight);
        break;
      case 1:  // a high bomber
        p.Line(c[0] + 4, my, c[2] - 6, my, kLight);
        p.Line(mx - 6, c[1] + 2, mx + 2, my, kLight);
        p.Line(mx - 6, c[3] - 2, mx + 2, my, kLight);
        break;
      case 2:  // rockets
        for (int i = 0; i < 3; ++i) p.Line(c[0] + 6 + i * 8, c[3] - 4, c[0] + 10 + i * 8, c[1] + 4, kOrange);
        break;
      default:  // a bomb
        p.Disc(mx, my, 6, kRed);
        break;
    }
  }
  return p;
}

Picture MapIcon(int side, int style) {
  Picture p(side, side);
  const double c = side / 2.0;
  if (style == 0) {  // a burst
    for (int k = 0; k < 4; ++k) p.Line(int(c), int(c), int(c + (k % 2 ? 1 : -1) * c * 0.9), int(c + (k / 2 ? 1 : -1) * c * 0.9), kRed);
    p.Line(0, int(c), side - 1, int(c), kRed);
    p.Line(int(c), 0, int(c), side - 1, kRed);
  } else if (style == 1) {  // a palm
    p.Line(int(c), side - 1, int(c), int(c), kGreenDark);
    p.Disc(c, c * 0.7, c * 0.6, kGreen);
  } else {  // an eye
    p.Disc(c, c, c * 0.8, kLight);
    p.Disc(c, c, c * 0.35, kDark);
  }
  return p;
}

Picture TextBackdrop(int w, int h) {
  Picture p(w, h, kDark);
  p.Frame(0, 0, w, h, kGrey);
  return p;
}

// Warning stripes framed in red.
Picture MissionBoundary(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.Set(x, y, ((x + y) / 8) % 2 ? kYellow : kDark);
  p.Frame(0, 0, w, h, kRed);
  p.Frame(1, 1, w - 1, h - 1, kRed);
  return p;
}

// A downward arrow (the objective marker).
Picture ObjectiveMarker(int side) {
  Picture p(side, side);
  for (int y = 0; y < side; ++y) {
    const int half = (side - 1 - y) / 2;
    for (int x = side / 2 - half; x < side / 2 + half; ++x) p.Set(x, y, kYellow);
  }
  return p;
}

// The health bar's texture: red on the left to green on the right, lit along the top.
Picture HealthBar(int w, int h) {
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t hue = x < w / 4 ? kRed : x < w / 2 ? kYellow
                                                       : kGreen;
      p.Set(x, y, y == 0 ? uint8_t(hue + 3) : y == h - 1 ? uint8_t(hue - 6)
                                                         : hue);
    }
  return p;
}

// The map's values: land above 32 (33 to 39, higher ground higher, so that every back-end draws
// it in the map's one land colour); the water and the road 32 or below, where the map shows no
// land and the panel's backdrop shows through, so that the road stands out across the land as
// the river does.
constexpr uint8_t kTopoWater = 16;
constexpr uint8_t kTopoRoad = 8;
uint8_t TopoLand(int height) { return uint8_t(33 + std::min(6, std::max(0, height) / 600)); }

// The demo terrain's cells, x growing to the left and the rows from z = 0 up, as the map
// shows them: land, water, and the road on the rows the terrain lays it on.
std::vector<uint8_t> TopoTga(const std::vector<uint8_t>& palette) {
  const datakit::DemoTerrain& t = datakit::DemoTerrainData();
  const int n = datakit::kDemoTerrainSize;
  std::vector<uint8_t> out(18, 0);
  out[1] = 1;  // a colour map
  out[2] = 1;  // uncompressed, colour-mapped
  out[5] = 0;
  out[6] = 1;  // 256 entries
  out[7] = 24;
  out[12] = uint8_t(n);
  out[13] = uint8_t(n >> 8);
  out[14] = uint8_t(n);
  out[15] = uint8_t(n >> 8);
  out[16] = 8;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) out.push_back(palette[size_t(i) * 4 + k]);
  for (int z = 0; z < n; ++z)
    for (int column = 0; column < n; ++column) {
      const size_t cell = size_t(z) * n + size_t(n - 1 - column);
      const bool water = (t.flags[cell] & (datakit::kDemoWater | datakit::kDemoSwell)) != 0;
      out.push_back(water ? kTopoWater : datakit::IsDemoRoadRow(z) ? kTopoRoad
                                                                   : TopoLand(t.heights[cell]));
    }
  return out;
}

void MakeHudArt(datakit::KitOutput& out) {
  const std::vector<uint8_t> palette = datakit::GamePaletteTable(out);
  const struct {
    const char* folder;
    int percent;
  } rows[] = {{"320x240", 50}, {"640x480", 100}, {"800x600", 125}, {"1024x768", 160}};
  const char* weaponNames[5] = {"w-heatTrans", "w-sabotTrans", "w-slammerTrans", "w-streakTrans", "w-nump"};
  const char* mapNames[3] = {"Map_Boom", "Map_Palm", "Map_Look"};
  for (const auto& row : rows) {
    const std::string a = std::string("data\\whud\\") + row.folder + "\\";
    const int s = row.percent;
    out.Add("xgame.cln", a + "Redical_neut.bmp", Bmp(Reticle(Scaled(32, s), kGreen), palette));
    out.Add("xgame.cln", a + "Redical_nme.bmp", Bmp(Reticle(Scaled(32, s), kRed), palette));
    out.Add("xgame.cln", a + "Redical_obst.bmp", Bmp(Reticle(Scaled(32, s), kYellow), palette));
    if (s <= 100)
      for (int k = 0; k < 5; ++k)
        out.Add("xgame.cln", a + "WepIcons\\" + weaponNames[k] + ".bmp",
                Bmp(WeaponIcon(Scaled(84, s), Scaled(56, s), k), palette));
    if (s == 100) out.Add("xgame.cln", a + "WepIcons\\strikeiconTrans.bmp", Bmp(StrikeIcon(), palette));
    for (int k = 0; k < 3; ++k)
      out.Add("xgame.cln", a + "overhead\\" + mapNames[k] + ".bmp", Bmp(MapIcon(Scaled(12, s), k), palette));
    out.Add("xgame.cln", a + "textbackdrop.bmp", Bmp(TextBackdrop(Scaled(84, s), Scaled(16, s)), palette));
    out.Add("xgame.cln", a + "missionBND.bmp", Bmp(MissionBoundary(Scaled(320, s), Scaled(24, s)), palette));
    out.Add("xgame.cln", a + "objicontrans.bmp", Bmp(ObjectiveMarker(16), palette));
    out.Add("xgame.cln", a + "health_bar.bmp", Bmp(HealthBar(64, 8), palette));
    out.Add("xgame.cln", a + "health_meter.bmp", Bmp(HealthBar(64, 8), palette));
    out.Add("loose", a + "objicontrans.bfx", Bfx(ObjectiveMarker(16), palette, true));
    out.Add("loose", a + "health_bar.bfx", Bfx(HealthBar(64, 8), palette, false));
    out.Add("loose", a + "health_meter.bfx", Bfx(HealthBar(64, 8), palette, false));
  }
  out.Add("loose", "grids\\gohs\\demo_TOPO.tga", TopoTga(palette));
  out.Add("loose", "grids\\gohs\\mpdemo_TOPO.tga", TopoTga(palette));
}

}  // namespace

DATAKIT_GENERATOR(whud_art, MakeHudArt);
