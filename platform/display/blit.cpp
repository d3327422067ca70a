/*
 * Reads, writes, fills and copies raw pixels of 1, 2 or 4 bytes; values move as they are, with no
 * conversion between colour formats. CopyRect takes the cheapest path that fits: whole-row memcpy
 * for an unkeyed copy at the same size, CopyPixelRows for keyed or stretched copies between equal
 * pixel sizes, and ReadPixel with WritePixel for the rest. Source positions are always worked out
 * from the whole destination rectangle, so clipping does not shift or rescale the picture.
 */
#include "platform/display/blit.h"

#include <cstring>
#include <vector>

namespace dd {

// The value is put together byte by byte, lowest byte first, so the pixel's address needs no
// alignment.
uint32_t ReadPixel(const PixelView& v, int x, int y) {
  const uint8_t* p = v.pixels + static_cast<std::ptrdiff_t>(y) * v.pitch + x * v.bytesPerPixel;
  if (v.bytesPerPixel == 1) return *p;
  if (v.bytesPerPixel == 4)
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
  return static_cast<uint32_t>(p[0] | (p[1] << 8));
}

// Stores the low bytes of the value that fit the pixel and drops the rest: 0x12345 written to a
// 2-byte pixel leaves 0x2345.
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

// Both ends belong to the key, so low == high matches exactly one value, and low > high matches
// none. The whole raw pixel is compared, including any alpha bits.
static bool InKey(const ColorKey* key, uint32_t v) { return v >= key->low && v <= key->high; }

// The rows of a keyed or stretched copy between views of one pixel size: ReadPixel and
// WritePixel without their per-pixel dispatch, through the source column of each destination
// column (`columns`, from clip.left on).
template <class Pixel>
static void CopyPixelRows(const PixelView& dstView, const Rect& dst, const Rect& clip, const PixelView& srcView,
                          const Rect& srcRect, const int* columns, const ColorKey* srcKey, const ColorKey* dstKey) {
  const int dh = dst.Height(), sh = srcRect.Height(), n = clip.Width();
  for (int y = clip.top; y < clip.bottom; ++y) {
    // Nearest row, rounded down: 2 source rows over 4 destination rows give 0, 0, 1, 1. As y -
    // dst.top stays below dh, the result stays below sh, provided the clip lies inside dst. The
    // product is taken in 64 bits so that it cannot overflow an int.
    const int sy = srcRect.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * sh / dh);
    const uint8_t* in = srcView.pixels + static_cast<std::ptrdiff_t>(sy) * srcView.pitch;
    uint8_t* out = dstView.pixels + static_cast<std::ptrdiff_t>(y) * dstView.pitch +
                   static_cast<std::ptrdiff_t>(clip.left) * sizeof(Pixel);
    for (int i = 0; i < n; ++i) {
      Pixel v;
      // memcpy instead of a typed load, since a row may start at an address not aligned for Pixel.
      std::memcpy(&v, in + static_cast<std::ptrdiff_t>(columns[i]) * sizeof(Pixel), sizeof(Pixel));
      if (srcKey && InKey(srcKey, v)) continue;
      if (dstKey) {
        Pixel old;
        std::memcpy(&old, out + static_cast<std::ptrdiff_t>(i) * sizeof(Pixel), sizeof(Pixel));
        // Here the test is the other way round from the source key: a destination pixel outside
        // the key is kept.
        if (!InKey(dstKey, old)) continue;
      }
      std::memcpy(out + static_cast<std::ptrdiff_t>(i) * sizeof(Pixel), &v, sizeof(Pixel));
    }
  }
}

void CopyRect(const PixelView& dstView, const Rect& dst, const Rect& clip, const PixelView& srcViewIn,
              const Rect& src, const ColorKey* srcKey, const ColorKey* dstKey) {
  if (clip.Empty() || dst.Empty() || src.Empty()) return;
  PixelView srcView = srcViewIn;
  Rect srcRect = src;
  // A copy within one surface reads from a snapshot of the source, so overlapping
  // rectangles come out as if the source had been read first.
  std::vector<uint8_t> snapshot;
  // Equal base pointers are the sign of a copy within one surface. The whole source rectangle is
  // saved, not just the part the clip needs.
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
    // The view and the rectangle are rebased together: a source that began at column 50 now begins
    // at column 0 of the snapshot, and the pitch is the tight row length.
    srcRect = Rect{0, 0, src.Width(), src.Height()};
  }
  const int dw = dst.Width(), dh = dst.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  const bool plain = !srcKey && !dstKey && dw == sw && dh == sh &&
                     srcView.bytesPerPixel == dstView.bytesPerPixel;
  if (plain) {
    for (int y = clip.top; y < clip.bottom; ++y) {
      int sy = srcRect.top + (y - dst.top);
      // The part of dst cut off on the left is skipped in the source too: with dst.left 100,
      // clip.left 110 and srcRect.left 20, reading starts at column 30.
      int sx = srcRect.left + (clip.left - dst.left);
      std::memcpy(dstView.pixels + static_cast<std::ptrdiff_t>(y) * dstView.pitch +
                      clip.left * dstView.bytesPerPixel,
                  srcView.pixels + static_cast<std::ptrdiff_t>(sy) * srcView.pitch +
                      sx * srcView.bytesPerPixel,
                  static_cast<size_t>(clip.Width()) * dstView.bytesPerPixel);
    }
    return;
  }
  // The source column of each destination column inside the clip, found once for all rows (on
  // the stack for any screen's width: drawing threads copy a few rows at a time).
  constexpr int kStackColumns = 2048;
  // An empty heap vector below means that this array is in use, so the vector must be resized only
  // for clips wider than the array.
  int stackColumns[kStackColumns];
  std::vector<int> heapColumns;
  if (clip.Width() > kStackColumns) heapColumns.resize(static_cast<size_t>(clip.Width()));
  int* const columns = heapColumns.empty() ? stackColumns : heapColumns.data();
  for (int x = clip.left; x < clip.right; ++x)
    columns[x - clip.left] = srcRect.left + static_cast<int>(static_cast<int64_t>(x - dst.left) * sw / dw);
  if (srcView.bytesPerPixel == dstView.bytesPerPixel) {
    switch (dstView.bytesPerPixel) {
      case 1: CopyPixelRows<uint8_t>(dstView, dst, clip, srcView, srcRect, columns, srcKey, dstKey); return;
      case 2: CopyPixelRows<uint16_t>(dstView, dst, clip, srcView, srcRect, columns, srcKey, dstKey); return;
      case 4: CopyPixelRows<uint32_t>(dstView, dst, clip, srcView, srcRect, columns, srcKey, dstKey); return;
      default: break;
    }
  }
  // Views of different pixel sizes end up here. Each key is compared with the raw value of its own
  // view, before the value is widened with zeros or cut by WritePixel.
  for (int y = clip.top; y < clip.bottom; ++y) {
    int sy = srcRect.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * sh / dh);
    for (int x = clip.left; x < clip.right; ++x) {
      uint32_t v = ReadPixel(srcView, columns[x - clip.left], sy);
      if (srcKey && InKey(srcKey, v)) continue;
      if (dstKey && !InKey(dstKey, ReadPixel(dstView, x, y))) continue;
      WritePixel(dstView, x, y, v);
    }
  }
}

}  // namespace dd
