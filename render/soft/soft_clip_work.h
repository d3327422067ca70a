#pragma once
// The working polygon of the software clippers: a polygon's corners with every attribute it
// carries, held corner by corner on the stack while one plane or edge after another cuts it,
// and written back into the pools only when some cut made a corner.

#include "render/render_pools.h"
#include "render/render_poly.h"

namespace soft {

// What a polygon carries besides its corners.
struct ClipAttributes {
  int uvSets = 0;       // (u, v) sets per corner: 0, or the base set and its decal layers
  bool shade = false;   // one shade per corner (kPolyColourIndexed without kPolyTextured)
  bool second = false;  // the second (u, v) set (kSoftDepthOffset or kSoftSecondShade)
};
ClipAttributes AttributesOf(const RenderPoly& poly);
// False (and the polygon counted as dropped) when the working arrays cannot hold it.
bool FitsClipWork(const RenderPoly& poly, const ClipAttributes& attrs);

struct ClipWork {
  int count = 0;
  RenderVertex* vertices[kMaxClipCorners];
  float uv[kMaxClipCorners][kMaxClipUVSets][2];
  float shade[kMaxClipCorners];
  float uv2[kMaxClipCorners][2];
};

// The polygon's corners and attributes into the working arrays.
void LoadClipWork(const RenderPoly& poly, const ClipAttributes& attrs, ClipWork& work);

// One cut by a plane on one coordinate (0 x, 1 y, 2 z) at `value`; corners on the kept side stay.
struct ClipPlane {
  int axis = 2;
  float value = 0.0f;
  bool keepAbove = true;    // kept: coordinate >= value; else coordinate <= value
  bool bitCompare = false;  // the <= test made on the signed bit patterns
  bool Keeps(const RenderVertex& v) const;
};

enum class CutResult { kUntouched,
                       kCut,
                       kGone,
                       kNoRoom };

// Cuts `in` by the plane into `out` (Sutherland–Hodgman, the closing edge last). New corners
// come from the vertex pool: every float of the corner and every attribute at the edge's t, the
// cut coordinate exactly the plane's value. kUntouched leaves `out` unset.
CutResult CutClipWork(const ClipWork& in, const ClipAttributes& attrs, const ClipPlane& plane,
                      RenderPool<RenderVertex>& vertices, ClipWork& out);

// Makes the polygon's arrays copies of the working arrays, taken from the pools (decal sets set
// after set); false, with nothing taken, when they do not fit.
bool CommitClipWork(const ClipWork& work, const ClipAttributes& attrs, const ClipPools& pools,
                    RenderPoly& poly);

// Cuts the polygon by the planes in order and, when some cut made a corner, commits the result;
// false when it is gone (wholly outside one plane) or does not fit the pools (then counted).
bool CutAndCommit(RenderPoly& poly, const ClipAttributes& attrs, const ClipPlane* planes,
                  int planeCount, const ClipPools& pools);

// One corner at t along the edge from p to c (the attributes at indices ip and ic of `in`),
// appended to `out`; false when the vertex pool is full.
bool AppendCrossing(const ClipWork& in, int ip, int ic, const ClipAttributes& attrs,
                    const ClipPlane& plane, RenderPool<RenderVertex>& vertices, ClipWork& out);

}  // namespace soft
