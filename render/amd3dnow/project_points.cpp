/*
 * Projects a vertex range in place and overwrites each z with its reciprocal, so the original
 * depth is gone afterwards.
 */
#include "platform/simd3dnow/femms.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/amd3dnow/packed_steps.h"

namespace amd3dnow {

void ProjectPoints(RenderVertex* first, RenderVertex* last, float cx, float cy, float scale,
                   float aspect) {
  ProjectRange(first, last, cx, cy, scale, aspect, &RenderVertex::z);
  simd3dnow::Femms();
}

}  // namespace amd3dnow
