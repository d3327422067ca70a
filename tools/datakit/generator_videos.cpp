// The demo's videos under video\: the publisher logo, the intro (its palette changes half-way
// and it has one audio track), the credits, the campaign intro, the chapter-won and game-won
// videos, the first training video and the campaign's mission videos. Each frame is a few colour bands and a square moving
// across them, drawn in a checker of two colours (so the video holds solid and full blocks).

#include <cmath>

#include "tools/datakit/generator.h"
#include "tools/datakit/smacker_writer.h"

namespace datakit {
namespace {

struct Look {
  const char* name;
  int width, height, frames;
  int paletteChangeAt;  // -1: one palette
  int audioRate;
  uint8_t tint[3];  // 6-bit base colour of the bands
};

const Look kLooks[] = {
    {"q4x_logo.smk", 320, 160, 12, -1, 0, {10, 30, 50}},
    {"intro.smk", 640, 480, 30, 15, 22050, {40, 20, 8}},
    {"credits.smk", 320, 240, 8, -1, 0, {20, 40, 20}},
    {"campintro.smk", 160, 120, 6, -1, 0, {50, 10, 10}},
    {"wincamp.smk", 160, 120, 6, -1, 0, {10, 50, 10}},
    {"wingame.smk", 160, 120, 6, -1, 0, {50, 50, 10}},
    {"train1.smk", 160, 120, 6, -1, 0, {30, 30, 30}},
    // The campaign's mission videos: the first mission's own briefing, and the shared ones that
    // stand in for every mission without its own.
    {"camp01_brief.smk", 160, 120, 6, -1, 0, {40, 40, 10}},
    {"CAMPM_brief.smk", 160, 120, 6, -1, 0, {10, 40, 40}},
    {"CAMPM_win.smk", 160, 120, 6, -1, 0, {10, 50, 30}},
    {"CAMPM_lose.smk", 160, 120, 6, -1, 0, {50, 20, 20}},
};

void MakePalette(uint8_t* pal, const uint8_t tint[3], bool changed) {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int base = changed ? 63 - tint[c] : tint[c];
      pal[i * 3 + c] = uint8_t((base + i * (c + 1)) % 64);
    }
}

SmackerMovie MakeMovie(const Look& look) {
  SmackerMovie m;
  m.width = look.width;
  m.height = look.height;
  m.msPerFrame = 66;
  m.audioRate = look.audioRate;
  const int side = look.height / 4 / 4 * 4;
  for (int f = 0; f < look.frames; ++f) {
    SmackerFrame frame;
    frame.pixels.resize(size_t(look.width) * look.height);
    const int sx = (f * (look.width - side) / std::max(1, look.frames - 1)) / 4 * 4;
    const int sy = (look.height - side) / 2 / 4 * 4 + 1;  // off the block grid by one line
    for (int y = 0; y < look.height; ++y)
      for (int x = 0; x < look.width; ++x) {
        uint8_t v = uint8_t(1 + (y * 8 / look.height) * 16 + (f % 4));
        if (x >= sx && x < sx + side && y >= sy && y < sy + side) v = ((x + y) & 1) ? 200 : uint8_t(210 + f % 8);
        frame.pixels[size_t(y) * look.width + x] = v;
      }
    frame.newPalette = f == 0 || f == look.paletteChangeAt;
    MakePalette(frame.palette, look.tint, look.paletteChangeAt >= 0 && f >= look.paletteChangeAt);
    if (look.audioRate) {
      const int samples = look.audioRate * m.msPerFrame / 1000;
      for (int s = 0; s < samples; ++s) {
        const double t = double(f * samples + s) / look.audioRate;
        frame.audio.push_back(int16_t(std::lround(6000.0 * std::sin(2.0 * 3.14159265358979 * 330.0 * t))));
      }
    }
    m.frames.push_back(std::move(frame));
  }
  return m;
}

void MakeVideos(KitOutput& out) {
  for (const KitVideo& v : KitVideos()) out.Add("loose", std::string("video\\") + v.name, WriteSmacker(v.movie));
}

}  // namespace

std::vector<KitVideo> KitVideos() {
  std::vector<KitVideo> videos;
  for (const Look& look : kLooks) videos.push_back(KitVideo{look.name, MakeMovie(look)});
  return videos;
}

}  // namespace datakit

DATAKIT_GENERATOR(videos, ::datakit::MakeVideos);
