// The operations of render/backend.h in the software back-end, apart from the textures
// (soft_textures.cpp), the palette (soft_palette.cpp) and the 2D primitives (draw2d.cpp).

#include <chrono>
#include <cstring>

#include "app/core/detail_settings.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "app/display/screen_state.h"
#include "platform/os/clock.h"
#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "render/backend.h"
#include "render/level_vars.h"
#include "render/pooled_list.h"
#include "render/render_pools.h"
#include "render/soft/block_buckets.h"
#include "render/soft/flash_palettes.h"
#include "render/soft/flat_polys.h"
#include "render/soft/ground_shadows.h"
#include "render/soft/light_points.h"
#include "render/soft/palette_tables.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_tables.h"
#include "render/soft/soft_frame.h"
#include "render/soft/soft_palette.h"
#include "render/soft/surface_cache.h"
#include "render/soft/zbuffer.h"
#include "render/view_projection.h"
#include "render/soft_text_draw.h"

int g3DDisplayOpen = 0;
int gTwoTmus = 0;
// Rows up to 640 × 480: the span lines and the point sizes are made for them.
int g3DResolutionLimit = 2;
RenderPoly* gUnsortedPolyList = nullptr;
// The texture records are the texels: nothing may be ORed into them.
int gTextureFlagWords = 0;

namespace {

constexpr int kSoftViewDistance = 17000;
constexpr int kMaxSortedPolys = 1024;

uint32_t gFrameStart = 0;
int gSceneDepth = 0;
RenderPoly* gSortedPolys[kMaxSortedPolys];
int gSortedCount = 0;

}  // namespace

int BackendDefaultViewDistance() { return kSoftViewDistance; }

int SoftFogColour() { return gLevelVars.fogColor; }

void FillBackBuffer(int colour) {
  if (!gBackBuffer) return;
  dd::BltFx fx;
  fx.fillColor = uint32_t(colour) & 0xFF;
  gBackBuffer->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL | dd::DDBLT_WAIT, &fx);
}

SoftFrameTimes gSoftFrameTimes;

double SoftSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void DrawSoftList(RenderPoly* list, bool depth) {
  if (!list || !gLockedPixels) return;
  const double start = SoftSeconds();
  SetScanTargetSize(gLockedWidth, gLockedHeight);
  uint16_t* z = depth ? GetScreenBuffer16() : nullptr;
  const ResolutionMode& mode = CurrentResolution();
  if (z && (mode.width != gLockedWidth || mode.height != gLockedHeight)) z = nullptr;
  DrawPolyList(gLockedPixels, gLockedPitch, z, z ? mode.width : 0, list);
  gSoftFrameTimes.scan += SoftSeconds() - start;
}

// --- Program start and exit ----------------------------------------------------------------

int Init3D() {
  if (!InitScanTables()) return 0;
  if (!AllocGroundShadows()) return 0;
  return BuildColourKeyTable();
}

int Shutdown3D() {
  FreeScanTables();
  FreeGroundShadows();
  FreeScreenBuffer16();
  return 1;
}

int Release3DDevice() {
  g3DDisplayOpen = 0;
  return 1;
}

// --- Level start and end -------------------------------------------------------------------

void InitSpareBlitTexture() {}
int InitBlitTexture() { return 1; }
void LoadEffectTextures() {}

// The software form of the mode change: the 8-bit mode of the level's resolution with the
// level's palette on it, the depth buffer of its size and the colour tables of the palette.
int Open3DDisplay(int) {
  const ResolutionMode& mode = CurrentResolution();
  dd::SurfaceDesc desc;
  const bool sized = gBackBuffer && gBackBuffer->GetSurfaceDesc(&desc) == dd::DD_OK && desc.width == mode.width &&
                     desc.height == mode.height && desc.pixelFormat.bitCount == 8;
  if (!sized && !SetVideoMode(mode.width, mode.height, 8)) return 0;
  if (!ReapplySoftPalette()) FatalExit(1, "The level palette could not be put on the screen");
  if (!AllocScreenBuffer16(mode.width, mode.height)) FatalExit(1, "No memory for the %dx%d depth buffer", mode.width, mode.height);
  SetScanTargetSize(mode.width, mode.height);
  if (!BuildFogTables(SoftFogColour())) FatalExit(1, "BuildFogTables failed");
  if (!BuildFlashPalettes()) FatalExit(1, "BuildFlashPalettes failed");
  if (!BuildShadeTables()) FatalExit(1, "BuildShadeTables failed");
  if (!InitTerrainRenderer()) FatalExit(0, "InitTerrainRenderer failed");
  g3DDisplayOpen = 1;
  return 1;
}


void SwapAndClear() {
  FillBackBuffer(SoftFogColour());
  if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  FillBackBuffer(SoftFogColour());
}

void BuildSoftFontTextures(SoftFont*) {}
void FreeSoftFontTextures(SoftFont*) {}

int Close3DDisplay(int) {
  g3DDisplayOpen = 0;
  return 1;
}

void InitHudTexture() {}

// --- Each frame ----------------------------------------------------------------------------

