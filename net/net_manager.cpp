// The manager's frame step and queues: received messages wait in pooled 128-byte nodes, tick
// packets per sending slot, everything else but chat lines in the main queue.

#include "net/net_manager.h"

#include <cstring>

#include "net/message_kinds.h"
#include "net/net_context.h"
#include "net/session.h"
#include "platform/os/debug.h"

namespace {

constexpr int32_t kNetBufferBytes = 128;
net::NetContext* gGameNetContext = nullptr;

PoolNode* MakeNetBufferNode(int32_t bufferSize) { return new NetBufferNode(bufferSize > 0 ? bufferSize : kNetBufferBytes); }

}  // namespace

NetManager* gNetManager = nullptr;

net::NetContext* GameNetContext() { return gGameNetContext; }
void SetGameNetContext(net::NetContext* context) { gGameNetContext = context; }

NetBufferNode::NetBufferNode(int32_t capacity) : m_buffer(new uint8_t[capacity]()), m_capacity(capacity) {}

NetBufferNode::~NetBufferNode() { delete[] m_buffer; }

// The link stays: the pool resets a chain node by node while it walks it.
void NetBufferNode::Reset() {
  std::memset(m_buffer, 0, m_capacity);
  m_used = 0;
  m_slot = -1;
}

UdpNetManager::UdpNetManager(int32_t, int32_t) : UdpNetManager(GameNetContext()) {}

// With a context, the context owns the manager and gNetManager only points at it; without one,
// gNetManager owns it. DestroyLevelNetManager has to tell the two apart.
NetManager* CreateLevelNetManager(int32_t linkSpeed, int32_t latency) {
  // Goes first so the seats keep their ids: StartManager would end a running manager with the ids
  // forgotten.
  DestroyLevelNetManager();
  net::NetContext* context = GameNetContext();
  if (!context) {
    gNetManager = new UdpNetManager(linkSpeed, latency);
    return gNetManager;
  }
  gNetManager = context->StartManager();
  // The session's creator sits in slot 0: the clients know their host before its first
  // announcement, so that nothing it sends first is refused.
  context->hostSlot = context->hostFlag != net::kClient ? context->Seats().LocalSlot() : 0;
  return gNetManager;
}

void DestroyLevelNetManager() {
  if (!gNetManager) return;
  net::NetContext* context = GameNetContext();
  // The context's unique_ptr owns this manager, so it is destroyed there; a delete here would free
  // it twice. The global is cleared before that, and false keeps the seats' ids.
  if (context && context->Manager() == gNetManager) {
    gNetManager = nullptr;
    context->EndManager(false);
    return;
  }
  delete gNetManager;
  gNetManager = nullptr;
}

UdpNetManager::UdpNetManager(net::NetContext* context) : m_context(context) {
  SetPoolNodeMaker(kNodeKindNetBuffer, &MakeNetBufferNode);
  m_pool.Init(20, kNodeKindNetBuffer, 10, kNetBufferBytes);
}

// Every held node goes back to the pool, outgoing packet and queues alike, before the pool is
// purged.
UdpNetManager::~UdpNetManager() {
  if (m_outgoing) m_pool.Give(m_outgoing);
  m_outgoing = nullptr;
  GiveChain(m_mainHead, m_mainTail);
  for (int slot = 0; slot < 8; ++slot) GiveChain(m_tickHeads[slot], m_tickTails[slot]);
  m_pool.Purge();
  // The game's session object goes once the shell is idle again.
  if (m_context && m_context == GameNetContext()) RequestDirectPlayRelease();
}

NetBufferNode* UdpNetManager::TakeNode() {
  auto* node = static_cast<NetBufferNode*>(m_pool.Take());
  node->Reset();
  // Reset leaves the link alone, so it is cut here; a stale one would tie the queue to nodes of an
  // earlier chain.
  node->m_next = nullptr;
  return node;
}

void UdpNetManager::GiveChain(NetBufferNode*& head, NetBufferNode*& tail) {
  if (head) m_pool.GiveChain(head);
  head = tail = nullptr;
}

// A null tail means an empty queue. The node must come with a null link, as TakeNode gives it,
// since it becomes the end of the chain.
void UdpNetManager::Append(NetBufferNode*& head, NetBufferNode*& tail, NetBufferNode* node) {
  if (tail) {
    tail->m_next = node;
  } else {
    head = node;
  }
  tail = node;
}

int UdpNetManager::QueuedTickPackets(int slot) const {
  int n = 0;
  if (slot < 0 || slot >= 8) return 0;
  for (const NetBufferNode* node = m_tickHeads[slot]; node; node = node->Next()) ++n;
  return n;
}

