#pragma once
// The sky of the software builds: ordinary textured polygons that go in front of the frame's
// terrain list, so that everything drawn after them covers them. Two layers, each there only
// when its 8-bit images were found below the level folder's "skies": the horizon band, eight
// quads of the horizon image 13488 units ahead that turn with the pitch and slide with the yaw
// like the wall of a cylinder, and the cloud layer, a plane 2000 units above the camera tiled
// with cloud image A (a fine inner grid) and cloud image B (a coarse outer ring), scrolled by
// the game time and by the camera's movement.

#include <cstdint>

#include "app/core/orientation.h"
#include "render/render_poly.h"
#include "render/texture_handle.h"

constexpr int kSoftSkyPolys = 36;
constexpr int kSoftSkyPoints = 73;
constexpr int kSkyTickRing = 20;

struct SoftSky {
  TextureHandle cloudA, cloudB, horizon;
  bool band = false, clouds = false;
  bool ready = false;  // every buffer was allocated
  RenderPoly* polys = nullptr;
  Vector3* points = nullptr;
  RenderVertex* vertices = nullptr;
  RenderVertex** pointers = nullptr;
  float* uvs = nullptr;  // four (u, v) pairs a polygon
  int polyCount = 0, pointCount = 0;
  int32_t lastTick = 0;
  float deltas[kSkyTickRing] = {};
  int ring = 0;
  float scroll = 0.0f;
};
extern SoftSky gSoftSky;

// The band slides by one quad width (W) for 256 steps of yaw.
constexpr float kSkyBandQuadWidth = 10593.44140625f;

// The frame's tick delta (target tick − last sky tick, 0 when the tick went back) into the ring.
void UpdateSkyTickHistory();
// The band's points for the camera's yaw and the cloud points for its position and the scroll.
void BuildSkyPoints();
// Puts the sky's clipped, projected polygons in front of gTerrainPolyList.
void DrawSoftSky();
