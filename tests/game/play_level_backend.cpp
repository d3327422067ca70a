// The renderer back-end of the level tests: the null back-end of the rendering core, except
// that textures load (a record without texels), as a level start needs its spot texture.

#include "render/backend.h"

namespace {
// Stands in for the back-end's texture record: only its first word (the flags) is touched.
uint32_t gTestTexture[4];
}  // namespace

int LoadSpriteTexture(ImageRecord* out, const char*, int flags) {
  *out = ImageRecord{};
  out->width = 1;
  out->height = 1;
  gTestTexture[0] |= uint32_t(flags);
  out->pixels = reinterpret_cast<uint8_t*>(gTestTexture);
  return 1;
}
