// The tank tick stream: every timed instruction a player issues is appended, as a compact
// item, to the outgoing 'A' packet, which goes to every peer reliably once per send pass (or
// when full). Received packets are decoded per sending slot, each item becoming an instruction
// stamped with the receiver's current tick. The host's pause and resume travel in it too.

#include <algorithm>
#include <cstring>

#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/net_manager.h"
#include "net/tick_codes.h"
#include "net/wire_bytes.h"
#include "platform/os/debug.h"
#include "world/tick_instruction.h"

namespace {

constexpr uint32_t kShortestResumeMs = 400;
constexpr uint32_t kLongestResumeWaitMs = 10000;

}  // namespace

void UdpNetManager::SendTankTick(const TickInstruction* in) {
  if (m_streamClosed || !in || !m_context) return;
  const int code = in->m_code;
  // 61 and 39 never travel; 62 and 63 would read as the pause and resume items.
  if (code == TI_KEEP_ALIVE || code == 39 || code == net::kPauseItem || code == net::kResumeItem) return;
  // An instruction of code 0..24 whose target is 63 or lower stops here and never enters the
  // packet.
  if (code <= 24 && in->m_target <= 63) {
    DebugPrintf("Sending TANK tick=%d to %d\n", code, in->m_target);
    return;
  }
  uint8_t item[net::kMaxTickItem];
  const int length = net::EncodeTickItem(*in, item);
  if (length == 0) {
    DebugPrintf("SendTankTick: no encoder for code %d\n", code);
    return;
  }
  // m_stateStart and m_stateLength locate the state update already waiting in the packet. It is
  // cut out and the items behind it move down: with 40 bytes used and a 12-byte update at offset
  // 10, the 18 bytes from offset 22 move to 10 and 28 stay used.
  if (code == 0 && m_outgoing && m_stateStart >= 0) {
    // A packet carries only the newest state update.
    if (m_stateStart + m_stateLength <= m_outgoing->m_used) {
      uint8_t* b = m_outgoing->m_buffer;
      std::memmove(b + m_stateStart, b + m_stateStart + m_stateLength, m_outgoing->m_used - m_stateStart - m_stateLength);
      m_outgoing->m_used -= m_stateLength;
    } else {
      DebugPrintf("Bad removemsg (%d,%d) %d\n", m_stateStart, m_stateLength, m_outgoing->m_used);
    }
    m_stateStart = -1;
  }
  AppendTankTick(item, length);
  // Measured back from the end after appending, because AppendTankTick may have sent the full
  // packet and begun a new one, which makes an earlier offset meaningless.
  if (code == 0 && m_outgoing && m_outgoing->m_used >= length) {
    m_stateStart = m_outgoing->m_used - length;
    m_stateLength = length;
  }
  // The order matters: the flush queues the packet for the peers and the forced pass sends it,
  // while FlushTankTick does nothing once m_streamClosed is set.
  if (code == PLAYER_QUIT) {
    FlushTankTick();
    m_context->SendPendingUdp(false);
    m_streamClosed = 1;
  }
}

// Opens a packet on demand, with 'A' as its first byte. An item that does not fit sends the packet
// off and goes into a fresh one; an item too long even for that is dropped.
void UdpNetManager::AppendTankTick(const uint8_t* item, int length) {
  if (!m_context || length <= 0) return;
  auto start = [&] {
    m_outgoing = TakeNode();
    m_outgoing->m_buffer[0] = 'A';
    m_outgoing->m_used = 1;
    m_stateStart = -1;
  };
  if (!m_outgoing) start();
  if (m_outgoing->m_used + length > m_outgoing->m_capacity) {
    if (gTickPacketObserver) gTickPacketObserver(-1, m_outgoing->m_buffer, m_outgoing->m_used);
    m_context->SendToAll(m_outgoing->m_buffer, m_outgoing->m_used, net::kReliable);
    m_pool.Give(m_outgoing);
    start();
    if (m_outgoing->m_used + length > m_outgoing->m_capacity) return;
  }
  std::memcpy(m_outgoing->m_buffer + m_outgoing->m_used, item, length);
  m_outgoing->m_used += length;
}

// SendPendingUdp calls this just before its pass, so the items go out in that same pass. A packet
// holding only the 'A' byte returns to the pool unsent.
void UdpNetManager::FlushTankTick() {
  if (m_streamClosed || !m_outgoing || !m_context) return;
  if (m_outgoing->m_used > 1) {
    if (gTickPacketObserver) gTickPacketObserver(-1, m_outgoing->m_buffer, m_outgoing->m_used);
    m_context->SendToAll(m_outgoing->m_buffer, m_outgoing->m_used, net::kReliable);
  }
  m_pool.Give(m_outgoing);
  m_outgoing = nullptr;
  m_stateStart = -1;
}

