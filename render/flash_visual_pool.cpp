/*
 * Carves one block per kind of flash visual into equal items, then builds and destroys visuals
 * inside them, so starting a flash allocates no memory for the visual itself. A header just before
 * each visual names the pool it came from, which lets a single return function serve all three
 * kinds. Free items form a last-in, first-out list threaded through those headers. The pools have
 * to be made before a visual can be taken, and visuals have to come back before the pools are
 * freed.
 */
#include "render/flash_visual_pool.h"

#include <cstddef>
#include <new>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/flash_visual.h"

namespace {

// One pool: a block of items, each two hidden words (next free item, owning pool) before
// the visual's storage.
struct Pool;
struct alignas(16) ItemHeader {
  ItemHeader* nextFree;
  Pool* owner;
};

struct Pool {
  ItemHeader* freeHead = nullptr;
  int freeCount = 0;
  int itemCount = 0;
  std::size_t itemSize = 0;
  unsigned char* block = nullptr;
};

Pool* gStatic = nullptr;
Pool* gRotating = nullptr;
Pool* gShockwave = nullptr;

constexpr std::size_t kHeaderSize = sizeof(ItemHeader);

Pool* MakePool(int items, std::size_t visualSize) {
  Pool* pool = static_cast<Pool*>(MemAllocOrExit(sizeof(Pool), "a flash visual pool"));
  ::new (pool) Pool();
  // Rounding up to 16 keeps every header and visual aligned: a visual of 100 bytes takes 112, plus
  // the header.
  pool->itemSize = kHeaderSize + (visualSize + 15) / 16 * 16;
  pool->block = static_cast<unsigned char*>(MemAllocOrExit(pool->itemSize * std::size_t(items), "flash visuals"));
  pool->itemCount = items;
  // Pushing from the last item down leaves item 0 at the head, so a new pool hands out items in
  // address order.
  for (int i = items - 1; i >= 0; --i) {
    ItemHeader* item = reinterpret_cast<ItemHeader*>(pool->block + pool->itemSize * std::size_t(i));
    item->owner = pool;
    item->nextFree = pool->freeHead;
    pool->freeHead = item;
  }
  pool->freeCount = items;
  return pool;
}

void FreePool(Pool*& pool, const char* what) {
  if (!pool) return;
  if (pool->freeCount != pool->itemCount)
    DebugPrintf("FreeFlashVisualPools: %d %s flash visuals still in use\n", pool->itemCount - pool->freeCount, what);
  MemFree(pool->block);
  MemFree(pool);
  pool = nullptr;
}

void* TakeItem(Pool* pool) {
  if (!pool || !pool->freeHead) return nullptr;
  ItemHeader* item = pool->freeHead;
  pool->freeHead = item->nextFree;
  item->nextFree = nullptr;
  --pool->freeCount;
  return reinterpret_cast<unsigned char*>(item) + kHeaderSize;
}

template <class T>
T* TakeFrom(Pool* pool) {
  void* storage = TakeItem(pool);
  return storage ? ::new (storage) T() : nullptr;
}

}  // namespace

void MakeFlashVisualPools() {
  if (!gStatic) gStatic = MakePool(kStaticFlashVisuals, sizeof(FlashVisual));
  if (!gRotating) gRotating = MakePool(kRotatingFlashVisuals, sizeof(RotatingFlashVisual));
  if (!gShockwave) gShockwave = MakePool(kShockwaveFlashVisuals, sizeof(FlashVisual3D));
}

void FreeFlashVisualPools() {
  FreePool(gStatic, "static");
  FreePool(gRotating, "rotating");
  FreePool(gShockwave, "shockwave");
}

FlashVisual* TakeStaticFlashVisual() { return TakeFrom<FlashVisual>(gStatic); }
RotatingFlashVisual* TakeRotatingFlashVisual() { return TakeFrom<RotatingFlashVisual>(gRotating); }
FlashVisual3D* TakeShockwaveFlashVisual() { return TakeFrom<FlashVisual3D>(gShockwave); }

// Takes only pointers from the Take functions, because the header is found by stepping back
// kHeaderSize bytes.
void ReturnFlashVisual(FlashVisual* visual) {
  if (!visual) return;
  ItemHeader* item = reinterpret_cast<ItemHeader*>(reinterpret_cast<unsigned char*>(visual) - kHeaderSize);
  Pool* pool = item->owner;
  // The virtual destructor also runs the derived class's part.
  visual->~FlashVisual();
  item->nextFree = pool->freeHead;
  pool->freeHead = item;
  ++pool->freeCount;
}

int FreeStaticFlashVisuals() { return gStatic ? gStatic->freeCount : 0; }
int FreeRotatingFlashVisuals() { return gRotating ? gRotating->freeCount : 0; }
int FreeShockwaveFlashVisuals() { return gShockwave ? gShockwave->freeCount : 0; }
