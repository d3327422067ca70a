#pragma once
// The transport state of one peer: sequence counters of both delivery classes, the send queue
// (reliable entries stay until acknowledged), the early reliable messages waiting for the gap
// before them, and the acknowledgement serials that pace resending.

#include <cstdint>
#include <deque>
#include <vector>

namespace net {

// Sub-message flags on the wire, and the local sent mark of a queued entry.
constexpr uint16_t kSubCompressed = 1;
constexpr uint16_t kSubReliable = 2;
constexpr uint16_t kSubSentMark = 4;
constexpr uint16_t kSubAck = 8;

constexpr int kSubHeader = 8;
constexpr int kAckHeader = 16;
constexpr int kMaxMessage = 560;      // the largest message a peer is sent
constexpr size_t kMaxQueued = 1000;   // send queue entries per peer
constexpr size_t kMaxEarly = 2000;    // out-of-order entries per peer
constexpr int kDatagramLimit = 1024;  // a datagram stays below this
constexpr uint8_t kDatagramMarker = 0x20;
constexpr int kReceiveBuffer = 4096;
constexpr int kExpandCapacity = kReceiveBuffer - kSubHeader;  // 4088

struct QueuedEntry {
  uint16_t length = 0;  // stored payload + header
  uint16_t flags = 0;
  uint32_t sequence = 0;
  std::vector<uint8_t> payload;
  bool timed = false;  // a sent time is set (cleared for resending)
  uint32_t sentTime = 0;
  uint32_t sentSerial = 0;
  bool Reliable() const { return flags & kSubReliable; }
  bool Sent() const { return flags & kSubSentMark; }
};

struct EarlyEntry {
  uint32_t sequence = 0;
  std::vector<uint8_t> payload;  // expanded
};

struct UdpPeerState {
  int32_t peerId = 0;
  uint32_t highestUnreliableReceived = 0;
  uint32_t lastUnreliableSent = 0;
  uint32_t lastReliableReceived = 0;
  uint32_t lastReliableSent = 0;
  std::deque<QueuedEntry> queue;
  std::vector<EarlyEntry> early;
  uint32_t peerSerial = 0;
  uint32_t ownAckSerial = 0;
  uint32_t peerSerialAtLastAck = 0;
  bool ackTimeSet = false;
  uint32_t lastAckTime = 0;
  bool heardSet = false;
  uint32_t lastHeardTime = 0;
  bool forceAck = false;
  // Statistics of the 10-second trace.
  uint32_t bytesReceived = 0;
  uint32_t bytesSent = 0;
};

}  // namespace net
