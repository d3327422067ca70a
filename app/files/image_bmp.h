#pragma once
// 8-bit Windows bitmaps: palettes, UI art, pockmarks, sprite frames and model skins, taken
// from the resource archives or else from loose files. Every offset, size and row count of a
// file is checked against the bytes really there; a bad file gives 0 and nothing allocated.

#include <cstddef>
#include <cstdint>

// Filled by LoadBitmapImage. pixels is a MemAlloc block of height × rowBytes.
struct ImageRecord {
  int width;
  int height;
  int rowBytes;  // width rounded up to a multiple of 4
  uint8_t* pixels;
};

// The palette index the 3D back-ends treat as transparent; texture rows are padded with it.
constexpr uint8_t kTransparentIndex = 254;

// 1 with the width, the row count and the pixels (MemAlloc, rows of (width + 3) & ~3 bytes,
// bottom row first, whichever order the file has); 0 when the file is missing or damaged.
int ReadBmpFile(int* width, int* height, uint8_t** pixels, const char* path);
// The same from bytes already in memory.
int DecodeBmp(const uint8_t* data, std::size_t size, int* width, int* height, uint8_t** pixels);

// ReadBmpFile into a record. While gTextureImages is set the rows become top row first, the
// padding bytes of every row become kTransparentIndex and the width becomes the row bytes.
int LoadBitmapImage(ImageRecord* image, const char* path);

// Reverses the order of rows in place.
void FlipImageRows(uint8_t* pixels, int rowBytes, int rows);

// Copies the colour table (256 entries of blue, green, red, reserved; as much of it as the
// file holds) into table and forces entry 255 to white. 1 when the bitmap declares exactly
// 256 colours; 0 otherwise or when the file is missing (table untouched then).
int LoadBmpPalette(const char* path, uint8_t* table1024);
