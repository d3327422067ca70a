// The device's standing render state, the scene and 2D-mode brackets, the frame clear and
// the flips.

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/d3d_backend.h"
#include "render/level_vars.h"

using namespace d3d;

// Device state is kept in two layers: Reset3DState sets the standing values, and the smaller
// functions change the parts that a drawing mode needs. Begin2DMode and End2DMode nest through
// this counter, so only the outermost pair touches the device. BeginFrame starts the timer, clears
// and draws the sky; EndFrame presents the picture and reports the time taken.
int g2DModeDepth = 0;

namespace {

uint32_t gFrameStart = 0;

// This and Ts use the device without a test, so they may be called only after D3dDevice has been
// found non-null, as Reset3DState does.
void Rs(uint32_t state, uint32_t value) { D3dDevice()->SetRenderState(state, value); }
void Ts(uint32_t state, uint32_t value) { D3dDevice()->SetTextureStageState(0, state, value); }

}  // namespace

int Reset3DState(int) {
  DebugPrintf("Entering Reset3DState()...\n");
  // A missing device is not an error: the result is 1 either way.
  if (!D3dDevice()) return 1;
  Rs(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
  Rs(D3DRENDERSTATE_SUBPIXEL, 1);
  Rs(D3DRENDERSTATE_LASTPIXEL, 1);
  Rs(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  Rs(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  Rs(D3DRENDERSTATE_SPECULARENABLE, 0);
  Rs(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_NONE);
  Rs(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  Rs(D3DRENDERSTATE_DITHERENABLE, 1);
  Rs(D3DRENDERSTATE_COLORKEYENABLE, 1);
  Rs(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  Rs(D3DRENDERSTATE_STIPPLEDALPHA, 0);
  Rs(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
  Rs(D3DRENDERSTATE_ZWRITEENABLE, 1);
  Rs(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
  Rs(D3DRENDERSTATE_ZVISIBLE, 0);
  Rs(D3DRENDERSTATE_RANGEFOGENABLE, 0);
  Ts(D3DTSS_MIPFILTER, D3DTFP_NONE);
  Ts(D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  Ts(D3DTSS_MINFILTER, D3DTFN_LINEAR);
  // Colour is texture times vertex colour, while alpha comes from the texture alone. Routines that
  // need the vertex alpha must set the stage themselves.
  Ts(D3DTSS_COLOROP, D3DTOP_MODULATE);
  Ts(D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Ts(D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  Ts(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  Ts(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  Rs(D3DRENDERSTATE_WRAPU, 0);
  Rs(D3DRENDERSTATE_WRAPV, 0);
  Rs(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  Rs(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Rs(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_EXP2);
  // The state takes a 32-bit word, so the float's bit pattern is passed. The fog values have no
  // effect while FOGENABLE is 0.
  Rs(D3DRENDERSTATE_FOGTABLEDENSITY, 0x3A1D4952u);  // 0.0006
  Rs(D3DRENDERSTATE_FOGCOLOR, 0);
  Rs(D3DRENDERSTATE_FOGENABLE, 0);
  if (gGfxGuts.valid == 1) {
    Rs(D3DRENDERSTATE_ALPHATESTENABLE, 1);
    Rs(D3DRENDERSTATE_ALPHAREF, 0);
    // With a reference of 0 this drops pixels whose alpha is exactly 0, so they write neither
    // colour nor depth.
    Rs(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
  }
  return 1;
}

void SetSourceAlphaBlend(Device* dev) {
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  dev->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  dev->SetRenderState(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
}

void SetTextureStage(Device* dev, uint32_t op) {
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, op);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
}

void Begin3DScene() {
  if (D3dDevice()) D3dDevice()->BeginScene();
}

void End3DScene() {
  if (D3dDevice()) D3dDevice()->EndScene();
}

void Begin2DMode() {
  // The counter rises even without a device, so that the matching End2DMode stays in balance.
  if (g2DModeDepth++ != 0 || !D3dDevice()) return;
  Device* dev = D3dDevice();
  dev->SetRenderState(D3DRENDERSTATE_RANGEFOGENABLE, 0);
  dev->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
  dev->SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
  dev->SetTexture(0, nullptr);
  dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // With the first argument set to diffuse, the palette colour reaches the screen unchanged.
  // Blending is off, so its alpha does not matter.
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
}

void End2DMode() {
  // An unbalanced end leaves the counter at 0.
  if (g2DModeDepth == 0 || --g2DModeDepth != 0 || !D3dDevice()) return;
  // Blending and the alpha operation are put back, but the colour stage still selects the vertex
  // colour. Textured drawing must set its own stage first, as SetTextureStage does.
  D3dDevice()->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  D3dDevice()->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

uint32_t FogArgb() {
  // The level file packs red + green * 256 + blue * 65536.
  const uint32_t c = gLevelVars.fog3DColor;
  // Red and blue change places and green stays where it is: 0x00204080 becomes 0xFF804020.
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void ClearFrame(int) {
  if (!D3dViewport()) return;
  const ResolutionMode& mode = CurrentResolution();
  const ClearRect screen{0, 0, mode.width, mode.height};
  // Depth is cleared to 1.0, the far end, and the picture to the fog colour.
  D3dViewport()->Clear2(1, &screen, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, FogArgb(), 1.f, 0);
}

void SwapBuffers() {
  if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
}

void SwapAndClear() {
  // One clear empties the buffer about to be shown, the other the buffer that the flip brings in
  // for drawing.
  ClearFrame(0);
  SwapBuffers();
  ClearFrame(0);
}

void BeginFrame() {
  gFrameStart = os::GetTimeMs();
  ClearFrame(0);
  // The sky goes in straight after the clear, so that the scene is drawn over it.
  DrawSky();
}

int EndFrame() {
  SwapBuffers();
  // With a fixed frame step the clock moves by one frame at each presented frame.
  os::AdvanceFrameClock();
  // The clock is read after the flip and the frame step, so the milliseconds returned include the
  // wait for the flip.
  return int(os::GetTimeMs() - gFrameStart);
}
