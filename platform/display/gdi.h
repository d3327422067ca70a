#pragma once
// GDI-style drawing onto a surface through a device context: text with the stand-in fonts,
// single pixels, solid rectangles and the copy of a device-independent bitmap. Colours are
// 0x00BBGGRR values; on 8-bit surfaces they become the nearest entry of the surface's
// palette (or the exact index for a palette-index colour).

#include <cstddef>
#include <cstdint>

#include "platform/display/font.h"
#include "platform/display/types.h"

namespace dd {

class Surface;

using ColorRef = uint32_t;
constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr ColorRef PaletteRgb(uint8_t r, uint8_t g, uint8_t b) { return 0x02000000u | Rgb(r, g, b); }
constexpr ColorRef PaletteIndex(uint8_t i) { return 0x01000000u | i; }
constexpr ColorRef CLR_INVALID = 0xFFFFFFFFu;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr uint32_t TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;

constexpr uint32_t DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
                   DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20,
                   DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800;

struct Size {
  int32_t cx = 0, cy = 0;
};

class Dc {
 public:
  // A context on a surface; with null, a screen context that measures text but draws nothing.
  explicit Dc(Surface* surface);

  Font* SelectFont(Font* font);  // returns the previous one; null selects the default font
  ColorRef SetTextColor(ColorRef color);
  ColorRef SetBkColor(ColorRef color);
  int SetBkMode(int mode);
  int SetTextCharacterExtra(int extra);
  uint32_t SetTextAlign(uint32_t align);

  bool TextOut(int x, int y, const char* text, int length);
  bool GetTextExtentPoint32(const char* text, int length, Size* size);
  bool GetTextMetrics(TextMetric* metrics);
  // Lays the text out in the rectangle; length −1 means up to the terminating zero. Returns
  // the height of the text (0 on failure); with DT_CALCRECT only measures, into `rect`.
  int DrawText(const char* text, int length, Rect* rect, uint32_t format);

  ColorRef SetPixel(int x, int y, ColorRef color);  // the colour set, or CLR_INVALID
  ColorRef GetPixel(int x, int y);
  bool FillSolidRect(const Rect& rect, ColorRef color);
  // Copies a bottom-up (or top-down) DIB of 1, 4, 8, 24 or 32 bits per pixel with rows padded
  // to 4 bytes to (x, y); `table` holds the colour table (blue, green, red, reserved) of the
  // palette formats and `tableCount` its entries.
  // Fails, drawing nothing, when `bitsSize` bytes cannot hold the rows.
  bool SetDIBitsToDevice(int x, int y, int width, int height, const uint8_t* bits, size_t bitsSize,
                         int bitsPerPixel, const uint8_t* table, int tableCount, bool topDown);

  // The pixel value a colour takes on this context's surface.
  uint32_t PixelFor(ColorRef color) const;

 private:
  void DrawRun(int x, int y, int width, int height, uint32_t value, const Rect& clip);
  int DrawLine(int x, int y, const char* text, int length, const Rect& clip, bool draw);

  Surface* surface_;
  Font* font_ = nullptr;
  ColorRef textColor_ = 0, bkColor_ = 0xFFFFFF;
  int bkMode_ = OPAQUE;
  int extra_ = 0;
  uint32_t align_ = TA_LEFT | TA_TOP;
};

Dc* GetScreenDC();
void ReleaseScreenDC(Dc* dc);

}  // namespace dd
