#pragma once
// The packed loops that the hardware-pipeline and software-pipeline forms share; the two differ
// only in where a corner keeps its reciprocal depth (z there, the fourth float here) and in how
// many (u, v) sets the texture scaling reaches. None of them executes FEMMS: the callers do.

#include <cstdint>

#include "platform/simd3dnow/mmx_register.h"
#include "render/render_poly.h"

namespace amd3dnow {

// x = cx − (x·r)·scale, y = cy − (y·r)·(scale·aspect) with r the reciprocal estimate of z,
// scale·aspect rounded once; r is stored in the field `depth`.
void ProjectRange(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                  float aspect, float RenderVertex::*depth);

// Every kPolyPerspective polygon's first `sets(poly)` (u, v) sets multiplied by the field `w`
// of their corner, from the last corner to the first.
void ScaleUVPairs(RenderPoly* list, float RenderVertex::*w, uint64_t (*sets)(const RenderPoly&));

// The OR of the corners' outcodes, a byte per edge: right (bit 0), bottom (bit 8), left
// (bit 16), top (bit 24), each set when left > x, top > y, x > right or y > bottom.
constexpr uint32_t kUnionRight = 0x1, kUnionBottom = 0x100, kUnionLeft = 0x10000,
                   kUnionTop = 0x1000000;
uint32_t OutcodeUnion(const RenderPoly& poly, simd3dnow::Mmx leftTop, simd3dnow::Mmx rightBottom);
// The union's edges as the clip passes take them (kViewportLeft … kViewportBottom).
unsigned ViewportEdgesOf(uint32_t outcodeUnion);

}  // namespace amd3dnow
