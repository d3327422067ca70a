/*
 * Decodes little-endian fields and text lines from a byte block owned elsewhere, moving one shared
 * position forward. The integer, float and vector reads all end in Bytes, which checks the length
 * and copies, while Skip and Line move the position themselves. After a failure the reads return
 * false without moving; Seek still moves but leaves the failure set.
 */
#include "render/model_reader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

void ModelReader::Seek(std::size_t position) { m_pos = position <= m_size ? position : m_size; }

bool ModelReader::Fail(const char* fmt, ...) {
  if (!m_failed) {
    m_failed = true;
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(m_error, sizeof m_error, fmt, args);
    va_end(args);
  }
  return false;
}

bool ModelReader::Bytes(void* out, std::size_t n) {
  if (m_failed) return false;
  // Comparing with the bytes left, instead of adding n to m_pos, cannot overflow for a huge n.
  if (n > Remaining()) return Fail("cut short at byte %zu (%zu more wanted)", m_pos, n);
  if (n) std::memcpy(out, m_data + m_pos, n);
  m_pos += n;
  return true;
}

bool ModelReader::Skip(std::size_t n) {
  if (m_failed) return false;
  if (n > Remaining()) return Fail("cut short at byte %zu (%zu more wanted)", m_pos, n);
  m_pos += n;
  return true;
}

bool ModelReader::I16(int16_t* out) {
  uint8_t b[2] = {};
  if (!Bytes(b, 2)) return false;
  *out = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
  return true;
}

bool ModelReader::I32(int32_t* out) {
  uint8_t b[4] = {};
  if (!Bytes(b, 4)) return false;
  *out = static_cast<int32_t>(uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) |
                              (uint32_t{b[3]} << 24));
  return true;
}

bool ModelReader::F32(float* out) {
  int32_t bits;
  if (!I32(&bits)) return false;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  // I32 has already moved past the four bytes, so the message steps back to where the number
  // began.
  if (!std::isfinite(v)) return Fail("a number at byte %zu is not finite", m_pos - 4);
  *out = v;
  return true;
}

bool ModelReader::Vec3(Vector3* out) { return F32(&out->x) && F32(&out->y) && F32(&out->z); }

bool ModelReader::Line(char* out, std::size_t outSize) {
  if (m_failed) return false;
  constexpr std::size_t kMaxLine = 255;
  if (Remaining() == 0) return Fail("a text line is missing at byte %zu", m_pos);
  std::size_t n = 0;
  bool ended = false;
  while (m_pos + n < m_size) {
    if (m_data[m_pos + n] == '\n') {
      ended = true;
      break;
    }
    if (++n > kMaxLine) return Fail("a text line at byte %zu is longer than %zu characters", m_pos, kMaxLine);
  }
  std::size_t keep = n;
  // The carriage return goes only when a line feed follows it: "ab\r\n" has n = 3 and keep = 2,
  // and the position moves on by 4.
  if (ended && keep > 0 && m_data[m_pos + keep - 1] == '\r') --keep;
  if (keep + 1 > outSize) return Fail("a text line at byte %zu does not fit", m_pos);
  std::memcpy(out, m_data + m_pos, keep);
  out[keep] = '\0';
  m_pos += n + (ended ? 1 : 0);
  return true;
}

bool ModelReader::CheckCount(int32_t count, int32_t limit, std::size_t unitBytes, const char* what) {
  if (m_failed) return false;
  if (count < 0 || count > limit) return Fail("%d %s (at most %d)", count, what, limit);
  // Dividing avoids overflow in count * unitBytes: with 100 bytes left and 12-byte records, 100 /
  // 12 is 8, so a count of 9 fails.
  if (unitBytes && static_cast<std::size_t>(count) > Remaining() / unitBytes)
    return Fail("%d %s do not fit in the %zu bytes left", count, what, Remaining());
  return true;
}
