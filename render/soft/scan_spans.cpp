/*
 * Fills one horizontal span with colour and depth and then combines it with the frame.
 * DrawScanSpan writes colour by flat, shaded, affine or perspective rules, either into a scratch
 * line or straight into the frame, adds depth when asked, and calls RunSpanPasses for tests and
 * effects. The passes build a mask, change the colours and finally copy the pixels the mask lets
 * through. The scratch lines are shared by all spans and keep old contents, so a pass may read
 * only what an earlier step of the same span has written.
 */
#include "render/soft/scan_spans.h"

#include <algorithm>
#include <cstring>

#include "render/render_poly.h"
#include "render/soft/palette_tables.h"
#include "render/soft/scan_math.h"

// Indexed by screen column, like the frame rows, so one x0 offset serves both.
ScanLines gScanLines;

namespace {

// True when every 16.16 value of a linear walk of count steps stays inside [0, limit << 16).
bool WalkInside(uint32_t start, int32_t step, int count, int limit) {
  const int64_t first = int32_t(start);
  // A linear walk lies between its two ends, so checking the first and last value is enough; 64
  // bits keep the product from overflowing.
  const int64_t last = first + int64_t(step) * (count - 1);
  const int64_t hi = int64_t(limit) << 16;
  return first >= 0 && last >= 0 && first < hi && last < hi;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi
                                                               : v; }

// count texels of a 16.16 walk; the walk goes on from where it stops.
void TexelRun(uint8_t* out, int count, uint32_t& U, uint32_t& V, int32_t dU, int32_t dV, const ScanTexture& t) {
  if (count <= 0) return;
  const uint8_t* texels = t.texels;
  const int w = t.width;
  // When the whole walk stays in the texture, the clamp for each pixel can be left out; both loops
  // read the same texels in that case.
  if (WalkInside(U, dU, count, t.width) && WalkInside(V, dV, count, t.height)) {
    for (int i = 0; i < count; ++i) {
      out[i] = texels[(int32_t(V) >> 16) * w + (int32_t(U) >> 16)];
      U += uint32_t(dU);
      V += uint32_t(dV);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    const int u = Clamp(int32_t(U) >> 16, 0, t.width - 1);
    const int v = Clamp(int32_t(V) >> 16, 0, t.height - 1);
    out[i] = texels[v * w + u];
    U += uint32_t(dU);
    V += uint32_t(dV);
  }
}

void FlatSpan(uint8_t* out, int n, uint8_t colour) { std::memset(out, colour, size_t(n)); }

void GouraudSpan(uint8_t* out, int n, float shade, int32_t dS) {
  // The shade walks as 16.16, and its whole part is the palette index itself.
  uint32_t s = uint32_t(FloorToInt(shade * 65536.0f));
  for (int i = 0; i < n; ++i) {
    out[i] = uint8_t(s >> 16);
    s += uint32_t(dS);
  }
}

void AffineSpan(const ScanPoly& p, const ScanSpan& sp, uint8_t* out, int n) {
  uint32_t U = uint32_t(FloorToInt(sp.at[kAttrU] * 65536.0f));
  uint32_t V = uint32_t(FloorToInt(sp.at[kAttrV] * 65536.0f));
  TexelRun(out, n, U, V, p.dU, p.dV, p.tex);
}

// Exact (u, v) × 65536 every 16 pixels; the last 1 … 16 pixels end on the exact values of the
// span's last pixel. Leaves the depth × 65536 of the first and the last pixel.
void PerspectiveSpan(const ScanPoly& p, const ScanSpan& sp, uint8_t* out, int n, float* zFirst, float* zLast) {
  float uz = sp.at[kAttrU], vz = sp.at[kAttrV], wz = sp.at[kAttrDepth];
  float z = 1.0f / wz;
  float u = uz * z * 65536.0f;
  float v = vz * z * 65536.0f;
  *zFirst = z * 65536.0f;
  uint32_t U = uint32_t(FloorToInt(u));
  uint32_t V = uint32_t(FloorToInt(v));
  int left = n;
  const float dudx = p.dx[kAttrU], dvdx = p.dx[kAttrV], dwdx = p.dx[kAttrDepth];
  // Strictly more than 16, so the tail below has 1 … 16 pixels: 40 pixels split into 16, 16 and 8,
  // and 32 into 16 and 16.
  while (left > 16) {
    uz += 16.0f * dudx;
    vz += 16.0f * dvdx;
    wz += 16.0f * dwdx;
    const float zn = 1.0f / wz;
    const float un = uz * zn * 65536.0f;
    const float vn = vz * zn * 65536.0f;
    // u and v hold the exact block ends while U and V carry on from the floored steps, so the
    // texture walk has no jump between blocks.
    const int32_t dU = FloorToInt((un - u) / 16.0f);
    const int32_t dV = FloorToInt((vn - v) / 16.0f);
    TexelRun(out, 16, U, V, dU, dV, p.tex);
    out += 16;
    left -= 16;
    u = un;
    v = vn;
  }
  // The right values belong to the column after the span; one gradient less gives the last pixel.
  const float ze = 1.0f / (sp.rightDepth - dwdx);
  const float ue = (sp.rightU - dudx) * ze * 65536.0f;
  const float ve = (sp.rightV - dvdx) * ze * 65536.0f;
  *zLast = ze * 65536.0f;
  // A tail of 16 pixels has 15 steps, Reciprocal(14) = 1/15. A single pixel asks for
  // Reciprocal(−1), which is 0, so no division by zero occurs.
  const float r = Reciprocal(left - 2);  // 1 / (m − 1)
  TexelRun(out, left, U, V, FloorToInt((ue - u) * r), FloorToInt((ve - v) * r), p.tex);
}

void LinearDepth(uint16_t* out, int n, uint32_t Z, uint32_t dZ) {
  for (int i = 0; i < n; ++i) {
    // Z wraps at 32 bits, so a falling depth works by adding a large unsigned step.
    out[i] = uint16_t(Z >> 16);
    Z += dZ;
  }
}

void SecondTexturePass(const ScanPoly& p, const ScanSpan& sp, uint8_t* second, int n) {
  uint32_t U = uint32_t(FloorToInt(sp.at[kAttrU2] * 65536.0f));
  uint32_t V = uint32_t(FloorToInt(sp.at[kAttrV2] * 65536.0f));
  TexelRun(second, n, U, V, p.dU2, p.dV2, p.tex2);
}

// The fog table in force changes once per group of four pixels, sampled from the depth two
// pixels before the group, along runs of 16 from the span's first pixel; a final partial run
// of m pixels stands at positions 16 − m … 15 of a run.
void FogPass(uint8_t* colour, const uint16_t* depth, int n) {
  // Without fog tables the pointers are null and the span keeps its colours.
  if (!gFogTableByDepth[0]) return;
  const uint8_t* table = gFogTableByDepth[depth[0] >> 8];
  for (int runStart = 0; runStart < n; runStart += 16) {
    const int left = n - runStart;
    // For n = 20 the second run has 4 pixels, so first is 12 and base is 4: positions 12 … 15 are
    // span pixels 16 … 19.
    const int first = left >= 16 ? 0 : 16 - left;  // first drawn position of the run
    const int base = runStart - first;             // span index of position 0
    for (int pos = first; pos < 16; ++pos) {
      // The extra test keeps the table when the sample would fall on or before the run's first
      // drawn pixel.
      if ((pos == 4 || pos == 8 || pos == 12) && pos - 2 > first) table = gFogTableByDepth[depth[base + pos - 2] >> 8];
      colour[base + pos] = table[colour[base + pos]];
    }
    // Chooses the table for the next run from this run's position 14.
    if (14 > first) table = gFogTableByDepth[depth[base + 14] >> 8];
  }
}

}  // namespace

void RunSpanPasses(const ScanPoly& p, const ScanSpan& sp, uint8_t* colour, uint16_t* depth) {
  const int x0 = sp.x0, n = sp.x1 - sp.x0;
  if (n <= 0 || !p.passes) return;
  const uint32_t f = p.flags;
  uint8_t* dest = sp.destRow + x0;
  uint16_t* zbuf = sp.depthRow ? sp.depthRow + x0 : nullptr;
  const bool maskLine = (f & (kSoftDepthTest | kSoftColourKey)) != 0;
  // With neither test the shared all-pass mask is used; it is never written here, because the mask
  // writes below need one of the two flags.
  uint8_t* mask = maskLine ? gScanLines.mask + x0 : gAllPassMask + x0;

  if (f & kSoftDepthOffset) {
    uint8_t* second = gScanLines.second + x0;
    SecondTexturePass(p, sp, second, n);
    // Must precede the depth test, which then sees the shifted value: a texel of 10 brings the
    // pixel 40 units nearer.
    for (int i = 0; i < n; ++i) depth[i] = uint16_t(depth[i] - 4 * second[i]);
  }
  if ((f & kSoftDepthTest) && zbuf) {
    // Strictly nearer passes, so a pixel at the stored depth leaves the earlier one in place.
    for (int i = 0; i < n; ++i) mask[i] = depth[i] < zbuf[i] ? 0xFF : 0;
  }
  if (f & kSoftColourKey) {
    if (f & kSoftDepthTest) {
      // Joined with the depth result; without a depth test the line holds an older span's mask and
      // has to be overwritten instead.
      for (int i = 0; i < n; ++i) mask[i] &= gColourKeyTable[colour[i]];
    } else {
      for (int i = 0; i < n; ++i) mask[i] = gColourKeyTable[colour[i]];
    }
  }
  if ((f & kSoftRemap) && p.colourTable) {
    // Follows the colour key, which therefore tests the texture's own colours and not the remapped
    // ones.
    for (int i = 0; i < n; ++i) colour[i] = p.colourTable[colour[i]];
  }
  if ((f & kSoftTranslucent) && gShadeTable) {
    // The drawn colour picks the shade row and the frame's pixel the column: colour 8 over a pixel
    // shows that pixel at half brightness.
    for (int i = 0; i < n; ++i) colour[i] = gShadeTable[colour[i] * 256 + dest[i]];
  }
  // Fog comes after the blend, so it tints the blended result.
  if (f & kSoftFog) FogPass(colour, depth, n);
  if (p.colourToLine) {
    for (int i = 0; i < n; ++i)
      if (mask[i]) dest[i] = colour[i];
  }
  // Needed just for depth kept in the scratch line; without depthToLine DrawScanSpan has already
  // written the depth row.
  if ((f & kPolyDepthWrite) && p.depthToLine && zbuf) {
    for (int i = 0; i < n; ++i)
      if (mask[i]) zbuf[i] = depth[i];
  }
}

void DrawScanSpan(const ScanPoly& p, const ScanSpan& sp) {
  const int x0 = sp.x0, n = sp.x1 - sp.x0;
  if (n <= 0) return;
  const uint32_t f = p.flags;
  uint8_t* colour = p.colourToLine ? gScanLines.colour + x0 : sp.destRow + x0;
  uint16_t* depth = nullptr;
  // Depth goes straight to the buffer when no pass needs the old values; otherwise it waits in the
  // scratch line for the mask.
  if (p.depthSpan) depth = (p.depthToLine || !sp.depthRow) ? gScanLines.depth + x0 : sp.depthRow + x0;

  float zFirst = 0, zLast = 0;
  bool haveEnds = false;
  if (f & kPolyTextured) {
    if (f & kPolyPerspective) {
      PerspectiveSpan(p, sp, colour, n, &zFirst, &zLast);
      haveEnds = true;
    } else {
      AffineSpan(p, sp, colour, n);
    }
  } else if (f & kPolyColourIndexed) {
    GouraudSpan(colour, n, sp.at[kAttrShade], p.dS);
  } else {
    FlatSpan(colour, n, p.flatColour);
  }

  if (depth) {
    if (f & kPolyPerspective) {
      if (!haveEnds) {
        zFirst = 65536.0f / sp.at[kAttrDepth];
        zLast = 65536.0f / (sp.rightDepth - p.dx[kAttrDepth]);
      }
      const float Z = std::floor(zFirst);
      // Depth runs in a straight line from the exact first value. Reciprocal(n) is 1 / (n + 1), so
      // with n = 4 the last pixel lies three fifths of the way to zLast.
      const uint32_t dZ = FloorToWrapped((zLast - Z) * Reciprocal(n));
      LinearDepth(depth, n, FloorToWrapped(Z), dZ);
    } else {
      LinearDepth(depth, n, FloorToWrapped(sp.at[kAttrDepth] * 65536.0f), p.dZ);
    }
  }
  if (p.passes) RunSpanPasses(p, sp, colour, depth ? depth : gScanLines.depth + x0);
}
