/*
 * Builds and places the sky's quads around the eye and supplies the matrix that tilts them.
 * AllocSkyMesh makes the buffers and links them once; after a draw whose clipping redirected a
 * polygon's arrays, LinkSkyMesh must run again before the Place functions write new positions and
 * pairs. The cloud pairs combine the eye's position with gSkyScroll, which AdvanceSkyScroll moves
 * on once per drawn frame. The name check at the end stands apart from the mesh.
 */
#include "render/sky_mesh.h"

#include <cmath>
#include <cstring>
#include <new>

#include "app/core/lookup_tables.h"
#include "app/core/transform.h"
#include "app/memory/memory.h"

float gSkyScroll[3] = {0.0f, 0.0f, 0.0f};

namespace {

constexpr int kSkyTilt = 50;  // the sky is turned this many angle steps about the camera's x axis
constexpr float kCloudRepeat = 266665.6f;

// Writes only the entries that differ from zero, so it relies on a new Matrix34 starting out
// zeroed.
Matrix34 RotationX(int a) {
  Matrix34 m;
  const float c = TableCos(a), s = TableSin(a);
  m.m[0][0] = 1.0f;
  m.m[1][1] = c;
  m.m[1][2] = -s;
  m.m[2][1] = s;
  m.m[2][2] = c;
  return m;
}

Matrix34 RotationZ(int a) {
  Matrix34 m;
  const float c = TableCos(a), s = TableSin(a);
  m.m[0][0] = c;
  m.m[0][1] = -s;
  m.m[1][0] = s;
  m.m[1][1] = c;
  m.m[2][2] = 1.0f;
  return m;
}

}  // namespace

bool AllocSkyMesh(SkyMesh* mesh) {
  // Releases buffers from an earlier call, so the mesh must be default-initialised or already
  // allocated; stray pointers would be freed.
  FreeSkyMesh(mesh);
  mesh->polys = static_cast<RenderPoly*>(MemAlloc(sizeof(RenderPoly) * kSkyPolys));
  mesh->points = static_cast<Vector3*>(MemAlloc(sizeof(Vector3) * kSkyPoints));
  mesh->vertices = static_cast<RenderVertex*>(MemAlloc(sizeof(RenderVertex) * kSkyPoints));
  mesh->vertexPointers = static_cast<RenderVertex**>(MemAlloc(sizeof(RenderVertex*) * kSkyPolys * 4));
  mesh->pairs = static_cast<float*>(MemAlloc(sizeof(float) * kSkyPolys * 8));
  // One test covers the five allocations, because FreeSkyMesh skips the null ones and releases the
  // rest.
  if (!mesh->polys || !mesh->points || !mesh->vertices || !mesh->vertexPointers || !mesh->pairs) {
    FreeSkyMesh(mesh);
    return false;
  }
  // MemAlloc returns raw memory, so the elements are constructed in place. This must precede
  // LinkSkyMesh, whose links the constructors would otherwise overwrite.
  for (int i = 0; i < kSkyPolys; ++i) new (&mesh->polys[i]) RenderPoly();
  for (int i = 0; i < kSkyPoints; ++i) {
    new (&mesh->points[i]) Vector3();
    new (&mesh->vertices[i]) RenderVertex();
  }
  std::memset(mesh->pairs, 0, sizeof(float) * kSkyPolys * 8);
  LinkSkyMesh(mesh);
  return true;
}

void FreeSkyMesh(SkyMesh* mesh) {
  void* buffers[] = {mesh->polys, mesh->points, mesh->vertices, mesh->vertexPointers, mesh->pairs};
  // Resetting the struct afterwards leaves null pointers, so a second call frees nothing.
  for (void* b : buffers)
    if (b) MemFree(b);
  *mesh = SkyMesh();
}

