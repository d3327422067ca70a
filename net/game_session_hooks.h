#pragma once
// The game's session hooks: the logging defaults of the front end's calls, with the game's
// own level settings, funds, view distance and Escape key. The front end (and the headless
// tools) derive from it.

#include "net/session_hooks.h"

class GameSessionHooks : public net::SessionHooks {
 public:
  int32_t* LevelSettings() override;
  int32_t CurrentFunds() override;
  int32_t SessionFunds() override;
  void SetLevelFunds(int32_t current, int32_t session) override;
  int GetViewDistance() override;
  void SetViewDistance(int distance) override;
  bool EscapeHeld() override;
};
