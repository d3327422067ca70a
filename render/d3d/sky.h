#pragma once
// The Direct3D back-end's sky (internal, read by its tests): the cloud layer from the level's
// "<name>2.tga", the haze band tinted in the fog colour, and the mesh they are drawn from.

#include "render/d3d/tex_record.h"
#include "render/sky_mesh.h"
#include "render/texture_handle.h"

struct D3dSky {
  TexRecord cloud;            // outside the texture table; empty without a sky picture
  TexRecord* haze = nullptr;  // a texture table record
  int hazeTop = 400;          // 250 with a horizon map
  TextureHandle cloudHandle, hazeHandle;
  SkyMesh mesh;
  int polysDrawn = 0;  // fans the last DrawSky drew
};

extern D3dSky gD3dSky;
