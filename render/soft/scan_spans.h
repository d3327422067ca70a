#pragma once
// The per-scanline work of the scan converter: the colour spans (flat, gouraud, affine and
// perspective textured), the depth spans and the passes that follow them (second texture,
// depth test, colour key, remap, translucency, fog, masked merge and depth copy).

#include <cstdint>

#include "render/soft/scan_tables.h"

// Attribute slots of an edge and of the plane gradients.
enum ScanAttr { kAttrU,
                kAttrV,
                kAttrDepth,
                kAttrU2,
                kAttrV2,
                kAttrShade,
                kAttrCount };

struct ScanTexture {
  const uint8_t* texels = nullptr;
  int width = 0;
  int height = 0;
};

// What one polygon's spans need, set up once per polygon.
struct ScanPoly {
  uint32_t flags = 0;
  ScanTexture tex, tex2;
  const uint8_t* colourTable = nullptr;
  uint8_t flatColour = 0;
  float dx[kAttrCount] = {};  // per-pixel gradients
  int32_t dU = 0, dV = 0;     // affine texel steps, 16.16
  int32_t dU2 = 0, dV2 = 0;   // second texture steps, 16.16
  uint32_t dZ = 0;            // linear depth step, 16.16 (wrapping)
  int32_t dS = 0;             // gouraud step, 16.16
  bool colourToLine = false;  // any of 0xb50: colours go to the colour line
  bool depthToLine = false;   // any of 0x130 (or no depth buffer): depths go to the depth line
  bool depthSpan = false;     // any of 0x418
  bool passes = false;        // any of 0xf50
  bool haveDepthBuffer = false;
};

// One span: columns x0 … x1 − 1 of a row, with the attributes at x0 and those of the right
// edge (u/z, v/z and 1/z at x1, for the perspective end).
struct ScanSpan {
  int x0 = 0, x1 = 0;
  float at[kAttrCount] = {};
  float rightU = 0, rightV = 0, rightDepth = 0;
  uint8_t* destRow = nullptr;    // pixel 0 of the row
  uint16_t* depthRow = nullptr;  // depth 0 of the row (null without a depth buffer)
};

// The scratch lines, indexed by screen column.
struct ScanLines {
  uint8_t colour[kSpanLineSize];
  uint8_t mask[kSpanLineSize];
  uint8_t second[kSpanLineSize];
  uint16_t depth[kSpanLineSize];
};
extern ScanLines gScanLines;

// Colour span, depth span and passes of one row.
void DrawScanSpan(const ScanPoly& poly, const ScanSpan& span);

// The passes alone, over colours and depths already in place (colour[x], depth[x] for x in
// x0 … x1 − 1); exposed for the tests of the passes.
void RunSpanPasses(const ScanPoly& poly, const ScanSpan& span, uint8_t* colour, uint16_t* depth);
