#pragma once
// The polygon lists of the Direct3D back-end (besides the operations of render/backend.h):
// the sorted list of the frame, the decal textures, the bare fan of the sky.

#include <cstdint>

#include "platform/d3d/d3d.h"

struct RenderPoly;
struct TexRecord;

// Tint masks by tint index (bits 18..21 of the flags); indices without a colour of their own
// leave the colour unchanged.
uint32_t TintMask(int index);
// The depth-sorted translucent list of this frame, farthest first.
RenderPoly* SortedPolyList();
// Polygons DrawPolyList drew since the last reset.
extern int gD3dPolysDrawn;
// The decal layer textures of LoadEffectTextures ("bitmaps\dlight00" … "11"), null when not
// loaded.
constexpr int kDecalTextureCount = 12;
TexRecord* DecalTexture(int index);
// The decal pass after the polygon just drawn (its corners still in the scratch buffer).
void DrawDynamicLightPass(const RenderPoly* poly);
// One fan of the caller's vertices (3 or more).
void DrawTriangleFan(int count, d3d::TLVertex* vertices);
