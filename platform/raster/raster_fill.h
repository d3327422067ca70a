#pragma once
// Rows of 16-bit pixels or depths set to one value at memory speed (a compiler's loop for
// std::fill_n stores two bytes at a time and runs at a fraction of it).

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace raster {

// n 16-bit values set to v, sixteen bytes a store.
inline void Fill16(uint16_t* p, size_t n, uint16_t v) {
  if ((v & 0xFF) == (v >> 8)) {  // black, white, the far depth: the library's own fill
    std::memset(p, v & 0xFF, n * sizeof *p);
    return;
  }
  size_t i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(p + i) & 15) != 0; ++i) p[i] = v;
  const __m128i wide = _mm_set1_epi16(short(v));
  for (; i + 32 <= n; i += 32) {
    __m128i* at = reinterpret_cast<__m128i*>(p + i);
    _mm_store_si128(at, wide);
    _mm_store_si128(at + 1, wide);
    _mm_store_si128(at + 2, wide);
    _mm_store_si128(at + 3, wide);
  }
  for (; i + 8 <= n; i += 8) _mm_store_si128(reinterpret_cast<__m128i*>(p + i), wide);
  for (; i < n; ++i) p[i] = v;
}

}  // namespace raster
