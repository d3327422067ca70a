#pragma once
// The conversions of 8-bit palette texels to alpha + palette index texels (AP88: the index
// byte, then the alpha byte). Index 254, the transparent index, always becomes index 0 with
// alpha 0. Colours come from the renderer palette.

#include <cstdint>

struct TexRecord;

// Index kept, alpha = min(255, (r^2 + g^2 + b^2) / 510).
void AlphaFromBrightness(int count, uint8_t* dst, const uint8_t* src);
// Index 0, alpha = max(0, 200 - (r^2 + g^2 + b^2) / 510): a black texture whose dark parts are
// opaque.
void AlphaFromDarkness(int count, uint8_t* dst, const uint8_t* src);
// Index kept; alpha from the texel's transparent or outside neighbours: e = 8, less one for
// each of the rows above, at and below that lies outside the picture, and within each row
// inside it less one for each of the three columns that lies outside or holds index 254;
// alpha = trunc(255 * min(1, 0.1 + 0.9 * e / 8)), never below 0. The picture is the largest
// level of tex (its 8-bit texels, tex.size bytes); the smaller levels, when there are any, keep
// alpha 255.
void SmoothAlphaFromTransparency(const TexRecord& tex, uint8_t* dst);
