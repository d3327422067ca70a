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
