#pragma once
// The sky of the Glide back-end: the records and the mesh LoadSky makes, drawn by DrawSky at
// the start of every frame; the sun's place for the flare.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/glide/tex_record.h"
#include "render/render_poly.h"
#include "render/sky_mesh.h"
#include "render/texture_handle.h"

constexpr int kStarCount = 512;
// The sky picture of a TGA file: 256 x 256 RGB 565.
constexpr int kSkyTgaSide = 256;

struct SkyState {
  TexRecord sky;               // the cloud layer's picture (texels owned by the sky)
  TexRecord sky2;              // the high layer's (may share the sky's texels)
  uint8_t palette[1024] = {};  // of a picture-and-alpha sky
  TexRecord* haze = nullptr;   // pool records
  TexRecord* sun = nullptr;
  int bandHeight = 400;
  bool horizonMap = false;
  TextureHandle skyHandle, sky2Handle, hazeHandle;
  Vector3 starDirections[kStarCount];
  uint8_t starColours[kStarCount][4] = {};
  SkyMesh mesh;  // for SubmitMesh
  // The sun's last screen position and depth.
  float sunX = 0.0f, sunY = 0.0f, sunDepth = 0.0f;
};

extern SkyState gSky;

// A 256 x 256 picture of 24-bit pixels from an open TGA file into the record (its own buffer
// of RGB 565 texels); 0 when the header is not such a picture, the file is cut short or no
// memory is left.
int LoadSkyTga(FILE* file, TexRecord* record);