void UdpNetManager::DecodeTankTick(const NetBufferNode* packet) {
  if (!m_context) return;
  const int slot = packet->m_slot;
  net::SeatView& seats = m_context->Seats();
  if (slot < 0 || slot > net::kWorldSlot || !seats.Exists(slot) || !seats.InUse(slot)) return;
  net::NetHooks& hooks = m_context->Hooks();
  const uint8_t* b = packet->m_buffer;
  const int used = std::min(packet->m_used, packet->m_capacity);
  if (gTickPacketObserver) gTickPacketObserver(slot, b, used);
  // Only the host pauses and resumes the game.
  const bool fromHost = slot == m_context->hostSlot;
  int at = 1;
  while (at < used) {
    const uint8_t code = b[at];
    // Tested before TickFormat because 62 and 63 also lie in the code range. An item from a peer
    // other than the host is still stepped over, so the items after it stay readable.
    if (code == net::kPauseItem) {
      ++at;
      if (fromHost) hooks.PauseGame();
      continue;
    }
    if (code == net::kResumeItem) {
      if (at + 5 > used) return;
      uint32_t t = static_cast<uint32_t>(net::GetI32(b + at + 1));
      at += 5;
      if (!fromHost || !hooks.IsPaused()) continue;
      // With a local paused time of 3000, a received 60000 is cut to 13000. A negative value, read
      // as unsigned, is huge and gets capped as well.
      t = std::min(t, hooks.PausedTime() + kLongestResumeWaitMs);
      hooks.ResumeGame(t);
      if (m_abortOnResume) {
        m_abortOnResume = 0;
        hooks.AbortMission();
      }
      continue;
    }
    const int format = net::TickFormat(code);
    // Without a format the item's length is unknown, so the start of the next item cannot be
    // found.
    if (format < 0) {
      DebugPrintf("DecodeTankTick: bad code %d from %d, rest of the packet dropped\n", code, slot);
      return;
    }
    if (format == 19 || format == 20 || format == 23) {
      ++at;  // no payload
      continue;
    }
    if (format == 21 || format == 22) {
      const int kind = format == 21 ? net::kUnitOrder : net::kAavOrder;
      const int length = format == 21 ? net::kUnitOrderItemBytes : net::kAavOrderItemBytes;
      if (at + length > used) return;
      net::KindMessage m;
      if (net::DecodeKind(kind, b + at, length, &m)) hooks.ApplyMessage(slot, m);
      at += length;
      continue;
    }
    TickInstruction* node = nullptr;
    const int length = net::DecodeTickItem(b + at, used - at, hooks.CurrentTick(), slot, &node);
    if (length <= 0) return;  // an item longer than the rest ends the packet
    at += length;
    hooks.DeliverTickInstruction(slot, node);
  }
}

// A client does not pause itself here: it asks the host with one byte and pauses when the host's
// pause item arrives in DecodeTankTick.
void UdpNetManager::RequestPause() {
  if (!m_context) return;
  if (m_context->hostFlag != net::kClient) {
    SendPause();
    return;
  }
  const uint8_t request = 'E';
  m_context->SendToSlot(m_context->hostSlot, &request, 1, net::kReliable);
}

// The host pauses its own game directly, since SendToAll leaves out the local player. The item
// waits in the packet for the next pass, which runs on the clock during a pause.
void UdpNetManager::SendPause() {
  if (!m_context || m_context->Hooks().IsPaused()) return;
  m_context->Hooks().PauseGame();
  AppendTankTick(&net::kPauseItem, 1);
}

void UdpNetManager::RequestClock(int abortOnResume) {
  if (!m_context) return;
  // Stored before SendResume, which reads it; on a client it waits until DecodeTankTick handles
  // the host's resume.
  m_abortOnResume = abortOnResume;
  if (m_context->hostFlag != net::kClient) {
    SendResume();
    return;
  }
  const uint8_t request = 'F';
  m_context->SendToSlot(m_context->hostSlot, &request, 1, net::kReliable);
}

void UdpNetManager::SendResume() {
  if (!m_context) return;
  net::NetHooks& hooks = m_context->Hooks();
  if (!hooks.IsPaused()) return;
  const uint32_t t = hooks.PausedTime();
  if (t < kShortestResumeMs) return;
  uint8_t item[5] = {net::kResumeItem};
  net::PutU32(item + 1, t);
  AppendTankTick(item, 5);
  FlushTankTick();
  hooks.ResumeGame(t);
  if (m_abortOnResume) {
    m_abortOnResume = 0;
    hooks.AbortMission();
  }
}

// Optional tap on the stream's packets: slot -1 marks an outgoing one, otherwise it is the
// sender's slot. Null turns it off.
void (*gTickPacketObserver)(int slot, const uint8_t* packet, int used) = nullptr;

namespace net {

// Measures one item by the same rules DecodeTankTick walks by, so a change of format must be made
// in both. Returns 0 for an unknown code or a cut-off item.
int TickItemLength(const uint8_t* b, int at, int used) {
  if (!b || at < 0 || at >= used) return 0;
  const uint8_t code = b[at];
  if (code == kPauseItem) return 1;
  if (code == kResumeItem) return at + 5 <= used ? 5 : 0;
  const int format = TickFormat(code);
  if (format < 0) return 0;
  if (format == 19 || format == 20 || format == 23) return 1;
  if (format == 21 || format == 22) {
    const int length = format == 21 ? kUnitOrderItemBytes : kAavOrderItemBytes;
    return at + length <= used ? length : 0;
  }
  TickInstruction* node = nullptr;
  const int length = DecodeTickItem(b + at, used - at, 0, 0, &node);
  // The node was decoded only for its length and is delivered to nobody, so it is given back here.
  if (node) ReleaseTickInstruction(node);
  return length > 0 ? length : 0;
}

}  // namespace net
