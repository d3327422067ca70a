#pragma once
// A fast 64-bit hash of bytes in memory, to find a cached entry without comparing every one
// whole (a match is still compared in full). Not stable across builds: nothing stores it.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glide {

inline uint64_t HashBytes(const void* data, size_t n, uint64_t h) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  auto mix = [&h](uint64_t w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    mix(w);
  }
  if (i + 4 <= n) {
    uint32_t w;
    std::memcpy(&w, p + i, 4);
    mix(w);
    i += 4;
  }
  for (; i < n; ++i) mix(p[i]);
  return h;
}

}  // namespace glide
