// Stand-ins for rendering operations that start-up and shutdown call before the code that
// owns them exists. Each is replaced (and removed from here) when its own code is written.

#include "render/backend.h"
#include "render/camera.h"
#include "render/effect_batches.h"
#include "render/model_module.h"
#include "render/point_lights.h"
#include "render/terrain_load.h"
#include "render/terrain_mesh.h"

int g3DDisplayOpen = 0;

Camera* gCurrentCamera = nullptr;

int Init3D() { return 1; }
int Shutdown3D() { return 1; }
int Release3DDevice() {
  g3DDisplayOpen = 0;
  return 1;
}

int AllocTerrainMeshPools() { return 1; }
void FreeTerrainMeshPools() {}
void BuildWaveTables() {}

void FreeRasterTerrainBuffers() {}

int CreateLightPool() { return 1; }
void FreeLightPool() {}

int AllocEffectBatches() { return 1; }
void FreeEffectBatches() {}

void InitMatrixStacks() {}

#include "render/backend_frame.h"
#include "render/weather.h"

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

int LoadSpotTexture() { return 1; }
void BuildReciprocalTable() {}
void FreeReciprocalTable() {}
void ResetEffectBatches() {}
void DrawShadowBatch() {}
void DrawSpotBatch() {}
void DrawLightBatch() {}
RenderPoly* FlatPolyList() { return nullptr; }
bool FlatPolyListEmpty() { return true; }
void ResetFlatPolyList() {}

void InitWeather() {}
void FreeWeather() {}
void AdvanceWeather(int) {}
void UpdateWeather() {}
