#pragma once
// Crater pockmarks: the marks shells and wrecks leave on the ground. Ground that forbids
// craters (kCellNoDeform) refuses a mark; large marks scorch the terrain's light.

#include <cstdint>

// The pockmark image "data\pockmark.bmp": loaded at every level start.
struct PockmarkImage {
  int16_t width;
  int16_t height;
  uint8_t* pixels;  // MemAlloc rows, width rounded up to 4 bytes each
};
extern PockmarkImage* gPockmarkImage;

// Level start: the record (made once), then the image into it. 1, or 0 when the record
// cannot be allocated; a missing or unreadable image ends the program (exit code 13579).
int LoadPockmarks();
// Level end: frees the image and the record; safe to repeat.
void FreePockmarks();

// A mark of size world units at (x, z): nothing for size 0 or when any cell of the tested
// block is not deformable; from 512 up it scorches the ground.
void AddPockmark(float x, float z, int32_t size);
