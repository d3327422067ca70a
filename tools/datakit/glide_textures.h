#pragma once
// Textures for the Glide back-end in the forms its texture manager loads: 3DF files of any
// texel format (with their mip levels) and .bfx archive entries (the back-end's 32-byte texture
// record, the texels, an NCC table for the NCC formats).

#include <cstdint>
#include <vector>

namespace datakit {

class KitOutput;

// A true-colour picture, 0xAARRGGBB texels, top row first.
struct ArgbPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> texels;
  ArgbPicture() = default;
  ArgbPicture(int w, int h) : width(w), height(h), texels(std::size_t(w) * h, 0) {}
  uint32_t& At(int x, int y) { return texels[std::size_t(y) * width + x]; }
};

// 0xAARRGGBB from channels 0 ... 255 (clamped).
uint32_t Argb(double a, double r, double g, double b);

// How a picture of palette indices takes its alpha: opaque; index 254 (the transparent index)
// clear and the rest opaque; or index 254 clear and the rest by brightness,
// min(255, (r^2 + g^2 + b^2) / 510), as the Glide back-end makes its "trans" textures.
enum class IndexAlpha { kOpaque,
                        kClear254,
                        kBrightness };
// A picture of width x height palette indices (rows top first) in the colours of a palette of
// (blue, green, red, reserved) entries.
ArgbPicture PalettePicture(const std::vector<uint8_t>& indices, int width, int height,
                           const std::vector<uint8_t>& palette, IndexAlpha alpha);

// The palette's entry nearest to the colour (never 254, the transparent index).
uint8_t NearestPaletteIndex(const std::vector<uint8_t>& palette, int r, int g, int b);

// The 3DF file of a picture in a texel format, with its mip levels (levels >= 1: that many;
// 0: down to the smallest the shape allows). Empty when the picture's size is not a texture
// shape. Palette formats take the palette's entries nearest to the colours (never 254, the
// transparent index, unless the texel's alpha is 0).
std::vector<uint8_t> Encode3dfPicture(const ArgbPicture& picture, int format, const std::vector<uint8_t>& palette,
                                      int levels = 0);
// The same texture as a .bfx entry.
std::vector<uint8_t> EncodeBfxPicture(const ArgbPicture& picture, int format, const std::vector<uint8_t>& palette,
                                      int levels = 0);

}  // namespace datakit
