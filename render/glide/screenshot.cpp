// The in-game screenshot: the frame on show as a 24-bit TGA, bottom row first.

#include <cstdio>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/glide/glide.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/tga24_header.h"

int SaveScreenShot(const char* path) {
  if (!path) return 0;
  GrLfbInfo_t info{};
  info.size = sizeof info;
  // A frame buffer that cannot be locked writes nothing and still answers 1: the callers do
  // not read the result (a lock that gives no pointer answers 0 below).
  if (!grLfbLock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER, GR_LFBWRITEMODE_ANY, GR_ORIGIN_UPPER_LEFT, true, &info))
    return 1;
  const int width = grSstScreenWidth(), height = grSstScreenHeight();
  if (!info.lfbPtr || width <= 0 || height <= 0) {
    grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER);
    return 0;
  }
  FILE* f = fs::Open(path, "wb");
  if (!f) {
    DebugPrintf("SaveScreenShot: %s cannot be made\n", path);
    grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER);
    return 0;
  }
  uint8_t header[18];
  Tga24Header(header, width, height);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  std::vector<uint8_t> row(std::size_t(width) * 3);
  const auto* base = static_cast<const uint8_t*>(info.lfbPtr);
  for (int y = height - 1; y >= 0 && ok; --y) {
    const auto* pixels = reinterpret_cast<const uint16_t*>(base + std::size_t(y) * info.strideInBytes);
    for (int x = 0; x < width; ++x) {
      const uint16_t p = pixels[x];
      row[x * 3 + 0] = uint8_t((p & 0x1f) << 3);
      row[x * 3 + 1] = uint8_t(((p >> 5) & 0x3f) << 2);
      row[x * 3 + 2] = uint8_t(((p >> 11) & 0x1f) << 3);
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  grLfbUnlock(GR_LFB_READ_ONLY, GR_BUFFER_FRONTBUFFER);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    DebugPrintf("SaveScreenShot: %s could not be written\n", path);
    fs::Remove(path);
    return 0;
  }
  return 1;
}
