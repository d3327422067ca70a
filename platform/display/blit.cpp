#include "platform/display/blit.h"

#include <cstring>
#include <vector>

namespace dd {

uint32_t ReadPixel(const PixelView& v, int x, int y) {
  const uint8_t* p = v.pixels + static_cast<std::ptrdiff_t>(y) * v.pitch + x * v.bytesPerPixel;
  if (v.bytesPerPixel == 1) return *p;
  if (v.bytesPerPixel == 4)
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  return static_cast<uint32_t>(p[0] | (p[1] << 8));
}

void WritePixel(const PixelView& v, int x, int y, uint32_t value) {
  uint8_t* p = v.pixels + static_cast<std::ptrdiff_t>(y) * v.pitch + x * v.bytesPerPixel;
  p[0] = static_cast<uint8_t>(value);
  if (v.bytesPerPixel >= 2) p[1] = static_cast<uint8_t>(value >> 8);
  if (v.bytesPerPixel == 4) {
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
  }
}

void FillRect(const PixelView& dst, const Rect& r, uint32_t value) {
  for (int y = r.top; y < r.bottom; ++y) {
    if (dst.bytesPerPixel == 1) {
      std::memset(dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch + r.left,
                  static_cast<uint8_t>(value), static_cast<size_t>(r.Width()));
    } else {
      for (int x = r.left; x < r.right; ++x) WritePixel(dst, x, y, value);
    }
  }
}

static bool InKey(const ColorKey* key, uint32_t v) { return v >= key->low && v <= key->high; }

void CopyRect(const PixelView& dstView, const Rect& dst, const Rect& clip, const PixelView& srcViewIn,
              const Rect& src, const ColorKey* srcKey, const ColorKey* dstKey) {
  if (clip.Empty() || dst.Empty() || src.Empty()) return;
  PixelView srcView = srcViewIn;
  Rect srcRect = src;
  // A copy within one surface reads from a snapshot of the source, so overlapping
  // rectangles come out as if the source had been read first.
  std::vector<uint8_t> snapshot;
  if (srcView.pixels == dstView.pixels) {
    int rowBytes = src.Width() * srcView.bytesPerPixel;
    snapshot.resize(static_cast<size_t>(rowBytes) * src.Height());
    for (int y = 0; y < src.Height(); ++y)
      std::memcpy(snapshot.data() + static_cast<size_t>(y) * rowBytes,
                  srcView.pixels + static_cast<std::ptrdiff_t>(src.top + y) * srcView.pitch +
                      src.left * srcView.bytesPerPixel,
                  static_cast<size_t>(rowBytes));
    srcView.pixels = snapshot.data();
    srcView.pitch = rowBytes;
    srcView.width = src.Width();
    srcView.height = src.Height();
    srcRect = Rect{0, 0, src.Width(), src.Height()};
  }
  const int dw = dst.Width(), dh = dst.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  const bool plain = !srcKey && !dstKey && dw == sw && dh == sh &&
                     srcView.bytesPerPixel == dstView.bytesPerPixel;
  for (int y = clip.top; y < clip.bottom; ++y) {
    int sy = srcRect.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * sh / dh);
    if (plain) {
      int sx = srcRect.left + (clip.left - dst.left);
      std::memcpy(dstView.pixels + static_cast<std::ptrdiff_t>(y) * dstView.pitch +
                      clip.left * dstView.bytesPerPixel,
                  srcView.pixels + static_cast<std::ptrdiff_t>(sy) * srcView.pitch +
                      sx * srcView.bytesPerPixel,
                  static_cast<size_t>(clip.Width()) * dstView.bytesPerPixel);
      continue;
    }
    if (dw == sw && !dstKey && srcView.bytesPerPixel == 2 && dstView.bytesPerPixel == 2) {
      // Unscaled 16-bit pixels through a source key (the HUD's maps): a row at a time.
      uint16_t* out = reinterpret_cast<uint16_t*>(dstView.pixels + static_cast<std::ptrdiff_t>(y) * dstView.pitch) + clip.left;
      const uint8_t* in = srcView.pixels + static_cast<std::ptrdiff_t>(sy) * srcView.pitch +
                          (srcRect.left + (clip.left - dst.left)) * 2;
      for (int i = 0, n = clip.Width(); i < n; ++i) {
        uint16_t v;
        std::memcpy(&v, in + 2 * i, 2);
        if (!(srcKey && InKey(srcKey, v))) std::memcpy(out + i, &v, 2);
      }
      continue;
    }
    for (int x = clip.left; x < clip.right; ++x) {
      // Unscaled, the source column follows the destination's (no division a pixel).
      int sx = dw == sw ? srcRect.left + (x - dst.left)
                        : srcRect.left + static_cast<int>(static_cast<int64_t>(x - dst.left) * sw / dw);
      uint32_t v = ReadPixel(srcView, sx, sy);
      if (srcKey && InKey(srcKey, v)) continue;
      if (dstKey && !InKey(dstKey, ReadPixel(dstView, x, y))) continue;
      WritePixel(dstView, x, y, v);
    }
  }
}

}  // namespace dd
