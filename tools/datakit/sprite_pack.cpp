/*
 * Flattens frames into one byte stream, little-endian header first, taking the size of all from
 * the first frame; no frames give a header of zeros.
 */
#include "tools/datakit/sprite_pack.h"

namespace datakit {

std::vector<uint8_t> PackSequence(const std::vector<Frame>& frames) {
  constexpr uint8_t kTransparent = 254;
  std::vector<uint8_t> out;
  auto put32 = [&out](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  const int w = frames.empty() ? 0 : frames[0].width, h = frames.empty() ? 0 : frames[0].height;
  // Rounds up to a multiple of 4: width 5 gives 8, three of them padding.
  const int rowBytes = (w + 3) & ~3;
  put32(w);
  put32(h);
  put32(int32_t(frames.size()));
  put32(rowBytes * h);
  for (const Frame& f : frames) {
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < rowBytes; ++x) out.push_back(x < w ? f.pixels[std::size_t(y) * w + x] : kTransparent);
    }
  }
  return out;
}

}  // namespace datakit
