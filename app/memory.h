#pragma once
// The one allocate and free pair of the program. Whoever allocates frees.
#include <cstddef>

void* MemAlloc(std::size_t size);
void MemFree(void* block);
