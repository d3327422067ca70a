/*
 * Writes and reads the fields of a datagram. Wider integers are composed from narrower ones, low
 * half first, so the bytes do not depend on the machine's order. On the reading side Take does the
 * bounds check for every field, and its failure sticks, so a chain of reads can be judged by its
 * end.
 */
#include "platform/net/wire.h"

#include <cstring>

namespace dp::wire {

void Writer::U16(uint16_t v) {
  U8(static_cast<uint8_t>(v));
  U8(static_cast<uint8_t>(v >> 8));
}
void Writer::U32(uint32_t v) {
  U16(static_cast<uint16_t>(v));
  U16(static_cast<uint16_t>(v >> 16));
}
void Writer::U64(uint64_t v) {
  U32(static_cast<uint32_t>(v));
  U32(static_cast<uint32_t>(v >> 32));
}
void Writer::GuidField(const Guid& g) {
  U32(g.data1);
  U16(g.data2);
  U16(g.data3);
  Bytes(g.data4, 8);
}
void Writer::Name(const std::string& s) {
  // Longer names are cut, not refused, because the reader rejects a length above this limit.
  size_t n = s.size() < kMaxNameLength ? s.size() : kMaxNameLength;
  U8(static_cast<uint8_t>(n));
  Bytes(s.data(), n);
}
void Writer::Bytes(const void* data, size_t size) {
  if (size == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

bool Reader::Take(size_t n, const uint8_t** out) {
  // Compares with what is left, which cannot overflow as pos_ + n could; pos_ never passes size_.
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    return false;
  }
  *out = data_ + pos_;
  pos_ += n;
  return true;
}
bool Reader::U8(uint8_t* v) {
  const uint8_t* p;
  if (!Take(1, &p)) return false;
  *v = p[0];
  return true;
}
bool Reader::U16(uint16_t* v) {
  const uint8_t* p;
  if (!Take(2, &p)) return false;
  *v = static_cast<uint16_t>(p[0] | (p[1] << 8));
  return true;
}
bool Reader::U32(uint32_t* v) {
  const uint8_t* p;
  if (!Take(4, &p)) return false;
  *v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return true;
}
bool Reader::U64(uint64_t* v) {
  uint32_t lo, hi;
  if (!U32(&lo) || !U32(&hi)) return false;
  *v = lo | (static_cast<uint64_t>(hi) << 32);
  return true;
}
bool Reader::GuidField(Guid* g) {
  const uint8_t* p;
  if (!U32(&g->data1) || !U16(&g->data2) || !U16(&g->data3) || !Take(8, &p)) return false;
  std::memcpy(g->data4, p, 8);
  return true;
}
bool Reader::Name(std::string* s) {
  uint8_t n;
  const uint8_t* p;
  // A length over the limit also sets the failure state, though the bytes may be there.
  if (!U8(&n) || n > kMaxNameLength || !Take(n, &p)) {
    ok_ = false;
    return false;
  }
  s->assign(reinterpret_cast<const char*>(p), n);
  return true;
}
// Hands out a pointer into the reader's buffer, valid only as long as that buffer.
bool Reader::Bytes(size_t count, const uint8_t** out) { return Take(count, out); }

Writer Start(uint8_t type, uint64_t token, uint32_t sender) {
  Writer w;
  w.U32(kMagic);
  w.U8(kVersion);
  w.U8(type);
  // Two reserved bytes bring the header to 4 + 1 + 1 + 2 + 8 + 4 = 20 bytes, kHeaderSize.
  w.U16(0);
  w.U64(token);
  w.U32(sender);
  return w;
}

// On false the header may be partly filled. The reserved field is read only to move past it.
bool ReadHeader(Reader& r, Header* h) {
  uint32_t magic;
  uint8_t version;
  uint16_t reserved;
  if (!r.U32(&magic) || magic != kMagic || !r.U8(&version) || version != kVersion ||
      !r.U8(&h->type) || !r.U16(&reserved) || !r.U64(&h->token) || !r.U32(&h->sender))
    return false;
  return true;
}

}  // namespace dp::wire
