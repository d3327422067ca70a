/*
 * Hands out memory from one locked block when there is one, and from the runtime heap otherwise. A
 * request tries the free list, then the untouched space at the top, then a tracked heap block; a
 * free works out from the address alone which of these the pointer came from. Freed arena blocks
 * merge with free neighbours, or lower the top when they lie at the end. All state sits in one
 * global structure, and the counters and list links must change together. Releasing the arena
 * remembers its address range if blocks are still out, so that frees arriving later do not reach
 * the runtime heap.
 */
#include "app/memory/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/debug.h"
#include "platform/os/fatal.h"
#include "platform/os/msgbox.h"
#include "platform/os/window.h"
#include "platform/ramlock/ramlock.h"

namespace {

// Arena blocks lie back to back from the base to the top. Each has a header; free blocks are
// also chained in address order through offsets from the base (the arena is far below 4 GB).
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kUsedTag = 0xA110C8EDu;
constexpr uint32_t kFreeTag = 0xF4EEB10Cu;
// A multiple of the granule, so rounding up a size within this limit neither exceeds it nor wraps.
// It also keeps every offset below kNone and every size within the header's 32 bits.
constexpr std::size_t kMaxArena = 0xFFFFFFF0u;

struct ArenaHeader {
  uint32_t size;  // payload bytes, a multiple of the granule
  uint32_t next;  // free blocks: next free block (offset) in address order
  uint32_t prev;  // free blocks: previous free block
  uint32_t tag;   // used or free: catches frees of unknown pointers and double frees
};
static_assert(sizeof(ArenaHeader) == kArenaHeaderSize);

// Blocks that did not fit in the arena, on a doubly linked list of their own.
struct alignas(16) OverflowHeader {
  std::size_t size;
  OverflowHeader* next;
  OverflowHeader* prev;
};
// Payloads start right behind this header, so its size must be a multiple of the granule to keep
// them as aligned as the heap block itself.
static_assert(sizeof(OverflowHeader) % kArenaGranule == 0);

// A taken block is kept whole when it is this small or the excess is at most this much.
constexpr std::size_t kWholeBlockSize = 16;
// Sizes are multiples of 16, so a split happens from an excess of 80 upwards and the remainder
// always has at least 64 payload bytes after its own header.
constexpr std::size_t kWholeBlockExcess = 64;
// What the system keeps when the arena is sized from what can be locked.
constexpr std::size_t kSystemReserve = 3u << 20;
constexpr int kMaxArenaLeaksListed = 20;
constexpr int kMaxLeaksListed = 9;

// A null handle means that the arena fields are not in use, while the overflow list and heapInUse
// stay valid without an arena. freeCount and usedCount cover arena blocks only. allocCount rises
// with each nonzero request made while an arena exists and is never lowered.
struct Allocator {
  void* handle = nullptr;  // the locked block; null: no arena
  unsigned char* base = nullptr;
  std::size_t size = 0;
  std::size_t top = 0;  // offset of the first byte never handed out
  uint32_t freeHead = kNone;
  uint32_t freeTail = kNone;
  OverflowHeader* overflow = nullptr;
  std::size_t arenaInUse = 0;
  std::size_t heapInUse = 0;
  int freeCount = 0;
  int usedCount = 0;
  int allocCount = 0;
  bool overflowLogged = false;
  bool leakReport = false;
  // An arena released while blocks were still in use: late frees of those blocks are ignored.
  uintptr_t retiredBegin = 0;
  uintptr_t retiredEnd = 0;
};

Allocator g;

ArenaHeader* H(uint32_t offset) { return reinterpret_cast<ArenaHeader*>(g.base + offset); }
void* Payload(uint32_t offset) { return g.base + offset + kArenaHeaderSize; }
// For any block below the top this is also the offset of the next block's header: a block at 32
// with 48 payload bytes ends at 96. Merging and the leak walk both depend on it.
std::size_t EndOf(uint32_t offset) { return offset + kArenaHeaderSize + H(offset)->size; }
unsigned long Address(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

std::size_t RoundUp(std::size_t n, std::size_t granule) { return (n + granule - 1) / granule * granule; }

// Changes only the neighbours, the list ends and the count. The block keeps its size, links and
// tag, so the caller has to retag it.
void UnlinkFree(uint32_t off) {
  ArenaHeader* h = H(off);
  if (h->prev != kNone) H(h->prev)->next = h->next;
  else g.freeHead = h->next;
  if (h->next != kNone) H(h->next)->prev = h->prev;
  else g.freeTail = h->prev;
  --g.freeCount;
}

// Leaves the base, the size and everything about overflow blocks alone, since those blocks outlive
// the arena.
void ResetArenaState() {
  g.top = 0;
  g.freeHead = g.freeTail = kNone;
  g.arenaInUse = 0;
  g.freeCount = 0;
  g.usedCount = 0;
}

// Takes the lowest block that is large enough. Splitting a 256-byte block at offset 0 for 112
// bytes puts the remainder's header at 128 with 128 bytes, so both parts still end at 272. A split
// leaves freeCount unchanged, because the remainder replaces the taken block on the list.
void* ArenaFirstFit(std::size_t c) {
  for (uint32_t off = g.freeHead; off != kNone; off = H(off)->next) {
    ArenaHeader* h = H(off);
    if (h->size < c) continue;
    if (h->size <= kWholeBlockSize || h->size - c <= kWholeBlockExcess) {
      UnlinkFree(off);
    } else {
      // The rest becomes a free block in the taken block's place on the list.
      const uint32_t restOff = static_cast<uint32_t>(off + kArenaHeaderSize + c);
      ArenaHeader* rest = H(restOff);
      rest->size = static_cast<uint32_t>(h->size - c - kArenaHeaderSize);
      rest->next = h->next;
      rest->prev = h->prev;
      rest->tag = kFreeTag;
      if (h->prev != kNone) H(h->prev)->next = restOff;
      else g.freeHead = restOff;
      if (h->next != kNone) H(h->next)->prev = restOff;
      else g.freeTail = restOff;
      h->size = static_cast<uint32_t>(c);
    }
    h->next = h->prev = kNone;
    h->tag = kUsedTag;
    ++g.usedCount;
    // Counts the block's real size, which can exceed the request when it was kept whole; ArenaFree
    // subtracts the same field.
    g.arenaInUse += h->size;
    return Payload(off);
  }
  return nullptr;
}

void* ArenaFromTop(std::size_t c) {
  // Comparing with g.size - c instead of adding c to the top avoids wrapping, and the first test
  // keeps that subtraction from going below zero.
  if (c > g.size || g.top + kArenaHeaderSize > g.size - c) return nullptr;
  const uint32_t off = static_cast<uint32_t>(g.top);
  ArenaHeader* h = H(off);
  h->size = static_cast<uint32_t>(c);
  h->next = h->prev = kNone;
  h->tag = kUsedTag;
  g.top = off + kArenaHeaderSize + c;
  // Only fresh memory gets the fill byte; a block reused from the free list still holds whatever
  // was left in it.
  std::memset(Payload(off), kArenaFillByte, c);
  ++g.usedCount;
  g.arenaInUse += c;
  return Payload(off);
}

void* OverflowAlloc(std::size_t c) {
  // The limit keeps the sum of header and payload from wrapping to a small allocation.
  void* raw = c <= SIZE_MAX - sizeof(OverflowHeader) ? std::malloc(sizeof(OverflowHeader) + c) : nullptr;
  if (!raw) {
    DebugPrintf("No more heap memory for alloc %d bytes\n", static_cast<int>(c));
    DebugPrintf("Heap memory alloced: %d\n", static_cast<int>(g.heapInUse));
    return nullptr;
  }
  auto* h = static_cast<OverflowHeader*>(raw);
  h->size = c;
  h->prev = nullptr;
  h->next = g.overflow;
  if (g.overflow) g.overflow->prev = h;
  g.overflow = h;
  g.heapInUse += c;
  void* payload = h + 1;
  // Logs only the first overflow, until MemClearOverflowLogged arms the message again.
  if (!g.overflowLogged) {
    DebugPrintf("BLOWOUT: Memory being alloced off the heap at 0x%08lx, %d bytes\n", Address(payload),
                static_cast<int>(c));
    DebugPrintf("BLOWOUT: Total Alloced locked memory: %d\n", static_cast<int>(g.arenaInUse));
    g.overflowLogged = true;
  }
  return payload;
}

// Frees p when it is an overflow block; false when it is not one.
bool OverflowFree(void* p) {
  // Compares addresses and never reads through p, so it can be asked about a pointer from
  // elsewhere.
  for (OverflowHeader* h = g.overflow; h; h = h->next) {
    if (static_cast<void*>(h + 1) != p) continue;
    if (h->prev) h->prev->next = h->next;
    else g.overflow = h->next;
    if (h->next) h->next->prev = h->prev;
    g.heapInUse -= h->size;
    std::free(h);
    return true;
  }
  return false;
}

bool InArena(uintptr_t a) {
  const uintptr_t b = reinterpret_cast<uintptr_t>(g.base);
  // Bounded by the top and not by the arena's size, because no block in use lies above the top.
  return g.handle && a >= b && a < b + g.top;
}

void ArenaFree(void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  const uintptr_t rel = a - reinterpret_cast<uintptr_t>(g.base);
  // A payload sits one header past a granule boundary, so any other offset cannot be the start of
  // a block and the call is dropped with a log line.
  if (rel < kArenaHeaderSize || (rel - kArenaHeaderSize) % kArenaGranule != 0) {
    DebugPrintf("MemFree: 0x%08lx is not a block of the arena\n", Address(p));
    return;
  }
  const uint32_t off = static_cast<uint32_t>(rel - kArenaHeaderSize);
  ArenaHeader* h = H(off);
  // A block that is on the free list carries the free tag, so freeing it again is refused here
  // before any counter changes.
  if (h->tag != kUsedTag || EndOf(off) > g.top) {
    DebugPrintf("MemFree: 0x%08lx is not a block in use\n", Address(p));
    return;
  }
  g.arenaInUse -= h->size;
  --g.usedCount;

  if (EndOf(off) == g.top) {
    // The last block: lower the top, then over every free block that now ends at it.
    h->tag = 0;
    g.top = off;
    // Keeps the rule that no free block touches the top. Take a free block at 32 with 16 bytes and
    // the last block at 64 with 32: freeing the last lowers the top from 112 to 64, and then,
    // since the free block ends at 64, to 32. Only the tail can qualify, as it has the highest
    // address on the list.
    while (g.freeTail != kNone && EndOf(g.freeTail) == g.top) {
      const uint32_t tail = g.freeTail;
      UnlinkFree(tail);
      H(tail)->tag = 0;
      g.top = tail;
    }
  } else {
    // Into the address-ordered free list, merged with the free neighbours it touches.
    uint32_t prev = kNone;
    uint32_t next = g.freeHead;
    while (next != kNone && next < off) {
      prev = next;
      next = H(next)->next;
    }
    h->tag = kFreeTag;
    h->prev = prev;
    h->next = next;
    if (prev != kNone) H(prev)->next = off;
    else g.freeHead = off;
    if (next != kNone) H(next)->prev = off;
    else g.freeTail = off;
    ++g.freeCount;
    // The following block is absorbed first, so that the preceding one then takes in the combined
    // size. With blocks at 0, 32 and 96 of 16, 48 and 16 bytes, the middle grows to 80 and the
    // first to 112, ending at 128 as before.
    if (next != kNone && EndOf(off) == next) {
      h->size += static_cast<uint32_t>(kArenaHeaderSize + H(next)->size);
      UnlinkFree(next);
      // The absorbed header is now ordinary payload, and clearing its tag stops it from passing
      // for a block.
      H(next)->tag = 0;
    }
    if (prev != kNone && EndOf(prev) == off) {
      H(prev)->size += static_cast<uint32_t>(kArenaHeaderSize + h->size);
      UnlinkFree(off);
      h->tag = 0;
    }
  }
  if (g.top == 0) ResetArenaState();
}

}  // namespace

void* MemAlloc(std::size_t n) {
  if (n == 0) return nullptr;
  if (!g.handle) return std::malloc(n);
  ++g.allocCount;
  // Tested before rounding, which could wrap for a size near the limit of the type.
  if (n > kMaxArena) return OverflowAlloc(n);
  const std::size_t c = RoundUp(n, kArenaGranule);
  if (void* p = ArenaFirstFit(c)) return p;
  if (void* p = ArenaFromTop(c)) return p;
  return OverflowAlloc(c);
}

void MemFree(void* p) {
  if (!p) return;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if (InArena(a)) {
    ArenaFree(p);
    return;
  }
  // An overflow payload lies inside its heap block, behind the header, so it must be recognised
  // before std::free is reached. The list is searched even without an arena. Whatever gets past
  // all the tests came from the plain heap, for example before the arena was set up.
  if (g.overflow && OverflowFree(p)) return;
  if (a >= g.retiredBegin && a < g.retiredEnd) return;
  std::free(p);
}

void* MemAllocOrExit(std::size_t size, const char* what) {
  // Zero becomes one byte, because MemAlloc answers zero with null and that would look like a
  // failure.
  void* p = MemAlloc(size ? size : 1);
  if (!p) FatalExit(1, "Out of memory: %zu bytes for %s", size, what);
  return p;
}

bool MemLockArena(std::size_t bytes) {
  // An arena that already exists is kept as it is, whatever size is asked for now.
  if (g.handle) return true;
  int error = 0;
  std::size_t available = RamLockAlloc(bytes, &error);
  if (error != 0) {
    char text[160];
    if (error == kRamLockNotFound)
      std::snprintf(text, sizeof text,
                    "Error in lockdown\nCan't load ramlock.VXD - bad working directory\nReturn code:%d", error);
    else
      std::snprintf(text, sizeof text, "Error in lockdown\nReturn code:%d", error);
    os::MessageBox(os::MainWindowHandle(), text, "INFO", os::MB_OK);
    return false;
  }
  // Shrinks the request to leave the reserve free: asking for 16 MB with 12 MB available gives 9
  // MB. Below the reserve itself there is no arena at all.
  if (available < bytes + kSystemReserve) {
    if (available < kSystemReserve) return false;
    bytes = available - kSystemReserve;
  }
  if (bytes > kMaxArena) bytes = kMaxArena;
  std::size_t locked = 0;
  void* block = RamLockLockBytes(bytes, &locked, &error, true);
  if (!block) return false;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t base = RoundUp(start, kArenaGranule);
  // Aligning the base can use up the first bytes, so the block is given back unless more than one
  // header still fits.
  if (start + locked <= base + kArenaHeaderSize) {
    RamLockFree(block);
    return false;
  }
  // Keeps the address as it was returned, not the aligned base, because RamLockFree needs the
  // original.
  g.handle = block;
  g.base = reinterpret_cast<unsigned char*>(base);
  g.size = start + locked - base;
  g.retiredBegin = g.retiredEnd = 0;
  ResetArenaState();
  return true;
}

void MemReleaseArena() {
  if (!g.handle) return;
  // The report reads the block headers, so it has to come before the memory is given back.
  if (g.leakReport) MemReportLeaks();
  if (g.usedCount > 0) {
    // Recorded while the base and the size are still known; MemFree then ignores pointers into
    // this range.
    g.retiredBegin = reinterpret_cast<uintptr_t>(g.base);
    g.retiredEnd = g.retiredBegin + g.size;
  }
  RamLockFree(g.handle);
  g.handle = nullptr;
  g.base = nullptr;
  g.size = 0;
  ResetArenaState();
}

void MemReportLeaks() {
  int listed = 0;
  if (g.handle) {
    // Steps from header to header through used and free blocks alike, so it relies on every size
    // field being intact.
    for (std::size_t off = 0; off < g.top; off = EndOf(static_cast<uint32_t>(off))) {
      const ArenaHeader* h = H(static_cast<uint32_t>(off));
      if (h->tag != kUsedTag) continue;
      if (listed >= kMaxArenaLeaksListed) {
        DebugPrintf("Wohaaaaa, time to hire a contractor.  There's too many leaks.\n");
        break;
      }
      DebugPrintf("Unfreed memory at 0x%08lx, %d bytes\n", Address(Payload(static_cast<uint32_t>(off))),
                  static_cast<int>(h->size));
      ++listed;
    }
  }
  // The count runs on from the arena walk, so overflow blocks are listed only while the total is
  // below kMaxLeaksListed.
  for (OverflowHeader* h = g.overflow; h; h = h->next) {
    if (listed >= kMaxLeaksListed) {
      DebugPrintf("Wohaaaaa, time to hire a contractor.  There's too many leaks.\n");
      break;
    }
    DebugPrintf("Unfreed heap at 0x%08lx, %d bytes\n", Address(h + 1), static_cast<int>(h->size));
    ++listed;
  }
}

void MemSetLeakReport(bool on) { g.leakReport = on; }
void MemClearOverflowLogged() { g.overflowLogged = false; }

// The bytes in use count payloads only, so the gap between them and arenaTop is made up of headers
// and free blocks.
MemStats MemGetStats() {
  MemStats s;
  s.hasArena = g.handle != nullptr;
  s.arenaBase = g.base;
  s.arenaSize = g.size;
  s.arenaTop = g.top;
  s.arenaBytesInUse = g.arenaInUse;
  s.heapBytesInUse = g.heapInUse;
  s.freeBlocks = g.freeCount;
  s.usedBlocks = g.usedCount;
  s.allocCount = g.allocCount;
  return s;
}

void* MemObject::operator new(std::size_t size) { return MemAllocOrExit(size, "an object"); }
void MemObject::operator delete(void* block) { MemFree(block); }
