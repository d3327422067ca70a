#pragma once
// What the world core needs of the network game: whether one is played, and the reports of
// hit points and destroyed objects to the peers. Installed with SetNetServices; the neutral
// services say that no network game is played.

#include <cstdint>

class NetServices {
 public:
  virtual ~NetServices() = default;
  // A network game is being played.
  virtual bool IsNetworkGame();
  // A network game with a network manager.
  virtual bool HasNetManager();
  virtual void SendHitPointsToAll(int32_t victimGUID, int32_t attackerGUID, int32_t hitPoints);
  virtual void SendObjectDestroyed(int32_t victimGUID, int32_t attackerGUID);
};

void SetNetServices(NetServices* services);
NetServices& Net();
