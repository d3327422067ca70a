// The pictures of the front end's menu screens in xshell.cln: the sound panel's arrows, play
// mode buttons, slider knobs and labels, the keyboard screen's knob, the customize arrows, the
// credits and level-select backgrounds, the debrief background, its map and the nine unit
// category pictures, and the loading screen with its bar. 8-bit; palette index 254 is
// transparent in the small pictures (64 in the bar, whose colour table is the game palette).
// Each is drawn in the shell palettes' fixed colours and labelled in the kit's glyphs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/game_palette.h"
#include "tools/datakit/generator.h"
#include "tools/datakit/glyph_designs.h"

namespace {

constexpr uint8_t kClear = 254;

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && x < w && y >= 0 && y < h) px[size_t(y) * w + size_t(x)] = c;
  }
  void Box(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int x = x0; x <= x1; ++x) Set(x, y0, c), Set(x, y1, c);
    for (int y = y0; y <= y1; ++y) Set(x0, y, c), Set(x1, y, c);
  }
};

int GlyphWidth(const datakit::Glyph& g) {
  int n = 0;
  for (const char* p = g.rows[0]; *p; ++p)
    if (*p != '.') ++n;
  return n;
}

int TextWidth(const char* text, int scale) {
  int w = 0;
  for (const char* c = text; *c; ++c)
    if (const datakit::Glyph* g = datakit::PrintableGlyph(*c)) w += (GlyphWidth(*g) + 1) * scale;
  return w;
}

void Label(Picture& p, const char* text, int x, int y, int scale, uint8_t colour) {
  for (const char* ch = text; *ch; ++ch) {
    const datakit::Glyph* g = datakit::PrintableGlyph(*ch);
    if (!g) continue;
    for (int row = 0; row < 5; ++row) {
      int col = 0;
      for (const char* q = g->rows[row]; *q; ++q) {
        if (*q == '.') continue;
        if (*q == '*') p.Box(x + col * scale, y + row * scale, x + col * scale + scale - 1, y + row * scale + scale - 1, colour);
        ++col;
      }
    }
    x += (GlyphWidth(*g) + 1) * scale;
  }
}

void Centred(Picture& p, const char* text, int y, int scale, uint8_t colour) {
  Label(p, text, (p.w - TextWidth(text, scale)) / 2, y, scale, colour);
}

std::vector<uint8_t> GreyTable() {
  std::vector<uint8_t> t(1024);
  for (int i = 0; i < 256; ++i) t[size_t(i) * 4] = t[size_t(i) * 4 + 1] = t[size_t(i) * 4 + 2] = uint8_t(i);
  return t;
}

std::vector<uint8_t> Encode(const Picture& p, const std::vector<uint8_t>& table) {
  const size_t rowBytes = size_t((p.w + 3) & ~3);
  std::vector<uint8_t> rows(rowBytes * p.h, 0);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) rows[size_t(p.h - 1 - y) * rowBytes + x] = p.px[size_t(y) * p.w + x];
  return datakit::EncodeBmp(p.w, p.h, rows.data(), table.data());
}

std::vector<uint8_t> Encode(const Picture& p) { return Encode(p, GreyTable()); }

// The loading screen's pictures carry the game palette (the level's start makes the screen
// palette from the bar's table): the background in its ambers (96-111), the bar in its greens
// (128-143) on the key colour 64, the frame and text in white (255).
// A small button picture: a bevelled square with a symbol, in its off, rolled-over and on
// forms (brighter each), with the clear colour round its corners.
Picture Button(int w, int h, int form, const char* symbol) {
  Picture p(w, h, kClear);
  const uint8_t body = uint8_t(form == 0 ? 161 : form == 1 ? 163
                                                           : 240);
  p.Box(1, 1, w - 2, h - 2, body);
  p.Frame(1, 1, w - 2, h - 2, uint8_t(form == 2 ? 166 : 164));
  Label(p, symbol, (w - TextWidth(symbol, 1)) / 2, (h - 5) / 2, 1, uint8_t(form == 0 ? 245 : 166));
  return p;
}

// An arrow head in a square, pointing up or down.
Picture ArrowPicture(int side, bool up, int form) {
  Picture p(side, side, kClear);
  const uint8_t colour = uint8_t(form == 0 ? 164 : form == 1 ? 165
                                                             : 166);
  for (int y = 2; y < side - 2; ++y) {
    const int row = up ? y - 2 : side - 3 - y;
    for (int x = side / 2 - row / 2; x <= side / 2 + row / 2; ++x) p.Set(x, y, colour);
  }
  return p;
}

Picture Knob(int w, int h, uint8_t colour) {
  Picture p(w, h, kClear);
  p.Box(1, 0, w - 2, h - 1, colour);
  p.Frame(1, 0, w - 2, h - 1, 166);
  return p;
}

// A full-screen background: a field of one colour row with a faint weave and its name.
Picture Background(const char* name, uint8_t base, uint8_t weave, const char* title) {
  Picture p(640, 480, base);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x + y) % 24 == 0 || (x - y + 480) % 24 == 0) p.Set(x, y, weave);
  if (title) Centred(p, title, 16, 3, 166);
  Label(p, name, 8, 466, 2, 2);
  return p;
}

