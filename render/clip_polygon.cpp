/*
 * Clips a polygon against one axis-aligned plane, interpolating shade and texture or colour data
 * at each new corner. Clip first sorts out polygons wholly on one side, which need no pool space.
 * For the rest, PlaneClip walks the edges into a local work area, and Commit copies the result to
 * the pools and repoints the polygon. A failure rewinds the pools and leaves the polygon as it
 * was.
 */
#include "render/clip_polygon.h"

namespace {

template <ClipAxis Axis>
float Coord(const RenderVertex& v) {
  if constexpr (Axis == ClipAxis::kX) return v.x;
  if constexpr (Axis == ClipAxis::kY) return v.y;
  return v.z;
}

template <ClipAxis Axis>
void SetCoord(RenderVertex& v, float c) {
  if constexpr (Axis == ClipAxis::kX) v.x = c;
  if constexpr (Axis == ClipAxis::kY) v.y = c;
  if constexpr (Axis == ClipAxis::kZ) v.z = c;
}

// The output of one clip, held until it is known to fit the pools. Sized for the worst case
// the clippers meet: every corner of a polygon with every decal layer.
struct ClipWork {
  // Corners written so far; it is also the index of the next output slot.
  int count = 0;
  RenderVertex* corners[kMaxClipCorners];
  float uv[2 * kMaxClipUVSets * kMaxClipCorners];  // set k of corner i at 2 * (k * max + i)
  float colours[kMaxClipCorners];
};

template <ClipAxis Axis, bool KeepAbove>
class PlaneClip {
 public:
  PlaneClip(RenderPoly* poly, float bound, const ClipPools& pools, int sets)
      : in_(poly->vertices), data_(poly->vertexData), n_(poly->vertexCount), sets_(sets), colours_(PolyHasColours(*poly)), bound_(bound), pools_(pools) {}

  bool Inside(int i) const {
    const float c = Coord<Axis>(*in_[i]);
    // A corner exactly on the plane counts as inside, so a polygon that only touches it from the
    // kept side is unchanged.
    return KeepAbove ? c >= bound_ : c <= bound_;
  }

  // Runs the walk; false (with failure() set) when the output outgrew the working room or the
  // vertex pool.
  bool Walk() {
    // Keeps the outline's order by writing an edge's crossing before its end corner. With x values
    // 0, 10, 10, 0 and x >= 5 kept, the output is a crossing, corners 1 and 2, then a crossing.
    bool prevIn = Inside(0);
    if (prevIn && !Keep(0)) return false;
    for (int j = 1; j < n_; ++j) {
      const bool in = Inside(j);
      if (in != prevIn && !Cross(j - 1, j)) return false;
      if (in && !Keep(j)) return false;
      prevIn = in;
    }
    // The closing edge from the last corner to the first is tested separately. Corner 0 was
    // already written at the start if inside, so only a crossing can be added.
    if (prevIn != Inside(0) && !Cross(n_ - 1, 0)) return false;
    return true;
  }

  // Copies the output into the pools and points the polygon at it; false when they are full.
  bool Commit(RenderPoly* poly) {
    const int count = work_.count;
    RenderVertex** corners = pools_.vertexPointers ? pools_.vertexPointers->Take(count) : nullptr;
    float* uv = nullptr;
    float* colours = nullptr;
    if (corners && sets_ > 0) {
      uv = pools_.uvs ? pools_.uvs->Take(static_cast<std::size_t>(2 * sets_ * count)) : nullptr;
    }
    if (corners && colours_) colours = pools_.colours ? pools_.colours->Take(count) : nullptr;
    // Everything is checked before the polygon is touched, so a full pool cannot leave it half
    // updated.
    if (!corners || (sets_ > 0 && !uv) || (colours_ && !colours)) {
      failure_ = "a render pool is full";
      return false;
    }
    for (int i = 0; i < count; ++i) corners[i] = work_.corners[i];
    for (int k = 0; k < sets_; ++k) {
      for (int i = 0; i < count; ++i) {
        // Closes the gaps between sets: the work area spaces them kMaxClipCorners apart, the
        // polygon by its corner count. With 5 corners, set 1 of corner 2 lands at index 14.
        uv[2 * (k * count + i)] = work_.uv[2 * (k * kMaxClipCorners + i)];
        uv[2 * (k * count + i) + 1] = work_.uv[2 * (k * kMaxClipCorners + i) + 1];
      }
    }
    poly->vertexCount = count;
    poly->vertices = corners;
    // vertexData is a single pointer, so texture sets take precedence over colours here.
    if (sets_ > 0) {
      poly->vertexData = uv;
    } else if (colours_) {
      for (int i = 0; i < count; ++i) colours[i] = work_.colours[i];
      poly->vertexData = colours;
    }
    return true;
  }

  const char* failure() const { return failure_; }

