// The sky at the start of every frame, in its own scene: the cloud quads hung 1500 units above
// the camera and scrolled with time and position, and the haze band 2048 units ahead, both
// through the polygon pipeline and drawn with the texture alone giving colour and alpha.

#include "render/d3d/sky.h"

#include <cstdio>
#include <cstring>

#include "app/core/detail_settings.h"
#include "platform/d3d/texture.h"
#include "platform/display/surface.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/d3d/d3d_backend.h"
#include "render/d3d/poly_lists.h"
#include "render/d3d/texels.h"
#include "render/level_vars.h"
#include "render/render_pools.h"
#include "render/submit_mesh.h"
#include "render/view_matrices.h"

using namespace d3d;

D3dSky gD3dSky;

namespace {

constexpr std::size_t kPathSize = 160;

void ReleaseRecord(TexRecord* r) {
  if (r->texture) r->texture->Release();
  if (r->surface) r->surface->Release();
  *r = TexRecord();
}

bool HasTexture(const TexRecord* r) { return r && r->texture; }

// The cloud picture "grids\skies\<name>2.tga"; a missing or damaged one leaves it empty.
void LoadCloud(const char* name) {
  if (!SafeDataName(name)) {
    DebugPrintf("LoadSky: the sky name \"%s\" may not be used\n", name);
    return;
  }
  char path[kPathSize];
  std::snprintf(path, sizeof path, "grids\\skies\\%s2.tga", name);
  FILE* f = fs::Open(path, "rb");
  if (!f) return;
  const int ok = LoadSkyTga(f, &gD3dSky.cloud);
  std::fclose(f);
  if (!ok) {
    DebugPrintf("LoadSky: %s is not a 256 x 256 24-bit picture\n", path);
    ReleaseRecord(&gD3dSky.cloud);
  }
}

// The horizon map or the default haze; the fallback when it has no texture.
TexRecord* LoadHaze() {
  const char* horizon = gLevelVars.horizonMap;
  TexRecord* haze = nullptr;
  gD3dSky.hazeTop = 400;
  if (horizon[0] && SafeDataName(horizon)) {
    // A name without extension is the map's ".3df" form (whose ".bfx" the loader reads).
    char path[kPathSize];
    std::snprintf(path, sizeof path, "grids\\skies\\%s%s", horizon, std::strchr(horizon, '.') ? "" : ".3df");
    haze = LoadTexture(path);
    gD3dSky.hazeTop = 250;
  } else {
    if (horizon[0]) DebugPrintf("LoadSky: the horizon map \"%s\" may not be used\n", horizon);
    haze = LoadTexture("bitmaps\\haze.3df");
  }
  if (HasTexture(haze)) TintTexture(haze, FogArgb() & 0xFFFFFFu);
  // On a 16-bit texel format the fog keeps the bits the haze can show, for every clear too.
  if (TexelFormat(kTexTypeStandard).bitCount == 16) gLevelVars.fog3DColor &= 0xF8F8F0u;
  if (!HasTexture(haze)) {
    gD3dSky.hazeTop = 400;
    haze = LoadTexture("grids\\skies\\tempskyt.3df");
  }
  return haze;
}

void SkyState(Device* dev) {
  SetSourceAlphaBlend(dev);
  SetTextureStage(dev, D3DTOP_SELECTARG1);
  dev->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
  dev->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  dev->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
}

// The corners of a projected sky polygon; false when one lies at or behind the eye.
bool SkyCorners(const RenderPoly& poly, const TexRecord* record, TLVertex* out) {
  for (int i = 0; i < poly.vertexCount; ++i) {
    const RenderVertex& rv = *poly.vertices[i];
    const float w = rv.z;
    if (!(w > 0.0f)) return false;
    TLVertex& v = out[i];
    v.x = rv.x;
    v.y = rv.y;
    v.rhw = w;
    v.diffuse = 0xFFFFFFFFu;
    v.z = w < 0.333333f ? 1.0f - 10.0f * w : 0.0001f / w;
    const float u = poly.vertexData[2 * i], t = poly.vertexData[2 * i + 1];
    v.tu = record ? u * record->uScale / w : 0.0f;
    v.tv = record && record->height ? t / (w * float(record->height)) : 0.0f;
  }
  return true;
}

}  // namespace

