#pragma once
// Texel writing for the texture manager: the three texel formats of the device record (the
// standard one, alpha format A with the most alpha bits, alpha format B with the fewest),
// palette packing by a format's green bits, and the texture surfaces themselves.

#include <cstdint>
#include <cstdio>

#include "platform/os/build_info.h"

namespace d3d {
class Texture;
}
namespace dd {
class Surface;
}
struct TexRecord;

// Texture types: the texel format of the device record they use.
constexpr int kTexTypeStandard = 0;
constexpr int kTexTypeAlphaA = 1;
constexpr int kTexTypeAlphaB = 2;

const os::PixelFormat& TexelFormat(int type);
int MaskBits(uint32_t mask);

// An ARGB colour packed by green bits: 4 → 4444, 6 → 565, 8 → unchanged, else 1555.
uint32_t PackArgbByGreenBits(uint32_t argb, int greenBits);
// A (blue, green, red) triple of the true-colour tiles and the sky by the standard format's
// green bits: 5 → 1555 with the top bit set, 6 → 565, 8 → opaque 8888.
uint32_t PackTrueColor(uint8_t blue, uint8_t green, uint8_t red);
// Every one of the 256 entries packed by the green bits of the type's format.
void ConvertPaletteToTexels(uint32_t palette[256], int type);

// A managed texture surface of the type's format; null (with its message) when the surface or
// the texture interface cannot be made.
d3d::Texture* CreateD3DTexture(int width, int height, dd::Surface** out, int type);
// Writes a palette image into the surface: with an alpha plane in the surface's own alpha
// format (alpha above the threshold opaque with one alpha bit), else in the standard format
// or, with trans, in format B. The palette is converted in place. Rows follow the surface pitch.
void FillTexture(dd::Surface* surface, const uint8_t* indices, uint32_t palette[256], const uint8_t* alpha,
                 int threshold, int width, int height, int trans);
// Every texel keeps its alpha bits of format A and takes the RGB colour.
void TintTexture(TexRecord* record, uint32_t rgb);
// A 256 x 256 picture of (blue, green, red) texels after an 18-byte TGA header. 1, or 0 when
// the header is not that of such a picture without ID or colour map (nothing made), or when
// the file is cut short (the texture is then left as it was written so far).
int LoadSkyTga(FILE* file, TexRecord* record);

// Locks the surface and calls texel(x, y, old) for every texel of the width x height
// rectangle at the top left, storing the result (16 or 32 bits by the surface's format, rows
// by its pitch). False with "_Lock Failed!" when the lock fails; nothing is written for a
// null pointer or a pitch of 0 or less.
template <typename F>
bool WriteTexels(dd::Surface* surface, int width, int height, F&& texel);
#include "render/d3d/texels_write.h"
