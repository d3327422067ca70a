// The null renderer back-end: every operation of render/backend.h, doing nothing. The 3D
// start succeeds, a level opens a display that shows nothing, every texture load fails (the
// callers skip or substitute the texture), and the draw lists are emptied as a back-end
// empties them.
//
// Every definition is weak: a test that needs an operation to behave defines it itself.

#include "app/display/screen_state.h"
#include "render/backend.h"
#include "render/pooled_list.h"

// At link time an ordinary definition of the same symbol replaces a weak one without a
// duplicate-symbol error. The attribute is a GCC and Clang extension.
#define NULL_BACKEND __attribute__((weak))

// Open3DDisplay sets this flag, while Close3DDisplay and Release3DDevice clear it, so code that
// tests it sees the display open and close although nothing is shown.
NULL_BACKEND int g3DDisplayOpen = 0;
NULL_BACKEND int gTwoTmus = 0;
NULL_BACKEND int g3DResolutionLimit = 4;
// Nothing here links a polygon into this list, so it stays null unless other code sets it.
NULL_BACKEND RenderPoly* gUnsortedPolyList = nullptr;
NULL_BACKEND int gTextureFlagWords = 1;
NULL_BACKEND int BackendDefaultViewDistance() { return 22000; }

NULL_BACKEND int Init3D() { return 1; }
// Init3D above does not fail, so this text matters only when a stronger definition replaces that
// function with one that does.
NULL_BACKEND const char* Init3DFailureText() { return "Could not Initialize 3DFX Glide"; }
NULL_BACKEND int Shutdown3D() { return 1; }
// Clears the same flag as Close3DDisplay, so the two can run in either order, or twice, with the
// same result.
NULL_BACKEND int Release3DDevice() {
  g3DDisplayOpen = 0;
  return 1;
}

NULL_BACKEND int InitTextureManager() { return 1; }
NULL_BACKEND void LevelEndFade() {}
NULL_BACKEND void InitSpareBlitTexture() {}
NULL_BACKEND int InitBlitTexture() { return 1; }
NULL_BACKEND int LoadBasePalette(const char*) { return 1; }
NULL_BACKEND int LoadPalette(const char*, const char*) { return 1; }
NULL_BACKEND void LoadEffectTextures() {}
// The argument is ignored; setting the flag and returning 1 lets a level carry on as with a real
// display.
NULL_BACKEND int Open3DDisplay(int) {
  g3DDisplayOpen = 1;
  return 1;
}
NULL_BACKEND int BackendOpensDisplayAtLevelStart() { return 0; }
// Reports success although no file is opened, unlike the texture loaders below, and FreeSky has
// nothing to release.
NULL_BACKEND int LoadSky(const char*) { return 1; }
NULL_BACKEND void SwapAndClear() {}
NULL_BACKEND void BuildSoftFontTextures(SoftFont*) {}
NULL_BACKEND void FreeSoftFontTextures(SoftFont*) {}
NULL_BACKEND void FreeTextureManager() {}
NULL_BACKEND void FreeSky() {}
NULL_BACKEND int Close3DDisplay(int) {
  g3DDisplayOpen = 0;
  return 1;
}
NULL_BACKEND void InitHudTexture() {}

