/*
 * Turns tick instructions into compact byte items and back. A code selects a format, and the
 * format fixes both the payload layout and the kind of node that holds the instruction. Encoder
 * and decoder each switch over the same format numbers, so a layout change must be made in both
 * switches and in the payload table, which the decoder uses to check the length before it reads.
 * Formats without a node kind are refused on both sides.
 */
#include "net/tick_codes.h"

#include "net/wire_bytes.h"
#include "world/tick_instruction.h"

namespace net {

namespace {

// clang-format off
constexpr int8_t kFormatOfCode[kTickCodes] = {
    18, 18, 16, 16, 16, 14, 14, 14, 14, 14,   // 0..9
    14, 14, 14, 14, 15, 15, 15, 17, 17, 14,   // 10..19
    14, 14, 14, 14, 14, 15, 14, 14, 16, 14,   // 20..29
    0,  11, 8,  7,  7,  7,  12, 12, 12, 6,    // 30..39
    0,  0,  0,  3,  10, 7,  10, 10, 4,  4,    // 40..49
    12, 12, 12, 2,  0,  2,  0,  0,  4,  1,    // 50..59
    1,  0,  0,  0,  19, 20, 21, 22, 23, 14,   // 60..69
};
// Payload bytes after the code byte (format 18: the fixed part; 21, 22: the whole item less
// its code byte).
constexpr int8_t kPayloadOfFormat[kTickFormats] = {0, 1, 4, 2, 2, 8, 8, 4, 5, 8, 6, 6, 12, 12, 4, 5, 8, 12, 5, 0, 0, 59, 27, 0};
// Indexed by format. The -1 entries, formats 19 to 23 (codes 64 to 68), make the encoder return 0
// and the decoder -1.
constexpr int8_t kNodeOfFormat[kTickFormats] = {
    kTickSmall, kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickSmall,
    kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickMedium, kTickSmall, kTickMedium,
    kTickMedium, kTickMedium, kTickLarge, -1, -1, -1, -1, -1};
// clang-format on

constexpr int kMaskBits = 6;

struct Params {
  int32_t p0 = 0, p1 = 0;
  int16_t s0 = 0, s1 = 0;
};

// Only a medium node has these parameters; for another kind they stay zero, so a format that needs
// them is written with zeros instead of reading past a smaller node.
Params ParamsOf(const TickInstruction& in) {
  Params p;
  if (in.m_sizeKind == kTickMedium) {
    const auto& m = static_cast<const TickInstruction32&>(in);
    p.p0 = m.m_param;
    p.p1 = m.m_param2;
    p.s0 = m.m_shorts[0];
    p.s1 = m.m_shorts[1];
  }
  return p;
}

}  // namespace

int TickFormat(int code) { return code >= 0 && code < kTickCodes ? kFormatOfCode[code] : -1; }

int TickFormatNode(int format) { return format >= 0 && format < kTickFormats ? kNodeOfFormat[format] : -1; }

// Returns the bytes written, or 0 with the buffer untouched when the code has no item form. The
// buffer needs room for 18 bytes, the longest item: code, target, mask and six 16-bit values.
int EncodeTickItem(const TickInstruction& in, uint8_t* item) {
  const int format = TickFormat(in.m_code);
  if (format < 0 || TickFormatNode(format) < 0) return 0;
  const Params p = ParamsOf(in);
  uint8_t* w = item;
  *w++ = in.m_code;
  auto i32 = [&](int32_t v) { PutI32(w, v), w += 4; };
  auto i16 = [&](int32_t v) { PutI16(w, static_cast<int16_t>(v)), w += 2; };
  auto u8 = [&](int32_t v) { *w++ = static_cast<uint8_t>(v); };
  switch (format) {
    case 0: break;
    case 1: u8(p.p0); break;
    case 2: i32(p.p0); break;
    case 3: i16(p.p0); break;
    case 4: u8(p.p0), u8(p.p0 >> 8); break;
    case 5:
    case 6: i32(p.p0), i32(p.p1); break;
    case 7: i32(in.m_GUID); break;
    case 8: u8(p.p0), i32(in.m_GUID); break;
    case 9: i32(p.p0), i32(in.m_GUID); break;
    case 10: i16(p.p0), i32(in.m_GUID); break;
    case 11: u8(p.p0), u8(p.p0 >> 8), i32(in.m_GUID); break;
    case 12:
    case 13: i32(p.p0), i32(p.p1), i32(in.m_GUID); break;
    case 14: i32(in.m_target); break;
    case 15: i32(in.m_target), u8(p.p0); break;
    case 16: i32(in.m_target), i16(p.s0), i16(p.s1); break;
    case 17: i32(in.m_target), i32(p.p0), i32(p.p1); break;
    case 18: {
      i32(in.m_target);
      int mask = 0;
      // A node that is not large leaves the mask 0, so the loop below never touches the null
      // pointer and the item ends after the mask byte.
      const TickInstruction40* large = in.m_sizeKind == kTickLarge ? static_cast<const TickInstruction40*>(&in) : nullptr;
      if (large) mask = large->m_flags & ((1 << kMaskBits) - 1);
      u8(mask);
      // One value per set bit, lowest bit first: the values lie packed at the block's start.
      int next = 0;
      for (int bit = 0; bit < kMaskBits; ++bit)
        if (mask & (1 << bit)) i16(large->m_shorts[next++]);
      break;
    }
  }
  return static_cast<int>(w - item);
}

// Returns the item's length, 0 when the bytes end before the item does, or -1 for a code that
// cannot be decoded. The node is set only with a positive result.
int DecodeTickItem(const uint8_t* data, int available, int32_t tick, int senderSlot, TickInstruction** node) {
  *node = nullptr;
  if (available < 1) return 0;
  const uint8_t code = data[0];
  const int format = TickFormat(code);
  if (TickFormatNode(format) < 0) return -1;
  int length = 1 + kPayloadOfFormat[format];
  if (length > available) return 0;
  int mask = 0;
  if (format == 18) {
    // The mask decides the length: with bits 0 and 2 set, 6 fixed bytes grow by 2 * 2 to 10.
    mask = data[5] & ((1 << kMaskBits) - 1);  // bits above the six values are cleared
    for (int bit = 0; bit < kMaskBits; ++bit)
      if (mask & (1 << bit)) length += 2;
    if (length > available) return 0;
  }
  // Taken only after both length checks, so no early return leaves a node behind.
  TickInstruction* in = TakeTickInstruction(static_cast<uint8_t>(TickFormatNode(format)));
  in->m_tick = tick;
  in->m_code = code;
  // Formats below 14 carry no target on the wire; the sender's slot stands in for it.
  in->m_target = format >= 14 ? GetI32(data + 1) : senderSlot;
  TickInstruction32* m = AsMedium(in);
  const uint8_t* r = data + 1;
  switch (format) {
    case 1: m->m_param = r[0]; break;
    case 2: m->m_param = GetI32(r); break;
    case 3: m->m_param = GetI16(r); break;
    // Joined without sign, unlike format 3: bytes FE FF give 65534 here and -2 there.
    case 4: m->m_param = r[0] | (r[1] << 8); break;
    case 5:
    case 6: m->m_param = GetI32(r), m->m_param2 = GetI32(r + 4); break;
    case 7: in->m_GUID = GetI32(r); break;
    case 8: m->m_param = r[0], in->m_GUID = GetI32(r + 1); break;
    case 9: m->m_param = GetI32(r), in->m_GUID = GetI32(r + 4); break;
    case 10: m->m_param = GetI16(r), in->m_GUID = GetI32(r + 2); break;
    case 11: m->m_param = r[0] | (r[1] << 8), in->m_GUID = GetI32(r + 2); break;
    case 12:
    case 13: m->m_param = GetI32(r), m->m_param2 = GetI32(r + 4), in->m_GUID = GetI32(r + 8); break;
    case 15: m->m_param = r[4]; break;
    case 16: m->m_shorts[0] = GetI16(r + 4), m->m_shorts[1] = GetI16(r + 6); break;
    case 17: m->m_param = GetI32(r + 4), m->m_param2 = GetI32(r + 8); break;
    case 18: {
      auto* large = static_cast<TickInstruction40*>(in);
      large->m_flags = mask;
      const uint8_t* v = r + 5;
      int next = 0;
      for (int bit = 0; bit < kMaskBits; ++bit)
        if (mask & (1 << bit)) large->m_shorts[next++] = GetI16(v), v += 2;
      break;
    }
    default: break;
  }
  *node = in;
  return length;
}

}  // namespace net
