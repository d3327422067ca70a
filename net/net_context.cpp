// The network context's services around the manager: delivered messages by their first
// byte, the chat line, peer time-outs and the election of a new host, and the score updates.

#include "net/net_context.h"

#include <cstring>

#include "net/message_kinds.h"
#include "net/net_manager.h"
#include "platform/os/debug.h"

namespace net {

NetContext::NetContext(DatagramPort* port, SeatView* seats, NetHooks* hooks, std::function<uint32_t()> clock)
    : port_(port), seats_(seats), hooks_(hooks), clock_(std::move(clock)) {}

NetContext::~NetContext() { EndManager(); }

// A manager still running is ended first, with the seats' ids forgotten; the per-peer state is
// then cleared before the new manager can use it.
UdpNetManager* NetContext::StartManager() {
  EndManager();
  for (int slot = 0; slot < kPeerSlots; ++slot) {
    peerLeaveState[slot] = kPeerConnected;
    peerQuitting[slot] = 0;
    idleAckSet[slot] = false;
    FreePeerState(slot);
  }
  hostHandover = false;
  lastPassTick_ = 0;
  passTimeSet_ = false;
  cursor_ = 0;
  announced_ = false;
  scoresSent_ = false;
  manager_ = std::make_unique<UdpNetManager>(this);
  return manager_.get();
}

void NetContext::EndManager(bool forgetIds) {
  if (!manager_) return;
  manager_.reset();
  for (int slot = 0; slot < kPeerSlots; ++slot) {
    if (!seats_->Exists(slot)) continue;
    const int32_t id = seats_->NetId(slot);
    if (id != -1 && forgetIds) {
      DebugPrintf("Not Destroying player=%x\n", static_cast<unsigned>(id));
      seats_->SetNetId(slot, -1);
    }
    FreePeerState(slot);
  }
}

int NetContext::FindPlayerSlotByNetId(int32_t id) {
  // Both values mean no particular player; without this test -1 would match the first seat that
  // has no id.
  if (id == 0 || id == -1) return -1;
  for (int slot = 0; slot < kPeerSlots; ++slot)
    if (seats_->Exists(slot) && seats_->NetId(slot) == id) return slot;
  return -1;
}

int32_t NetContext::GetPlayerNetId(int slot) { return ValidSlot(slot) && seats_->Exists(slot) ? seats_->NetId(slot) : -1; }

void NetContext::ClearPlayerNetId(int slot) {
  if (ValidSlot(slot) && seats_->Exists(slot)) seats_->SetNetId(slot, -1);
}

void NetContext::HandlePlayerToHost(const uint8_t* message, int length, int32_t senderId) {
  if (!message || length < 1) return;
  const int slot = senderId == 0 ? -1 : FindPlayerSlotByNetId(senderId);
  if (message[0] == kKindMarker) {
    // The kind is read as a signed byte: 0x80 to 0xFF come out negative and fail the range test,
    // as does a missing kind byte, which gives -1.
    const int kind = length >= 2 ? static_cast<int8_t>(message[1]) : -1;
    if (kind < 0 || kind >= kMessageKinds) {
      DebugPrintf("HandlePlayerToHost:  Bad tick type %x\n", kind & 0xFF);
      return;
    }
    // Kinds act on the world: only a seated player's count.
    if (slot >= 0) HandleKindMessage(*this, message, length, slot);
    return;
  }
  // Sender id 0 passes with slot -1; ProcessMainQueue later skips such a message.
  if (senderId != 0 && slot < 0) return;  // no player's
  if (manager_) manager_->TakeMessage(message, length, slot);
}

void NetContext::SendChat(const char* text, int32_t networkId) {
  if (!text) return;
  // strnlen stops at 128, so a text with no terminator in reach is refused. The longest line, 127
  // characters, fills the buffer exactly with its marker; no terminator travels, TakeMessage adds
  // it.
  const size_t length = strnlen(text, kChatChars);
  if (length == 0 || length >= static_cast<size_t>(kChatChars)) return;
  if (networkId == localId) return;
  uint8_t message[kChatChars];
  message[0] = 'G';
  std::memcpy(message + 1, text, length);
  SendToNetIdOrAll(networkId, message, static_cast<int>(length + 1), kReliable);
}

void NetContext::CheckPeerTimeouts() {
  const int local = seats_->LocalSlot();
  const uint32_t now = Now();
  for (int slot = 0; slot < kPeerSlots; ++slot) {
    if (slot == local) continue;
    UdpPeerState* peer = links_[slot].get();
    // The unsigned difference survives a clock wrap: heard at 0xFFFFFF00 and now 0x100 gives 512
    // ms. A peer not heard yet cannot time out.
    if (peer && peerLeaveState[slot] == kPeerConnected && peer->heardSet && now - peer->lastHeardTime > kPeerTimeoutMs)
      peerLeaveState[slot] = kPeerToDrop;
    if (peerLeaveState[slot] == kPeerToDrop) {
      // Marked before the hook runs, so the next call does not take the same player out again.
      peerLeaveState[slot] = kPeerDropped;
      hooks_->Downaplayer(slot);
    }
  }
  if (hostFlag != kClient || hostHandover) return;
  auto alive = [&](int slot) { return seats_->Exists(slot) && seats_->InUse(slot) && !peerQuitting[slot]; };
  if (ValidSlot(hostSlot) && alive(hostSlot)) return;
  // The lowest living slot takes over: with host 0 gone and 2 and 3 alive, machine 3 sees 2 and
  // waits, while machine 2 finds none below it and elects itself.
  for (int slot = 0; slot < local && slot < kPeerSlots; ++slot)
    if (alive(slot)) return;
  hostFlag = kElectedHost;
  hostSlot = local;
  SendHostChange(local);
}

// No transport state counts as busy; 9 queued messages give 0, 10 give 1.
int NetContext::IsPeerQueueBusy(int slot) {
  const UdpPeerState* peer = PeerState(slot);
  return !peer || peer->queue.size() >= 10 ? 1 : 0;
}

int NetContext::CountActivePeers() {
  int count = 0;
  for (int slot = 0; slot < kPeerSlots; ++slot)
    if (seats_->Exists(slot) && seats_->Active(slot) && seats_->InUse(slot) && peerLeaveState[slot] == kPeerConnected &&
        !peerQuitting[slot])
      ++count;
  return count;
}

void NetContext::SendHostChange(int slot) {
  KindMessage m;
  m.kind = kHostChange;
  m.slot = slot;
  SendKind(*this, m, kToAll);
  hooks_->SkipWorldGUIDs(256);
}

// Marks this player as quitting and sets the handover flag, which keeps CheckPeerTimeouts from
// electing this machine again; hostFlag itself is not changed here.
void NetContext::SendHostQuitting() {
  const int local = seats_->LocalSlot();
  if (ValidSlot(local)) peerQuitting[local] = 1;
  hostHandover = true;
  DebugPrintf("Saying I'm not host\n");
  KindMessage m;
  m.kind = kHostQuitting;
  m.slot = local;
  SendKind(*this, m, kToAll);
}

void NetContext::SendDirtyScores() {
  const uint32_t now = Now();
  // One test covers both sends below, so the local and the world score can go in the same call.
  // Only a score really taken restarts the 2 s, so after a quiet spell a change goes at once.
  if (scoresSent_ && now - lastScoreTime_ < 2000) return;
  auto send = [&](int slot) {
    KindMessage m;
    m.kind = kPlayerScore;
    m.slot = slot;
    if (!hooks_->TakeScoreChange(slot, &m.values[0], m.stats)) return;
    scoresSent_ = true;
    lastScoreTime_ = now;
    SendKind(*this, m, kToAll);
  };
  send(seats_->LocalSlot());
  if (hostFlag != kClient) send(kWorldSlot);
}

}  // namespace net