 private:
  // Outputs corner i as it is.
  bool Keep(int i) {
    if (work_.count == kMaxClipCorners) {
      failure_ = "too many corners to clip";
      return false;
    }
    const int o = work_.count++;
    // Kept corners are shared by pointer with the input polygon; only crossings take new vertices.
    work_.corners[o] = in_[i];
    for (int k = 0; k < sets_; ++k) {
      // The input packs its sets by its own corner count n_, so source and destination strides
      // differ.
      work_.uv[2 * (k * kMaxClipCorners + o)] = data_[2 * (k * n_ + i)];
      work_.uv[2 * (k * kMaxClipCorners + o) + 1] = data_[2 * (k * n_ + i) + 1];
    }
    if (colours_) work_.colours[o] = data_[i];
    return true;
  }

  // Outputs a new corner where the edge from the earlier corner a to the later corner b
  // crosses the plane.
  bool Cross(int a, int b) {
    if (work_.count == kMaxClipCorners) {
      failure_ = "too many corners to clip";
      return false;
    }
    RenderVertex* v = pools_.vertices ? pools_.vertices->Take(1) : nullptr;
    if (!v) {
      failure_ = "the vertex pool is full";
      return false;
    }
    const RenderVertex& A = *in_[a];
    const RenderVertex& B = *in_[b];
    // Walk calls this only when the ends lie on different sides, so the divisor is not zero. With
    // the bound at 5, A at 2 and B at 10, t is 0.375.
    const float t = (bound_ - Coord<Axis>(A)) / (Coord<Axis>(B) - Coord<Axis>(A));
    v->x = A.x + (B.x - A.x) * t;
    v->y = A.y + (B.y - A.y) * t;
    v->z = A.z + (B.z - A.z) * t;
    v->shade = A.shade + (B.shade - A.shade) * t;
    // Interpolation can round slightly off the plane; writing the bound itself makes the new
    // corner pass Inside for this plane.
    SetCoord<Axis>(*v, bound_);
    const int o = work_.count++;
    work_.corners[o] = v;
    for (int k = 0; k < sets_; ++k) {
      for (int c = 0; c < 2; ++c) {
        const float ua = data_[2 * (k * n_ + a) + c];
        const float ub = data_[2 * (k * n_ + b) + c];
        work_.uv[2 * (k * kMaxClipCorners + o) + c] = ua + (ub - ua) * t;
      }
    }
    if (colours_) work_.colours[o] = data_[a] + (data_[b] - data_[a]) * t;
    return true;
  }

  RenderVertex* const* in_;
  const float* data_;
  int n_;
  int sets_;
  bool colours_;
  float bound_;
  const ClipPools& pools_;
  ClipWork work_;
  const char* failure_ = nullptr;
};

template <ClipAxis Axis, bool KeepAbove>
ClipOutcome Clip(RenderPoly* poly, float bound, const ClipPools& pools) {
  const int n = poly->vertexCount;
  // Must come first, since Walk reads corner 0 without checking.
  if (n <= 0) return ClipOutcome::kEmpty;
  const uint64_t sets = PolyUVSets(*poly);
  // Too many sets are passed as 0 to keep indices within the work area. The clipper then serves
  // only for the inside count, so such a polygon can still come back unchanged or empty.
  PlaneClip<Axis, KeepAbove> clip(poly, bound, pools, sets > kMaxClipUVSets ? 0 : int(sets));
  int inside = 0;
  for (int i = 0; i < n; ++i) inside += clip.Inside(i) ? 1 : 0;
  if (inside == n) return ClipOutcome::kUnchanged;
  if (inside == 0) return ClipOutcome::kEmpty;
  if (sets > kMaxClipUVSets) {
    CountDroppedPoly("too many decal layers to clip");
    return ClipOutcome::kNoRoom;
  }
  // Taken before Walk because each crossing draws a vertex from the pool; the rewind gives back
  // those and whatever Commit took.
  const ClipPoolMark mark = MarkClipPools(pools);
  if (!clip.Walk() || !clip.Commit(poly)) {
    RewindClipPools(pools, mark);
    CountDroppedPoly(clip.failure());
    return ClipOutcome::kNoRoom;
  }
  return ClipOutcome::kClipped;
}

}  // namespace

ClipOutcome ClipPolyToPlane(RenderPoly* poly, ClipAxis axis, float bound, bool keepAbove,
                            const ClipPools& pools) {
  // Turns the runtime axis and side into template arguments, so the per-corner tests carry no axis
  // switch. Z leaves the switch for the final return, which gives the function a result on every
  // path.
  switch (axis) {
    case ClipAxis::kX:
      return keepAbove ? Clip<ClipAxis::kX, true>(poly, bound, pools)
                       : Clip<ClipAxis::kX, false>(poly, bound, pools);
    case ClipAxis::kY:
      return keepAbove ? Clip<ClipAxis::kY, true>(poly, bound, pools)
                       : Clip<ClipAxis::kY, false>(poly, bound, pools);
    case ClipAxis::kZ:
      break;
  }
  return keepAbove ? Clip<ClipAxis::kZ, true>(poly, bound, pools)
                   : Clip<ClipAxis::kZ, false>(poly, bound, pools);
}
