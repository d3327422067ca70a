/*
 * Copies 8-bit pixels out of the locked back buffer and hands them to the TGA writer. On success
 * CopyScreenRect passes ownership of its block to the caller, and SaveScreenshot frees it whether
 * or not the write worked.
 */
#include "app/screenshot.h"

#include <cstring>

#include "app/display.h"
#include "app/display_modes.h"
#include "app/image_tga.h"
#include "app/memory.h"
#include "platform/os/debug.h"

int CopyScreenRect(ScreenCopy* copy, int x0, int y0, int x1, int y1) {
  if (!copy || !gLockedPixels) return 0;
  const int width = x1 - x0, height = y1 - y0;
  // The 0xFFFF limit keeps both sizes within the 16-bit fields of ScreenCopy.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || x0 < 0 || y0 < 0 ||
      x1 > gLockedWidth || y1 > gLockedHeight)
    return 0;
  uint8_t* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(width) * height));
  if (!block) return 0;
  // Source rows are gLockedPitch apart but the copy is packed. With a height of 3, row 0 goes to
  // offset 2 * width and row 2 to offset 0.
  for (int row = 0; row < height; ++row)
    std::memcpy(block + static_cast<size_t>(height - 1 - row) * width,
                gLockedPixels + static_cast<std::ptrdiff_t>(y0 + row) * gLockedPitch + x0,
                static_cast<size_t>(width));
  copy->width = static_cast<uint16_t>(width);
  copy->height = static_cast<uint16_t>(height);
  copy->pixels = block;
  return 1;
}

int SaveScreenshot(const char* path) {
  const ResolutionMode& mode = CurrentResolution();
  ScreenCopy copy{};
  if (!CopyScreenRect(&copy, 0, 0, mode.width, mode.height)) return 0;
  const int written = WriteTga(copy.width, copy.height, copy.pixels, path);
  if (!written) DebugPrintf("screenshot: %s not written\n", path ? path : "(null)");
  MemFree(copy.pixels);
  return written;
}
