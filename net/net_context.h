#pragma once
// One machine's side of a network level: its session object, its view of the player seats,
// the game's hooks, the clock, the per-peer bookkeeping (transport states, leave and quitting
// marks), the host role and the level's network manager. The game has one; tests run several
// in one process on the in-memory network.

#include <cstdint>
#include <functional>
#include <memory>

#include "net/net_hooks.h"
#include "net/net_seats.h"
#include "net/peer_link.h"

namespace dp {
class DirectPlay;
}

class UdpNetManager;

namespace net {

// What the transport sends through and receives from (the session object, or a test's).
class DatagramPort {
 public:
  virtual ~DatagramPort() = default;
  virtual uint32_t Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) = 0;
  virtual uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t flags, void* data, uint32_t* size) = 0;
};

// The session object as a port.
class DirectPlayPort : public DatagramPort {
 public:
  explicit DirectPlayPort(dp::DirectPlay* object) : object_(object) {}
  uint32_t Send(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t size) override;
  uint32_t Receive(uint32_t* from, uint32_t* to, uint32_t flags, void* data, uint32_t* size) override;

 private:
  dp::DirectPlay* object_;
};

// The send result that ends a whole send pass (the session object is busy).
constexpr uint32_t kSendBusy = 0x88770000u + 270;

// Leave states of a peer.
constexpr int kPeerConnected = 0;
constexpr int kPeerToDrop = 1;
constexpr int kPeerDropped = 2;

// Host flag values.
constexpr int kClient = 0;
constexpr int kSessionHost = 1;
constexpr int kElectedHost = 2;

constexpr int kPassTicks = 8;
constexpr uint32_t kPausedPassMs = 256;
constexpr uint32_t kIdleAckMs = 1000;
constexpr uint32_t kAckQuietMs = 250;
constexpr uint32_t kPeerTimeoutMs = 40000;
constexpr uint32_t kHostAnnounceMs = 20000;
constexpr int kMaxDatagramsPerPass = 3;
constexpr int kReceivesPerCall = 10;

// Send modes.
constexpr int kUnreliable = 1;
constexpr int kReliable = 2;

class NetContext {
 public:
  // port, seats and hooks must outlive the context; clock gives this machine's milliseconds.
  NetContext(DatagramPort* port, SeatView* seats, NetHooks* hooks, std::function<uint32_t()> clock);
  ~NetContext();
  NetContext(const NetContext&) = delete;
  NetContext& operator=(const NetContext&) = delete;

  // The level's network manager: made at level start (clearing the per-peer bookkeeping and
  // the handover flag), destroyed at level end.
  UdpNetManager* StartManager();
  // forgetIds: the seats' network ids are forgotten with it (the game's level end keeps them
  // for the front end's screens after the level).
  void EndManager(bool forgetIds = true);
  UdpNetManager* Manager() { return manager_.get(); }

  // Transport.
  // Queues a copy of a message for the peer of a slot; 1 queued, 0 refused.
  int SendUdp(int slot, int length, const uint8_t* data, int mode);
  // To the player holding the network id, or (id 0) to every connected peer.
  void SendToNetIdOrAll(int32_t netId, const uint8_t* data, int length, int mode);
  void SendToAll(const uint8_t* data, int length, int mode);
  // To the player of a slot, or to all when that player's network id is 0.
  void SendToSlot(int slot, const uint8_t* data, int length, int mode);
  // One send pass; intervalCheck false runs it whatever the tick.
  void SendPendingUdp(bool intervalCheck = true);
  // The receive loop: at most 10 datagrams.
  void ReadUDP();
  // Writes an acknowledgement for the peer; its length, 0 when none is due.
  int BuildUdpAck(int slot, uint8_t* dest);
  int ListMissingReliable(int slot, uint8_t* dest);
  void ProcessUdpAck(int slot, const uint8_t* ack, int length);
  void FreePeerState(int slot);
  UdpPeerState* PeerState(int slot) { return ValidSlot(slot) ? links_[slot].get() : nullptr; }

  // Delivered messages, by their first byte.
  void HandlePlayerToHost(const uint8_t* message, int length, int32_t senderId);

  // Peers and the host role.
  void CheckPeerTimeouts();
  int IsPeerQueueBusy(int slot);
  void SendHostQuitting();
  int IsClient() const { return hostFlag == kClient; }
  int CountActivePeers();
  void SendChat(const char* text, int32_t networkId);
  int FindPlayerSlotByNetId(int32_t id);
  int32_t GetPlayerNetId(int slot);
  void ClearPlayerNetId(int slot);
  // Kind 32 with the slot, to every peer.
  void SendHostChange(int slot);
  // Changed scores, at most every 2 s.
  void SendDirtyScores();

  static bool ValidSlot(int slot) { return slot >= 0 && slot < kPeerSlots; }
  uint32_t Now() { return clock_(); }
  SeatView& Seats() { return *seats_; }
  NetHooks& Hooks() { return *hooks_; }
  bool HasPort() const { return port_ != nullptr; }

  // This machine's network id; host flag (0, 1, 2) and the host's slot (-1 unknown).
  int32_t localId = -1;
  int hostFlag = kClient;
  int hostSlot = -1;
  // The local host announced that it quits.
  bool hostHandover = false;
  int peerLeaveState[kPeerSlots] = {};
  int peerQuitting[kPeerSlots] = {};
  bool idleAckSet[kPeerSlots] = {};
  uint32_t idleAckTime[kPeerSlots] = {};

 private:
  UdpPeerState* EnsurePeerState(int slot);
  bool ConnectedPeer(int slot);
  void ReceiveDatagram(int slot, int32_t senderId, const uint8_t* data, int size);
  void DeliverReliable(int slot, int32_t senderId, uint32_t sequence, const uint8_t* payload, int length);
  void SendPass(uint32_t now);

  DatagramPort* port_;
  SeatView* seats_;
  NetHooks* hooks_;
  std::function<uint32_t()> clock_;
  std::unique_ptr<UdpPeerState> links_[kPeerSlots];
  std::unique_ptr<UdpNetManager> manager_;
  int32_t lastPassTick_ = 0;
  bool passTimeSet_ = false;
  uint32_t lastPassTime_ = 0;
  int cursor_ = 0;
  bool announced_ = false;
  uint32_t lastAnnounce_ = 0;
  bool scoresSent_ = false;
  uint32_t lastScoreTime_ = 0;
};

}  // namespace net
