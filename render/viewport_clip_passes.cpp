/*
 * Cuts one polygon against the flagged screen edges in the fixed order of kPasses, each pass
 * working on what the previous one left.
 */
#include "render/viewport_clip_passes.h"

#include "render/clip_polygon.h"

namespace {

struct EdgePass {
  unsigned edge;
  ClipAxis axis;
  bool keepAbove;
};

// The edges in the order they are clipped.
constexpr EdgePass kPasses[4] = {
    {kViewportLeft, ClipAxis::kX, true},
    {kViewportTop, ClipAxis::kY, true},
    {kViewportRight, ClipAxis::kX, false},
    {kViewportBottom, ClipAxis::kY, false},
};

}  // namespace

bool ClipPolyToViewportEdges(RenderPoly* poly, unsigned edges, float left, float top, float right,
                             float bottom, const ClipPools& pools) {
  // Must stay in the same order as kPasses, since one index reads both.
  const float bounds[4] = {left, top, right, bottom};
  // Taken before the first cut, so that running out of room at a later edge also gives back what
  // the earlier edges took.
  const ClipPoolMark mark = MarkClipPools(pools);
  for (int e = 0; e < 4; ++e) {
    if (!(edges & kPasses[e].edge)) continue;
    const ClipOutcome outcome =
        ClipPolyToPlane(poly, kPasses[e].axis, bounds[e], kPasses[e].keepAbove, pools);
    if (outcome == ClipOutcome::kEmpty) return false;
    if (outcome == ClipOutcome::kNoRoom) {
      RewindClipPools(pools, mark);
      return false;
    }
  }
  return true;
}
