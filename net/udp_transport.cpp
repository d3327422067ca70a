// The transport of a network level: per-peer send queues packed into datagrams of at most
// three per pass, zero-run compressed messages, unreliable messages with stale ones dropped,
// reliable ones in order with selective acknowledgements and resending paced by the
// acknowledgement serials.

#include <algorithm>
#include <cstring>

#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/wire_bytes.h"
#include "net/zero_runs.h"
#include "platform/net/directplay.h"
#include "platform/os/debug.h"

namespace net {

uint32_t DirectPlayPort::Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) {
  return object_->Send(from, to, flags, data, size);
}

uint32_t DirectPlayPort::Receive(uint32_t* from, uint32_t* to, uint32_t flags, void* data, uint32_t* size) {
  return object_->Receive(from, to, flags, data, size);
}

// A link belongs to one net id. When another player has taken the slot, the old state is freed and
// a new one begins with an empty queue and its own sequence counters. Null means the slot has
// nobody to talk to.
UdpPeerState* NetContext::EnsurePeerState(int slot) {
  if (!ValidSlot(slot) || !seats_->Exists(slot) || !seats_->InUse(slot)) return nullptr;
  const int32_t id = seats_->NetId(slot);
  if (id == -1) return nullptr;
  if (links_[slot] && links_[slot]->peerId == id) return links_[slot].get();
  FreePeerState(slot);
  links_[slot] = std::make_unique<UdpPeerState>();
  links_[slot]->peerId = id;
  return links_[slot].get();
}

// Pointers from EnsurePeerState or PeerState die here, which is why the receive path looks at
// links_ again after a delivery.
void NetContext::FreePeerState(int slot) {
  if (ValidSlot(slot)) links_[slot].reset();
}

// Only queues a copy; SendPass does the sending. The result is 1 when the message was queued and 0
// when it was refused.
int NetContext::SendUdp(int slot, int length, const uint8_t* data, int mode) {
  if (!port_ || !ValidSlot(slot) || peerLeaveState[slot] != kPeerConnected) return 0;
  if (mode != kUnreliable && mode != kReliable) return 0;
  if (seats_->NetId(slot) == -1) return 0;
  UdpPeerState* peer = EnsurePeerState(slot);
  if (!peer) return 0;
  if (length <= 0 || length > kMaxMessage || !data) {
    if (mode == kReliable) DebugPrintf("Udp size error=%d\n", length);
    return 0;
  }
  if (peer->queue.size() >= kMaxQueued) {
    // A peer that cannot take reliable traffic any more is dropped.
    if (mode == kReliable && peerLeaveState[slot] == kPeerConnected) peerLeaveState[slot] = kPeerToDrop;
    return 0;
  }
  QueuedEntry entry;
  // Taken after all refusals, so a refused reliable message leaves no gap in the numbering, at
  // which DeliverReliable on the other side would keep waiting.
  entry.sequence = mode == kReliable ? ++peer->lastReliableSent : ++peer->lastUnreliableSent;
  uint8_t packed[kMaxMessage + kMaxMessage / 128 + 1];
  const int packedLength = PackZeroRuns(data, packed, length);
  const bool compressed = packedLength < length;
  entry.payload.assign(compressed ? packed : data, (compressed ? packed : data) + (compressed ? packedLength : length));
  entry.flags = static_cast<uint16_t>((mode == kReliable ? kSubReliable : 0) | (compressed ? kSubCompressed : 0));
  entry.length = static_cast<uint16_t>(entry.payload.size() + kSubHeader);
  peer->queue.push_back(std::move(entry));
  return 1;
}

bool NetContext::ConnectedPeer(int slot) {
  if (peerLeaveState[slot] != kPeerConnected || !seats_->Exists(slot)) return false;
  const int32_t id = seats_->NetId(slot);
  return id != -1 && id != localId;
}

void NetContext::SendToAll(const uint8_t* data, int length, int mode) {
  for (int slot = 0; slot < kPeerSlots; ++slot)
    if (ConnectedPeer(slot)) SendUdp(slot, length, data, mode);
}

void NetContext::SendToNetIdOrAll(int32_t netId, const uint8_t* data, int length, int mode) {
  if (netId == 0) {
    SendToAll(data, length, mode);
    return;
  }
  // An id that belongs to no seated player sends nothing.
  const int slot = FindPlayerSlotByNetId(netId);
  if (slot >= 0) SendUdp(slot, length, data, mode);
}

