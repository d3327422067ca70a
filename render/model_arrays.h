#pragma once
// Arrays of the model records in MemAlloc memory. The element types are plain records, so a
// block is freed with MemFree whatever it holds.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "app/memory/memory.h"

// n value-initialised elements; null for n <= 0 or when the block cannot be had.
template <class T>
T* NewModelArray(long long n) {
  static_assert(std::is_trivially_destructible_v<T>, "model arrays hold plain records");
  if (n <= 0 || static_cast<unsigned long long>(n) > (~std::size_t{0}) / sizeof(T)) return nullptr;
  void* block = MemAlloc(sizeof(T) * static_cast<std::size_t>(n));
  if (!block) return nullptr;
  T* items = static_cast<T*>(block);
  for (long long i = 0; i < n; ++i) ::new (&items[i]) T();
  return items;
}

// A copy of n elements (null for n <= 0 or a null source).
template <class T>
T* CopyModelArray(const T* source, long long n) {
  if (!source) return nullptr;
  T* items = NewModelArray<T>(n);
  if (items) std::memcpy(static_cast<void*>(items), source, sizeof(T) * static_cast<std::size_t>(n));
  return items;
}

// A MemAlloc copy of a text (null for null).
char* CopyModelText(const char* text);
