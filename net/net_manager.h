#pragma once
// The network manager of a network level, and the per-frame services of the session.

#include <cstdint>

#include "app/memory.h"

class NetManager : public MemObject {
 public:
  virtual ~NetManager() = default;
  // Sends what is pending, reads and handles what arrived.
  virtual void ReceiveMsgs() {}
  // Decodes the queued tick packets of each player into their queues.
  virtual void DeliverTankTicks() {}
  // Clears the tick and clock state when the game resumes.
  virtual void ResetTickState() {}
  // Asks for the clock agreement that ends a pause.
  virtual void RequestClock() {}
  // Whether the manager has finished its work (the level end waits for it).
  virtual int IsDone() { return 1; }
};

// The manager over the session's transport.
class UdpNetManager : public NetManager {
 public:
  UdpNetManager(int32_t linkSpeed, int32_t latency);
  int32_t m_averageTargetStep = 3;
};

// The network manager of a network game, null otherwise.
extern NetManager* gNetManager;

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
