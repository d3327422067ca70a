#pragma once
// A 256-entry palette of the display. Reference counted; the surface it is attached to holds
// one reference. Changing the entries of the palette that the screen shows shows them at once.

#include <cstdint>

#include "platform/display/types.h"

namespace dd {

class DirectDraw;

class Palette {
 public:
  uint32_t AddRef();
  uint32_t Release();

  Result GetEntries(uint32_t flags, uint32_t first, uint32_t count, PaletteEntry* out) const;
  Result SetEntries(uint32_t flags, uint32_t first, uint32_t count, const PaletteEntry* entries);

  const PaletteEntry* Entries() const { return entries_; }

 private:
  friend class DirectDraw;
  Palette(DirectDraw* owner, const PaletteEntry* entries);
  ~Palette() = default;

  DirectDraw* owner_;  // cleared when the display object goes away first
  uint32_t refs_ = 1;
  PaletteEntry entries_[256];
};

// Colour matching shared by the blits, the text and the device contexts.
// Nearest entry by squared distance in RGB; ties go to the lowest index.
uint8_t NearestPaletteIndex(const PaletteEntry* palette, uint8_t red, uint8_t green, uint8_t blue);
// The 16-bit 5-6-5 pixel of a colour, and back.
uint16_t ToRgb565(uint8_t red, uint8_t green, uint8_t blue);
void FromRgb565(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue);
// The 3-3-2 colour cube used where no palette is given.
void DefaultPalette332(PaletteEntry* out256);

}  // namespace dd