void NetContext::SendToSlot(int slot, const uint8_t* data, int length, int mode) {
  if (!ValidSlot(slot) || !seats_->Exists(slot)) return;
  const int32_t id = seats_->NetId(slot);
  if (id == 0) {
    SendToAll(data, length, mode);
  } else if (id != -1 && id != localId) {
    SendUdp(slot, length, data, mode);
  }
}

// With intervalCheck false the pass runs at once, as the quit path needs. The tick check treats a
// lastPassTick_ of 0 as no pass so far.
void NetContext::SendPendingUdp(bool intervalCheck) {
  if (!port_) return;
  const int32_t tick = hooks_->CurrentTick();
  const uint32_t now = Now();
  if (intervalCheck) {
    // While paused the tick stands still: the pass then runs on the clock instead, so resume
    // requests and acknowledgements keep flowing.
    if (hooks_->IsPaused()) {
      if (passTimeSet_ && now - lastPassTime_ < kPausedPassMs) return;
    } else if (lastPassTick_ != 0 && tick < lastPassTick_ + kPassTicks) {
      return;
    }
  }
  if (hostFlag != kClient && !hostHandover && (!announced_ || now - lastAnnounce_ >= kHostAnnounceMs)) {
    announced_ = true;
    lastAnnounce_ = now;
    SendHostChange(seats_->LocalSlot());
  }
  // Must come before SendPass: it moves the open tank tick packet into the peers' queues, where
  // this pass can pick it up.
  if (manager_) manager_->FlushTankTick();
  lastPassTick_ = tick;
  lastPassTime_ = now;
  passTimeSet_ = true;
  SendPass(now);
}

void NetContext::SendPass(uint32_t now) {
  // ProcessUdpAck marks an entry for resending by clearing timed but leaves its sent mark. Taking
  // the mark off here turns it back into an unsent entry for the loop below.
  for (auto& link : links_) {
    if (!link) continue;
    for (QueuedEntry& e : link->queue) {
      if (e.Reliable() && e.Sent() && !e.timed) {
        e.flags &= ~kSubSentMark;
        link->forceAck = true;
      }
    }
  }
  int datagrams = 0;
  // cursor_ survives between passes, so when the datagram limit stops the loop, the next pass goes
  // on with the following slot and the peers take turns. A peer gets at most one datagram a pass.
  for (int visited = 0; visited < kPeerSlots && datagrams < kMaxDatagramsPerPass; ++visited) {
    const int slot = cursor_;
    cursor_ = (cursor_ + 1) % kPeerSlots;
    UdpPeerState* peer = links_[slot].get();
    if (!peer || peer->peerId == 0 || peerLeaveState[slot] != kPeerConnected) continue;
    // True for an empty queue as well: with nothing new to send, a peer is left alone until
    // kAckQuietMs has passed since its last acknowledgement.
    const bool allSent = std::all_of(peer->queue.begin(), peer->queue.end(), [](const QueuedEntry& e) { return e.Sent(); });
    if (allSent && peer->ackTimeSet && now - peer->lastAckTime < kAckQuietMs) continue;

    uint8_t datagram[kDatagramLimit];
    int size = 0;
    datagram[size++] = kDatagramMarker;
    const int ackLength = BuildUdpAck(slot, datagram + size);
    if (ackLength > 0) {
      size += ackLength;
      peer->ackTimeSet = true;
      peer->lastAckTime = now;
    }
    std::vector<QueuedEntry*> packed;
    for (QueuedEntry& e : peer->queue) {
      if (e.Sent()) continue;
      // Stopping at the first entry that does not fit, instead of trying smaller ones behind it,
      // keeps the queue order. The comparison keeps the datagram below kDatagramLimit.
      if (size + e.length >= kDatagramLimit) break;
      PutU16(datagram + size, e.length);
      PutU16(datagram + size + 2, e.flags & (kSubCompressed | kSubReliable));
      PutU32(datagram + size + 4, e.sequence);
      std::memcpy(datagram + size + kSubHeader, e.payload.data(), e.payload.size());
      size += e.length;
      packed.push_back(&e);
    }
    if (size == 1) continue;
    const uint32_t result = port_->Send(static_cast<uint32_t>(localId), static_cast<uint32_t>(peer->peerId), 0,
                                        datagram, static_cast<uint32_t>(size));
    // A busy port ends the whole pass, any other failure just this peer's turn. Either way the
    // entries stay unsent and a set forceAck stays set for a later pass.
    if (result == kSendBusy) return;
    if (result != 0) continue;
    ++datagrams;
    peer->bytesSent += static_cast<uint32_t>(size);
    peer->forceAck = false;
    for (QueuedEntry* e : packed) {
      e->timed = true;
      e->sentTime = now;
      e->flags |= kSubSentMark;
      // BuildUdpAck has already raised ownAckSerial: if the acknowledgement in this datagram had
      // serial 5, the entry stores 6 and is resent when the peer echoes 7 or more.
      e->sentSerial = peer->ownAckSerial;
    }
    // Unreliable entries are done once sent; reliable ones stay until ProcessUdpAck removes them.
    // The erase invalidates the pointers in packed, so it has to come last.
    std::erase_if(peer->queue, [](const QueuedEntry& e) { return !e.Reliable() && e.Sent(); });
  }
}

