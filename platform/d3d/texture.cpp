#include "platform/d3d/texture.h"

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

}  // namespace

uint32_t DecodeTexel(const os::PixelFormat& f, uint32_t texel) {
  uint32_t a = f.alphaMask ? Channel(texel, f.alphaMask) : 255;
  return raster::Argb(int(a), int(Channel(texel, f.redMask)), int(Channel(texel, f.greenMask)),
                      int(Channel(texel, f.blueMask)));
}

Texture::Texture(dd::Surface* surface) : surface_(surface) { surface_->AddRef(); }

Texture::~Texture() { surface_->Release(); }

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
  argb_.resize(size_t(w) * h);
  const uint8_t* base = surface_->Pixels();
  if (f.bitCount == 16) {
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = base + size_t(y) * surface_->Pitch();
      for (int x = 0; x < w; ++x) argb_[size_t(y) * w + x] = DecodeTexel(f, uint32_t(row[2 * x] | row[2 * x + 1] << 8));
    }
  } else {
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = base + size_t(y) * surface_->Pitch();
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = row + 4 * x;
        argb_[size_t(y) * w + x] = DecodeTexel(f, uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                                      uint32_t(p[3]) << 24);
      }
    }
  }
  level_ = raster::MipLevel{argb_.data(), w, h};
  decodedAt_ = surface_->ChangeCount();
  return level_;
}

}  // namespace d3d
