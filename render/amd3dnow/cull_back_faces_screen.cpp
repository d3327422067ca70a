#include <cstdint>

#include "platform/simd3dnow/simd3dnow.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"

namespace amd3dnow {

using namespace simd3dnow;

namespace {

Mmx ScreenPair(const RenderVertex* v) { return Mmx::Load(&v->x); }
Mmx PointerBits(RenderPoly* p) { return Mmx{uint64_t(reinterpret_cast<uintptr_t>(p))}; }

}  // namespace

RenderPoly* CullBackFacesScreen(RenderPoly* list) {
  Mmx head{};
  for (RenderPoly *poly = list, *next = nullptr; poly; poly = next) {
    next = poly->next;
    poly->next = reinterpret_cast<RenderPoly*>(uintptr_t(head.q));
    // A polygon without three corners has no facing: dropped without reading corners.
    Mmx keepOld = Mmx{~uint64_t{0}};
    if (poly->vertexCount >= 3) {
      const Mmx b = ScreenPair(poly->vertices[1]);
      const Mmx ab = Pfsub(ScreenPair(poly->vertices[0]), b);              // (x0 − x1, y0 − y1)
      const Mmx cb = Pfsub(ScreenPair(poly->vertices[2]), b);              // (x2 − x1, y2 − y1)
      const Mmx pq = Pfmul(ab, Mmx::FromFloats(cb.Hi(), cb.Lo()));         // (P, Q)
      const Mmx mask = Pfcmpge(Mmx::Splat(pq.Hi()), Mmx::Splat(pq.Lo()));  // Q ≥ P
      keepOld = Punpckldq(mask, mask);
    }
    head = Por(Pand(head, keepOld), Pandn(keepOld, PointerBits(poly)));
  }
  Femms();
  return reinterpret_cast<RenderPoly*>(uintptr_t(head.q));
}

}  // namespace amd3dnow
