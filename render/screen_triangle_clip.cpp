// Clipping of screen triangles against the manager's clip rectangle, with every attribute of
// the cut vertices interpolated.

#include "render/screen_triangle.h"

#include <initializer_list>

namespace {

enum class Axis { kX,
                  kY };

float AxisValue(const ScreenVertex& v, Axis axis) { return axis == Axis::kX ? v.x : v.y; }

// The point where the edge from a to b meets the line axis = value, written into out. The
// 1/z slot is left as out had it (the back-end depth-tests these triangles on 1/w).
void Interpolate(const ScreenVertex& a, const ScreenVertex& b, Axis axis, float value, ScreenVertex* out) {
  const float t = (value - AxisValue(a, axis)) / (AxisValue(b, axis) - AxisValue(a, axis));
  auto lerp = [t](float p, float q) { return p + t * (q - p); };
  const float ooz = out->ooz;
  ScreenVertex r;
  r.x = lerp(a.x, b.x);
  r.y = lerp(a.y, b.y);
  r.z = lerp(a.z, b.z);
  r.r = lerp(a.r, b.r);
  r.g = lerp(a.g, b.g);
  r.b = lerp(a.b, b.b);
  r.ooz = ooz;
  r.a = lerp(a.a, b.a);
  r.oow = lerp(a.oow, b.oow);
  r.sow0 = lerp(a.sow0, b.sow0);
  r.tow0 = lerp(a.tow0, b.tow0);
  r.oow0 = lerp(a.oow0, b.oow0);
  r.sow1 = lerp(a.sow1, b.sow1);
  r.tow1 = lerp(a.tow1, b.tow1);
  r.oow1 = lerp(a.oow1, b.oow1);
  if (axis == Axis::kX)
    r.x = value;
  else
    r.y = value;
  *out = r;
}

int Next(int i) { return (i + 1) % 3; }
int Prev(int i) { return (i + 2) % 3; }

// A piece for the clipper: a triangle taken for this frame with T's flags and texture.
ScreenTriangle* TakePiece(const ScreenTriangle& from) {
  ScreenTriangle* piece = TakeScreenTriangle();
  if (!piece) return nullptr;
  piece->flags = from.flags;
  piece->texture = from.texture;
  return piece;
}

// One edge pass over the work list. Pieces go where their triangle stood, before the next
// unvisited node, so this pass does not see them again.
void ClipTrianglesToEdge(PooledList& work, int32_t mask, Axis axis, float value) {
  for (ListNode* node = work.Begin(); node != work.End();) {
    ScreenTriangle* t = static_cast<ScreenTriangle*>(node->value);
    const int32_t b = t->outcodes & mask;
    if (b == 0) {
      node = node->next;
      continue;
    }
    node = work.Remove(node);
    if (b == mask) continue;  // every vertex beyond the edge
    const bool out[3] = {(b & 0xF00) != 0, (b & 0x0F0) != 0, (b & 0x00F) != 0};
    const int inside = int(!out[0]) + int(!out[1]) + int(!out[2]);
    if (inside == 1) {
      const int i = !out[0] ? 0 : !out[1] ? 1
                                          : 2;
      ScreenTriangle* n = TakePiece(*t);
      if (!n) continue;
      n->v[i] = t->v[i];
      Interpolate(t->v[Prev(i)], t->v[i], axis, value, &n->v[Prev(i)]);
      Interpolate(t->v[Next(i)], t->v[i], axis, value, &n->v[Next(i)]);
      ComputeOutcodes(n);
      work.Insert(node, n);
    } else {
      const int o = out[0] ? 0 : out[1] ? 1
                                        : 2;
      const int j = Next(o), k = Prev(o);
      if (ScreenTriangle* n1 = TakePiece(*t)) {
        n1->v[k] = t->v[k];
        Interpolate(t->v[k], t->v[o], axis, value, &n1->v[o]);
        Interpolate(t->v[o], t->v[j], axis, value, &n1->v[j]);
        ComputeOutcodes(n1);
        work.Insert(node, n1);
      }
      if (ScreenTriangle* n2 = TakePiece(*t)) {
        n2->v[j] = t->v[j];
        n2->v[k] = t->v[k];
        Interpolate(t->v[j], t->v[o], axis, value, &n2->v[o]);
        ComputeOutcodes(n2);
        work.Insert(node, n2);
      }
    }
  }
}

}  // namespace

int32_t ComputeOutcodes(ScreenTriangle* triangle) {
  const ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m || !triangle) return 0;
  int32_t code = 0;
  for (const ScreenVertex& v : triangle->v) {
    int32_t bits = 0;
    if (v.x < m->m_left)
      bits |= 1;
    else if (v.x > m->m_right)
      bits |= 2;
    if (v.y < m->m_top)
      bits |= 4;
    else if (v.y > m->m_bottom)
      bits |= 8;
    code = (code << 4) + bits;
  }
  for (int32_t shared : {0x111, 0x222, 0x444, 0x888}) {
    if ((code & shared) == shared) {
      code = kOutcodeRejected;
      break;
    }
  }
  triangle->outcodes = code;
  return code;
}

int ClipAndQueueTriangles(PooledList* triangles) {
  ScreenTriangleManager* m = gScreenTriangleManager;
  if (!m || !triangles) return 1;
  PooledList work(gSharedNodePool);
  for (ListNode* node = triangles->Begin(); node != triangles->End(); node = node->next) {
    ScreenTriangle* t = static_cast<ScreenTriangle*>(node->value);
    const int32_t code = ComputeOutcodes(t);
    if (code == 0) {
      QueueScreenTriangle(t);
    } else if (code != kOutcodeRejected) {
      work.PushBack(t);
      ClipTrianglesToEdge(work, 0x111, Axis::kX, m->m_left);
      ClipTrianglesToEdge(work, 0x222, Axis::kX, m->m_right);
      ClipTrianglesToEdge(work, 0x444, Axis::kY, m->m_top);
      ClipTrianglesToEdge(work, 0x888, Axis::kY, m->m_bottom);
      for (ListNode* w = work.Begin(); w != work.End(); w = w->next)
        QueueScreenTriangle(static_cast<ScreenTriangle*>(w->value));
      work.Clear();
    }
  }
  return 1;
}
