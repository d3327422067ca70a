#pragma once
// The MMX integer instructions the packed vertex routines use: logic on all 64 bits, the
// signed saturating packs and the unpack of the low dwords.

#include "platform/simd3dnow/mmx_register.h"

namespace simd3dnow {

SIMD3DNOW_INLINE Mmx Pand(Mmx dest, Mmx src) { return Mmx{dest.q & src.q}; }
SIMD3DNOW_INLINE Mmx Pandn(Mmx dest, Mmx src) { return Mmx{~dest.q & src.q}; }  // NOT dest, AND src
SIMD3DNOW_INLINE Mmx Por(Mmx dest, Mmx src) { return Mmx{dest.q | src.q}; }
SIMD3DNOW_INLINE Mmx Pxor(Mmx dest, Mmx src) { return Mmx{dest.q ^ src.q}; }

// Words (sat(d0), sat(d1), sat(s0), sat(s1)) of the signed dwords, each clamped to −32768 … 32767.
SIMD3DNOW_INLINE Mmx Packssdw(Mmx dest, Mmx src) {
  const __m128i both = _mm_unpacklo_epi64(ToLanes(dest), ToLanes(src));
  return FromLanes(_mm_packs_epi32(both, both));
}
// Bytes of the signed words of dest (0 … 3) then src (4 … 7), each clamped to −128 … 127.
SIMD3DNOW_INLINE Mmx Packsswb(Mmx dest, Mmx src) {
  const __m128i both = _mm_unpacklo_epi64(ToLanes(dest), ToLanes(src));
  return FromLanes(_mm_packs_epi16(both, both));
}
// Dwords (d0, s0).
SIMD3DNOW_INLINE Mmx Punpckldq(Mmx dest, Mmx src) { return Mmx::FromDwords(dest.Dword(0), src.Dword(0)); }

}  // namespace simd3dnow
