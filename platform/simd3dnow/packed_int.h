#pragma once
// The MMX integer instructions the packed vertex routines use: logic on all 64 bits, the
// signed saturating packs and the unpack of the low dwords.

#include "platform/simd3dnow/mmx_register.h"

namespace simd3dnow {

inline Mmx Pand(Mmx dest, Mmx src) { return Mmx{dest.q & src.q}; }
inline Mmx Pandn(Mmx dest, Mmx src) { return Mmx{~dest.q & src.q}; }  // NOT dest, AND src
inline Mmx Por(Mmx dest, Mmx src) { return Mmx{dest.q | src.q}; }
inline Mmx Pxor(Mmx dest, Mmx src) { return Mmx{dest.q ^ src.q}; }

// Words (sat(d0), sat(d1), sat(s0), sat(s1)) of the signed dwords, each clamped to −32768 … 32767.
Mmx Packssdw(Mmx dest, Mmx src);
// Bytes of the signed words of dest (0 … 3) then src (4 … 7), each clamped to −128 … 127.
Mmx Packsswb(Mmx dest, Mmx src);
// Dwords (d0, s0).
inline Mmx Punpckldq(Mmx dest, Mmx src) { return Mmx::FromDwords(dest.Dword(0), src.Dword(0)); }

}  // namespace simd3dnow
