#pragma once
// The texture of a face, shared by every renderer back-end through RenderPoly: its size in
// texels and the back-end's record of the loaded texture. The loaded-texture table hands the
// same handle to every face that names the same bitmap.

#include <cstdint>

// The back-end's record of one loaded texture; the rendering core only passes it around.
// (For the software path the pointer is the loaded image's pixel buffer.)
struct TexRecord;

struct TextureHandle {
  int16_t width = 0;
  int16_t height = 0;
  TexRecord* record = nullptr;
};
