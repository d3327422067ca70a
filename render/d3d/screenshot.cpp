// The in-game screenshot: the display layer's back buffer as a 24-bit TGA, bottom row first
// (565, 555 and 32-bit back buffers alike).

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "platform/display/surface.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/tga24_header.h"

namespace {

// Blue, green, red of one back-buffer pixel.
void PixelBgr(const dd::SurfaceDesc& desc, const uint8_t* p, uint8_t out[3]) {
  if (desc.pixelFormat.bitCount > 16) {
    // The 32-bit layout has blue in the low byte and red in the third; the top byte is dropped, as
    // the picture has no alpha.
    uint32_t v;
    std::memcpy(&v, p, 4);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    return;
  }
  uint16_t v;
  std::memcpy(&v, p, 2);
  // A green mask of 0x3E0 marks 555; other 16-bit formats are read as 565. The cast to 8 bits cuts
  // off the neighbouring channels: 555 white 0x7FFF gives 0x3FF << 3 = 0x1FF8 for green, stored as
  // 0xF8, so full white comes out as 248.
  if (desc.pixelFormat.greenMask == 0x3E0) {
    out[2] = uint8_t((v >> 10) << 3);
    out[1] = uint8_t((v >> 5) << 3);
  } else {
    out[2] = uint8_t((v >> 11) << 3);
    out[1] = uint8_t((v >> 5) << 2);
  }
  out[0] = uint8_t(v << 3);
}

}  // namespace

int SaveScreenShot(const char* path) {
  if (!path || !gBackBuffer) return 0;
  dd::SurfaceDesc desc;
  if (gBackBuffer->Lock(nullptr, &desc, dd::DDLOCK_WAIT) != dd::DD_OK) return 0;
  const ResolutionMode& mode = CurrentResolution();
  // The smaller of mode and surface, so that no row or column is read beyond the locked surface.
  const int width = std::min<int>(mode.width, desc.width), height = std::min<int>(mode.height, desc.height);
  if (!desc.pixels || width <= 0 || height <= 0 || desc.pitch <= 0) {
    // Each exit after a successful Lock has to unlock the back buffer first.
    gBackBuffer->Unlock();
    return 0;
  }
  FILE* f = fs::Open(path, "wb");
  if (!f) {
    gBackBuffer->Unlock();
    DebugPrintf("SaveScreenShot: %s cannot be made\n", path);
    return 0;
  }
  uint8_t header[18];
  Tga24Header(header, width, height);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  const int bytes = desc.pixelFormat.bitCount > 16 ? 4 : 2;
  std::vector<uint8_t> row(std::size_t(width) * 3);
  const auto* base = static_cast<const uint8_t*>(desc.pixels);
  for (int y = height - 1; y >= 0 && ok; --y) {
    // Rows are found by the pitch, which may be larger than width times pixel size.
    const uint8_t* line = base + std::size_t(y) * std::size_t(desc.pitch);
    for (int x = 0; x < width; ++x) PixelBgr(desc, line + std::size_t(x) * bytes, &row[std::size_t(x) * 3]);
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  gBackBuffer->Unlock();
  // fclose stands first so that it runs even after a failed write; buffered data can also fail
  // only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    DebugPrintf("SaveScreenShot: %s could not be written\n", path);
    fs::Remove(path);
    return 0;
  }
  return 1;
}
