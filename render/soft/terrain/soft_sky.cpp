// The software sky: LoadSky, DrawSky and FreeSky of the software back-end.

#include "render/soft/soft_sky.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/core/app_globals.h"
#include "app/core/lookup_tables.h"
#include "app/files/image_bmp.h"
#include "app/files/texture_images.h"
#include "app/memory/memory.h"
#include "app/core/game_clock.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/camera.h"
#include "render/level_vars.h"
#include "render/render_pools.h"
#include "render/sim_ticks.h"
#include "render/sky_mesh.h"
#include "render/soft/soft_pipeline.h"
#include "render/view_projection.h"

SoftSky gSoftSky;

namespace {

// The polygons lie in this order in the arrays: band, outer cloud ring, inner clouds, 36 at most.
constexpr int kBandPolys = 8;
constexpr int kRingPolys = 12;
constexpr int kInnerPolys = 16;
constexpr float kBandDistance = 13488.0f;

// On success the handle takes over the pixels, which FreeImage releases; on failure it is left as
// it was.
bool LoadImage(TextureHandle* t, const char* folder, const char* name, const char* suffix) {
  char path[192];
  std::snprintf(path, sizeof path, "%s\\skies\\%s%s.bmp", folder, name, suffix);
  ImageRecord image{};
  // Rows top first, the width the row length, whatever the caller had set.
  const int saved = gTextureImages;
  gTextureImages = 1;
  const int loaded = LoadBitmapImage(&image, path);
  // Restored before the result is tested, so a failed load does not leave the global changed.
  gTextureImages = saved;
  if (!loaded || !image.pixels) return false;
  t->width = int16_t(image.width);
  t->height = int16_t(image.height);
  t->record = reinterpret_cast<TexRecord*>(image.pixels);
  return true;
}

void FreeImage(TextureHandle* t) {
  if (t->record) MemFree(t->record);
  *t = TextureHandle{};
}

// The memory is raw and no constructor runs, so the caller has to initialise what it reads.
template <typename T>
bool Allocate(T** p, int count) {
  *p = static_cast<T*>(MemAlloc(sizeof(T) * std::size_t(count)));
  return *p != nullptr;
}

template <typename T>
void Release(T** p) {
  if (*p) MemFree(*p);
  *p = nullptr;
}

// Without a band the clouds move to the front of the arrays.
int FirstCloudPoly() { return gSoftSky.band ? kBandPolys : 0; }
int FirstCloudPoint() { return gSoftSky.band ? 4 * kBandPolys : 0; }

// The fine grid's point (r, c): its even positions are the coarse grid's inner points.
int FinePoint(int r, int c) {
  // The coarse grid holds 25 points and the 16 others follow it, row by row. With a base of 0, (2,
  // 2) is the coarse centre 12, (0, 1) is 25 and (1, 0) is 27.
  const int base = FirstCloudPoint();
  if (r % 2 == 0 && c % 2 == 0) return base + 5 * (r / 2 + 1) + (c / 2 + 1);
  int n = 0;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i % 2 == 0 && j % 2 == 0) continue;
      if (i == r && j == c) return base + 25 + n;
      ++n;
    }
  }
  return base;
}

int CoarsePoint(int r, int c) { return FirstCloudPoint() + 5 * r + c; }

// A turn has 2048 steps, so adding a quarter turn of 512 makes the sine a cosine; the mask wraps
// negative angles as well.
float Cos(int a) { return SinTable[(a + 512) & 2047]; }
float Sin(int a) { return SinTable[a & 2047]; }

// Turns by y about the vertical axis first, then by b about the x axis. The camera's position has
// no part in it; BuildSkyPoints works it into the cloud points.
Matrix34 SkyMatrix(int y, int b) {
  Matrix34 m;
  m.m[0][0] = Cos(y);
  m.m[0][1] = 0.0f;
  m.m[0][2] = -Sin(y);
  m.m[1][0] = -Sin(b) * Sin(y);
  m.m[1][1] = Cos(b);
  m.m[1][2] = -Sin(b) * Cos(y);
  m.m[2][0] = Cos(b) * Sin(y);
  m.m[2][1] = Sin(b);
  m.m[2][2] = Cos(b) * Cos(y);
  return m;
}

// Has to run again for each frame, because ScaleUVsByW multiplies coordinates in place and the
// drawing stages work on the polygons and their links.
void SetQuad(int k, float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3) {
  RenderPoly& poly = gSoftSky.polys[k];
  poly.vertexCount = 4;
  poly.vertices = &gSoftSky.pointers[4 * k];
  float* uv = &gSoftSky.uvs[8 * k];
  const float v[8] = {u0, v0, u1, v1, u2, v2, u3, v3};
  std::memcpy(uv, v, sizeof v);
  poly.vertexData = uv;
  poly.next = nullptr;
}

}  // namespace

