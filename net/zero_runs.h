#pragma once
// The zero-run compression of one transport message: control bytes 0..127 are followed by
// that many plus one literal bytes, control m of 128..255 stands for 257 - m zero bytes.

#include <cstdint>

namespace net {

// The packed length; dst holds at least length + length / 128 + 1 bytes.
int PackZeroRuns(const uint8_t* src, uint8_t* dst, int length);
// The expanded length, or -1 when a literal run reaches past the input or the output would
// exceed capacity.
int ExpandZeroRuns(const uint8_t* src, int length, uint8_t* dst, int capacity);

}  // namespace net
