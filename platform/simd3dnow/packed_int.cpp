/*
 * Packs signed values into lanes half as wide, clamping each one and placing dest's lanes below
 * src's.
 */
#include "platform/simd3dnow/packed_int.h"

#include <algorithm>

namespace simd3dnow {

namespace {

// The mask drops the sign extension: −1 becomes 0xFFFF, where an unmasked value would set every
// lane above its own.
uint64_t Saturate(int64_t v, int64_t lo, int64_t hi, uint64_t mask) {
  return uint64_t(std::clamp(v, lo, hi)) & mask;
}

}  // namespace

Mmx Packssdw(Mmx dest, Mmx src) {
  const int32_t in[4] = {int32_t(dest.Dword(0)), int32_t(dest.Dword(1)), int32_t(src.Dword(0)),
                         int32_t(src.Dword(1))};
  uint64_t q = 0;
  for (int i = 0; i < 4; ++i) q |= Saturate(in[i], -32768, 32767, 0xFFFF) << (16 * i);
  return Mmx{q};
}

Mmx Packsswb(Mmx dest, Mmx src) {
  uint64_t q = 0;
  for (int i = 0; i < 8; ++i) {
    int16_t w = int16_t(i < 4 ? dest.Word(i) : src.Word(i - 4));
    q |= Saturate(w, -128, 127, 0xFF) << (8 * i);
  }
  return Mmx{q};
}

}  // namespace simd3dnow
