/*
 * Turns a linked list of polygons into horizontal spans. DrawPolyList sends point lists to
 * DrawPointList and other entries to DrawPolygon, which clears flag bits whose inputs are absent,
 * builds edges, solves the plane gradients, and walks a left and a right edge down the rows,
 * handing visible spans to DrawScanSpan. The edges live in one shared array rebuilt for each
 * polygon, so two polygons cannot be drawn at the same time. SetScanTargetSize has to give the
 * real frame size before drawing, because the starting limits do not describe a frame.
 */
#include "render/soft/scan_convert.h"

#include <algorithm>
#include <cstddef>

#include "render/frame_counters.h"
#include "render/soft/point_list.h"
#include "render/soft/scan_math.h"
#include "render/soft/scan_spans.h"
#include "render/texture_handle.h"

namespace {

constexpr int kMaxEdges = kMaxClipCorners;  // a clipped polygon has at most 25 corners
constexpr int kRowSlack = 4096;             // rows a polygon may reach beyond the frame

// The width is capped by the scratch lines, which spans index by screen column.
int gTargetWidth = kSpanLineSize - 16;
int gTargetHeight = 1 << 20;

// An edge at its current row: x is the first column right of the edge, xFrac the position's
// fraction in units of 2^-32, and a[] holds the attributes at column x. step[] is the change per
// row when x moves by slopeWhole; a carry out of the fraction adds one more column.
struct Edge {
  int32_t lastRow;
  int32_t x;
  uint32_t xFrac;
  int32_t slopeWhole;
  uint32_t slopeFrac;
  float a[kAttrCount];
  float step[kAttrCount];
};

Edge gEdges[kMaxEdges];

// Signed x, then unsigned fraction, then signed step, then unsigned step fraction.
bool LeftOf(const Edge& a, const Edge& b) {
  // Edges that leave the same top vertex can start at equal x, and then the slope decides which
  // one is on the left.
  if (a.x != b.x) return a.x < b.x;
  if (a.xFrac != b.xFrac) return a.xFrac < b.xFrac;
  if (a.slopeWhole != b.slopeWhole) return a.slopeWhole < b.slopeWhole;
  return a.slopeFrac < b.slopeFrac;
}

void StepEdge(Edge& e, const float* dx, int attrs) {
  const uint32_t frac = e.xFrac + e.slopeFrac;
  // The unsigned sum wraps when the fraction passes one column. With a slope of 1.75 and a
  // fraction of 0.5, the new fraction is 0.25, x grows by 2 and the attributes take one extra dx.
  const bool carry = frac < e.xFrac;
  e.xFrac = frac;
  e.x = int32_t(uint32_t(e.x) + uint32_t(e.slopeWhole) + (carry ? 1u : 0u));
  for (int k = 0; k < attrs; ++k) {
    if (carry) e.a[k] += dx[k];
    e.a[k] += e.step[k];
  }
}

bool TextureOf(const TextureHandle* handle, ScanTexture* out) {
  if (!handle || !handle->record || handle->width <= 0 || handle->height <= 0) return false;
  out->texels = reinterpret_cast<const uint8_t*>(handle->record);
  out->width = handle->width;
  out->height = handle->height;
  return true;
}

bool WholeWithin(float gradient, float lo, float hi) {
  // A NaN gradient fails both comparisons and so counts as out of range.
  const float whole = std::floor(gradient);
  return whole >= lo && whole <= hi;
}

void DrawPolygon(RenderPoly& poly, uint32_t flags, uint8_t* dest, int destPitch, uint16_t* depth, int depthPitch) {
  const int n = poly.vertexCount;
  if (n < 3 || n > kMaxEdges || !poly.vertices) return;
  for (int i = 0; i < n; ++i)
    if (!poly.vertices[i]) return;

  ScanPoly p;
  p.haveDepthBuffer = depth != nullptr;
  // From here on the flags describe what can really be drawn: bits whose buffer, texture or table
  // is absent are cleared, so the span code can rely on them. A missing main texture drops the
  // polygon instead.
  if (!p.haveDepthBuffer) flags &= ~(kPolyDepthWrite | kSoftDepthTest);
  if (flags & kPolyTextured) {
    if (!poly.vertexData || !TextureOf(poly.texture, &p.tex)) return;
    flags &= ~kPolyColourIndexed;
  } else {
    flags &= ~kPolyPerspective;
    if ((flags & kPolyColourIndexed) && !poly.vertexData) return;
    p.flatColour = uint8_t(reinterpret_cast<uintptr_t>(poly.texture));
  }
  if (flags & (kSoftDepthOffset | kSoftSecondShade)) {
    if (!poly.secondCoords || !TextureOf(poly.secondTexture, &p.tex2)) flags &= ~(kSoftDepthOffset | kSoftSecondShade);
  }
  if (!poly.colourTable) flags &= ~kSoftRemap;
  p.colourTable = poly.colourTable;

  // Per-vertex attributes.
  float attr[kMaxEdges][kAttrCount] = {};
  for (int i = 0; i < n; ++i) {
    const RenderVertex& v = *poly.vertices[i];
    // With perspective the depth slot carries 1/z from the shade field, which, unlike z, is linear
    // across the screen.
    attr[i][kAttrDepth] = (flags & kPolyPerspective) ? v.shade : v.z;
    if (flags & kPolyTextured) {
      attr[i][kAttrU] = poly.vertexData[2 * i];
      attr[i][kAttrV] = poly.vertexData[2 * i + 1];
    } else if (flags & kPolyColourIndexed) {
      attr[i][kAttrShade] = poly.vertexData[i];
    }
    if (flags & (kSoftDepthOffset | kSoftSecondShade)) {
      attr[i][kAttrU2] = poly.secondCoords[2 * i];
      attr[i][kAttrV2] = poly.secondCoords[2 * i + 1];
    }
  }

  // Edges that cross a scanline boundary, in vertex order.
  int count = 0;
  int firstRow = INT32_MAX, lastRow = INT32_MIN;
  int firstFound = -1, lastFound = -1;
  int topOf[kMaxEdges];
  float xPre[kMaxEdges], yPre[kMaxEdges];
  for (int i = 0; i < n; ++i) {
    const RenderVertex* a = poly.vertices[i];
    const RenderVertex* b = poly.vertices[(i + 1) % n];
    const int ya = FloorToInt(a->y), yb = FloorToInt(b->y);
    // An edge from y = 3.2 to 3.9 passes no row, so it is left out; its neighbours still meet on
    // the same row.
    if (ya == yb) continue;
    int top = i;
    if (yb < ya) {
      std::swap(a, b);
      top = (i + 1) % n;
    }
    Edge& e = gEdges[count];
    e.lastRow = FloorToInt(b->y);
    // Rows start strictly below the top vertex: y = 2.25 gives row 3 and a prestep of 0.75, while
    // y = 3.0 gives row 4.
    const int first = FloorToInt(a->y) + 1;
    const float slope = (b->x - a->x) / (b->y - a->y);
    const float yPrestep = float(first) - a->y;
    const float xFirst = a->x + slope * yPrestep;
    const int32_t X = FloorToInt(xFirst * 65536.0f);
    // The column after the floor, for both sides: a left edge at 10.25 gives 11 and a right edge
    // at 14.0 gives 15, so columns 11 … 14 are drawn.
    e.x = (X >> 16) + 1;
    e.xFrac = uint32_t(X & 0xFFFF) << 16;
    const int32_t S = FloorToInt(slope * 65536.0f);
    // The shift floors, so the fraction stays positive: a slope of −0.25 is kept as −1 plus 0.75.
    e.slopeWhole = S >> 16;
    e.slopeFrac = uint32_t(S & 0xFFFF) << 16;
    xPre[count] = float(e.x) - a->x;
    yPre[count] = yPrestep;
    topOf[count] = top;
    lastRow = std::max(lastRow, e.lastRow);
    // Remembers the first and last edges in ring order that start on the topmost row; these become
    // the starting pair of the walk.
    if (first < firstRow) {
      firstRow = first;
      firstFound = lastFound = count;
    } else if (first == firstRow) {
      lastFound = count;
    }
    ++count;
  }
  if (count < 2) return;
  // Bounds the row loop, which also steps through rows outside the frame.
  if (firstRow < -kRowSlack || lastRow > gTargetHeight + kRowSlack) return;

  // Plane gradients from vertices 0, 1 and 2.
  const RenderVertex& v0 = *poly.vertices[0];
  const RenderVertex& v1 = *poly.vertices[1];
  const RenderVertex& v2 = *poly.vertices[2];
  float dy[kAttrCount] = {};
  if (flags & 0x47f) {
    // Twice the signed area of the triangle 0, 1, 2. When those vertices lie on one line it is 0,
    // and the resulting infinities or NaNs are replaced by zero gradients below.
    const float D = (v0.y - v2.y) * (v1.x - v2.x) - (v1.y - v2.y) * (v0.x - v2.x);
    for (int k = 0; k < kAttrCount; ++k) {
      const float a0 = attr[0][k] - attr[2][k];
      const float a1 = attr[1][k] - attr[2][k];
      float gx = (a1 * (v0.y - v2.y) - a0 * (v1.y - v2.y)) / D;
      float gy = (a0 * (v1.x - v2.x) - a1 * (v0.x - v2.x)) / D;
      if (!std::isfinite(gx) || !std::isfinite(gy)) gx = gy = 0.0f;
      p.dx[k] = gx;
      dy[k] = gy;
    }
  }
  for (int r = 0; r < count; ++r) {
    Edge& e = gEdges[r];
    for (int k = 0; k < kAttrCount; ++k) {
      // Moves the top vertex's attributes along the plane to the edge's first pixel, so sampling
      // starts at the pixel and not at the vertex.
      e.a[k] = attr[topOf[r]][k] + p.dx[k] * xPre[r] + dy[k] * yPre[r];
      // Covers the whole-column part of the slope; StepEdge adds the extra dx on a carry.
      e.step[k] = dy[k] + p.dx[k] * float(e.slopeWhole);
    }
  }

  if (flags & (kSoftDepthOffset | kSoftSecondShade)) {
    const float lim = 30000.0f;
    // The limit keeps a gradient × 65536 inside 32 bits (30000 × 65536 is about 1.97 billion). A
    // second texture out of range loses its effects, but the polygon is still drawn.
    if (!WholeWithin(p.dx[kAttrU2], -lim, lim) || !WholeWithin(p.dx[kAttrV2], -lim, lim) ||
        !WholeWithin(dy[kAttrU2], -lim, lim) || !WholeWithin(dy[kAttrV2], -lim, lim)) {
      flags &= ~(kSoftDepthOffset | kSoftSecondShade);
    } else {
      p.dU2 = FloorToInt(p.dx[kAttrU2] * 65536.0f);
      p.dV2 = FloorToInt(p.dx[kAttrV2] * 65536.0f);
    }
  }
  if ((flags & kPolyTextured) && !(flags & kPolyPerspective)) {
    // For the main texture, an out-of-range gradient drops the whole polygon.
    if (!WholeWithin(dy[kAttrU], -30000, 30000) || !WholeWithin(dy[kAttrV], -30000, 30000) ||
        !WholeWithin(p.dx[kAttrU], -30000, 30000) || !WholeWithin(p.dx[kAttrV], -29999, 30000))
      return;
    p.dU = FloorToInt(p.dx[kAttrU] * 65536.0f);
    p.dV = FloorToInt(p.dx[kAttrV] * 65536.0f);
  }
  p.dS = FloorToInt(p.dx[kAttrShade] * 65536.0f);
  p.dZ = FloorToWrapped(p.dx[kAttrDepth] * 65536.0f);

  p.flags = flags;
  // Decided once per polygon: the two ToLine values send colour and depth to scratch lines instead
  // of straight to the frame, depthSpan asks for depth values, and passes turns on RunSpanPasses.
  p.colourToLine = (flags & 0xb50) != 0;
  p.depthToLine = (flags & 0x130) != 0 || !p.haveDepthBuffer;
  p.depthSpan = (flags & 0x418) != 0;
  p.passes = (flags & 0xf50) != 0;

  // Left and right are decided once, on the first row: the left edge then walks forward through
  // the ring and the right one backward. Where the two meet or cross further down (collinear or
  // crossing edges), the rows draw nothing rather than trade the edges' roles.
  int fwd = firstFound, back = lastFound;
  if (!LeftOf(gEdges[fwd], gEdges[back])) std::swap(fwd, back);
  // A row must not run past the shorter pitch, or its end would spill into the next row.
  const int width = std::min(gTargetWidth, depth ? std::min(destPitch, depthPitch) : destPitch);
  ScanSpan sp;
  for (int row = firstRow;;) {
    const Edge& L = gEdges[fwd];
    const Edge& R = gEdges[back];
    // Rows above the frame are not drawn, but their edges are still stepped so that the first
    // visible row starts with the right values.
    if (row >= 0 && row < gTargetHeight && R.x > L.x) {
      sp.x0 = std::max(L.x, 0);
      sp.x1 = std::min(R.x, width);
      if (sp.x1 > sp.x0) {
        const float skip = float(sp.x0 - L.x);
        // A span cut at the frame's left side moves its attributes along: with L.x = −3 they
        // advance by 3 columns.
        for (int k = 0; k < kAttrCount; ++k) sp.at[k] = L.a[k] + (skip != 0.0f ? p.dx[k] * skip : 0.0f);
        const float cut = float(R.x - sp.x1);
        // The right values belong to column R.x, one past the span, so a cut moves them back to
        // the new x1.
        sp.rightU = R.a[kAttrU] - (cut != 0.0f ? p.dx[kAttrU] * cut : 0.0f);
        sp.rightV = R.a[kAttrV] - (cut != 0.0f ? p.dx[kAttrV] * cut : 0.0f);
        sp.rightDepth = R.a[kAttrDepth] - (cut != 0.0f ? p.dx[kAttrDepth] * cut : 0.0f);
        sp.destRow = dest + std::ptrdiff_t(row) * destPitch;
        sp.depthRow = depth ? depth + std::ptrdiff_t(row) * depthPitch : nullptr;
        DrawScanSpan(p, sp);
      }
    }
    ++row;
    if (row > lastRow) break;
    // The next edge in the ring starts at the row after this one's last, since both floor the same
    // vertex y. Its values are already at that row, so it is not stepped here.
    if (row > gEdges[fwd].lastRow) {
      fwd = (fwd + 1) % count;
    } else {
      StepEdge(gEdges[fwd], p.dx, kAttrCount);
    }
    if (row > gEdges[back].lastRow) {
      // Adding count − 1 steps backward without a negative operand for the remainder.
      back = (back + count - 1) % count;
    } else {
      // Spans read just u, v and depth from the right edge, so the attributes after kAttrDepth are
      // not walked.
      StepEdge(gEdges[back], p.dx, kAttrDepth + 1);
    }
  }
}

}  // namespace

void SetScanTargetSize(int width, int height) {
  // The upper limit keeps spans inside the scratch lines; a size of 0 draws nothing.
  gTargetWidth = std::clamp(width, 0, kSpanLineSize - 16);
  gTargetHeight = std::max(height, 0);
}
int ScanTargetWidth() { return gTargetWidth; }
int ScanTargetHeight() { return gTargetHeight; }

void DrawPolyList(uint8_t* dest, int destPitch, uint16_t* depth, int depthPitch, RenderPoly* list) {
  if (!dest) return;
  for (RenderPoly* poly = list; poly; poly = poly->next) {
    // Counted before any reject test, so skipped polygons and point lists are included.
    ++gPolygonCounter;
    const uint32_t flags = poly->flags & ~kSoftProducerBits;
    if (flags & (kSoftPointList | kSoftPointListAlt)) {
      DrawPointList(*poly, dest, destPitch, depth, depthPitch);
      continue;
    }
    DrawPolygon(*poly, flags, dest, destPitch, depth, depthPitch);
  }
}