void MakeSoundArt(datakit::KitOutput& out) {
  const std::string dir = "media\\dibs\\options\\sound\\";
  const char* forms[3] = {"Off", "Roll", "On"};
  for (int f = 0; f < 3; ++f) {
    out.Add("xshell.cln", dir + "uparrow" + forms[f] + ".bmp", Encode(ArrowPicture(18, true, f)));
    out.Add("xshell.cln", dir + "downarrow" + forms[f] + ".bmp", Encode(ArrowPicture(18, false, f)));
    out.Add("xshell.cln", dir + "loop" + forms[f] + ".bmp", Encode(Button(40, 24, f, "ALL")));
    out.Add("xshell.cln", dir + "loop1" + forms[f] + ".bmp", Encode(Button(40, 24, f, "ONE")));
    out.Add("xshell.cln", dir + "random" + forms[f] + ".bmp", Encode(Button(40, 24, f, "RND")));
  }
  out.Add("xshell.cln", dir + "musicSlider.bmp", Encode(Knob(10, 30, 163)));
  out.Add("xshell.cln", dir + "fxSlider.bmp", Encode(Knob(10, 30, 240)));
  Picture cd(30, 20, kClear), fx(30, 20, kClear);
  Label(cd, "CD", 4, 5, 2, 245);
  Label(fx, "FX", 4, 5, 2, 245);
  out.Add("xshell.cln", dir + "cdlabel.bmp", Encode(cd));
  out.Add("xshell.cln", dir + "fxlabel.bmp", Encode(fx));
}

void MakeScreenArt(datakit::KitOutput& out) {
  MakeSoundArt(out);
  out.Add("xshell.cln", "media\\dibs\\options\\keyboard\\knob.bmp", Encode(Knob(8, 13, 165)));
  const char* forms[2] = {"Off", "On"};
  for (int f = 0; f < 2; ++f) {
    out.Add("xshell.cln", std::string("media\\dibs\\customize\\upArrow") + forms[f] + ".bmp",
            Encode(ArrowPicture(20, true, f * 2)));
    out.Add("xshell.cln", std::string("media\\dibs\\customize\\downArrow") + forms[f] + ".bmp",
            Encode(ArrowPicture(20, false, f * 2)));
  }
  Picture credits = Background("CREDITS", 64, 66, nullptr);
  credits.Frame(110, 141, 531, 401, 164);
  out.Add("xshell.cln", "media\\dibs\\options\\credits\\credits.bmp", Encode(credits));
  // The level select and key screens draw this backdrop colour-keyed by its top-left pixel:
  // that pixel alone is the transparent index, or the whole field would let the main menu's
  // title show through.
  Picture campaign = Background("CAMPAIGN", 65, 67, nullptr);
  campaign.Set(0, 0, kClear);
  out.Add("xshell.cln", "media\\dibs\\mainmenu\\campaign.bmp", Encode(campaign));
  out.Add("xshell.cln", "media\\dibs\\mainmenu\\campaignDim.bmp", Encode(Background("CAMPAIGNDIM", 64, 65, nullptr)));
  Picture debrief = Background("DEBRIEF", 81, 83, nullptr);
  debrief.Frame(70, 130, 614, 440, 164);
  out.Add("xshell.cln", "media\\dibs\\debrief\\debrief.bmp", Encode(debrief));
  // The missions' maps (the demo mission and the campaign's four): the valley, its river and
  // a road, which runs further north on each later map.
  for (int m = 1; m <= 4; ++m) {
    Picture map(200, 120, 130);
    for (int x = 0; x < 200; ++x) map.Set(x, 60 + (x % 40 < 20 ? x % 20 : 20 - x % 20) / 2, 70), map.Set(x, 61, 70);
    map.Box(20, 30 + 14 * (m - 1), 180, 31 + 14 * (m - 1), 112);
    map.Frame(0, 0, 199, 119, 164);
    char label[8], name[48];
    std::snprintf(label, sizeof label, "MAP %02d", m);
    std::snprintf(name, sizeof name, "media\\dibs\\debrief\\debriefMap%02d.bmp", m);
    Label(map, label, 6, 6, 1, 166);
    out.Add("xshell.cln", name, Encode(map));
  }
  const char* categories[9][2] = {{"vorlen", "VOR"}, {"infantry", "INF"}, {"lttank", "LT"}, {"htank", "HT"}, {"aav", "AAV"}, {"bomber", "BMB"}, {"citadel", "CIT"}, {"building", "BLD"}, {"turret", "TUR"}};
  for (const auto& c : categories)
    out.Add("xshell.cln", std::string("media\\dibs\\debrief\\") + c[0] + ".bmp", Encode(Button(40, 24, 0, c[1])));
  // The loading screen: its background in the loading palette's ambers, and the bar.
  const std::vector<uint8_t> loading = datakit::GamePaletteTable();
  Picture back(640, 480, 96);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) back.Set(x, y, uint8_t(96 + y * 10 / 480 + ((x / 32 + y / 32) % 2)));
  back.Frame(150, 364, 477, 391, 255);
  Centred(back, "LOADING", 300, 4, 255);
  out.Add("xshell.cln", "media\\dibs\\loading\\loadsoft.bmp", Encode(back, loading));
  Picture bar(320, 20, 64);
  for (int y = 2; y < 18; ++y)
    for (int x = 0; x < 320; ++x) bar.Set(x, y, uint8_t(130 + x * 13 / 320));
  out.Add("xshell.cln", "media\\dibs\\loading\\barsoft.bmp", Encode(bar, loading));
}

}  // namespace

DATAKIT_GENERATOR(shell_screens, MakeScreenArt);
