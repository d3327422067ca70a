// The multiplayer screens' art in xshell.cln: the backdrop mpBkg.bmp (640 x 480: a dark field
// with the set-up's panels outlined where its layout puts them), the punt box and the punt and
// ready buttons in their three states. 8-bit, grey table (the screens use the mpsetuppal
// palette), palette index 254 where the small pictures are transparent.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/bmp_writer.h"
#include "tools/datakit/generator.h"

namespace {

constexpr uint8_t kClear = 254;

template <typename F>
std::vector<uint8_t> Bitmap(int w, int h, F pixel) {
  const size_t rowBytes = size_t((w + 3) & ~3);
  std::vector<uint8_t> rows(rowBytes * size_t(h), kClear);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[size_t(h - 1 - y) * rowBytes + size_t(x)] = pixel(x, y);
  std::vector<uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) table[size_t(i) * 4] = table[size_t(i) * 4 + 1] = table[size_t(i) * 4 + 2] = uint8_t(i);
  return datakit::EncodeBmp(w, h, rows.data(), table.data());
}

struct Box {
  int left, top, right, bottom;
};
// The set-up's title, player, level and button panels.
constexpr Box kPanels[4] = {{74, 8, 569, 41}, {23, 65, 386, 461}, {417, 65, 617, 241}, {469, 395, 612, 461}};

bool OnEdge(const Box& b, int x, int y) {
  const bool inside = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
  return inside && (x == b.left || x == b.right || y == b.top || y == b.bottom);
}

bool Inside(const Box& b, int x, int y) { return x > b.left && x < b.right && y > b.top && y < b.bottom; }

uint8_t Backdrop(int x, int y) {
  for (const Box& b : kPanels) {
    if (OnEdge(b, x, y)) return 164;
    if (Inside(b, x, y)) return uint8_t(2 + ((x + y) / 24) % 2);
  }
  return uint8_t(64 + y * 4 / 480);
}

// A bevelled square of the side: light top-left, dark bottom-right, the body in `body`.
uint8_t Square(int x, int y, int side, uint8_t body) {
  if (x == 0 || y == 0) return 166;
  if (x == side - 1 || y == side - 1) return 160;
  return body;
}

// The ready mark: a tick drawn over the body when on.
uint8_t Ready(int x, int y, int state) {
  const uint8_t body = state == 1 ? 163 : 161;
  if (state == 2 && x >= 3 && x <= 12 && (y == 14 - x / 2 || y == x + 1)) return 253;
  return Square(x, y, 16, body);
}

// The punt mark: a cross, brighter when lit or pressed.
uint8_t Punt(int x, int y, int state) {
  const uint8_t body = state == 2 ? 81 : state == 1 ? 163
                                                    : 161;
  if (x >= 4 && x <= 11 && (x == y || x == 15 - y)) return state ? 255 : 165;
  return Square(x, y, 16, body);
}

void MakeMpSetupArt(datakit::KitOutput& out) {
  out.Add("xshell.cln", "media\\dibs\\mp\\mpBkg.bmp", Bitmap(640, 480, Backdrop));
  out.Add("xshell.cln", "media\\dibs\\mp\\setup\\puntbox.bmp", Bitmap(90, 30, [](int x, int y) {
            if (x == 0 || y == 0 || x == 89 || y == 29) return uint8_t(164);
            return uint8_t(1);
          }));
  const char* const states[3] = {"Off", "Roll", "On"};
  for (int k = 0; k < 3; ++k) {
    out.Add("xshell.cln", std::string("media\\dibs\\mp\\setup\\punt") + states[k] + ".bmp",
            Bitmap(16, 16, [k](int x, int y) { return Punt(x, y, k); }));
    out.Add("xshell.cln", std::string("media\\dibs\\mp\\setup\\ready") + states[k] + ".bmp",
            Bitmap(16, 16, [k](int x, int y) { return Ready(x, y, k); }));
  }
}

}  // namespace

DATAKIT_GENERATOR(mp_setup_art, MakeMpSetupArt);
