// The front end's widget art in xshell.cln: the list thumbs (vertical scrollbar.bmp and
// horizontal scrollsw.bmp), the spin arrows (up and down, normal and lit), the key-binding
// list's thumb quickslider.bmp and a slider knob. 8-bit, with palette index 254 where they are
// transparent (the arrows' top-left pixel is their colour key).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"

namespace {

constexpr uint8_t kClear = 254;

std::vector<uint8_t> GreyTable() {
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) table[i * 4] = table[i * 4 + 1] = table[i * 4 + 2] = uint8_t(i);
  return table;
}

// pixel(x, y) with y from the top; the bitmap stores the bottom row first, in rows padded to
// four bytes.
template <typename F>
std::vector<uint8_t> Bitmap(int w, int h, F pixel) {
  const size_t rowBytes = size_t((w + 3) & ~3);
  std::vector<uint8_t> rows(rowBytes * h, kClear);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[size_t(h - 1 - y) * rowBytes + x] = pixel(x, y);
  const std::vector<uint8_t> table = GreyTable();
  return datakit::EncodeBmp(w, h, rows.data(), table.data());
}

// A bevelled bar: light top-left edges (166), dark bottom-right (160), a body of 163 with
// grip lines across its middle, and the clear colour in the corners.
uint8_t Bar(int x, int y, int w, int h, bool vertical) {
  const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
  if (corner) return kClear;
  if (x == 0 || y == 0) return 166;
  if (x == w - 1 || y == h - 1) return 160;
  const int along = vertical ? y : x, length = vertical ? h : w;
  if (std::abs(along - length / 2) <= 3 && along % 2 == 0) return 165;
  return 163;
}

// An arrow head pointing up or down inside a square, lit or not.
uint8_t Arrow(int x, int y, int side, bool up, bool lit) {
  if (x == 0 && y == 0) return kClear;
  const int row = up ? y : side - 1 - y;
  const int half = row / 2;
  const int centre = side / 2;
  if (row >= 2 && row < side - 2 && std::abs(x - centre) <= half - 1) return lit ? 166 : 164;
  return kClear;
}

void MakeWidgetArt(datakit::KitOutput& out) {
  out.Add("xshell.cln", "media\\dibs\\misc\\scrollbar.bmp",
          Bitmap(10, 30, [](int x, int y) { return Bar(x, y, 10, 30, true); }));
  out.Add("xshell.cln", "media\\dibs\\misc\\scrollsw.bmp",
          Bitmap(30, 10, [](int x, int y) { return Bar(x, y, 30, 10, false); }));
  out.Add("xshell.cln", "media\\dibs\\mainmenu\\quickslider.bmp",
          Bitmap(12, 20, [](int x, int y) { return Bar(x, y, 12, 20, true); }));
  out.Add("xshell.cln", "media\\dibs\\mainmenu\\sliderknob.bmp",
          Bitmap(8, 12, [](int x, int y) { return Bar(x, y, 8, 12, true); }));
  const struct {
    const char* name;
    bool up, lit;
  } arrows[] = {{"up_n", true, false}, {"up_a", true, true}, {"dn_n", false, false}, {"dn_a", false, true}};
  for (const auto& a : arrows)
    out.Add("xshell.cln", std::string("media\\dibs\\misc\\") + a.name + ".bmp",
            Bitmap(14, 14, [&a](int x, int y) { return Arrow(x, y, 14, a.up, a.lit); }));
}

}  // namespace

DATAKIT_GENERATOR(widget_art, MakeWidgetArt);
