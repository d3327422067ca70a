/*
 * Packs a message in one pass into literal runs and zero runs, and expands it again with each
 * count checked before anything is written.
 */
#include "net/zero_runs.h"

#include <algorithm>
#include <cstring>

namespace net {

int PackZeroRuns(const uint8_t* src, uint8_t* dst, int length) {
  int p = 0, s = 0, out = 0;
  auto flush = [&](int end) {
    if (end <= s) return;
    dst[out++] = static_cast<uint8_t>(end - s - 1);
    std::memcpy(dst + out, src + s, end - s);
    out += end - s;
  };
  while (p < length) {
    const int r = std::min(length - p, 128);
    if (src[p] == 0) {
      int z = 0;
      while (z < r && src[p + z] == 0) ++z;
      // A single zero stays literal, as a run of its own would save nothing. The bytes 7, 0, 0, 0,
      // 9 become 0, 7, 254, 0, 9: two literal runs of one byte around three zeros.
      if (z >= 2) {
        flush(p);
        dst[out++] = static_cast<uint8_t>(257 - z);
        p += z;
        s = p;
        continue;
      }
    }
    ++p;
    if (p == length || p - s == 128) {
      flush(p);
      s = p;
    }
  }
  return out;
}

int ExpandZeroRuns(const uint8_t* src, int length, uint8_t* dst, int capacity) {
  int in = 0, out = 0;
  while (in < length) {
    const int control = src[in++];
    if (control < 128) {
      const int count = control + 1;
      if (count > length - in || count > capacity - out) return -1;
      std::memcpy(dst + out, src + in, count);
      in += count;
      out += count;
    } else {
      const int count = 257 - control;
      if (count > capacity - out) return -1;
      std::memset(dst + out, 0, count);
      out += count;
    }
  }
  return out;
}

}  // namespace net
