#pragma once
// The dynamic point lights of a frame. Each frame starts with no lights (ClearLights); whoever
// shines during the frame adds one. Meshes and sprites are lit by every light of the frame;
// the terrain finds its lights through the light grid (render/light_grid.h), in which no light
// is overlapped by more than six others: when an added light pushes a count above that, lights
// are taken out of the grid (they still light meshes and sprites).

#include <cstdint>

#include "app/core/orientation.h"
#include "app/memory/list_link.h"

// The link puts the light in a light-grid list.
struct PointLight : ListLink {
  int32_t kind = 0;         // 0 plain; else the owner's light kind
  float direction[4] = {};  // kind not 0: the 2 x 2 texture transform of its light spot
  Vector3 position;
  float effectiveRadius = 0.0f;  // of the area the light covers on the ground
  float inverseEffectiveRadius = 0.0f;
  float inverseRadius = 0.0f;
  int32_t overlaps = 0;  // lights whose squares overlap this one's, this frame
  float radius = 0.0f;   // of the light's sphere
  float intensity = 0.0f;
};

constexpr int kMaxPointLights = 60;
// A light in the grid may be overlapped by this many others.
constexpr int kMaxLightOverlaps = 6;

// Allocates the light records; 0 when the allocation fails.
int CreateLightPool();
void FreeLightPool();

// Takes every light of the frame out of the light grid and forgets them.
void ClearLights();

// Adds a light: 1, or 0 when the frame has 60 lights already (or there is no pool). A plain
// light (kind 0) covers the circle where its sphere meets the ground; any other covers its
// radius and maps its spot through the matrix's x-z terms (identity without a matrix).
int AddPointLight(const Vector3& position, float radius, float intensity, int kind,
                  const Matrix34* matrix);

// The lights of this frame, in the order they were added.
int PointLightCount();
PointLight* PointLightAt(int index);

// Approximate 1 / sqrt(x) for positive x, from a 64-entry table (seven mantissa bits).
float FastInverseSqrt(float x);

// The shade of a camera-facing sprite at a point: the ground's light under it, lowered by
// every light of the frame whose sphere holds the point (LightSprite3D, render/sprite3d.h,
// gives it to all four corners).
float PointLightShadeAt(const Vector3& position);
