/*
 * Duplicates a string with its terminator, giving null when no block can be had.
 */
#include "render/model_arrays.h"

char* CopyModelText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
