/*
 * Copies pixels out of the locked back buffer, writes them as a TGA file and finds file names not
 * yet in use. SaveScreenshot works through CopyScreenRect and frees the copy whether or not the
 * write succeeded. Choosing the name and checking that the file arrived are separate calls, linked
 * only by the path.
 */
#include "app/display/screenshot.h"

#include <cstdio>
#include <cstring>

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/files/image_tga.h"
#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"

int CopyScreenRect(ScreenCopy* copy, int x0, int y0, int x1, int y1) {
  if (!copy || !gLockedPixels) return 0;
  const int width = x1 - x0, height = y1 - y0;
  // ScreenCopy holds its size in 16 bits, so a larger side is refused here and not cut short by
  // the casts below.
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || x0 < 0 || y0 < 0 ||
      x1 > gLockedWidth || y1 > gLockedHeight)
    return 0;
  uint8_t* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(width) * height));
  if (!block) return 0;
  // Turns the rows over: in a copy 480 rows high, screen row 0 lands in block row 479. The block
  // is packed at width bytes per row, while the source advances by the surface pitch.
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

bool NextFreeScreenshotName(const char* format, int* next, char* out, int outSize) {
  if (!format || !next || !out || outSize <= 0) return false;
  constexpr int kTries = 10000;
  for (int i = 0; i < kTries && *next >= 0; ++i) {
    // The counter moves before the name is tested, so numbers already taken are not tried again on
    // the next call.
    const int n = (*next)++;
    const int length = std::snprintf(out, static_cast<size_t>(outSize), format, n);
    // snprintf returns the full length it needed, so a result of outSize or more means a shortened
    // name, which could point at a different file.
    if (length < 0 || length >= outSize) return false;
    if (!fs::Exists(out)) return true;
  }
  out[0] = '\0';
  return false;
}

namespace {
bool gScreenshotFailureTold = false;
}  // namespace

bool CheckScreenshotWritten(const char* path) {
  // Looks at the file itself, not at a writer's return value. A null path, as when no name was
  // free, counts as a failure.
  if (path && fs::IsRegularFile(fs::Resolve(path))) return true;
  DebugPrintf("screenshot: %s was not written\n", path ? path : "(no free name)");
  if (!gScreenshotFailureTold) {
    gScreenshotFailureTold = true;
    std::fprintf(stderr, "sarnhold: the screenshot %s could not be written (is its folder there and writable?)\n",
                 path ? path : "(no free name)");
    std::fflush(stderr);
  }
  return false;
}

void ResetScreenshotReport() { gScreenshotFailureTold = false; }
