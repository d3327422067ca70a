#pragma once
// Frames in memory for the software back-end's tests: an 8-bit frame with its depth buffer,
// polygons built from corner lists, textures of known texels, and the demo palette (or a palette
// of the same layout made here) with the colour tables built from it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/files/cln_archive.h"
#include "app/files/image_bmp.h"
#include "platform/display/types.h"
#include "render/render_poly.h"
#include "render/soft/palette_tables.h"
#include "render/soft/scan_convert.h"
#include "render/soft/scan_tables.h"
#include "render/texture_handle.h"

namespace soft_test {

struct Frame {
  int width, height;
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> depth;
  Frame(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill), depth(size_t(w) * h, 0xFFFF) {}
  uint8_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint16_t& Z(int x, int y) { return depth[size_t(y) * width + x]; }
  // Draws the list with the depth buffer (or without).
  void Draw(RenderPoly* list, bool withDepth = true) {
    SetScanTargetSize(width, height);
    DrawPolyList(pixels.data(), width, withDepth ? depth.data() : nullptr, withDepth ? width : 0, list);
  }
  int Count(uint8_t colour) const {
    int n = 0;
    for (uint8_t p : pixels) n += p == colour;
    return n;
  }
};

struct Corner {
  float x, y, z = 100.0f;
  float u = 0, v = 0;
  float u2 = 0, v2 = 0;
  float shade = 0;
};

// One polygon with its own arrays. With kPolyPerspective the (u, v) are given plain and made
// u/z, v/z here, and w = 1/z goes in the fourth float.
struct Poly {
  std::vector<RenderVertex> vertices;
  std::vector<RenderVertex*> pointers;
  std::vector<float> coords, coords2;
  RenderPoly poly;
  Poly(uint32_t flags, const std::vector<Corner>& corners, TextureHandle* texture = nullptr, int flatColour = 0) {
    const size_t n = corners.size();
    vertices.resize(n);
    pointers.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const Corner& c = corners[i];
      vertices[i] = RenderVertex{c.x, c.y, c.z, 1.0f / c.z};
      pointers[i] = &vertices[i];
      if (flags & kPolyTextured) {
        const float k = (flags & kPolyPerspective) ? 1.0f / c.z : 1.0f;
        coords.push_back(c.u * k);
        coords.push_back(c.v * k);
      } else if (flags & kPolyColourIndexed) {
        coords.push_back(c.shade);
      }
      coords2.push_back(c.u2);
      coords2.push_back(c.v2);
    }
    poly.vertexCount = int(n);
    poly.vertices = pointers.data();
    poly.flags = flags;
    poly.vertexData = coords.empty() ? nullptr : coords.data();
    poly.secondCoords = coords2.data();
    poly.texture = texture ? texture : reinterpret_cast<TextureHandle*>(uintptr_t(flatColour));
  }
  RenderPoly* operator&() { return &poly; }
};

// A rectangle covering columns x … x + w − 1 and rows y … y + h − 1 (corners half a pixel out),
// wound as the scan converter wants: top left, bottom left, bottom right, top right.
inline std::vector<Corner> Rect(int x, int y, int w, int h, float z = 100.0f) {
  const float l = x - 0.5f, t = y - 0.5f, r = x + w - 0.5f, b = y + h - 0.5f;
  return {{l, t, z}, {l, b, z}, {r, b, z}, {r, t, z}};
}

struct Texture {
  std::vector<uint8_t> texels;
  TextureHandle handle;
  Texture(int w, int h, uint8_t (*texel)(int u, int v)) : texels(size_t(w) * h) {
    for (int v = 0; v < h; ++v)
      for (int u = 0; u < w; ++u) texels[size_t(v) * w + u] = texel(u, v);
    handle.width = int16_t(w);
    handle.height = int16_t(h);
    handle.record = reinterpret_cast<TexRecord*>(texels.data());
  }
};

// 16 ramps of 16 colours from dark to light, entry 240 a bright glow colour, 254 magenta.
inline std::vector<dd::PaletteEntry> RampPalette() {
  std::vector<dd::PaletteEntry> p(256);
  for (int i = 0; i < 256; ++i) {
    const int ramp = i >> 4, step = i & 15;
    const int r = (ramp * 53) % 160 + 40, g = (ramp * 97) % 160 + 40, b = (ramp * 29) % 160 + 40;
    p[i] = dd::PaletteEntry{uint8_t(r * (step + 1) / 16), uint8_t(g * (step + 1) / 16), uint8_t(b * (step + 1) / 16 + ramp), 0};
  }
  p[240] = dd::PaletteEntry{255, 240, 170, 0};
  p[254] = dd::PaletteEntry{255, 0, 255, 0};
  p[255] = dd::PaletteEntry{255, 255, 255, 0};
  return p;
}

// The demo data set's game palette, read from the built game folder's archives; empty when the
// game folder has not been built.
inline std::vector<dd::PaletteEntry> DemoPalette() {
  std::vector<dd::PaletteEntry> out;
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(SARNHOLD_GAME_DIR) != 0) return out;
  OpenClnArchives();
  uint8_t table[1024] = {};
  if (LoadBmpPalette("data\\bg.bmp", table)) {
    out.resize(256);
    for (int i = 0; i < 256; ++i) out[i] = dd::PaletteEntry{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  }
  CloseClnArchives();
  if (chdir(previous) != 0) out.clear();
  return out;
}

// The scan tables and the colour tables of a palette.
inline void BuildTables(const std::vector<dd::PaletteEntry>& palette, int fogColour = 10, int viewDistance = 17000) {
  ASSERT_EQ(InitScanTables(), 1);
  ASSERT_EQ(BuildColourKeyTable(), 1);
  BuildShadeTablesFrom(palette.data());
  ASSERT_EQ(BuildFogTablesFrom(palette.data(), fogColour), 1);
  SetFogDistance(viewDistance);
}

}  // namespace soft_test
