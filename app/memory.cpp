#include "app/memory.h"

#include <cstdlib>

void* MemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }
void MemFree(void* block) { std::free(block); }