// Missing images are no failure: the sky then lacks its band or clouds and the result is still 1.
// Only a failed allocation returns 0, with ready still false and the earlier buffers left for
// FreeSky.
int LoadSky(const char* name) {
  SoftSky& s = gSoftSky;
  FreeSky();
  s.band = s.clouds = s.ready = false;
  s.polyCount = s.pointCount = 0;
  const char* folder = gLevelFolder[0] ? gLevelFolder : "grids";
  if (!name || !SafeDataName(name)) {
    DebugPrintf("LoadSky: the sky name \"%s\" may not be used\n", name ? name : "");
  } else {
    // The clouds need both images, so the second is tried only after the first has loaded.
    if (LoadImage(&s.cloudA, folder, name, "")) s.clouds = LoadImage(&s.cloudB, folder, name, "2");
    s.band = LoadImage(&s.horizon, folder, name, "t");
  }
  if (!Allocate(&s.polys, kSoftSkyPolys) || !Allocate(&s.points, kSoftSkyPoints) || !Allocate(&s.vertices, kSoftSkyPoints) ||
      !Allocate(&s.pointers, 4 * kSoftSkyPolys) || !Allocate(&s.uvs, 8 * kSoftSkyPolys))
    return 0;
  for (int k = 0; k < kSoftSkyPolys; ++k) s.polys[k] = RenderPoly{};
  int poly = 0;
  if (s.band) {
    for (int i = 0; i < 4 * kBandPolys; ++i) s.pointers[i] = &s.vertices[i];
    for (int q = 0; q < kBandPolys; ++q, ++poly) {
      s.polys[poly].flags = kPolyTextured | kSoftColourKey;
      s.polys[poly].texture = &s.horizon;
    }
  }
  if (s.clouds) {
    auto quad = [&](int k, int a, int b, int c, int d, TextureHandle* t) {
      s.pointers[4 * k] = &s.vertices[a];
      s.pointers[4 * k + 1] = &s.vertices[b];
      s.pointers[4 * k + 2] = &s.vertices[c];
      s.pointers[4 * k + 3] = &s.vertices[d];
      s.polys[k].flags = kPolyTextured | kPolyPerspective;
      s.polys[k].texture = t;
    };
    // The outer cells of the 4 x 4 coarse grid. The four inner ones are left out, since the 16
    // fine quads cover the same area at half the spacing.
    const int ring[kRingPolys][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
    for (const auto& rc : ring) {
      const int r = rc[0], c = rc[1];
      quad(poly++, CoarsePoint(r, c), CoarsePoint(r, c + 1), CoarsePoint(r + 1, c + 1), CoarsePoint(r + 1, c), &s.cloudB);
    }
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        quad(poly++, FinePoint(r, c), FinePoint(r, c + 1), FinePoint(r + 1, c + 1), FinePoint(r + 1, c), &s.cloudA);
  }
  s.polyCount = poly;
  s.pointCount = (s.band ? 4 * kBandPolys : 0) + (s.clouds ? 41 : 0);
  s.lastTick = gGameTick;
  s.scroll = 0.0f;
  s.ring = 0;
  for (float& d : s.deltas) d = 1.0f;
  if (s.lastTick < 0 || s.lastTick > 0x40000000) DebugPrintf("gLastSkyTick1: %d\n", int(s.lastTick));
  s.ready = true;
  return 1;
}

void FreeSky() {
  SoftSky& s = gSoftSky;
  FreeImage(&s.cloudA);
  FreeImage(&s.cloudB);
  FreeImage(&s.horizon);
  Release(&s.polys);
  Release(&s.points);
  Release(&s.vertices);
  Release(&s.pointers);
  Release(&s.uvs);
  s.ready = false;
}

void UpdateSkyTickHistory() {
  SoftSky& s = gSoftSky;
  const int32_t t = CurrentTargetTick();
  // A tick that went back counts as 0: from 100 to 103 gives 3, from 100 to 90 gives 90 - 90 = 0.
  const int32_t d = t - (t < s.lastTick ? t : s.lastTick);
  s.lastTick = t;
  s.deltas[s.ring] = float(d);
  s.ring = (s.ring + 1) % kSkyTickRing;
  if (t < 0 || t > 0x40000000) DebugPrintf("gLastSkyTick2: %d\n", int(t));
}

void BuildSkyPoints() {
  SoftSky& s = gSoftSky;
  if (!s.ready) return;
  const Camera* camera = gCurrentCamera;
  const int yaw = camera ? camera->m_yaw : 0;
  const float camX = camera ? camera->m_position.x : 0.0f;
  const float camZ = camera ? camera->m_position.z : 0.0f;
  if (s.band) {
    // The eight quads show the same image, so the band repeats every 256 yaw steps and only the
    // remainder has to move it: a yaw of 320 leaves 64 and shifts it by a quarter of a quad.
    const int m = yaw % 256;
    const float x0 = -(float(m) / 256.0f * kSkyBandQuadWidth + 42373.765625f);
    for (int q = 0; q < kBandPolys; ++q) {
      const float c = x0 + float(q) * kSkyBandQuadWidth, e = c + kSkyBandQuadWidth;
      Vector3* p = &s.points[4 * q];
      p[0] = Vector3{e, -1000.0f, kBandDistance};
      p[1] = Vector3{c, -1000.0f, kBandDistance};
      p[2] = Vector3{c, 1000.0f, kBandDistance};
      p[3] = Vector3{e, 1000.0f, kBandDistance};
    }
  }
  if (!s.clouds) return;
  float sum = 0.0f;
  for (float d : s.deltas) sum += d;
  // Summing the whole ring smooths uneven frame steps. With a sky speed of 1, a sum of 20 ticks
  // moves the clouds by 20 * 0.05 * 0.25 = 0.25.
  s.scroll += (sum > 0.0f ? sum : 0.0f) * 0.05f * gLevelVars.skySpeed * 0.25f;
  while (s.scroll > 5000.0f) s.scroll -= 5000.0f;
  auto offset = [&](float at) {
    // The clouds follow 1/40 of the camera's movement, wrapped at 5000, the width of a fine quad.
    // A position of 300000 gives 7500, wrapped to 2500; a scroll of 3000 makes it 5500, wrapped to
    // 500. The floor keeps negative positions in range: -40000 gives 4000.
    const float a = at * 0.025f;
    float o = a - 5000.0f * std::floor(a / 5000.0f);
    o += s.scroll;
    while (o > 5000.0f) o -= 5000.0f;
    return o;
  };
  const float X = offset(camX), Z = offset(camZ);
  const float x0 = -(X + 20000.0f), z0 = -(15000.0f + Z);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) s.points[CoarsePoint(r, c)] = Vector3{x0 + 10000.0f * c, 2000.0f, z0 + 10000.0f * r};
  // Points with both indexes even are coarse points, which the loop before has set.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (r % 2 || c % 2)
        s.points[FinePoint(r, c)] = Vector3{x0 + 10000.0f + 5000.0f * c, 2000.0f, z0 + 10000.0f + 5000.0f * r};
}

