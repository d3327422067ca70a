// A locking device for tests: blocks come from the heap, limits are whatever the test sets.
#include <algorithm>
#include <cstdlib>

#include "platform/ramlock/ramlock.h"

namespace ramlock {

FakeDevice::FakeDevice() = default;

FakeDevice::~FakeDevice() {
  // An installed fake takes itself out first, or the layer would keep a dangling pointer.
  // SetDevice may call Close on this object, which still works because its members are alive here.
  if (CurrentDevice() == this) SetDevice(nullptr);
  for (const Block& b : blocks_) std::free(b.raw);
}

int FakeDevice::Open(const char*) {
  ++opens;
  return present ? 0 : 1;
}

void FakeDevice::Close() { ++closes; }

bool FakeDevice::QueryVersion(uint32_t* v) {
  *v = version;
  return true;
}

bool FakeDevice::LockBytes(std::size_t n, void** block, std::size_t* lockedSize) {
  ++lockCalls;
  *block = nullptr;
  *lockedSize = 0;
  if (lockCallFails) return false;
  // Testing n against the limit first keeps the subtraction from wrapping. With a 64 MB limit and
  // 60 MB held, a request for 8 MB finds 60 above 56 and locks nothing.
  if (n == 0 || n > lockableBytes || lockedBytes > lockableBytes - n) return true;
  // Exactly the bytes asked for (plus the offset), so the sanitizer sees any overrun.
  void* raw = std::malloc(n + misalign);
  if (!raw) return true;
  void* user = static_cast<unsigned char*>(raw) + misalign;
  // Both pointers are kept: the caller knows only the shifted one, while free needs the one malloc
  // returned.
  blocks_.push_back({raw, user, n});
  lockedBytes += n;
  ++liveBlocks;
  *block = user;
  *lockedSize = n;
  return true;
}

bool FakeDevice::FreeBlock(void* block) {
  ++freeCalls;
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [block](const Block& b) { return b.user == block; });
  // An unknown or already freed block leaves the totals alone, though the call has been counted.
  if (it == blocks_.end()) return false;
  lockedBytes -= it->size;
  --liveBlocks;
  std::free(it->raw);
  blocks_.erase(it);
  return true;
}

bool FakeDevice::MemoryStatus(std::size_t* free, std::size_t* limit) {
  if (!statusWorks) return false;
  *free = freePages;
  *limit = lockLimitPages;
  return true;
}

bool FakeDevice::AddressRange(const void* address, uintptr_t* firstPage, std::size_t* pageCount) {
  if (!rangeWorks) return false;
  *firstPage = reinterpret_cast<uintptr_t>(address) / kRamLockPageSize;
  *pageCount = rangePages;
  return true;
}

bool FakeDevice::LockPages(uintptr_t, std::size_t) { return lockPagesWorks; }

}  // namespace ramlock