int LoadSky(const char* skyName) {
  FreeSky();
  const char* name = skyName && *skyName ? skyName : "tempsky";
  if (std::strcmp(name, "none") != 0) LoadCloud(name);
  if (!AllocSkyMesh(&gD3dSky.mesh)) return 0;
  gD3dSky.haze = LoadHaze();
  if (!gD3dSky.haze) {
    DebugPrintf("LoadSky: no haze texture\n");
    return 0;
  }
  gD3dSky.cloudHandle = TextureHandle{};
  gD3dSky.cloudHandle.record = &gD3dSky.cloud;
  gD3dSky.cloudHandle.width = int16_t(gD3dSky.cloud.width);
  gD3dSky.cloudHandle.height = int16_t(gD3dSky.cloud.height);
  gD3dSky.hazeHandle = TextureHandle{};
  gD3dSky.hazeHandle.record = gD3dSky.haze;
  gD3dSky.hazeHandle.width = int16_t(gD3dSky.haze->width);
  gD3dSky.hazeHandle.height = int16_t(gD3dSky.haze->height);
  for (int p = 0; p < kSkyPolys; ++p)
    gD3dSky.mesh.polys[p].texture = p == kSkyHazePoly ? &gD3dSky.hazeHandle : &gD3dSky.cloudHandle;
  return 1;
}

void DrawSky() {
  Device* dev = D3dDevice();
  SkyMesh& mesh = gD3dSky.mesh;
  gD3dSky.polysDrawn = 0;
  if (!dev || !mesh.polys || !gCurrentCamera) return;
  Begin3DScene();
  AdvanceSkyScroll(gLevelVars.skySpeed, gLevelVars.skyDriftStep);
  LinkSkyMesh(&mesh);
  const Vector3 eye = gCurrentCamera->m_position;
  PlaceSkyClouds(&mesh, eye);
  PlaceSkyHaze(&mesh, eye, gCurrentCamera->m_yaw, float(gD3dSky.hazeTop));
  const float w = float(gD3dSky.haze ? gD3dSky.haze->width : 0), h = float(gD3dSky.haze ? gD3dSky.haze->height : 0);
  const float band[8] = {0.0f, h - 0.5f, w - 0.5f, h - 0.5f, w - 0.5f, 0.5f, 0.0f, 0.5f};
  for (int k = 0; k < 8; ++k) mesh.polys[kSkyHazePoly].vertexData[k] = band[k];

  const Matrix34 m = SkyMatrix(gWorldToCamera, gCurrentCamera->m_roll);
  const int* viewDistance = GetViewDistance();
  const float far = float(viewDistance ? *viewDistance : BackendDefaultViewDistance()) - 512.0f;
  gMeshPolyList = nullptr;
  // The high layer has neither texture nor corners in this back-end: it is left out.
  SubmitMesh(m, kPolyTextured | kPolyPerspective, far, nullptr, 0.0f, mesh.points, mesh.vertices, kSkyPoints,
             mesh.polys, kSkyHighPoly, nullptr, nullptr, nullptr);

  SkyState(dev);
  Texture* bound = nullptr;
  TLVertex corners[kVertexScratchSize];
  for (RenderPoly* poly = gMeshPolyList; poly; poly = poly->next) {
    if (poly->vertexCount < 3 || poly->vertexCount > kVertexScratchSize || !poly->vertexData) continue;
    const TexRecord* record = poly->texture ? poly->texture->record : nullptr;
    if (!SkyCorners(*poly, record, corners)) continue;
    if (HasTexture(record) && record->texture != bound) {
      bound = record->texture;
      dev->SetTexture(0, bound);
    }
    // Neither layer is drawn without its texture (the device would draw it white).
    const bool hazePoly = poly->texture == &gD3dSky.hazeHandle;
    if (hazePoly ? HasTexture(gD3dSky.haze) : HasTexture(&gD3dSky.cloud)) {
      DrawTriangleFan(poly->vertexCount, corners);
      ++gD3dSky.polysDrawn;
    }
  }
  gMeshPolyList = nullptr;
  End3DScene();
}

void FreeSky() {
  ReleaseRecord(&gD3dSky.cloud);
  gD3dSky.haze = nullptr;  // the texture table frees it
  gD3dSky.cloudHandle = TextureHandle{};
  gD3dSky.hazeHandle = TextureHandle{};
  FreeSkyMesh(&gD3dSky.mesh);
}