int UdpNetManager::QueuedMainMessages() const {
  int n = 0;
  for (const NetBufferNode* node = m_mainHead; node; node = node->Next()) ++n;
  return n;
}

void UdpNetManager::ReceiveMsgs() {
  if (!m_context) return;
  const uint32_t now = m_context->Now();
  // The first call logs at once, later ones after 10 s; dividing by 10 then gives bytes per
  // second, 25000 received showing as 2500. The counters restart only for the slots printed.
  if (!m_statsStarted || now - m_statsTime >= 10000) {
    for (int slot = 0; slot < 8; ++slot) {
      net::UdpPeerState* peer = m_context->PeerState(slot);
      if (!peer || !m_context->Seats().Exists(slot)) continue;
      DebugPrintf("ReceiveMsgs: from:%d r:%u s:%u dsht:%d \n", slot, peer->bytesReceived / 10, peer->bytesSent / 10,
                  m_context->peerLeaveState[slot]);
      peer->bytesReceived = peer->bytesSent = 0;
    }
    m_statsStarted = true;
    m_statsTime = now;
  }
  m_context->SendPendingUdp();
  // Main-queue messages taken in by this read are handled by the next step in the same call; tick
  // packets wait for DeliverTankTicks.
  m_context->ReadUDP();
  ProcessMainQueue();
  m_context->SendDirtyScores();
}

void UdpNetManager::TakeMessage(const uint8_t* message, int length, int slot) {
  if (length > kNetBufferBytes) return;
  if (message[0] == 'G') {
    // A chat line of length - 1 characters from an active seated player.
    net::SeatView& seats = m_context->Seats();
    // The marker is not text: a full 128-byte message holds 127 characters, and the added
    // terminator lands on index 127, the buffer's last.
    const int textLength = length - 1;
    if (net::NetContext::ValidSlot(slot) && textLength < net::kChatChars && seats.Active(slot)) {
      char* chat = seats.ChatText(slot);
      if (!chat) return;
      std::memcpy(chat, message + 1, textLength);
      chat[textLength] = 0;
      m_context->Hooks().ShowChat(slot, chat);
    }
    return;
  }
  NetBufferNode* node = TakeNode();
  std::memcpy(node->m_buffer, message, length);
  node->m_used = length;
  node->m_slot = slot;
  // A tick packet without a valid slot has no queue of its own and falls through to the main one,
  // where it is discarded without effect.
  if (message[0] == 'A' && net::NetContext::ValidSlot(slot)) {
    Append(m_tickHeads[slot], m_tickTails[slot], node);
    return;
  }
  Append(m_mainHead, m_mainTail, node);
}

void UdpNetManager::ProcessMainQueue() {
  for (NetBufferNode* node = m_mainHead; node; node = node->Next()) {
    // Only a host acts on these, and only for a known sender; on a client the whole queue is just
    // handed back.
    if (node->m_slot < 0 || node->m_used < 1 || m_context->hostFlag == net::kClient) continue;
    if (node->m_buffer[0] == 'E') SendPause();
    if (node->m_buffer[0] == 'F') SendResume();
  }
  GiveChain(m_mainHead, m_mainTail);
}

void UdpNetManager::DeliverTankTicks() {
  for (int slot = 0; slot < 8; ++slot) {
    // Taken off first: decoding may end the stream of this slot (its player leaves).
    NetBufferNode* head = m_tickHeads[slot];
    NetBufferNode* tail = m_tickTails[slot];
    m_tickHeads[slot] = m_tickTails[slot] = nullptr;
    for (NetBufferNode* node = head; node; node = node->Next()) DecodeTankTick(node);
    // Gives back the detached chain only, so packets queued for the slot during decoding stay for
    // the next call.
    GiveChain(head, tail);
  }
}

void CheckPeerTimeouts() {
  if (GameNetContext()) GameNetContext()->CheckPeerTimeouts();
}

int CountActivePeers() { return GameNetContext() ? GameNetContext()->CountActivePeers() : 0; }

// Without a context the answer is 0, so a machine outside a network game does not count as a
// client.
int IsClient() { return GameNetContext() ? GameNetContext()->IsClient() : 0; }

void SendHostQuitting() {
  if (GameNetContext()) GameNetContext()->SendHostQuitting();
}

void UdpNetManager::SendChat(const char* text, int32_t networkId) {
  if (m_context) m_context->SendChat(text, networkId);
}
