// The real locking device: anonymous mappings pinned with mlock.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>

#include "platform/ramlock/ramlock.h"

namespace ramlock {
namespace {

// Opening and the version check cannot fail here, so refusals first show up in the operations
// themselves. Blocks are remembered by start address with their rounded length.
class RealDevice : public Device {
 public:
  int Open(const char*) override { return 0; }
  void Close() override {}
  bool QueryVersion(uint32_t* version) override {
    *version = kRamLockDriverVersion;
    return true;
  }

  bool LockBytes(std::size_t n, void** block, std::size_t* lockedSize) override {
    *block = nullptr;
    *lockedSize = 0;
    const std::size_t length = RoundToPages(n);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A request of 0 bytes ends up here as well, since mmap rejects a length of zero.
    if (p == MAP_FAILED) return false;
    if (mlock(p, length) != 0) {
      // The mapping has to go when it cannot be pinned, for example beyond RLIMIT_MEMLOCK; it is
      // not in blocks_ yet, so nothing could release it later.
      munmap(p, length);
      return true;  // the call worked, nothing could be locked
    }
    // Unmapping needs the rounded length, while the caller is told only the n bytes it asked for.
    blocks_[p] = length;
    *block = p;
    *lockedSize = n;
    return true;
  }

  bool FreeBlock(void* block) override {
    auto it = blocks_.find(block);
    if (it == blocks_.end()) return false;
    munlock(it->first, it->second);
    munmap(it->first, it->second);
    blocks_.erase(it);
    return true;
  }

  bool MemoryStatus(std::size_t* freePages, std::size_t* lockLimitPages) override {
    const long avail = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // The system's page size may differ from the layer's 4096, hence the conversion: 1000 free
    // pages of 16384 bytes are reported as 4000.
    if (avail < 0 || pageSize <= 0) return false;
    *freePages = static_cast<std::size_t>(avail) * static_cast<std::size_t>(pageSize) /
                 kRamLockPageSize;
    rlimit limit{};
    if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0) return false;
    // No limit becomes the largest page count whose size in bytes still fits in size_t.
    if (limit.rlim_cur == RLIM_INFINITY)
      *lockLimitPages = std::numeric_limits<std::size_t>::max() / kRamLockPageSize;
    else
      *lockLimitPages = static_cast<std::size_t>(limit.rlim_cur) / kRamLockPageSize;
    return true;
  }

  // The mapping of the process that holds the address, from /proc/self/maps.
  bool AddressRange(const void* address, uintptr_t* firstPage, std::size_t* pageCount) override {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return false;
    bool found = false;
    char line[512];
    while (!found && std::fgets(line, sizeof line, maps)) {
      unsigned long long start = 0, end = 0;
      // The end address is exclusive. For a line starting 1000-5000 (hex), address 4fff matches
      // and gives first page 1 and 4 pages; 5000 belongs to a later line.
      if (std::sscanf(line, "%llx-%llx", &start, &end) == 2 && a >= start && a < end) {
        *firstPage = static_cast<uintptr_t>(start / kRamLockPageSize);
        *pageCount = static_cast<std::size_t>((end - start + kRamLockPageSize - 1) / kRamLockPageSize);
        found = true;
      }
    }
    std::fclose(maps);
    return found;
  }

  bool LockPages(uintptr_t firstPage, std::size_t pageCount) override {
    // Turns the page number from AddressRange back into an address. These pages already belong to
    // the process, so they are not entered in blocks_ and FreeBlock does not undo this lock.
    void* start = reinterpret_cast<void*>(firstPage * kRamLockPageSize);
    return mlock(start, pageCount * kRamLockPageSize) == 0;
  }

 private:
  static std::size_t RoundToPages(std::size_t n) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up: with 4096-byte pages, 5000 gives 8192 and 4096 stays as it is.
    return (n + page - 1) / page * page;
  }

  std::map<void*, std::size_t> blocks_;
};

}  // namespace

Device* RealDeviceInstance() {
  // Built on the first call and shared by later ones, so a block locked through one call's pointer
  // can be freed through another's.
  static RealDevice device;
  return &device;
}

}  // namespace ramlock
