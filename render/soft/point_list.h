#pragma once
// Point lists: a RenderPoly whose flags carry kSoftPointList or kSoftPointListAlt holds
// vertexCount camera-space points (three floats x, y, z each, in the vertex pointer's place),
// one on/off byte per point in vertexData and the colour in the texture field's low byte. Each
// point is projected again, sized 4 × 4 down to 1 × 1 by its depth class, depth-tested once at
// its anchor pixel and stamped whole with its colour and depth (or skipped whole).

#include <cstdint>

#include "render/render_poly.h"

// The view values the points are projected with: those of the frame's projection
// (render/view_projection.h) and the reciprocal of the view-size factor.
struct PointListView {
  float centreX = 0, centreY = 0, scale = 0, aspect = 1;
  int left = 0, top = 0, right = 0, bottom = 0;
  float viewSizeRecip = 1.0f;
};
PointListView CurrentPointListView();

// Depth class factor: 640 / 15000 in single precision.
constexpr float kPointDepthClassFactor = 0.0426666662f;

void DrawPointList(const RenderPoly& list, uint8_t* dest, int destPitch, uint16_t* depth, int depthPitch);
void DrawPointList(const RenderPoly& list, const PointListView& view, uint8_t* dest, int destPitch, uint16_t* depth,
                   int depthPitch);
