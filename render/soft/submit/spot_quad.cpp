// The ground shadow's two triangles (render/soft/ground_shadows.h); here beside the submissions
// because it runs the pipeline stages that velt6 replaces by its packed forms.

#include "app/core/detail_settings.h"
#include "render/soft/block_buckets.h"
#include "render/soft/ground_shadows.h"
#include "render/soft/soft_pipeline.h"
#include "render/view_projection.h"

// Reduces the shadow to one screen quad: two points on the node's z axis are projected, a diamond
// is spread around each by the shape's half widths, and the extreme points of the eight become the
// quad's corners, each keeping its own depth. The quad is cut to the viewport and hung on the
// blocks around centre.
void AddSpotQuad(const Matrix34& nodeToCamera, const Vector3& centre, int shape, float radius, const float extents[3]) {
  GroundShadowBuffers& s = gGroundShadows;
  if (GetDetailOption(9) == 0 || !s.texels) return;
  // Room for the quad and for what clipping may add is checked before the first Take, so a full
  // pool drops the shadow whole.
  if (s.polys.Room() <= 2 || s.vertices.Room() < std::size_t(4 + kShadowClipVertices) ||
      s.vertexPointers.Room() < std::size_t(6 + kShadowClipPointers) ||
      s.uvs.Room() < std::size_t(2 * (6 + kShadowClipPairs)))
    return;
  const ShadowShape& k = kShadowShapes[shape & 3];
  const float e = extents ? extents[2] : 0.0f;
  RenderVertex ends[2] = {};
  ends[0].z = k.d + e;
  ends[1].z = -(k.c + e);
  soft::TransformVertices(nodeToCamera, ends, ends + 2, ends);
  // The negated comparisons catch a NaN depth too; one end nearer than the near plane moves both
  // onto it.
  if (!(ends[0].z >= kNearPlaneZ) || !(ends[1].z >= kNearPlaneZ)) ends[0].z = ends[1].z = kNearPlaneZ;
  const ViewProjection& view = gViewProjection;
  soft::ProjectPoints(ends, ends + 2, view.centreX, view.centreY, view.scale, view.aspect);
  const float w0 = ends[0].shade, w1 = ends[1].shade;
  const float hx0 = w0 * view.scale * k.b, hy0 = w0 * view.scale * view.aspect * k.b;
  const float hx1 = w1 * view.scale * k.a, hy1 = w1 * view.scale * view.aspect * k.a;
  const float x0 = ends[0].x, y0 = ends[0].y, x1 = ends[1].x, y1 = ends[1].y;
  struct Candidate {
    float x, y, z, w;
  };
  const Candidate c[8] = {{x0, y0 + hy0, ends[0].z, w0}, {x0 - hx0, y0, ends[0].z, w0}, {x0, y0 - hy0, ends[0].z, w0}, {x0 + hx0, y0, ends[0].z, w0}, {x1, y1 + hy1, ends[1].z, w1}, {x1 - hx1, y1, ends[1].z, w1}, {x1, y1 - hy1, ends[1].z, w1}, {x1 + hx1, y1, ends[1].z, w1}};
  int b = 0, r = 0, t = 0, l = 0;
  // Diamonds of 10 by 8 around (100, 80) and of 6 by 5 around (100, 60) give the corners (100,
  // 88), (110, 80), (100, 55) and (90, 80). On a tie the earlier candidate stays.
  for (int i = 1; i < 8; ++i) {
    if (c[i].y > c[b].y) b = i;
    if (c[i].x > c[r].x) r = i;
    if (c[i].y < c[t].y) t = i;
    if (c[i].x < c[l].x) l = i;
  }
  RenderVertex* v = s.vertices.Take(4);
  const int corner[4] = {b, r, t, l};
  for (int i = 0; i < 4; ++i) {
    v[i].x = c[corner[i]].x;
    v[i].y = c[corner[i]].y;
    v[i].z = c[corner[i]].z;
    v[i].shade = c[corner[i]].w;
  }
  RenderPoly* polys = s.polys.Take(2);
  RenderVertex** p = s.vertexPointers.Take(6);
  float* uv = s.uvs.Take(12);
  // (B, R, T) and (B, T, L).
  RenderVertex* const order[6] = {&v[0], &v[1], &v[2], &v[0], &v[2], &v[3]};
  // Plain texel coordinates, as the polygons carry no perspective flag. B and T get the same pair
  // in both triangles, so the image runs on across the diagonal.
  const float coords[12] = {0.5f, 0.5f, 0.5f, 31.5f, 31.5f, 31.5f, 0.5f, 0.5f, 31.5f, 31.5f, 31.5f, 0.5f};
  for (int i = 0; i < 6; ++i) p[i] = order[i];
  for (int i = 0; i < 12; ++i) uv[i] = coords[i];
  for (int i = 0; i < 2; ++i) {
    polys[i] = RenderPoly{};
    polys[i].vertexCount = 3;
    polys[i].vertices = p + 3 * i;
    polys[i].flags = kPolyTextured | kSoftDepthTest | kSoftTranslucent;
    polys[i].vertexData = uv + 6 * i;
    polys[i].texture = &s.texture;
  }
  polys[0].next = &polys[1];
  RenderPoly* list = polys;
  RenderPoly* last = nullptr;
  const ClipPools pools{&s.polys, &s.vertices, &s.vertexPointers, &s.uvs, nullptr, nullptr};
  soft::ClipPolysToViewport(&list, &last, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f, view.bottom - 1.0f,
                            pools);
  if (list) AttachPolysToBlocks(centre, k.a + k.b + k.c + k.d + radius, list, last);
}
