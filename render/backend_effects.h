#pragma once
// What the effects, sprites, sequences and weather use of the renderer back-end besides its
// operations (all declared in render/backend.h): OR-ing the flag bits of render/backend.h into
// a texture record, and the record a loader leaves in an image record.

#include <cstdint>

#include "app/files/image_bmp.h"
#include "render/backend.h"

struct TexRecord;

// Every back-end keeps a record's flag word as its first 32-bit field; the game may OR the
// kTex... bits of render/backend.h into it.
inline void OrTextureFlags(TexRecord* texture, uint32_t flags) {
  if (texture && gTextureFlagWords) *reinterpret_cast<uint32_t*>(texture) |= flags;
}

// The record a loader left in an image record's pixel slot.
inline TexRecord* ImageTexture(const ImageRecord& image) { return reinterpret_cast<TexRecord*>(image.pixels); }