// The header holds the size, the flag, the last reliable sequence received in order, this side's
// serial and the peer's serial echoed back; the list of missing sequences follows. Without news it
// returns 0 until kIdleAckMs has passed, and the serial then stays unchanged.
int NetContext::BuildUdpAck(int slot, uint8_t* dest) {
  UdpPeerState* peer = PeerState(slot);
  if (!peer) return 0;
  const int listed = ListMissingReliable(slot, dest + kAckHeader);
  const bool news = peer->forceAck || listed > 0 || peer->peerSerial != peer->peerSerialAtLastAck;
  const uint32_t now = Now();
  if (news) {
    idleAckSet[slot] = false;
  } else {
    if (idleAckSet[slot] && now - idleAckTime[slot] < kIdleAckMs) return 0;
    idleAckSet[slot] = true;
    idleAckTime[slot] = now;
  }
  peer->peerSerialAtLastAck = peer->peerSerial;
  const int length = kAckHeader + listed;
  PutU16(dest, static_cast<uint16_t>(length));
  PutU16(dest + 2, kSubAck);
  PutU32(dest + 4, peer->lastReliableReceived);
  PutU32(dest + 8, peer->ownAckSerial);
  PutU32(dest + 12, peer->peerSerial);
  ++peer->ownAckSerial;
  return length;
}

// Lists gaps as one-byte distances from the last in-order sequence c. With c at 10 and 12, 14 and
// 17 held early, it writes 1, 3 and 5. The bound c + 256 keeps a distance within a byte.
int NetContext::ListMissingReliable(int slot, uint8_t* dest) {
  UdpPeerState* peer = PeerState(slot);
  if (!peer) return 0;
  const uint32_t c = peer->lastReliableReceived;
  uint32_t h = c;
  for (const EarlyEntry& e : peer->early) h = std::max(h, e.sequence);
  if (h == c) return 0;
  int written = 0;
  for (uint32_t s = c + 1; s < h - 1 && s < c + 256 && written < 256; ++s) {
    const bool buffered = std::any_of(peer->early.begin(), peer->early.end(), [s](const EarlyEntry& e) { return e.sequence == s; });
    if (!buffered) dest[written++] = static_cast<uint8_t>(s - c);
  }
  return written;
}

// Drops what the peer has: everything reliable up to c, and below the highest listed sequence
// whatever is not listed. With c at 10 and a list of 1, 3 and 5, entries 12 and 14 go; 11, 13 and
// 15 stay, and so do 16 and 17, about which the list says nothing.
void NetContext::ProcessUdpAck(int slot, const uint8_t* ack, int length) {
  UdpPeerState* peer = PeerState(slot);
  if (!peer || length < kAckHeader) return;
  const uint32_t c = GetU32(ack + 4);
  peer->peerSerial = GetU32(ack + 8);
  const uint32_t echo = GetU32(ack + 12);
  const uint8_t* list = ack + kAckHeader;
  const int n = length - kAckHeader;
  uint32_t m = c;
  for (int i = 0; i < n; ++i) m = std::max(m, c + list[i]);
  auto listed = [&](uint32_t sequence) {
    for (int i = 0; i < n; ++i)
      if (c + list[i] == sequence) return true;
    return false;
  };
  std::erase_if(peer->queue, [&](const QueuedEntry& e) {
    if (!e.Reliable()) return false;
    if (e.sequence <= c) return true;
    return n > 0 && e.sequence < m && !listed(e.sequence);
  });
  // Sent entries the peer still lacks are sent again once it has seen an acknowledgement
  // built after the one that went with them. That covers the entries above the highest
  // listed one as well, so the lost tail of a burst is repaired too.
  for (QueuedEntry& e : peer->queue) {
    if (e.Reliable() && e.Sent() && e.timed && e.sentSerial != 0 && echo > e.sentSerial) {
      e.timed = false;
      e.sentTime = 0;
      e.sentSerial = 0;
      peer->forceAck = true;
    }
  }
}

