/*
 * Hands out locked memory through one replaceable device, opened on first need and kept open until
 * closed or replaced. A lock request that the device cannot meet can be served from the heap
 * instead, and a list of those heap blocks lets the freeing side send each block back where it
 * came from. Measuring how much can be locked and checking an address range use the same device.
 * All of it shares file-level state with no locking of its own.
 */
#include "platform/ramlock/ramlock.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// What the system keeps for itself when the layer measures how much may be locked.
constexpr std::size_t kReservedPages = 1221;
constexpr std::size_t kFirstChunk = 1u << 20;
constexpr std::size_t kSmallestChunk = 512u << 10;
constexpr int kProbeAttempts = 10;

ramlock::Device* gDevice = nullptr;
bool gDriverOpen = false;
// Stands in for the driver's handle; its own page range is what RamLockProbe locks.
int gDriverHandle = -1;
std::vector<void*> gFallbackBlocks;

ramlock::Device* Dev() {
  if (!gDevice) gDevice = ramlock::RealDeviceInstance();
  return gDevice;
}

}  // namespace

namespace ramlock {

void SetDevice(Device* device) {
  // Must come before the switch: closing goes through Dev(), so afterwards the new device would
  // get the Close meant for the old one.
  RamLockCloseDriver();
  gDevice = device;
}

Device* CurrentDevice() { return Dev(); }

}  // namespace ramlock

int RamLockOpenDriver(const char* path) {
  if (gDriverOpen) return kRamLockReady;
  ramlock::Device* dev = Dev();
  if (dev->Open(path) != 0) return kRamLockNotFound;
  uint32_t version = 0;
  // A device refused here is closed again and gDriverOpen stays false, so the next call starts
  // over with a fresh Open.
  if (!dev->QueryVersion(&version) || version != kRamLockDriverVersion) {
    dev->Close();
    return kRamLockWrongVersion;
  }
  gDriverOpen = true;
  gDriverHandle = 1;
  return kRamLockReady;
}

void RamLockCloseDriver() {
  if (!gDriverOpen) return;
  Dev()->Close();
  gDriverOpen = false;
  gDriverHandle = -1;
}

void* RamLockLockBytes(std::size_t n, std::size_t* size, int* error, bool noFallback) {
  void* block = nullptr;
  std::size_t locked = 0;
  int err = 0;
  if (n > 0) {
    int open = RamLockOpenDriver(nullptr);
    if (open != kRamLockReady) {
      err = open;
    } else if (!Dev()->LockBytes(n, &block, &locked)) {
      err = kRamLockCallFailed;
      block = nullptr;
      locked = 0;
    } else if (locked == 0 || !block) {
      err = kRamLockNothingLocked;
      block = nullptr;
      locked = 0;
    }
    // The error stays set when the heap steps in, so a caller can get a usable block together with
    // a non-zero code. For n of 0 nothing is opened and the result is null, size 0, error 0.
    if (!block && !noFallback) {
      block = RamLockFallbackAlloc(n);
      if (block) locked = n;
    }
  }
  if (size) *size = locked;
  if (error) *error = err;
  return block;
}

int RamLockFree(void* block) {
  if (!block) return 0;
  if (std::find(gFallbackBlocks.begin(), gFallbackBlocks.end(), block) != gFallbackBlocks.end()) {
    RamLockFallbackFree(block);
    return 0;
  }
  if (!gDriverOpen) return 0;
  return Dev()->FreeBlock(block) ? 1 : 0;
}

std::size_t RamLockAlloc(std::size_t n, int* error) {
  if (error) *error = 0;
  int open = RamLockOpenDriver(nullptr);
  if (open != kRamLockReady) {
    if (error) *error = open;
    return 0;
  }
  ramlock::Device* dev = Dev();
  std::size_t freePages = 0, limitPages = 0;
  if (!dev->MemoryStatus(&freePages, &limitPages)) {
    if (error) *error = kRamLockCallFailed;
    return 0;
  }
  // Too little free memory is an answer of 0, not an error; the test also keeps the subtraction
  // below from wrapping.
  if (freePages <= kReservedPages) return 0;
  const std::size_t pages = freePages - kReservedPages;
  const std::size_t all = pages * kRamLockPageSize;
  // A request is rounded up to whole pages, so 5000 becomes 8192; 0, or anything not below what is
  // available, means all of it.
  const std::size_t goal =
      (n > 0 && n < all) ? (n + kRamLockPageSize - 1) / kRamLockPageSize * kRamLockPageSize : all;

  // Lock ever larger chunks until the goal is reached, backing off when a chunk fails; then
  // give everything back: the caller only wanted to know how much can be had.
  std::vector<void*> chunks;
  std::size_t total = 0;
  std::size_t chunk = kFirstChunk;
  // Failed tries count too, which bounds the loop when the goal is out of reach. If 4 MB can be
  // locked and the goal is higher, 1 and 2 MB succeed, 4 and 2 fail, 1 succeeds, and the remaining
  // tries fail down to 512 KB: total 4 MB.
  for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
    void* block = nullptr;
    std::size_t got = 0;
    if (dev->LockBytes(chunk, &block, &got) && got > 0 && block) {
      chunks.push_back(block);
      total += got;
      if (total >= goal) break;
      chunk *= 2;
    } else if (chunk > kSmallestChunk) {
      chunk /= 2;
    }
  }
  for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) dev->FreeBlock(*it);
  return total;
}

int RamLockCheckDriver(const void* address) {
  int open = RamLockOpenDriver(nullptr);
  if (open != kRamLockReady) return open;
  ramlock::Device* dev = Dev();
  uintptr_t firstPage = 0;
  std::size_t pageCount = 0;
  if (!dev->AddressRange(address, &firstPage, &pageCount)) return kRamLockCheckFailed;
  std::size_t freePages = 0, limitPages = 0;
  if (!dev->MemoryStatus(&freePages, &limitPages)) return kRamLockCheckFailed;
  // The range must be strictly smaller than the limit: 4 pages against a limit of 4 already count
  // as over.
  if (limitPages <= pageCount) return kRamLockCheckOverLimit;
  return dev->LockPages(firstPage, pageCount) ? kRamLockCheckOk : kRamLockCheckFailed;
}

bool RamLockProbe() { return RamLockCheckDriver(&gDriverHandle) == kRamLockCheckOk; }

void* RamLockFallbackAlloc(std::size_t n) {
  // malloc(0) may return null, so one byte is requested and null can only mean failure.
  void* block = std::malloc(n ? n : 1);
  if (block) gFallbackBlocks.push_back(block);
  return block;
}

void RamLockFallbackFree(void* block) {
  auto it = std::find(gFallbackBlocks.begin(), gFallbackBlocks.end(), block);
  // An untracked pointer is ignored, so a repeated call does not free the block twice.
  if (it == gFallbackBlocks.end()) return;
  gFallbackBlocks.erase(it);
  std::free(block);
}
