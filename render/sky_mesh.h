#pragma once
// The sky's mesh, shared by the 3D back-ends: 18 quads over 33 points (polygon 0 the haze band
// on points 25..28, 1..16 the cloud quads of a 5 x 5 grid on points 0..24, 17 the high layer on
// points 29..32), placed around the camera each frame and sent through SubmitMesh; the scroll
// of the cloud layers; and the check of the names a level gives its sky.

#include "app/core/orientation.h"
#include "render/render_poly.h"

constexpr int kSkyPolys = 18;
constexpr int kSkyPoints = 33;
constexpr int kSkyHazePoly = 0;
constexpr int kSkyHighPoly = kSkyPolys - 1;

struct SkyMesh {
  RenderPoly* polys = nullptr;
  Vector3* points = nullptr;
  RenderVertex* vertices = nullptr;
  RenderVertex** vertexPointers = nullptr;  // four per polygon
  float* pairs = nullptr;                   // four (u, v) pairs per polygon
};

// The five buffers (MemAlloc), zeroed and linked; false (and nothing kept) when memory runs out.
bool AllocSkyMesh(SkyMesh* mesh);
// Safe on a mesh that was never made.
void FreeSkyMesh(SkyMesh* mesh);
// Links the polygons to their own corners and pairs again (the pipeline's clippers hand a
// clipped polygon arrays of the frame's pools).
void LinkSkyMesh(SkyMesh* mesh);

// The three scroll offsets in texels (0 ... 256), running on from level to level.
extern float gSkyScroll[3];
// One drawn frame's scroll: speed / 150, speed times the drift step, speed / 300.
void AdvanceSkyScroll(float speed, float driftStep);

// The cloud grid 1500 above the eye, 4000 apart, with every cloud quad's pairs: the offset
// moves 256 texels per 266665.6 world units (floor-based, so x = -1 and x = 266664.6 agree)
// plus the first two scroll offsets.
void PlaceSkyClouds(SkyMesh* mesh, const Vector3& eye);
// The cloud quads' U offset at world coordinate x (without scroll).
float SkyCloudOffset(float x);
// The haze band 2048 ahead of the eye turned by its yaw, from top - 256 to top + 256 above it.
void PlaceSkyHaze(SkyMesh* mesh, const Vector3& eye, int yaw, float top);
// World to sky: the camera's view turned 50 steps about its own x axis, the axis turned with
// its roll.
Matrix34 SkyMatrix(const Matrix34& worldToCamera, int roll);

// Whether a name from a level file stays in its folder: not empty, no separators, no "..",
// shorter than 64.
bool SafeDataName(const char* name);