void NetContext::ReadUDP() {
  if (!port_) return;
  uint8_t buffer[kReceiveBuffer];
  for (int i = 0; i < kReceivesPerCall; ++i) {
    uint32_t from = 0, to = 0, size = sizeof buffer;
    if (port_->Receive(&from, &to, 1, buffer, &size) != 0) break;
    if (size > sizeof buffer) break;
    // Sender 0 marks DirectPlay's own system messages, which have no datagram framing and go
    // straight up.
    if (from == 0) {
      HandlePlayerToHost(buffer, static_cast<int>(size), 0);
      continue;
    }
    const int32_t sender = static_cast<int32_t>(from);
    const int slot = FindPlayerSlotByNetId(sender);
    if (slot < 0 || sender == localId || size == 0) continue;
    if (links_[slot]) links_[slot]->bytesReceived += size;
    if (buffer[0] == 19 && hostFlag != kClient) {
      hooks_->SendClockSyncDone(slot);
      DebugPrintf("ReadUDP: Received clock sync\n");
      continue;
    }
    if (buffer[0] != kDatagramMarker) continue;
    ReceiveDatagram(slot, sender, buffer, static_cast<int>(size));
  }
}

void NetContext::ReceiveDatagram(int slot, int32_t senderId, const uint8_t* data, int size) {
  if (peerLeaveState[slot] != kPeerConnected) return;
  UdpPeerState* peer = EnsurePeerState(slot);
  if (!peer) return;
  peer->heardSet = true;
  peer->lastHeardTime = Now();
  uint8_t expanded[kExpandCapacity];
  int offset = 1;
  while (offset + kSubHeader <= size) {
    // A delivery may take the peer out; what remains of its datagram is not read then.
    if (links_[slot].get() != peer || peerLeaveState[slot] != kPeerConnected) return;
    const int length = GetU16(data + offset);
    // A bad length hides where the next message starts, so the rest is given up. The lower bound
    // also makes sure that the loop moves on.
    if (length < kSubHeader || offset + length > size) return;
    uint16_t flags = GetU16(data + offset + 2);
    const uint32_t sequence = GetU32(data + offset + 4);
    const uint8_t* payload = data + offset + kSubHeader;
    int payloadLength = length - kSubHeader;
    const uint8_t* sub = data + offset;
    offset += length;
    if (flags & kSubAck) {
      if (!(flags & kSubCompressed)) ProcessUdpAck(slot, sub, length);
      continue;
    }
    if (flags & kSubCompressed) {
      payloadLength = ExpandZeroRuns(payload, payloadLength, expanded, kExpandCapacity);
      if (payloadLength < 0) continue;
      payload = expanded;
      flags &= ~kSubCompressed;
    }
    if (flags & kSubReliable) {
      DeliverReliable(slot, senderId, sequence, payload, payloadLength);
    } else if (sequence > peer->highestUnreliableReceived) {
      peer->highestUnreliableReceived = sequence;
      HandlePlayerToHost(payload, payloadLength, senderId);
    }
  }
}

void NetContext::DeliverReliable(int slot, int32_t senderId, uint32_t sequence, const uint8_t* payload, int length) {
  UdpPeerState* peer = links_[slot].get();
  const uint32_t c = peer->lastReliableReceived;
  if (sequence > c + 1) {
    const bool known = std::any_of(peer->early.begin(), peer->early.end(), [sequence](const EarlyEntry& e) { return e.sequence == sequence; });
    // Copied, because the payload lies in a buffer that is reused. When early is full the message
    // is dropped unacknowledged, and the sender still holds it.
    if (!known && peer->early.size() < kMaxEarly) peer->early.push_back({sequence, std::vector<uint8_t>(payload, payload + length)});
    return;
  }
  if (sequence < c + 1) return;
  // Advanced before the handler runs, since the handler may free the peer state and peer would
  // then dangle.
  peer->lastReliableReceived = sequence;
  HandlePlayerToHost(payload, length, senderId);
  // Releases early messages that are now next in line: with 10 received and 12 and 13 held, the
  // arrival of 11 delivers 11, 12 and 13.
  for (;;) {
    peer = links_[slot].get();
    if (!peer) return;
    const uint32_t next = peer->lastReliableReceived + 1;
    auto it = std::find_if(peer->early.begin(), peer->early.end(), [next](const EarlyEntry& e) { return e.sequence == next; });
    if (it == peer->early.end()) return;
    std::vector<uint8_t> bytes = std::move(it->payload);
    peer->early.erase(it);
    peer->lastReliableReceived = next;
    HandlePlayerToHost(bytes.data(), static_cast<int>(bytes.size()), senderId);
  }
}

}  // namespace net
