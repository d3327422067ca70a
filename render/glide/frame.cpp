// The per-frame bookkeeping of the Glide back-end: the clear, the swaps, the frame counter and
// the frame time.

#include "platform/glide/glide.h"
#include "platform/os/clock.h"
#include "render/backend.h"
#include "render/glide/display3d.h"
#include "render/glide/poly_lists.h"
#include "render/glide/texture_manager.h"
#include "render/view_projection.h"

namespace {

uint32_t gFrameStart = 0;

}  // namespace

void ClearFrame(int mode) {
  if (mode == 0) {
    grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
    grDepthMask(true);
    grBufferClear(FogColour3D(), 0, 0xffff);
    return;
  }
  // The viewport as a far quad in the fog colour, whatever lies in the depth buffer.
  grFogMode(GR_FOG_DISABLE);
  grAlphaBlendFunction(GR_BLEND_ONE, GR_BLEND_ZERO, GR_BLEND_ONE, GR_BLEND_ZERO);
  grConstantColorValue(FogColour3D());
  grColorCombine(GR_COMBINE_FUNCTION_LOCAL, GR_COMBINE_FACTOR_NONE, GR_COMBINE_LOCAL_CONSTANT,
                 GR_COMBINE_OTHER_NONE, false);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER_COMPARE_TO_BIAS);
  grDepthBufferFunction(GR_CMP_NOTEQUAL);
  grDepthMask(true);
  const ViewProjection& v = gViewProjection;
  GrVertex c[4] = {};
  const float xs[4] = {float(v.leftInt), float(v.rightInt), float(v.rightInt), float(v.leftInt)};
  const float ys[4] = {float(v.topInt), float(v.topInt), float(v.bottomInt), float(v.bottomInt)};
  for (int i = 0; i < 4; ++i) {
    c[i].x = xs[i];
    c[i].y = ys[i];
    c[i].oow = 65536.0f;
  }
  grDrawTriangle(&c[0], &c[1], &c[2]);
  grDrawTriangle(&c[0], &c[2], &c[3]);
  grDepthBufferMode(GR_DEPTHBUFFER_WBUFFER);
  grDepthBufferFunction(GR_CMP_LESS);
}

void SwapAndClear() {
  ClearFrame(0);
  grBufferSwap(0);
  ClearFrame(0);
}

// Once per frame: the frame counter, the device's performance figures (read and reset; nothing
// reads them) and the NCC table forgotten, so that the first NCC texture of the frame sends
// its own.
void CountFrame() {
  StepTextureFrame();
  GrSstPerfStats_t stats;
  grSstPerfStats(&stats);
  grSstResetPerfStats();
  ForgetNccTable();
}

void BeginFrame() {
  gFrameStart = os::GetTimeMs();
  CountFrame();
  ClearFrame(0);
  DrawSky();
}

int EndFrame() {
  grBufferSwap(1);
  // With a fixed frame step the clock moves by one frame at each presented frame.
  os::AdvanceFrameClock();
  return int(os::GetTimeMs() - gFrameStart);
}

void Begin3DScene() {}
void End3DScene() {}
void Begin2DMode() {}
void End2DMode() {}
