#include "platform/d3d/texture.h"

#include <utility>

#include "platform/d3d/draw_queue.h"
#include "platform/display/surface.h"
#include "platform/raster/raster_pixel.h"

namespace d3d {
namespace {

// A channel of `bits` bits widened to 8 by bit replication.
uint32_t Widen(uint32_t v, int bits) {
  if (bits >= 8) return v >> (bits - 8);
  if (bits <= 0) return 0;
  uint32_t out = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? v << shift : v >> -shift;
  return out & 0xFF;
}

uint32_t Channel(uint32_t texel, uint32_t mask) {
  if (!mask) return 0;
  int low = __builtin_ctz(mask);
  return Widen((texel & mask) >> low, os::CountMaskBits(mask));
}

// A channel's values widened to 8 bits, looked up: the same as Channel, without its per-texel
// counting. Fits where the channel's value (its bits shifted down) stays below 256.
struct ChannelTable {
  uint32_t mask = 0;
  int low = 0;
  uint32_t widened[256] = {};  // already in the channel's place of an ARGB word

  bool Make(uint32_t channelMask, int argbShift, uint32_t absent) {
    mask = channelMask;
    if (!mask) {
      widened[0] = absent << argbShift;
      return true;
    }
    low = __builtin_ctz(mask);
    if ((mask >> low) > 255) return false;
    for (uint32_t v = 0; v <= (mask >> low); ++v) widened[v] = Channel(v << low, mask) << argbShift;
    return true;
  }
  uint32_t operator()(uint32_t texel) const { return widened[(texel & mask) >> low]; }
};

// Texel x of a row, `bytes` (2 or 4) a texel, little-endian.
uint32_t ReadTexel(const uint8_t* row, int x, int bytes) {
  const uint8_t* p = row + size_t(x) * size_t(bytes);
  if (bytes == 2) return uint32_t(p[0] | p[1] << 8);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The texels of one row widened to ARGB words.
void DecodeRow(const ChannelTable* tables, const uint8_t* row, int bytes, int width, uint32_t* out) {
  for (int x = 0; x < width; ++x) {
    const uint32_t texel = ReadTexel(row, x, bytes);
    out[x] = tables[0](texel) | tables[1](texel) | tables[2](texel) | tables[3](texel);
  }
}

}  // namespace

uint32_t DecodeTexel(const os::PixelFormat& f, uint32_t texel) {
  uint32_t a = f.alphaMask ? Channel(texel, f.alphaMask) : 255;
  return raster::Argb(int(a), int(Channel(texel, f.redMask)), int(Channel(texel, f.greenMask)),
                      int(Channel(texel, f.blueMask)));
}

Texture::Texture(dd::Surface* surface) : surface_(surface) { surface_->AddRef(); }

Texture::~Texture() {
  RetireTexels(std::move(argb_));  // queued primitives may still read them
  surface_->Release();
}

uint32_t Texture::AddRef() { return ++refs_; }

uint32_t Texture::Release() {
  uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

const raster::MipLevel& Texture::Level() {
  if (decodedAt_ == surface_->ChangeCount()) return level_;
  const int w = surface_->Width(), h = surface_->Height();
  const os::PixelFormat& f = surface_->Format();
  // Queued primitives may still read the texels decoded before: they are kept for them.
  if (DrawingQueued()) {
    RetireTexels(std::move(argb_));
    argb_ = SpareTexels(size_t(w) * h);
  }
  argb_.resize(size_t(w) * h);
  const uint8_t* base = surface_->Pixels();
  const int bytes = f.bitCount == 16 ? 2 : 4;
  ChannelTable tables[4];
  const bool fits = tables[0].Make(f.alphaMask, 24, 255) && tables[1].Make(f.redMask, 16, 0) &&
                    tables[2].Make(f.greenMask, 8, 0) && tables[3].Make(f.blueMask, 0, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = base + size_t(y) * surface_->Pitch();
    uint32_t* out = argb_.data() + size_t(y) * w;
    if (fits) {
      DecodeRow(tables, row, bytes, w, out);
      continue;
    }
    for (int x = 0; x < w; ++x) out[x] = DecodeTexel(f, ReadTexel(row, x, bytes));
  }
  level_ = raster::MipLevel{argb_.data(), w, h};
  decodedAt_ = surface_->ChangeCount();
  return level_;
}

}  // namespace d3d
