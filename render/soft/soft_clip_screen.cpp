// The last stage of the software pipeline: clipping to the screen rectangle and the rotation
// that puts a usable corner at vertex 1, from which the scan converter takes its gradients.

#include <cmath>

#include "render/soft/soft_clip_screen.h"
#include "render/soft/soft_clip_work.h"

namespace soft {

namespace {

bool Usable(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c) {
  return (std::fabs(c.x - b.x) > 0.1f && std::fabs(a.y - b.y) > 0.1f) ||
         (std::fabs(a.x - b.x) > 0.1f && std::fabs(c.y - b.y) > 0.1f);
}

// Rotates n elements of `size` floats (or pointers) so that element k comes first.
template <typename T>
void Rotate(T* items, int n, int k, int size) {
  T copy[kMaxClipCorners * kMaxClipUVSets * 2];
  const int total = n * size;
  for (int j = 0; j < total; ++j) copy[j] = items[j];
  for (int j = 0; j < n; ++j)
    for (int e = 0; e < size; ++e) items[j * size + e] = copy[((k + j) % n) * size + e];
}

// Puts the first usable corner at vertex 1, turning every array with the corners; false when
// the polygon has none.
bool RotateToUsableCorner(RenderPoly& poly, const ClipAttributes& attrs) {
  const int n = poly.vertexCount;
  if (n <= 0) return false;
  RenderVertex** v = poly.vertices;
  for (int k = 0; k < n; ++k) {
    if (!Usable(*v[k], *v[(k + 1) % n], *v[(k + 2) % n])) continue;
    if (k == 0) return true;
    Rotate(v, n, k, 1);
    for (int s = 0; s < attrs.uvSets; ++s) Rotate(poly.vertexData + 2 * s * n, n, k, 2);
    if (attrs.shade) Rotate(poly.vertexData, n, k, 1);
    if (attrs.second) Rotate(poly.secondCoords, n, k, 2);
    return true;
  }
  return false;
}

// Cuts the polygon by the edges its corners cross; false when it is gone.
bool ClipToRectangle(RenderPoly& poly, const ClipAttributes& attrs, unsigned edges, float xMin,
                     float yMin, float xMax, float yMax, const ClipPools& pools) {
  const struct {
    unsigned bit;
    ClipPlane plane;
  } passes[] = {{kViewportLeft, {0, xMin, true, false}},
                {kViewportTop, {1, yMin, true, false}},
                {kViewportRight, {0, xMax, false, true}},
                {kViewportBottom, {1, yMax, false, true}}};
  ClipPlane planes[4];
  int count = 0;
  for (const auto& pass : passes)
    if (edges & pass.bit) planes[count++] = pass.plane;
  return CutAndCommit(poly, attrs, planes, count, pools);
}

}  // namespace

bool ClipToScreen(RenderPoly& poly, unsigned edges, float xMin, float yMin, float xMax,
                  float yMax, const ClipPools& pools) {
  const ClipAttributes attrs = AttributesOf(poly);
  if (!FitsClipWork(poly, attrs)) return false;
  if (edges && !ClipToRectangle(poly, attrs, edges, xMin, yMin, xMax, yMax, pools)) return false;
  return RotateToUsableCorner(poly, attrs);
}

}  // namespace soft
