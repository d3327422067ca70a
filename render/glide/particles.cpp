// The screen triangles of the frame: flat triangles, anti-aliased lines and textured
// triangles. Each draw list is walked front to back; every node is drawn, unlinked and given
// back to its pool.

#include "platform/glide/glide.h"
#include "render/backend.h"
#include "render/glide/draw_common.h"
#include "render/pooled_list.h"
#include "render/screen_triangle.h"

namespace {

// The snapped x and y are written back into the list's triangle as well as into out.
void SnapTriangle(ScreenTriangle* t, GrVertex out[3]) {
  for (int i = 0; i < 3; ++i) {
    t->v[i].x = SnapCoordinate(t->v[i].x);
    t->v[i].y = SnapCoordinate(t->v[i].y);
    out[i] = ToGrVertex(t->v[i]);
  }
}

void SharedState() {
  SetAlphaBlend();
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LESS);
  // The triangles are hidden by nearer solid things but leave no depth of their own, so
  // overlapping ones all blend.
  grDepthMask(false);
  grDitherMode(GR_DITHER_4x4);
  grCullMode(GR_CULL_DISABLE);
}

void FlatState() {
  SetIteratedColourCombine();
  grAlphaCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_NONE, false);
  SetTmu0Local();
  SharedState();
}

template <typename Draw>
void DrawAndEmpty(PooledList* list, Draw draw) {
  // The loop has no step of its own: Remove gives the node to go on with, and node must not be
  // used after it. A node with a null value is removed without being drawn.
  for (ListNode* node = list->Begin(); node != list->End();) {
    if (auto* t = static_cast<ScreenTriangle*>(node->value)) draw(t);
    node = list->Remove(node);
  }
}

// Flat triangles or lines: the iterated colour and alpha.
template <typename Draw>
void DrawFlatList(PooledList* list, Draw draw) {
  if (!list) return;
  GrState saved;
  // The whole device state is saved before the first change and put back after the list, so
  // callers see no difference.
  grGlideGetState(&saved);
  FlatState();
  DrawAndEmpty(list, [&draw](ScreenTriangle* t) {
    GrVertex v[3];
    SnapTriangle(t, v);
    draw(v);
  });
  grGlideSetState(&saved);
}

}  // namespace

void DrawParticleTris(PooledList* list) {
  DrawFlatList(list, [](GrVertex* v) { grDrawTriangle(&v[0], &v[1], &v[2]); });
}

void DrawParticleLines(PooledList* list) {
  // The line runs from corner 0 to corner 2; corner 1 is not used.
  DrawFlatList(list, [](GrVertex* v) { grAADrawLine(&v[0], &v[2]); });
}

void DrawParticleSprites(PooledList* list) {
  if (!list) return;
  GrState saved;
  grGlideGetState(&saved);
  grColorCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  grAlphaCombine(GR_COMBINE_FUNCTION_SCALE_OTHER, GR_COMBINE_FACTOR_LOCAL, GR_COMBINE_LOCAL_ITERATED,
                 GR_COMBINE_OTHER_TEXTURE, false);
  SetTmu0Local();
  SharedState();
  // The hint makes the device take TMU 0's own oow from the vertex instead of reusing the main
  // one.
  grHints(GR_HINT_STWHINT, GR_STWHINT_W_DIFF_TMU0 | GR_STWHINT_ST_DIFF_TMU0);
  TexRecord* bound = nullptr;
  DrawAndEmpty(list, [&bound](ScreenTriangle* t) {
    // This leaves only the lambda; DrawAndEmpty still removes the node.
    if (!t->texture) return;  // nothing to draw it with
    // A run of triangles with the same texture is bound once, as long as BindTexture returns the
    // record it was given.
    if (t->texture != bound) bound = BindTexture(t->texture);
    GrVertex v[3];
    SnapTriangle(t, v);
    grDrawTriangle(&v[0], &v[1], &v[2]);
  });
  grGlideSetState(&saved);
}