// The world render's start: the block buckets are emptied here, before any object draws, and
// the terrain list, which takes the frame's ground meshes before the walk joins the terrain.
void ResetSortedPolys() {
  ResetBlockPolys();
  gUnsortedPolyList = nullptr;
  gTerrainPolyList = nullptr;
  gSortedCount = 0;
  ClearLightPoints();
  RewindGroundShadows();
}

// Translucent and colour-keyed polygons are drawn in the order they came, after the lists.
void AddSortedPoly(RenderPoly* poly) {
  if (poly && gSortedCount < kMaxSortedPolys) gSortedPolys[gSortedCount++] = poly;
}

void ClearFrame(int mode) {
  if (mode == 0) {
    const ResolutionMode& m = CurrentResolution();
    ClearZBuffer(GetScreenBuffer16(), GetScreenBuffer16() ? std::size_t(m.width) * std::size_t(m.height) * 2 : 0);
  }
  FillBackBuffer(SoftFogColour());
}

void BeginFrame() {
  gFrameStart = os::GetTimeMs();
  if (gPrimarySurface && gPrimarySurface->IsLost() == dd::DDERR_SURFACELOST) gPrimarySurface->Restore();
  ClearFrame(0);
  if (GetSkyDetail() != 0) DrawSky();
}

void Begin3DScene() {
  if (gSceneDepth++ == 0) LockBackBuffer();
}

void End3DScene() {
  if (gSceneDepth > 0 && --gSceneDepth == 0) UnlockBackBuffer();
}

// The terrain list holds the sky, the ground meshes and the walk's blocks with their objects,
// far to near; it is drawn with the depth buffer (DrawPolyList, the UI's screen polygons, is in
// screen_poly_list.cpp).
void DrawTerrainPolyList(RenderPoly* list) { DrawSoftList(list, true); }

// The glows follow the polygon lists, then the flat polygons (emptied for the next frame).
void DrawFlatPolyList(RenderPoly*) {
  FlatPoly* flats = gFlatPolyList;
  gFlatPolyList = nullptr;
  if (!gLockedPixels) return;
  uint16_t* z = GetScreenBuffer16();
  const ResolutionMode& mode = CurrentResolution();
  if (!z || mode.width != gLockedWidth || mode.height != gLockedHeight) z = nullptr;
  SetScanTargetSize(gLockedWidth, gLockedHeight);
  if (z) DrawLightPoints(gLockedPixels, gLockedPitch, z, mode.width);
  FlatTarget target;
  target.pixels = gLockedPixels;
  target.pitch = gLockedPitch;
  target.height = gLockedHeight;
  target.depth = z;
  target.depthPitch = mode.width;
  target.left = gViewProjection.leftInt;
  target.right = gViewProjection.rightInt;
  DrawFlatPolys(target, flats);
}

void FlushSortedPolys() {
  DrawSoftList(gUnsortedPolyList, true);
  for (int i = 0; i < gSortedCount; ++i) {
    RenderPoly* poly = gSortedPolys[i];
    RenderPoly* next = poly->next;
    poly->next = nullptr;
    DrawSoftList(poly, true);
    poly->next = next;
  }
  gSortedCount = 0;
}

void DrawParticleTris(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
void DrawParticleLines(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
void DrawParticleSprites(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
void DrawSunFlare() {}

int EndFrame() {
  if (gPrimarySurface) gPrimarySurface->Flip(nullptr, dd::DDFLIP_WAIT);
  StepPaletteFlash();
  // With a fixed frame step the clock moves by one frame at each presented frame.
  os::AdvanceFrameClock();
  return int(os::GetTimeMs() - gFrameStart);
}

void RecordCursorPoint(int16_t, int16_t) {}
void RecordCaptionRect(int, int, int, int) {}
void Begin2DMode() {}
void End2DMode() {}
// Soft text goes into the locked 8-bit frame the way the 2D display draws it.
void RenderSoftTextLfb(const char* text) {
  const int open = g3DDisplayOpen;
  g3DDisplayOpen = 0;
  DrawSoftText(text);
  g3DDisplayOpen = open;
}
void RenderSoftText(const char* text) { RenderSoftTextLfb(text); }

// The frame on show (the primary surface) as an 8-bit TGA with the screen palette.
int SaveScreenShot(const char* path) {
  if (!path || !gPrimarySurface) return 0;
  dd::SurfaceDesc desc;
  if (gPrimarySurface->Lock(nullptr, &desc, dd::DDLOCK_WAIT) != dd::DD_OK) return 0;
  int written = 0;
  if (desc.pixelFormat.bitCount == 8 && desc.pixels && desc.width > 0 && desc.height > 0) {
    const std::size_t w = std::size_t(desc.width), h = std::size_t(desc.height);
    auto* rows = static_cast<uint8_t*>(MemAlloc(w * h));
    if (rows) {
      const auto* src = static_cast<const uint8_t*>(desc.pixels);
      for (std::size_t y = 0; y < h; ++y) std::memcpy(rows + (h - 1 - y) * w, src + y * std::size_t(desc.pitch), w);
      written = WriteTga(desc.width, desc.height, rows, path);
      MemFree(rows);
    }
  }
  gPrimarySurface->Unlock(nullptr);
  if (!written) DebugPrintf("SaveScreenShot: %s not written\n", path);
  return written;
}
