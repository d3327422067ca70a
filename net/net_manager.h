#pragma once
// The network manager of a network level, and the per-frame services of the session.
// NetManager is what the game talks to; UdpNetManager carries the game's packets over its
// machine's network context: the tank tick stream (timed instructions packed into 'A'
// packets, the network-wide pause and resume), the received-message queues and their
// dispatch.

#include <cstdint>

#include "app/memory/memory.h"
#include "app/memory/node_pool.h"

class TickInstruction;

namespace net {
class NetContext;
}

class NetManager : public MemObject {
 public:
  virtual ~NetManager() = default;
  // Encodes one timed instruction into the outgoing tick packet.
  virtual void SendTankTick(const TickInstruction* instruction) { (void)instruction; }
  // Sends what is pending, reads and handles what arrived.
  virtual void ReceiveMsgs() {}
  // Sends the outgoing tick packet to every peer.
  virtual void FlushTankTick() {}
  // Decodes the queued tick packets of each player into their queues.
  virtual void DeliverTankTicks() {}
  // Called when the game resumes; keeps no state.
  virtual void ResetTickState() {}
  // Asks for the network-wide pause.
  virtual void RequestPause() {}
  // Asks for the network-wide resume (the clock agreement that ends a pause); with the flag
  // the local mission is aborted when the resume comes.
  virtual void RequestClock(int abortOnResume = 0) { (void)abortOnResume; }
  // Whether the manager has finished its work (the level end waits for it): always.
  virtual int IsDone() { return 1; }
  // A chat line to the player of the network id (0: every peer).
  virtual void SendChat(const char* text, int32_t networkId) { (void)text, (void)networkId; }
};

// A received message waiting in one of the manager's queues.
class NetBufferNode : public PoolNode {
 public:
  explicit NetBufferNode(int32_t capacity);
  ~NetBufferNode() override;
  void Reset() override;
  NetBufferNode* Next() const { return static_cast<NetBufferNode*>(m_next); }
  uint8_t* m_buffer;
  int32_t m_used = 0;
  int32_t m_capacity;
  int32_t m_slot = -1;
};

// The manager over a network context.
class UdpNetManager : public NetManager {
 public:
  // The game's manager, over the game's network context (inert without one). The link speed
  // and latency are not used.
  UdpNetManager(int32_t linkSpeed, int32_t latency);
  explicit UdpNetManager(net::NetContext* context);
  ~UdpNetManager() override;

  void SendTankTick(const TickInstruction* instruction) override;
  void ReceiveMsgs() override;
  void FlushTankTick() override;
  void DeliverTankTicks() override;
  void RequestPause() override;
  void RequestClock(int abortOnResume = 0) override;
  void SendChat(const char* text, int32_t networkId) override;

  // One received 'A' packet, decoded into timed instructions for its sender.
  void DecodeTankTick(const NetBufferNode* packet);
  // Handles 'E' and 'F' of the main queue and empties it.
  void ProcessMainQueue();
  // Host: pause, and tell the peers.
  void SendPause();
  // Host: tell the peers, and resume (after at least 400 ms of pause).
  void SendResume();
  // Appends one item to the outgoing tick packet.
  void AppendTankTick(const uint8_t* item, int length);

  // A received non-'H' message: queued by its first byte, a chat line shown.
  void TakeMessage(const uint8_t* message, int length, int slot);

  int32_t m_averageTargetStep = 3;
  int32_t m_streamClosed = 0;
  int32_t m_abortOnResume = 0;
  NetBufferNode* m_outgoing = nullptr;
  // Where the outgoing packet's state update item starts (-1: none) and its length.
  int32_t m_stateStart = -1;
  int32_t m_stateLength = 0;
  // Messages counted by their queues (tests and the statistics trace).
  int QueuedTickPackets(int slot) const;
  int QueuedMainMessages() const;

 private:
  NetBufferNode* TakeNode();
  void GiveChain(NetBufferNode*& head, NetBufferNode*& tail);
  static void Append(NetBufferNode*& head, NetBufferNode*& tail, NetBufferNode* node);

  net::NetContext* m_context;
  CommandNodePool m_pool;
  NetBufferNode* m_mainHead = nullptr;
  NetBufferNode* m_mainTail = nullptr;
  NetBufferNode* m_tickHeads[8] = {};
  NetBufferNode* m_tickTails[8] = {};
  bool m_statsStarted = false;
  uint32_t m_statsTime = 0;
};

// The network manager of a network game, null otherwise.
extern NetManager* gNetManager;

// The level's manager over the game's network context (the per-peer bookkeeping and the
// handover flag cleared, the host's slot known from the start), or a manager without a context
// when there is none; gNetManager holds it. The level's end destroys it through the context.
NetManager* CreateLevelNetManager(int32_t linkSpeed, int32_t latency);
void DestroyLevelNetManager();

// Called with every tick packet this machine sends (slot -1) and every one it decodes from a
// peer (the peer's slot), whole: a diagnostic log of the tick stream.
extern void (*gTickPacketObserver)(int slot, const uint8_t* packet, int used);
namespace net {
// The length of the tick packet's item that starts at `at` (the packet's first byte is the
// 'A'), 0 when the item runs past the end or has an unknown code.
int TickItemLength(const uint8_t* packet, int at, int used);
}  // namespace net

// The game's network context, null until the network game is set up.
net::NetContext* GameNetContext();
void SetGameNetContext(net::NetContext* context);

// Drops peers silent for too long (and their tanks); hands the host role on when needed.
void CheckPeerTimeouts();
// Connected human players that have not announced leaving.
int CountActivePeers();
// 1 when this machine is not the host.
int IsClient();
// Tells the peers that this player stops being host.
void SendHostQuitting();
// The multiplayer roster panel, and its state word (cleared at level start).
void DrawRosterPanel();
void ClearRosterPanelState();
