#pragma once
// Texture files of the Direct3D back-end's cached form for the tests: headers, NCC tables and
// whole ".bfx" images.

#include <cstdint>
#include <vector>

#include "render/d3d/bfx.h"

namespace d3d_backend_test {

// A 9-bit signed adjustment in its 16-bit slot.
inline void PutAdjust(std::vector<uint8_t>& t, std::size_t at, int v) {
  const int bits = v & 0x1FF;
  t[at] = uint8_t(bits);
  t[at + 1] = uint8_t(bits >> 8);
}

// A table whose Y[i] = 16 i, I entry 1 adds 40 to red, Q entry 2 takes 30 from blue.
inline std::vector<uint8_t> NccTable() {
  std::vector<uint8_t> t(kNccTableSize, 0);
  for (int i = 0; i < 16; ++i) t[std::size_t(i)] = uint8_t(16 * i);
  PutAdjust(t, 16 + 6 * 1 + 0, 40);
  PutAdjust(t, 16 + 24 + 6 * 2 + 4, -30);
  return t;
}

inline std::vector<uint8_t> Header(int lod, int aspect, int format, uint32_t texelBytes, uint32_t flags = 0) {
  std::vector<uint8_t> h(kBfxHeaderBytes, 0);
  for (int k = 0; k < 4; ++k) h[std::size_t(k)] = uint8_t(flags >> (8 * k));
  for (int k = 0; k < 4; ++k) h[std::size_t(12 + k)] = uint8_t(texelBytes >> (8 * k));
  h[17] = uint8_t(lod);
  h[18] = uint8_t(aspect);
  h[19] = uint8_t(format);
  return h;
}

// A .bfx file of the given texels (and the table for the NCC formats).
inline std::vector<uint8_t> Bfx(int lod, int aspect, int format, const std::vector<uint8_t>& texels) {
  const bool ncc = format == 1 || format == 9;
  std::vector<uint8_t> f = Header(lod, aspect, format, uint32_t(texels.size()), ncc ? kBfxHasNccTable : 0);
  f.insert(f.end(), texels.begin(), texels.end());
  if (ncc) {
    const std::vector<uint8_t> t = NccTable();
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

}  // namespace d3d_backend_test
