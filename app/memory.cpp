/*
 * Serves allocations straight from the runtime heap, with arena calls that do nothing and a
 * MemLockArena that reports false. MemAlloc gives null for zero bytes, so MemAllocOrExit asks for
 * at least one and null there means failure.
 */
#include "app/memory.h"

#include <cstdlib>

#include "platform/os/fatal.h"

void* MemAlloc(std::size_t size) { return size ? std::malloc(size) : nullptr; }
void MemFree(void* block) { std::free(block); }
void* MemAllocOrExit(std::size_t size, const char* what) {
  void* p = MemAlloc(size ? size : 1);
  if (!p) FatalExit(1, "Out of memory: %zu bytes for %s", size, what);
  return p;
}
bool MemLockArena(std::size_t) { return false; }
void MemReleaseArena() {}
void MemReportLeaks() {}
void MemSetLeakReport(bool) {}
void MemClearOverflowLogged() {}
MemStats MemGetStats() { return {}; }
void* MemObject::operator new(std::size_t size) { return MemAllocOrExit(size, "an object"); }
void MemObject::operator delete(void* block) { MemFree(block); }
