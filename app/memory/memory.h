#pragma once
// The one allocate and free pair of the program. Whoever allocates frees.
//
// Without an arena the pair is the runtime heap. With one (MemLockArena, asked for on the
// command line) allocations are carved out of a block of locked memory: first fit from an
// address-ordered free list, else from a bump pointer at the top; what does not fit goes to
// the heap on a tracked overflow list.

#include <cstddef>
#include <cstdint>

void* MemAlloc(std::size_t size);
void MemFree(void* block);

// As MemAlloc, but a failure ends the program with a diagnostic naming what was wanted.
void* MemAllocOrExit(std::size_t size, const char* what);

// Sets up the arena of up to bytes of locked memory; false (and no arena) when it cannot.
bool MemLockArena(std::size_t bytes);
// Exit clean-up: leak report when enabled, the block back to the locking layer, arena forgotten.
void MemReleaseArena();
// Lists the blocks still in use through DebugPrintf and forgets the overflow list.
void MemReportLeaks();
void MemSetLeakReport(bool on);
// Level start: the next heap overflow is logged again.
void MemClearOverflowLogged();

// Every arena block has a header of this size in front of its payload; payload sizes are
// multiples of the granule, so every payload is aligned as the heap's.
constexpr std::size_t kArenaHeaderSize = 16;
constexpr std::size_t kArenaGranule = 16;
constexpr unsigned char kArenaFillByte = 0xCD;

struct MemStats {
  bool hasArena = false;
  const unsigned char* arenaBase = nullptr;  // the first block's header
  std::size_t arenaSize = 0;                 // bytes from the base to the end of the locked block
  std::size_t arenaTop = 0;                  // bytes from the base to the first byte never handed out
  std::size_t arenaBytesInUse = 0;           // "Alloc"
  std::size_t heapBytesInUse = 0;            // overflow blocks
  int freeBlocks = 0;                        // "Frag"
  int usedBlocks = 0;
  int allocCount = 0;
};
MemStats MemGetStats();

// Base of game classes whose objects live in MemAlloc memory: new and delete of such an object
// (and of every class derived from it) go through the one pair; a failed allocation is fatal.
struct MemObject {
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};
