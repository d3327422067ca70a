#pragma once
// The session layer's datagram format (ours; it speaks to no other program). Little-endian.
// Every datagram starts with the header below; the session token and the sender's member id
// let a receiver drop what does not come from a member of its own session; a member datagram
// (reliable, ack, data, ping) ends with the authenticator of all before it (kTagSize bytes).
// No key travels in the clear: a join's reply is sealed to the one-off public key of its
// request, a pair key to a member already there is encrypted (sealed_keys.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/dp_types.h"

namespace dp::wire {

constexpr uint32_t kMagic = 0x50444853;  // "SHDP"
constexpr uint8_t kVersion = 3;
constexpr size_t kHeaderSize = 20;
// The largest datagram a receiver reads.
constexpr size_t kMaxDatagram = 65536;

enum Type : uint8_t {
  kEnumRequest = 1,  // body: application guid (zero = any)
  kEnumReply = 2,    // body: instance, application, flags, max, current, name
  kJoinRequest = 3,  // body: instance, application, nonce, the joiner's one-off public key
                     //       (32 bytes, X25519)
  kJoinRefuse = 4,   // body: nonce, result
  kJoinAccept = 5,   // body: nonce, then sealed to the request's public key (kSealOverhead
                     //       bytes more than what it holds): member id, id key, own key,
                     //       flags, max, name, members (id, ip, port, pair key), players
  kReliable = 6,     // body: sequence, kind, kind's fields
  kAck = 7,          // body: highest sequence received in order
  kData = 8,         // body: from player, to player, message
  kPing = 9,         // no body
};

// Kinds of the messages on a member-to-member reliable channel.
enum Kind : uint8_t {
  kNewMember = 1,      // member id, ip, port, nonce (24 bytes), pair key encrypted under
                       // the receiver's own key, with its tag (48 bytes; from the host only)
  kPlayerCreate = 2,   // id, flags, short name, long name, data size (u16), data
  kPlayerDestroy = 3,  // id
  kAppData = 4,        // from player, to player, message (a guaranteed send)
  kLeave = 5,          // no fields
  kPlayerList = 6,     // count (u16), the ids of the sender's players
  kMemberGone = 7,     // member id: the host dropped it (from the host only)
};

struct Header {
  uint8_t type = 0;
  uint64_t token = 0;
  uint32_t sender = 0;
};

class Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void U64(uint64_t v);
  void GuidField(const Guid& g);
  // A string of at most kMaxNameLength bytes: length byte, bytes.
  void Name(const std::string& s);
  void Bytes(const void* data, size_t size);
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads fields from a buffer; once a read runs past the end every later read fails too.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool U8(uint8_t* v);
  bool U16(uint16_t* v);
  bool U32(uint32_t* v);
  bool U64(uint64_t* v);
  bool GuidField(Guid* g);
  bool Name(std::string* s);
  bool Bytes(size_t count, const uint8_t** out);
  size_t left() const { return ok_ ? size_ - pos_ : 0; }
  const uint8_t* rest() const { return data_ + pos_; }
  bool ok() const { return ok_; }

 private:
  bool Take(size_t n, const uint8_t** out);
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// A writer holding the header of a datagram.
Writer Start(uint8_t type, uint64_t token, uint32_t sender);
// Checks magic and version and reads the header; false for anything that is not ours.
bool ReadHeader(Reader& reader, Header* header);

}  // namespace dp::wire
