#include "platform/simd3dnow/femms.h"
#include "render/amd3dnow/amd3dnow_pipeline.h"
#include "render/amd3dnow/packed_steps.h"

namespace amd3dnow {

// Every set, the decal layers' too (a polygon without texture coordinates has none).
void ScaleUVsByW(RenderPoly* list) {
  ScaleUVPairs(list, &RenderVertex::z, &PolyUVSets);
  simd3dnow::Femms();
}

}  // namespace amd3dnow
