#pragma once
// Flat polygons of the software builds: filled polygons of up to eight corners drawn straight
// into the 8-bit back buffer by one of six span fillers (one colour, interpolated colours, or
// shading of the pixels beneath; each with or without the 16-bit depth buffer). Spans step in
// 16.16 fixed point through the reciprocal table. A polygon whose corners run the other way, or
// that has fewer than two edges that are not horizontal, is skipped; one of more than eight
// corners is refused.

#include <cstdint>

constexpr int kMaxFlatPolyCorners = 8;
constexpr uint32_t kFlatDepthTested = 0x18;  // either bit
constexpr uint32_t kFlatInterpolated = 0x20000000;
constexpr uint32_t kFlatShade = 0x800;

// One corner the fillers read: screen x, y, depth (z-buffer units) and a value (a palette index,
// or a shade-table row offset).
struct FlatCorner {
  int16_t x, y, z;
  uint8_t value;
};

struct FlatPoly {
  int8_t count = 0;                 // 1 … 8
  int16_t index[9] = {};            // into vertices, in winding order
  const float* vertices = nullptr;  // four floats a vertex: screen x, y, depth, unused
  uint8_t values[8] = {};
  uint32_t flags = 0;
  FlatPoly* next = nullptr;
};

// The frame's flat polygons, drawn after the glows and emptied after each frame.
extern FlatPoly* gFlatPolyList;

// Bits 16 to 47 of the signed 64-bit product.
int32_t FixedMul(int32_t a, int32_t b);

// The target of the fillers: the back buffer (pitch in bytes), its height, the depth buffer
// (pitch in entries; null for the fillers without depth) and the columns spans are clipped to
// (left up to one before right).
struct FlatTarget {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int height = 0;
  uint16_t* depth = nullptr;
  int depthPitch = 0;
  int left = 0, right = 0;
};

void FillPolyFlat(const FlatTarget& t, const FlatCorner* v, int count);
void FillPolyGouraud(const FlatTarget& t, const FlatCorner* v, int count);
void FillPolyShade(const FlatTarget& t, const FlatCorner* v, int count);
void FillPolyFlatZ(const FlatTarget& t, const FlatCorner* v, int count);
void FillPolyGouraudZ(const FlatTarget& t, const FlatCorner* v, int count);
void FillPolyShadeZ(const FlatTarget& t, const FlatCorner* v, int count);

// Each record of the list in order, with the filler its flags select; the depth-tested ones are
// skipped without a depth buffer.
void DrawFlatPolys(const FlatTarget& t, const FlatPoly* list);
