/*
 * Owns the 16-bit screen buffer and fills depth memory with the farthest value. At most one buffer
 * exists, and allocating again replaces it, so pointers from GetScreenBuffer16 do not outlive the
 * next allocation.
 */
#include "render/soft/zbuffer.h"

#include <cstring>

#include "app/display/screen_state.h"
#include "app/memory/memory.h"

namespace {

uint16_t* gScreenBuffer16 = nullptr;

}  // namespace

void ClearZBuffer(void* buffer, std::size_t count) {
  if (!buffer || count == 0) return;
  auto* p = static_cast<uint8_t*>(buffer);
  // Single bytes up to a 32-byte boundary, whole blocks of 32, then the tail.
  std::size_t head = (32 - (reinterpret_cast<uintptr_t>(p) & 31)) & 31;
  // A short buffer may end before the boundary.
  if (head > count) head = count;
  std::memset(p, 0xFF, head);
  p += head;
  count -= head;
  const std::size_t blocks = count & ~std::size_t{31};
  std::memset(p, 0xFF, blocks);
  std::memset(p + blocks, 0xFF, count - blocks);
}

int AllocScreenBuffer16(int width, int height) {
  FreeScreenBuffer16();
  if (width <= 0 || height <= 0) return 0;
  gScreenBuffer16 = static_cast<uint16_t*>(MemAlloc(std::size_t(width) * std::size_t(height) * 2));
  return gScreenBuffer16 ? 1 : 0;
}

void FreeScreenBuffer16() {
  MemFree(gScreenBuffer16);
  gScreenBuffer16 = nullptr;
}

uint16_t* GetScreenBuffer16() { return gScreenBuffer16; }
