#pragma once
// Ground shadows of the software builds: a model node whose draw flags ask for it gets a soft
// dark blob under it, two screen triangles spanned around two points on the node's forward axis,
// textured with a 32 × 32 shade-offset texture and hung on the terrain blocks under the object,
// so that they are drawn right behind that terrain and darken it through the shade table.
//
// The triangles come from buffers of their own, made once at program start and rewound at every
// world render. A shadow is added only when the buffers have room for it and for everything the
// screen clipper may add to it, which holds a frame to at most kMaxGroundShadows.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/render_pools.h"
#include "render/texture_handle.h"

constexpr int kShadowPolys = 210;
constexpr int kShadowVertices = 840;
constexpr int kShadowVertexPointers = 840;
constexpr int kShadowUVPairs = 840;
constexpr int kMaxGroundShadows = 104;
// What the screen clipper may add to the two triangles of one shadow.
constexpr int kShadowClipVertices = 16;
constexpr int kShadowClipPointers = 56;
constexpr int kShadowClipPairs = 56;

struct GroundShadowBuffers {
  RenderPool<RenderPoly> polys;
  RenderPool<RenderVertex> vertices;
  RenderPool<RenderVertex*> vertexPointers;
  RenderPool<float> uvs;      // two floats a pair
  uint8_t* texels = nullptr;  // the 32 × 32 shadow texture, row after row
  TextureHandle texture;
};
extern GroundShadowBuffers gGroundShadows;

// Allocates the four buffers and builds the shadow texture; 1, or 0 when an allocation fails.
// Free is safe to repeat.
int AllocGroundShadows();
void FreeGroundShadows();
void RewindGroundShadows();

// Texel (row i, column j) of the shadow texture, a shade-table row: 32 (unchanged) outside rows
// and columns 4 … 28, else 32 less up to 15 steps down the colour ramp, the most (12, row 20) in
// the middle.
uint8_t ShadowTexel(int i, int j);

// Half widths (a back, b front) and lengths (c back, d front) of the four shadow shapes.
struct ShadowShape {
  float a, b, c, d;
};
extern const ShadowShape kShadowShapes[4];

// The node's ground shadow: nodeToCamera its camera-space matrix, centre the object's world
// centre, shape 0 … 3, radius the object's, extents the node's (the third is used).
void AddSpotQuad(const Matrix34& nodeToCamera, const Vector3& centre, int shape, float radius, const float extents[3]);