// The tick history is updated even when nothing can be drawn, so the clouds do not jump by the
// missed time later. The points are then built, turned into camera space, clipped in depth,
// projected, culled and clipped to the viewport, in that order.
void DrawSoftSky() {
  SoftSky& s = gSoftSky;
  UpdateSkyTickHistory();
  if (!s.ready || (!s.band && !s.clouds)) return;
  const Camera* camera = gCurrentCamera;
  const int yaw = camera ? camera->m_yaw : 0;
  const int pitch = camera ? camera->m_pitch : 0;
  BuildSkyPoints();
  if (s.band) {
    // The yaw is already in the band's points, so only the pitch is applied here.
    soft::TransformPoints(SkyMatrix(0, -pitch), s.points, s.points + 4 * kBandPolys, s.vertices);
    const float w = float(s.horizon.width) - 0.1f, h = float(s.horizon.height) - 0.1f;
    for (int q = 0; q < kBandPolys; ++q) SetQuad(q, 0.1f, 0.1f, w, 0.1f, w, h, 0.1f, h);
  }
  if (s.clouds) {
    const int p0 = FirstCloudPoint();
    // The clouds are tilted by 45 steps, about 7.9 degrees, against the band.
    soft::TransformPoints(SkyMatrix(yaw, (45 - pitch) & 2047), s.points + p0, s.points + p0 + 41, s.vertices + p0);
    const int k0 = FirstCloudPoly();
    for (int k = k0; k < k0 + kRingPolys + kInnerPolys; ++k) {
      const TextureHandle& t = k < k0 + kRingPolys ? s.cloudB : s.cloudA;
      const float w = float(t.width) - 0.1f, h = float(t.height) - 0.1f;
      SetQuad(k, 0.1f, 0.1f, 0.1f, h, w, h, w, 0.1f);
    }
  }
  // Depth clipping puts its new vertices into the frame pool from here on; they are not among the
  // sky's own and need a projection of their own.
  RenderVertex* const added = gRenderPools.vertices.current;
  RenderPoly* list = soft::ClipMeshPolysZ(s.polys, s.polyCount, kNearPlaneZ, 14000.0f, FrameClipPools());
  const ViewProjection& view = gViewProjection;
  soft::ProjectPoints(s.vertices, s.vertices + s.pointCount, view.centreX, view.centreY, view.scale, view.aspect);
  soft::ProjectPoints(added, gRenderPools.vertices.current, view.centreX, view.centreY, view.scale, view.aspect);
  // Needs the 1/z that the projection stores, so it cannot move further up. The band lacks the
  // perspective flag and is passed over.
  soft::ScaleUVsByW(list);
  list = soft::CullBackFacesScreen(list);
  RenderPoly* last = nullptr;
  soft::ClipPolysToViewport(&list, &last, view.left - 0.5f, view.top - 0.5f, view.right - 1.0f, view.bottom - 1.0f,
                            FrameClipPools());
  if (!list) return;
  // The sky goes ahead of the polygons already in the terrain list; last is the end of what
  // clipping kept.
  last->next = gTerrainPolyList;
  gTerrainPolyList = list;
}

void DrawSky() { DrawSoftSky(); }
