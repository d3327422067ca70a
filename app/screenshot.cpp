#include "app/screenshot.h"

#include <cstdio>
#include <cstring>

#include "app/display.h"
#include "app/display_modes.h"
#include "app/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

int CopyScreenRect(ScreenCopy* copy, int x0, int y0, int x1, int y1) {
  if (!copy || !gLockedPixels) return 0;
  const int width = x1 - x0, height = y1 - y0;
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || x0 < 0 || y0 < 0 ||
      x1 > gLockedWidth || y1 > gLockedHeight)
    return 0;
  uint8_t* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(width) * height));
  if (!block) return 0;
  for (int row = 0; row < height; ++row)
    std::memcpy(block + static_cast<size_t>(height - 1 - row) * width,
                gLockedPixels + static_cast<std::ptrdiff_t>(y0 + row) * gLockedPitch + x0,
                static_cast<size_t>(width));
  copy->width = static_cast<uint16_t>(width);
  copy->height = static_cast<uint16_t>(height);
  copy->pixels = block;
  return 1;
}

int WriteScreenshotTga(int width, int height, const uint8_t* pixels, const uint8_t* rgbPalette,
                       const char* path) {
  if (!pixels || !rgbPalette || !path || width <= 0 || height <= 0 || width > 0xFFFF ||
      height > 0xFFFF)
    return 0;
  FILE* f = fs::Open(path, "wb");
  if (!f) {
    DebugPrintf("screenshot: cannot create %s\n", path);
    return 0;
  }
  uint8_t header[18] = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0};
  header[12] = static_cast<uint8_t>(width);
  header[13] = static_cast<uint8_t>(width >> 8);
  header[14] = static_cast<uint8_t>(height);
  header[15] = static_cast<uint8_t>(height >> 8);
  header[16] = 8;
  header[17] = 0;
  uint8_t map[768];
  for (int i = 0; i < 256; ++i) {
    map[3 * i] = rgbPalette[3 * i + 2];
    map[3 * i + 1] = rgbPalette[3 * i + 1];
    map[3 * i + 2] = rgbPalette[3 * i];
  }
  const size_t count = static_cast<size_t>(width) * height;
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header &&
            std::fwrite(map, 1, sizeof map, f) == sizeof map &&
            std::fwrite(pixels, 1, count, f) == count;
  if (std::fclose(f) != 0) ok = false;
  return ok ? 1 : 0;
}

int SaveScreenshot(const char* path) {
  // The palette is read first, so that a failure leaves no empty file behind.
  dd::Palette* palette = nullptr;
  if (!gPrimarySurface || gPrimarySurface->GetPalette(&palette) != dd::DD_OK) {
    DebugPrintf("screenshot: the screen has no palette\n");
    return 0;
  }
  dd::PaletteEntry entries[256];
  palette->GetEntries(0, 0, 256, entries);
  palette->Release();
  uint8_t rgb[768];
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = entries[i].red;
    rgb[3 * i + 1] = entries[i].green;
    rgb[3 * i + 2] = entries[i].blue;
  }
  const ResolutionMode& mode = CurrentResolution();
  ScreenCopy copy{};
  if (!CopyScreenRect(&copy, 0, 0, mode.width, mode.height)) return 0;
  const int written = WriteScreenshotTga(copy.width, copy.height, copy.pixels, rgb, path);
  MemFree(copy.pixels);
  return written;
}
