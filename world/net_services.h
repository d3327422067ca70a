#pragma once
// What the world core needs of the network game: whether one is played, and the reports of
// hit points and destroyed objects to the peers. Installed with SetNetServices; the neutral
// services say that no network game is played.

#include <cstdint>

class TickInstruction;

class NetServices {
 public:
  virtual ~NetServices() = default;
  // A network game is being played.
  virtual bool IsNetworkGame();
  // A network game with a network manager.
  virtual bool HasNetManager();
  virtual void SendHitPointsToAll(int32_t victimGUID, int32_t attackerGUID, int32_t hitPoints);
  virtual void SendObjectDestroyed(int32_t victimGUID, int32_t attackerGUID);

  // What the players need of the network game (the neutral answers: not the host, nothing
  // sent, no peers).
  // This machine hosts the network game.
  virtual bool IsHost();
  // Encodes an instruction into the outgoing tank-tick packet (the caller keeps the node).
  virtual void SendTankTick(const TickInstruction* node);
  // The network layer's own records of a player who leaves: its network id is forgotten.
  virtual void ClearPlayerNetId(int slot);
  // Frees a peer's transport state (queued messages, out-of-order buffer).
  virtual void FreePeerState(int slot);
  // One player fewer in the network game; the number left.
  virtual int PlayerLeft();
  // The last peer left: the network manager is deleted and the game stops being a network
  // game.
  virtual void EndNetworkGame();
  // The host tells a remote player that its mission ended.
  virtual void SendEndMission(int slot, int objective, const char* text, int delayTicks, int left);
};

void SetNetServices(NetServices* services);
NetServices& Net();
