/*
 * Cuts a polygon by one axis plane after another while its corners and attributes sit in fixed
 * stack arrays. CutAndCommit drives the work: it loads the polygon into one of two buffers, lets
 * each cut read the current buffer and write the other, and swaps them when a corner was made.
 * Corners travel as pointers, so the source vertices are not changed and new ones come from the
 * vertex pool. AttributesOf and FitsClipWork have to come first, because loading does not check
 * the array limits.
 */
#include "render/soft/soft_clip_work.h"

#include <cstring>

namespace soft {

namespace {

float Coord(const RenderVertex& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y
                                                                                  : v.z; }

int32_t Bits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

float Lerp(float p, float c, float t) { return p + t * (c - p); }

void CopyCorner(const ClipWork& in, int i, const ClipAttributes& attrs, ClipWork& out) {
  const int k = out.count++;
  out.vertices[k] = in.vertices[i];
  for (int s = 0; s < attrs.uvSets; ++s) {
    out.uv[k][s][0] = in.uv[i][s][0];
    out.uv[k][s][1] = in.uv[i][s][1];
  }
  if (attrs.shade) out.shade[k] = in.shade[i];
  if (attrs.second) {
    out.uv2[k][0] = in.uv2[i][0];
    out.uv2[k][1] = in.uv2[i][1];
  }
}

}  // namespace

ClipAttributes AttributesOf(const RenderPoly& poly) {
  ClipAttributes attrs;
  // The count is compared at full width and capped at one past the limit, so the narrowing to int
  // cannot wrap and FitsClipWork still sees a polygon with too many sets.
  attrs.uvSets = int(PolyUVSets(poly) > uint64_t(kMaxClipUVSets) ? kMaxClipUVSets + 1
                                                                 : PolyUVSets(poly));
  attrs.shade = PolyHasColours(poly);
  attrs.second = (poly.flags & (kSoftDepthOffset | kSoftSecondShade)) != 0;
  return attrs;
}

bool FitsClipWork(const RenderPoly& poly, const ClipAttributes& attrs) {
  if (poly.vertexCount > kMaxClipCorners) {
    CountDroppedPoly("too many corners to clip");
    return false;
  }
  if (attrs.uvSets > kMaxClipUVSets) {
    CountDroppedPoly("too many decal layers to clip");
    return false;
  }
  return true;
}

void LoadClipWork(const RenderPoly& poly, const ClipAttributes& attrs, ClipWork& work) {
  const int n = poly.vertexCount < 0 ? 0 : poly.vertexCount;
  work.count = n;
  for (int i = 0; i < n; ++i) {
    work.vertices[i] = poly.vertices[i];
    for (int s = 0; s < attrs.uvSets; ++s) {
      // Sets lie one after another, n pairs each: with n = 4, set 1 of corner 2 starts at float 2
      // * (4 + 2) = 12.
      work.uv[i][s][0] = poly.vertexData[2 * (s * n + i)];
      work.uv[i][s][1] = poly.vertexData[2 * (s * n + i) + 1];
    }
    if (attrs.shade) work.shade[i] = poly.vertexData[i];
    if (attrs.second) {
      work.uv2[i][0] = poly.secondCoords[2 * i];
      work.uv2[i][1] = poly.secondCoords[2 * i + 1];
    }
  }
}

// The bit test applies only to an upper bound, since keepAbove returns first. For a positive value
// it orders finite floats as <= does: a negative coordinate has its sign bit set and reads as a
// negative integer, so it is kept.
bool ClipPlane::Keeps(const RenderVertex& v) const {
  const float c = Coord(v, axis);
  if (keepAbove) return c >= value;
  if (bitCompare) return !(Bits(c) > Bits(value));
  return c <= value;
}

bool AppendCrossing(const ClipWork& in, int ip, int ic, const ClipAttributes& attrs,
                    const ClipPlane& plane, RenderPool<RenderVertex>& vertices, ClipWork& out) {
  if (out.count >= kMaxClipCorners) return false;
  RenderVertex* v = vertices.Take(1);
  if (!v) return false;
  const RenderVertex& p = *in.vertices[ip];
  const RenderVertex& c = *in.vertices[ic];
  const float pc = Coord(p, plane.axis);
  // The ends must lie on opposite sides of the plane, which keeps the divisor from being zero.
  // Cutting at 3 between p = 2 and c = 6 gives t = 0.25, and a shade going from 10 to 20 becomes
  // 12.5 there.
  const float t = (plane.value - pc) / (Coord(c, plane.axis) - pc);
  v->x = Lerp(p.x, c.x, t);
  v->y = Lerp(p.y, c.y, t);
  v->z = Lerp(p.z, c.z, t);
  v->shade = Lerp(p.shade, c.shade, t);
  (plane.axis == 0 ? v->x : plane.axis == 1 ? v->y
                                            : v->z) = plane.value;
  const int k = out.count++;
  out.vertices[k] = v;
  for (int s = 0; s < attrs.uvSets; ++s) {
    out.uv[k][s][0] = Lerp(in.uv[ip][s][0], in.uv[ic][s][0], t);
    out.uv[k][s][1] = Lerp(in.uv[ip][s][1], in.uv[ic][s][1], t);
  }
  if (attrs.shade) out.shade[k] = Lerp(in.shade[ip], in.shade[ic], t);
  if (attrs.second) {
    out.uv2[k][0] = Lerp(in.uv2[ip][0], in.uv2[ic][0], t);
    out.uv2[k][1] = Lerp(in.uv2[ip][1], in.uv2[ic][1], t);
  }
  return true;
}

CutResult CutClipWork(const ClipWork& in, const ClipAttributes& attrs, const ClipPlane& plane,
                      RenderPool<RenderVertex>& vertices, ClipWork& out) {
  if (in.count <= 0) return CutResult::kGone;
  out.count = 0;
  bool made = false;
  const bool firstKept = plane.Keeps(*in.vertices[0]);
  if (firstKept) CopyCorner(in, 0, attrs, out);
  bool prevKept = firstKept;
  for (int i = 1; i < in.count; ++i) {
    const bool kept = plane.Keeps(*in.vertices[i]);
    // A change of side means the edge crosses the plane, and its crossing goes out before the kept
    // corner to preserve the winding. A triangle with only corner 2 outside yields corners 0 and
    // 1, the crossing on 1-2 and the closing one on 2-0: four corners.
    if (kept != prevKept) {
      if (!AppendCrossing(in, i - 1, i, attrs, plane, vertices, out)) return CutResult::kNoRoom;
      made = true;
    }
    if (kept) {
      if (out.count >= kMaxClipCorners) return CutResult::kNoRoom;
      CopyCorner(in, i, attrs, out);
    }
    prevKept = kept;
  }
  if (prevKept != firstKept) {
    if (!AppendCrossing(in, in.count - 1, 0, attrs, plane, vertices, out)) return CutResult::kNoRoom;
    made = true;
  }
  if (out.count == 0) return CutResult::kGone;
  // Without a crossing every corner was kept and out merely repeats in, so the caller can stay
  // with its current buffer.
  return made ? CutResult::kCut : CutResult::kUntouched;
}

bool CommitClipWork(const ClipWork& work, const ClipAttributes& attrs, const ClipPools& pools,
                    RenderPoly& poly) {
  const std::size_t n = std::size_t(work.count);
  const std::size_t uvFloats = 2 * n * std::size_t(attrs.uvSets);
  // Every pool is checked before the first Take, so a failure leaves the polygon as it was. A zero
  // need passes even with a null pool, which lets callers omit pools for attributes the polygon
  // lacks.
  auto room = [](auto* pool, std::size_t need) { return need == 0 || (pool && pool->Room() >= need); };
  if (!room(pools.vertexPointers, n) || !room(pools.uvs, uvFloats) ||
      !room(pools.colours, attrs.shade ? n : 0) || !room(pools.uvs2, attrs.second ? 2 * n : 0))
    return false;
  RenderVertex** vp = pools.vertexPointers->Take(n);
  for (std::size_t i = 0; i < n; ++i) vp[i] = work.vertices[i];
  poly.vertices = vp;
  if (attrs.uvSets > 0) {
    float* uv = pools.uvs->Take(uvFloats);
    for (int s = 0; s < attrs.uvSets; ++s)
      for (std::size_t i = 0; i < n; ++i) {
        uv[2 * (s * n + i)] = work.uv[i][s][0];
        uv[2 * (s * n + i) + 1] = work.uv[i][s][1];
      }
    poly.vertexData = uv;
  } else if (attrs.shade) {
    float* shade = pools.colours->Take(n);
    for (std::size_t i = 0; i < n; ++i) shade[i] = work.shade[i];
    poly.vertexData = shade;
  }
  if (attrs.second) {
    float* uv2 = pools.uvs2->Take(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      uv2[2 * i] = work.uv2[i][0];
      uv2[2 * i + 1] = work.uv2[i][1];
    }
    poly.secondCoords = uv2;
  }
  poly.vertexCount = work.count;
  return true;
}

bool CutAndCommit(RenderPoly& poly, const ClipAttributes& attrs, const ClipPlane* planes,
                  int planeCount, const ClipPools& pools) {
  static RenderPool<RenderVertex> noVertices;
  RenderPool<RenderVertex>& vertices = pools.vertices ? *pools.vertices : noVertices;
  ClipWork work[2];
  LoadClipWork(poly, attrs, work[0]);
  int cur = 0;
  bool cut = false;
  for (int i = 0; i < planeCount; ++i) {
    switch (CutClipWork(work[cur], attrs, planes[i], vertices, work[1 - cur])) {
      case CutResult::kUntouched:
        break;
      case CutResult::kCut:
        cur = 1 - cur;
        cut = true;
        break;
      case CutResult::kGone:
        return false;
      case CutResult::kNoRoom:
        CountDroppedPoly("a render pool is full");
        return false;
    }
  }
  if (cut && !CommitClipWork(work[cur], attrs, pools, poly)) {
    CountDroppedPoly("a render pool is full");
    return false;
  }
  return true;
}

}  // namespace soft
