#pragma once
// The 3DF texture file, as gu3dfGetInfo / gu3dfLoad read it and Encode3df writes it:
//
//   "3df v1.1\n"                     (any version text after "3df v")
//   "<format name>\n"                (rgb332, yiq, a8, i8, ai44, p8, argb8332, ayiq8422,
//                                     rgb565, argb1555, argb4444, ai88, ap88; any case)
//   "lod range: <small> <large>\n"   (long side of the smallest and largest level: 1 ... 256)
//   "aspect ratio: <w> <h>\n"        (8 1, 4 1, 2 1, 1 1, 1 2, 1 4 or 1 8)
//   then, for yiq and ayiq8422, the NCC table: 16 Y, 12 I and 12 Q values as big-endian
//   16-bit words (Y in the low 8 bits, I and Q 9-bit signed, red, green, blue per entry);
//   for p8 and ap88 the palette: 256 big-endian 32-bit words 0x00RRGGBB;
//   then the texels of every level, largest first: bytes, or big-endian 16-bit words.
// Lines may end in "\r\n". The header is at most 256 bytes.

#include <cstdint>
#include <vector>

#include "platform/glide/glide.h"

namespace glide {

// The file's name of a texture format, or null.
const char* TdfFormatName(int format);
// The format of a (case-insensitive) name, or -1.
int TdfFormatFromName(const char* name);
// The aspect code of a ratio, or -1; and the ratio of a code.
int TdfAspectFromRatio(int w, int h);
void TdfRatioOfAspect(int aspect, int* w, int* h);
// The LOD code of a long side (1 ... 256, a power of two), or -1.
int TdfLodFromSize(int size);

// What a 3DF file holds, for writing one.
struct TdfImage {
  int format = GR_TEXFMT_RGB_565;
  int smallLod = GR_LOD_1, largeLod = GR_LOD_256, aspect = GR_ASPECT_1x1;
  std::vector<uint8_t> texels;  // all levels, largest first, 16-bit texels little-endian
  GuNccTable ncc{};             // for yiq and ayiq8422
  uint32_t palette[256] = {};   // for p8 and ap88
};

// The bytes of a 3DF file; empty when the image does not describe a valid texture (codes out
// of range, or texels not exactly the size of the levels).
std::vector<uint8_t> Encode3df(const TdfImage& image);

// A small NCC encoder: a table of 16 Y levels spread over the image's luminance range and 4 I
// and 4 Q levels over its chrominance ranges, and for each texel the code whose decoded
// colour lies nearest.
// argb: count 0xAARRGGBB texels; yiq: count codes out.
void EncodeNcc(const uint32_t* argb, int count, GuNccTable* table, uint8_t* yiq);

}  // namespace glide
