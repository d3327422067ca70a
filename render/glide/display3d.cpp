// Choosing the 3D board at program start, taking the display from the 2D layer for the 3D
// board at level start and giving it back at level end, and opening the Glide window with its
// fixed render state.

#include "render/glide/display3d.h"

#include <cstring>

#include "app/core/detail_settings.h"
#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/texture_images.h"
#include "platform/fs/fs.h"
#include "platform/glide/glide_device.h"
#include "platform/os/debug.h"
#include "platform/os/window.h"
#include "render/backend.h"
#include "render/glide/effect_textures.h"
#include "render/glide/renderer_palette.h"
#include "render/glide/tex_record.h"
#include "render/level_vars.h"
#include "render/ui_draw_mode.h"

int g3DDisplayOpen = 0;
int gTwoTmus = 0;
// SelectGlideBoard sets this to 2, 3 or 4; it keeps its old value when no board is accepted.
int g3DResolutionLimit = 4;
int gDetailActive = 0;

namespace {

// Set as soon as grGlideInit has run, even if the hardware query after it fails, so that
// Shutdown3D still closes Glide.
bool gGlideStarted = false;
// The normal-level display object that stands for the desktop while the 3D board shows.
dd::DirectDraw* gNormalDirectDraw = nullptr;
GrFog_t gFogTable[GR_FOG_TABLE_SIZE];
// The colour FogColour3D reports until Create3DDevice stores the level's own.
uint32_t gFogColour = 0xaf9471;

// Does nothing when no object is held, and clears the pointer so a second call cannot release it
// twice.
void ReleaseNormalDirectDraw() {
  if (!gNormalDirectDraw) return;
  gNormalDirectDraw->SetCooperativeLevel(GetMainWindow(), dd::DDSCL_NORMAL);
  gNormalDirectDraw->Release();
  gNormalDirectDraw = nullptr;
}

}  // namespace

int SelectGlideBoard(const GrHwConfiguration& hw) {
  int chosen = -1;
  bool chosenSli = false, chosenSst96 = false;
  int fbRam = 0, fbiRev = 0, tmus = 0;
  const int boards = hw.num_sst < GR_MAX_NUM_SST ? hw.num_sst : GR_MAX_NUM_SST;
  // Walking down means the lowest index wins among several SLI boards, or among several two-unit
  // boards without SLI, while among single-unit Voodoo boards without SLI the highest index stays.
  for (int i = boards - 1; i >= 0; --i) {
    const GrSstConfig_t& b = hw.SSTs[i];
    if (b.type == GR_SSTTYPE_VOODOO || b.type == GR_SSTTYPE_Voodoo2) {
      const GrVoodooConfig_t& v = b.VoodooConfig;
      const bool sli = v.sliDetect != 0;
      const bool two = v.nTexelfx > 1;
      if (two) gTwoTmus = 1;
      // With SLI board 1 already chosen, a two-unit board 0 without SLI fails each of these tests
      // and is passed over.
      const bool take = sli || (two && (chosen < 0 || !chosenSli)) || chosen < 0 || chosenSst96;
      if (take) {
        chosen = i;
        chosenSli = sli;
        chosenSst96 = false;
        fbRam = v.fbRam;
        fbiRev = v.fbiRev;
        tmus = v.nTexelfx;
      }
    } else if (b.type == GR_SSTTYPE_SST96) {
      // Taken only while nothing else is chosen; chosenSst96 then lets the next Voodoo board
      // replace it.
      if (chosen < 0) {
        chosen = i;
        chosenSli = false;
        chosenSst96 = true;
        fbRam = b.SST96Config.fbRam;
        fbiRev = 0;
        tmus = 1;
      }
    }
  }
  if (chosen < 0) return 0;
  grSstSelect(chosen);
  // The two-unit path follows the board finally chosen, not any board seen on the way.
  gTwoTmus = tmus > 1 ? 1 : 0;
  if (fbRam < 2) return 0;
  // A single board with 2 MB stays at 2; 4 MB or SLI alone gives 3; both together, or bit 0x1000
  // of fbiRev, give 4.
  int limit = 2;
  if (fbRam >= 4 || chosenSli) limit = 3;
  if ((fbRam >= 4 && chosenSli) || (fbiRev & 0x1000)) limit = 4;
  g3DResolutionLimit = limit;
  return 1;
}

int Init3D() {
  glide::SetFileOpener(fs::Open);
  GrHwConfiguration hw;
  std::memset(&hw, 0, sizeof hw);
  // Boards are counted before Glide is started, so a machine without one leaves nothing to shut
  // down.
  if (!grSstQueryBoards(&hw) || hw.num_sst <= 0) {
    DebugPrintf("Init3D: no 3D board\n");
    return 0;
  }
  grGlideInit();
  gGlideStarted = true;
  if (!grSstQueryHardware(&hw)) {
    DebugPrintf("Init3D: the 3D board does not answer\n");
    return 0;
  }
  return SelectGlideBoard(hw);
}

int Shutdown3D() {
  if (gGlideStarted) grGlideShutdown();
  gGlideStarted = false;
  return 1;
}

int Release3DDevice() {
  grSstWinClose();
  g3DDisplayOpen = 0;
  return 1;
}

int GlideResolutionOfRow(int row) {
  switch (row) {
    case 3:
      return GR_RESOLUTION_800x600;
    case 4:
      return GR_RESOLUTION_1024x768;
    default:
      return GR_RESOLUTION_640x480;
  }
}