void LinkSkyMesh(SkyMesh* mesh) {
  if (!mesh->polys) return;
  RenderVertex** vp = mesh->vertexPointers;
  for (int p = 0; p < kSkyPolys; ++p) {
    int corners[4];
    if (p == kSkyHazePoly) {
      corners[0] = 25, corners[1] = 26, corners[2] = 27, corners[3] = 28;
    } else if (p == kSkyHighPoly) {
      corners[0] = 29, corners[1] = 30, corners[2] = 31, corners[3] = 32;
    } else {
      // Cloud quads run row by row, four to a row of five points: p = 1 gives corners 0, 1, 6, 5
      // and p = 16 gives 18, 19, 24, 23.
      const int i = (p - 1) / 4, n = (p - 1) % 4;
      corners[0] = i * 5 + n, corners[1] = i * 5 + n + 1, corners[2] = (i + 1) * 5 + n + 1, corners[3] = (i + 1) * 5 + n;
    }
    RenderPoly& poly = mesh->polys[p];
    poly.vertexCount = 4;
    // Textured already when the near plane clips it (before the draw's flags are set), so
    // that the clip carries its texture coordinates along with the corners it adds.
    poly.flags = kPolyTextured;
    poly.next = nullptr;
    poly.vertices = vp + 4 * p;
    for (int k = 0; k < 4; ++k) poly.vertices[k] = &mesh->vertices[corners[k]];
    poly.vertexData = mesh->pairs + 8 * p;
  }
}

void AdvanceSkyScroll(float speed, float driftStep) {
  gSkyScroll[0] += speed / 150.0f;
  gSkyScroll[1] += speed * driftStep;
  gSkyScroll[2] += speed / 300.0f;
  // Wraps by one subtraction per call: 256.5 becomes 0.5, while exactly 256 stays.
  for (float& o : gSkyScroll)
    if (o > 256.0f) o -= 256.0f;
}

// The remainder is taken before scaling: x = 300000 leaves 33334.4, which gives about 32 texels.
float SkyCloudOffset(float x) { return (x - std::floor(x / kCloudRepeat) * kCloudRepeat) * 0.00096f; }

void PlaceSkyClouds(SkyMesh* mesh, const Vector3& eye) {
  const float X = eye.x, Y = eye.y, Z = eye.z;
  // Row i steps along z and n along x, from 8000 below the eye's coordinate to 8000 above it. The
  // index i * 5 + n must match the corners chosen in LinkSkyMesh.
  for (int i = 0; i < 5; ++i)
    for (int n = 0; n < 5; ++n)
      mesh->points[i * 5 + n] = {X - 8000.0f + 4000.0f * n, Y + 1500.0f, Z - 8000.0f + 4000.0f * i};
  const float u = SkyCloudOffset(X) + gSkyScroll[0];
  const float v = SkyCloudOffset(Z) + gSkyScroll[1];
  const float cloud[8] = {u, v, u + 256.0f, v, u + 256.0f, v + 256.0f, u, v + 256.0f};
  // The cloud quads share the same eight values, each spanning 256 texels. They are written
  // through vertexData, so it must point at the mesh's own pairs.
  for (int p = 1; p < kSkyHighPoly; ++p)
    for (int k = 0; k < 8; ++k) mesh->polys[p].vertexData[k] = cloud[k];
}

void PlaceSkyHaze(SkyMesh* mesh, const Vector3& eye, int yaw, float top) {
  const float X = eye.x, Y = eye.y, Z = eye.z;
  const float s = TableSin(yaw), c = TableCos(yaw);
  Vector3* p = mesh->points;
  // At yaw 0 these two corners lie at x + 2048 and x - 2048, both at z + 2048, making a band 4096
  // wide.
  p[25] = {X + 2048.0f * (s + c), Y + top - 256.0f, Z + 2048.0f * (c - s)};
  p[26] = {X + 2048.0f * (s - c), Y + top - 256.0f, Z + 2048.0f * (s + c)};
  // The upper corners reuse x and z of the lower ones, which keeps the band upright; points 25 and
  // 26 must be set first.
  p[27] = {p[26].x, Y + top + 256.0f, p[26].z};
  p[28] = {p[25].x, Y + top + 256.0f, p[25].z};
}

Matrix34 SkyMatrix(const Matrix34& worldToCamera, int roll) {
  // Placing the tilt between a roll and its opposite turns the tilt axis with the camera; at roll
  // 0 only the tilt is left.
  Matrix34 t = RotationZ(-roll);
  const Matrix34 rx = RotationX(kSkyTilt), rz = RotationZ(roll);
  MultiplyTransforms(&t, t, rx);
  MultiplyTransforms(&t, t, rz);
  MultiplyTransforms(&t, t, worldToCamera);
  return t;
}

bool SafeDataName(const char* name) {
  if (!name || !*name) return false;
  if (std::strchr(name, '\\') || std::strchr(name, '/') || std::strchr(name, ':')) return false;
  // Refuses two dots anywhere, so "a..b" fails as well.
  if (std::strstr(name, "..")) return false;
  return std::strlen(name) < 64;
}
