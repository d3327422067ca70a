// Stand-ins for rendering operations that start-up and shutdown call before the code that
// owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "render/backend.h"
#include "render/backend_effects.h"
#include "render/camera.h"
#include "render/model_module.h"
#include "render/point_lights.h"
#include "render/pooled_list.h"
#include "render/sprite3d.h"
#include "render/terrain_load.h"
#include "render/terrain_mesh.h"

int g3DDisplayOpen = 0;


int Init3D() { return 1; }
int Shutdown3D() { return 1; }
int Release3DDevice() {
  g3DDisplayOpen = 0;
  return 1;
}

#include "render/backend_frame.h"

// Level and frame operations of the back-end: until one is linked the level opens a display
// that shows nothing.
int InitTextureManager() { return 1; }
void InitSpareBlitTexture() {}
int InitBlitTexture() { return 1; }
int LoadBasePalette(const char*) { return 1; }
int LoadPalette(const char*, const char*) { return 1; }
void LoadEffectTextures() {}
int Open3DDisplay(int) {
  g3DDisplayOpen = 1;
  return 1;
}
int LoadSky(const char*) { return 1; }
void SwapAndClear() {}
void FreeTextureManager() {}
void FreeSky() {}
int Close3DDisplay(int) {
  g3DDisplayOpen = 0;
  return 1;
}
void ResetSortedPolys() {}
void BeginFrame() {}
void Begin3DScene() {}
void End3DScene() {}
void DrawTerrainPolyList(RenderPoly*) {}
void DrawFlatPolyList(RenderPoly*) {}
void FlushSortedPolys() {}
void DrawSunFlare() {}
void Draw2DBox(int, int, int, int, int) {}
int EndFrame() { return 0; }

// No texture manager yet: every texture load fails (the terrain's tiles have no texture).
int LoadSpriteTexture(ImageRecord*, const char*, int) { return 0; }
int MakeTextureFromPixels(ImageRecord*, uint8_t*, int, int, int) { return 0; }
int LoadTilePack(const char*, int, FILE*) { return 0; }
int LoadTrueColorTilePack(const char*, int, FILE*) { return 0; }

// Back-end operations of the effects, sprites and sequences (render/backend_effects.h): until
// a back-end is linked nothing loads and nothing is drawn; the draw lists are emptied as the
// back-end would empty them.
TexRecord* LoadTexture(const char*) { return nullptr; }
TexRecord* LoadTextureTrans(const char*, int) { return nullptr; }
int LoadSpriteTextureTrans(ImageRecord*, const char*, int) { return 0; }
void GetTextureSize(TexRecord*, int16_t out[2]) { out[0] = out[1] = 0; }
void MakeTextureResident(TexRecord*) {}
TexRecord* BindTexture(TexRecord* texture) { return texture; }
void DrawConvexPoly(int, ScreenVertex*) {}
void DrawPolyList(RenderPoly*) {}
void DrawParticleTris(PooledList* drawList) { drawList->Clear(); }
void DrawParticleLines(PooledList* drawList) { drawList->Clear(); }
void DrawParticleSprites(PooledList* drawList) { drawList->Clear(); }

#include "render/submit_mesh.h"

// The depth-sorted translucent list of the back-end: nothing is drawn until one is linked.
// Weak, so that a test keeps the polygons itself.
__attribute__((weak)) void AddSortedPoly(RenderPoly*) {}