// AddSortedPoly drops its polygon, so this reset matters only if other code has set the list head
// itself.
NULL_BACKEND void ResetSortedPolys() { gUnsortedPolyList = nullptr; }
NULL_BACKEND void AddSortedPoly(RenderPoly*) {}
NULL_BACKEND void BeginFrame() {}
NULL_BACKEND void Begin3DScene() {}
NULL_BACKEND void End3DScene() {}
NULL_BACKEND void DrawTerrainPolyList(RenderPoly*) {}
NULL_BACKEND void DrawPolyList(RenderPoly*) {}
NULL_BACKEND void DrawFlatPolyList(RenderPoly*) {}
NULL_BACKEND void FlushSortedPolys() {}
// Emptying the list is part of drawing it: a caller that refills it every frame without clearing
// would otherwise pile up entries. The line and sprite versions below do the same, and all three
// accept null.
NULL_BACKEND void DrawParticleTris(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
NULL_BACKEND void DrawParticleLines(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
NULL_BACKEND void DrawParticleSprites(PooledList* drawList) {
  if (drawList) drawList->Clear();
}
NULL_BACKEND void DrawSunFlare() {}
NULL_BACKEND int EndFrame() { return 0; }
NULL_BACKEND void SwapBuffers() {}
NULL_BACKEND void RecordCursorPoint(int16_t, int16_t) {}
NULL_BACKEND void RecordCaptionRect(int, int, int, int) {}
NULL_BACKEND void DrawSky() {}
NULL_BACKEND int AddLightPoint(const float*, float, float, float, float) { return 0; }

NULL_BACKEND void Begin2DMode() {}
NULL_BACKEND void End2DMode() {}
NULL_BACKEND void Draw2DPoint(int, int, int) {}
NULL_BACKEND void Draw2DLine(int, int, int, int, int) {}
NULL_BACKEND void Draw2DDottedLine(int, int, int, int, int) {}
NULL_BACKEND void Draw2DBox(int, int, int, int, int) {}
NULL_BACKEND void Draw2DBoxAtDepth(int, int, int, int, int, float) {}
NULL_BACKEND void Draw2DFrame(int, int, int, int, int) {}
NULL_BACKEND void BlitBitmap(const int*, const int*, ImageRecord*, float, int) {}
// Failure is -1 here, not the 0 or null of the other loaders, so the result needs a different
// test.
NULL_BACKEND int LoadHudTopoMap(const uint8_t*, int, int, int) { return -1; }
NULL_BACKEND void DrawHudTopoMap(const int*, const int*) {}
NULL_BACKEND void FreeHudTopoMap() {}
NULL_BACKEND void RenderSoftText(const char*) {}
NULL_BACKEND void RenderSoftTextLfb(const char*) {}
NULL_BACKEND int SaveScreenShot(const char*) { return 0; }
NULL_BACKEND void ClearFrame(int) {}

// Null is the answer for every name, so callers must be ready to go on without a texture.
NULL_BACKEND TexRecord* LoadTexture(const char*) { return nullptr; }
NULL_BACKEND TexRecord* LoadTextureTrans(const char*, int) { return nullptr; }
// The image record is not written, so after a 0 its fields are still whatever the caller put
// there.
NULL_BACKEND int LoadSpriteTexture(ImageRecord*, const char*, int) { return 0; }
NULL_BACKEND int LoadSpriteTextureTrans(ImageRecord*, const char*, int) { return 0; }
NULL_BACKEND int MakeTextureFromPixels(ImageRecord*, uint8_t*, int, int, int) { return 0; }
// Both sizes are written even for a null texture, so the caller reads defined values, but it must
// not divide by them untested.
NULL_BACKEND void GetTextureSize(TexRecord*, int16_t out[2]) { out[0] = out[1] = 0; }
// The open file is not read, so its position stays where the caller left it.
NULL_BACKEND int LoadTilePack(const char*, int, FILE*) { return 0; }
NULL_BACKEND int LoadTrueColorTilePack(const char*, int, FILE*) { return 0; }
NULL_BACKEND void MakeTextureResident(TexRecord*) {}
// Hands back its argument, null included, so code that goes on with the returned texture keeps the
// one it passed.
NULL_BACKEND TexRecord* BindTexture(TexRecord* texture) { return texture; }
NULL_BACKEND void DrawConvexPoly(int, ScreenVertex*) {}

// The level's screen-state helpers that only the software back-end has anything to free for.
NULL_BACKEND void FreeFlashPalettes() {}
NULL_BACKEND void FreeFogTables() {}
NULL_BACKEND void FreeScreenBuffer16() {}
