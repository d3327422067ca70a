#pragma once
// The device's texture formats: mip-level layout in texture memory and decoding of every
// format to ARGB8888 words.

#include <cstdint>

#include "platform/glide/glide.h"

namespace glide {

// 1 or 2 bytes per texel; 0 for codes that are not texture formats.
int TexelBytes(int format);

// Width and height of the level with LOD code lod (0 = 256 ... 8 = 1 on the long side).
void LevelSize(int lod, int aspect, int* width, int* height);

struct TexLayout {
  int count = 0;  // levels present
  int lod[9];     // LOD code of each present level, largest first
  int width[9], height[9];
  uint32_t offset[9];  // from the start address
  uint32_t total = 0;  // bytes of all present levels
  int bytes = 1;       // per texel
};

// The levels from largeLod to smallLod that the even/odd mask keeps (a level is even when
// its LOD code is even), laid out largest first. False for codes out of range.
bool ComputeLayout(int smallLod, int largeLod, int aspect, int format, int evenOdd, TexLayout* out);

// The colour of an NCC texel value (4-bit Y, 2-bit I, 2-bit Q) from a table.
uint32_t DecodeNcc(const GuNccTable& table, int yiq);

// Decodes count texels of the format from src (1 or 2 bytes each, 16-bit little-endian) into
// ARGB words. palette and ncc serve the formats that need them.
void DecodeTexels(int format, const uint8_t* src, int count, uint32_t* dst, const uint32_t* palette,
                  const GuNccTable* ncc);

}  // namespace glide
