#pragma once
// A texture: the interface of a texture surface that drawing binds. The device reads the
// surface's texels (565, 555, 1555, 4444 or 8888) through an ARGB8888 copy that is made again
// only after the surface changed (an unlock or a blit), so drawing itself never converts.

#include <cstdint>
#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/raster/raster_texture.h"

namespace dd {
class Surface;
}

namespace d3d {

class Texture {
 public:
  uint32_t AddRef();
  uint32_t Release();
  dd::Surface* Surface() const { return surface_; }
  // The texels as ARGB words (channels widened by bit replication; no alpha bits read 255).
  const raster::MipLevel& Level();

 private:
  friend Result QueryTexture(dd::Surface* surface, Texture** out);
  explicit Texture(dd::Surface* surface);
  ~Texture();
  uint32_t refs_ = 1;
  dd::Surface* surface_;
  std::vector<uint32_t> argb_;
  uint64_t decodedAt_ = ~uint64_t(0);
  raster::MipLevel level_;
};

// One texel of a format widened to ARGB8888.
uint32_t DecodeTexel(const os::PixelFormat& format, uint32_t texel);

}  // namespace d3d
