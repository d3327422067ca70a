#include "platform/d3d/texture.h"

#include <algorithm>
#include <memory>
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

// A format's texels widened by lookup: masking, shifting down and widening by bit replication
// treat every bit of a texel apart from the others, so its ARGB word is the OR of the words of
// its bytes, each standing alone in its place (a format without alpha bits gives 255 for every
// one). Two lookups a 16-bit texel, four a 32-bit one.
struct ByteTables {
  os::PixelFormat format;
  uint32_t widened[4][256];
};

// The tables of the format, made the first time it is decoded: the device meets a few formats.
const ByteTables& TablesFor(const os::PixelFormat& f) {
  constexpr int kKept = 4;
  thread_local std::unique_ptr<ByteTables[]> kept;
  thread_local int count = 0, next = 0;
  if (!kept) kept = std::make_unique<ByteTables[]>(kKept);
  for (int i = 0; i < count; ++i)
    if (kept[i].format == f) return kept[i];
  ByteTables& t = kept[next];
  next = (next + 1) % kKept;
  count = std::min(count + 1, kKept);
  t.format = f;
  for (int k = 0; k < 4; ++k)
    for (uint32_t v = 0; v < 256; ++v) t.widened[k][v] = DecodeTexel(f, v << (8 * k));
  return t;
}

// The texels of one row widened to ARGB words, `bytes` (2 or 4) a texel, little-endian.
void DecodeRow(const ByteTables& t, const uint8_t* row, int bytes, int width, uint32_t* out) {
  if (bytes == 2) {
    for (int x = 0; x < width; ++x) out[x] = t.widened[0][row[2 * x]] | t.widened[1][row[2 * x + 1]];
    return;
  }
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = row + 4 * x;
    out[x] = t.widened[0][p[0]] | t.widened[1][p[1]] | t.widened[2][p[2]] | t.widened[3][p[3]];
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
  const ByteTables& tables = TablesFor(f);
  for (int y = 0; y < h; ++y)
    DecodeRow(tables, base + size_t(y) * surface_->Pitch(), bytes, w, argb_.data() + size_t(y) * w);
  level_ = raster::MipLevel{argb_.data(), w, h};
  decodedAt_ = surface_->ChangeCount();
  return level_;
}

}  // namespace d3d
