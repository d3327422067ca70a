/*
 * Owns the memory ground shadows are drawn from: four pools and one shade texture that ShadowTexel
 * computes. AllocGroundShadows must succeed before the pools are used, and RewindGroundShadows
 * resets the pools while leaving the texture alone.
 */
#include "render/soft/ground_shadows.h"

#include <cmath>

GroundShadowBuffers gGroundShadows;

const ShadowShape kShadowShapes[4] = {{20, 50, 75, 25}, {20, 30, 80, 20}, {40, 60, 80, 20}, {40, 60, 100, 60}};

uint8_t ShadowTexel(int i, int j) {
  auto f = [](int t) { return 0.9 - double((16 - t) * (16 - t)) * 0.005859375; };
  const double fi = f(i), fj = f(j);
  // Each factor is tested before multiplying because two negative ones would give a positive
  // product and darken the corners: at (0, 0) both are -0.6, and 0.36 would give 27. At (16, 8)
  // the product 0.9 x 0.525 gives 32 - 7 = 25.
  if (fi <= 0.0 || fj <= 0.0) return 32;
  double v = fi * fj;
  if (v < 0.0) v = 0.0;
  if (v > 1.0) v = 1.0;
  // Rows below 32 step a colour down its ramp, toward its dark end.
  return uint8_t(32 - int(v * 15.9));
}

int AllocGroundShadows() {
  GroundShadowBuffers& s = gGroundShadows;
  // Releasing first lets a repeated call, or one after a failure, start clean without leaking.
  FreeGroundShadows();
  if (!s.polys.Allocate(kShadowPolys, "shadow polygons") || !s.vertices.Allocate(kShadowVertices, "shadow vertices") ||
      !s.vertexPointers.Allocate(kShadowVertexPointers, "shadow vertex pointers") ||
      !s.uvs.Allocate(2 * kShadowUVPairs, "shadow texture pairs"))
    return 0;
  s.texels = static_cast<uint8_t*>(MemAlloc(32 * 32));
  if (!s.texels) return 0;
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j) s.texels[32 * i + j] = ShadowTexel(i, j);
  s.texture.width = 32;
  s.texture.height = 32;
  s.texture.record = reinterpret_cast<TexRecord*>(s.texels);
  return 1;
}

void FreeGroundShadows() {
  GroundShadowBuffers& s = gGroundShadows;
  s.polys.Free();
  s.vertices.Free();
  s.vertexPointers.Free();
  s.uvs.Free();
  if (s.texels) MemFree(s.texels);
  s.texels = nullptr;
  s.texture = TextureHandle{};
}

void RewindGroundShadows() {
  GroundShadowBuffers& s = gGroundShadows;
  s.polys.Rewind();
  s.vertices.Rewind();
  s.vertexPointers.Rewind();
  s.uvs.Rewind();
}
