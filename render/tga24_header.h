#pragma once
// The 18-byte header of the back-ends' screenshots: an uncompressed true-colour TGA of 24 bits
// without ID or colour map, rows bottom first.

#include <cstdint>

inline void Tga24Header(uint8_t header[18], int width, int height) {
  for (int i = 0; i < 18; ++i) header[i] = 0;
  header[2] = 2;
  header[12] = uint8_t(width);
  header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height);
  header[15] = uint8_t(height >> 8);
  header[16] = 24;
}