// The window is opened first because the fog, texture and chroma key state below belongs to the
// open window. Only a failed open returns 0; a missing detail texture is reported and the display
// is still used.
int Create3DDevice() {
  if (!grSstWinOpen(0, GlideResolutionOfRow(gResolutionMode), GR_REFRESH_60Hz, GR_COLORFORMAT_ABGR,
                    GR_ORIGIN_UPPER_LEFT, 2, 1)) {
    DebugPrintf("Create3DDevice: the 3D window could not be opened\n");
    return 0;
  }
  // Fog: the level's fog level over the view distance.
  const int* viewDistance = GetViewDistance();
  // A missing or non-positive view distance counts as 22000, which makes the density about 0.95
  // times the fog level. A distance of 10000 gives 1.5 times, so a shorter view has thicker fog.
  const float distance = viewDistance && *viewDistance > 0 ? float(*viewDistance) : 22000.0f;
  const float density = (10000.0f / distance + 0.5f) * gLevelVars.fog3DLevel;
  guFogGenerateExp2(gFogTable, density);
  gFogColour = gLevelVars.fog3DColor;
  grFogColorValue(gFogColour);
  grFogTable(gFogTable);

  grTexFilterMode(GR_TMU0, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
  grTexMipMapMode(GR_TMU0, GR_MIPMAP_NEAREST, false);
  grTexLodBiasValue(GR_TMU0, 0.5f);
  grTexNCCTable(GR_TMU0, GR_NCCTABLE_NCC0);
  grChromakeyMode(GR_CHROMAKEY_ENABLE);
  // Full red and blue without green reads the same with red and blue swapped, so the colour order
  // of the window does not matter here.
  grChromakeyValue(0xff00ff);
  grAlphaTestReferenceValue(0);
  DownloadTexturePalette(gRendererPalette);

  // Cleared on each open, so a display opened without the detail texture does not keep the 1 of an
  // earlier one.
  gDetailActive = 0;
  if (gTwoTmus) {
    grTexMipMapMode(GR_TMU1, GR_MIPMAP_NEAREST, false);
    TexRecord* detail = DetailTexture();
    if (detail && detail->data) {
      // TMU 1 holds the detail texture and nothing else.
      detail->address = grTexMinAddress(GR_TMU1);
      detail->flags |= kTexResident;
      const GrTexInfo info = TexInfoOf(*detail);
      grTexDownloadMipMap(GR_TMU1, detail->address, GR_MIPMAPLEVELMASK_BOTH, &info);
      grTexSource(GR_TMU1, detail->address, GR_MIPMAPLEVELMASK_BOTH, &info);
      gDetailActive = 1;
    } else {
      DebugPrintf("Create3DDevice: no detail texture; the terrain is drawn without it\n");
    }
    grTexFilterMode(GR_TMU1, GR_TEXTUREFILTER_BILINEAR, GR_TEXTUREFILTER_BILINEAR);
    grTexDetailControl(GR_TMU0, 0, 3, 0.5f);
    // Wrapping repeats the detail texture where coordinates run past its edge.
    grTexClampMode(GR_TMU1, GR_TEXTURECLAMP_WRAP, GR_TEXTURECLAMP_WRAP);
  }
  return 1;
}

// The 2D layer gives up the display before the 3D board takes it, so each failure path calls
// InitDirectDraw to bring it back before returning 0. The drawing mode and the two flags change
// only once the window is open, and a failed open leaves them as they were. The argument is not
// used.
int Open3DDisplay(int) {
  ShutdownDirectDraw();
  dd::DirectDraw* ddraw = nullptr;
  if (dd::DirectDrawCreate(&ddraw) != dd::DD_OK || !ddraw) {
    DebugPrintf("Open3DDisplay: no display object\n");
    InitDirectDraw();
    return 0;
  }
  if (ddraw->SetCooperativeLevel(GetMainWindow(), dd::DDSCL_NORMAL) != dd::DD_OK) {
    DebugPrintf("Open3DDisplay: the normal cooperative level was refused\n");
    ddraw->Release();
    InitDirectDraw();
    return 0;
  }
  // Stored before the window is opened, so that the failure path below can release it through
  // ReleaseNormalDirectDraw.
  gNormalDirectDraw = ddraw;
  if (!Create3DDevice()) {
    // Nothing stays open: the front end gets its display back.
    ReleaseNormalDirectDraw();
    if (!InitDirectDraw()) DebugPrintf("Open3DDisplay: the 2D display could not be made again\n");
    return 0;
  }
  os::FitMainWindowToScreen();
  SetUiDrawMode3D();
  gTextureImages = 1;
  g3DDisplayOpen = 1;
  return 1;
}

int Close3DDisplay(int) {
  Release3DDevice();
  ReleaseNormalDirectDraw();
  const bool back = InitDirectDraw();
  if (!back) {
    DebugPrintf("Close3DDisplay: the 2D display could not be made again\n");
    AppendErrorLine("Close3DDisplay: InitDirectDraw failed\n");
  }
  SetUiDrawMode2D();
  gTextureImages = 0;
  g3DDisplayOpen = 0;
  return back ? 1 : 0;
}

int ScreenWidth3D() {
  const int w = grSstScreenWidth();
  // A width of zero or less from Glide means there is no window to measure, so the size of the
  // current resolution row is used.
  return w > 0 ? w : CurrentResolution().width;
}

int ScreenHeight3D() {
  const int h = grSstScreenHeight();
  return h > 0 ? h : CurrentResolution().height;
}

uint32_t FogColour3D() { return gFogColour; }
const GrFog_t* FogTable3D() { return gFogTable; }
