/*
 * Keeps a reference-counted table of 256 colours and converts between RGB, palette indices and 565
 * pixels. Changing entries notifies the owning display object, if there is one. The last Release
 * unregisters the palette from that owner before deleting it, so the owner is not left with a dead
 * pointer.
 */
#include "platform/display/palette.h"

#include <cstring>

#include "platform/display/directdraw.h"

namespace dd {

Palette::Palette(DirectDraw* owner, const PaletteEntry* entries) : owner_(owner) {
  if (entries) {
    std::memcpy(entries_, entries, sizeof entries_);
  } else {
    DefaultPalette332(entries_);
  }
}

uint32_t Palette::AddRef() { return ++refs_; }

uint32_t Palette::Release() {
  uint32_t left = --refs_;
  if (left == 0) {
    if (owner_) owner_->ForgetPalette(this);
    delete this;
  }
  return left;
}

Result Palette::GetEntries(uint32_t, uint32_t first, uint32_t count, PaletteEntry* out) const {
  // Comparing count with 256 - first cannot wrap as first + count could; first 256 with count 0 is
  // valid.
  if (!out || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  std::memcpy(out, entries_ + first, count * sizeof(PaletteEntry));
  return DD_OK;
}

Result Palette::SetEntries(uint32_t, uint32_t first, uint32_t count, const PaletteEntry* entries) {
  if (!entries || first > 256 || count > 256 - first) return DDERR_INVALIDPARAMS;
  std::memcpy(entries_ + first, entries, count * sizeof(PaletteEntry));
  if (owner_) owner_->PaletteChanged(this);
  return DD_OK;
}

uint8_t NearestPaletteIndex(const PaletteEntry* palette, uint8_t red, uint8_t green, uint8_t blue) {
  int best = 0;
  // Larger than the greatest possible distance, 3 * 255 * 255 = 195075. Ties keep the lowest
  // index.
  int bestDist = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int dr = palette[i].red - red;
    int dg = palette[i].green - green;
    int db = palette[i].blue - blue;
    int dist = dr * dr + dg * dg + db * db;
    if (dist < bestDist) {
      bestDist = dist;
      best = i;
      if (dist == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

uint16_t ToRgb565(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Repeats the high bits in the low ones so that full scale is kept: 31 becomes 248 | 7 = 255.
void FromRgb565(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) {
  unsigned r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
  *red = static_cast<uint8_t>((r << 3) | (r >> 2));
  *green = static_cast<uint8_t>((g << 2) | (g >> 4));
  *blue = static_cast<uint8_t>((b << 3) | (b >> 2));
}

void DefaultPalette332(PaletteEntry* out) {
  for (int i = 0; i < 256; ++i) {
    // Three bits each for red and green, two for blue: red level 3 gives 765 / 7 = 109.
    out[i].red = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
    out[i].green = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
    out[i].blue = static_cast<uint8_t>((i & 3) * 85);
    out[i].flags = 0;
  }
}

}  // namespace dd
