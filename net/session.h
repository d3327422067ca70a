#pragma once
// The multiplayer session.

#include <cstdint>

// 1 while a network game is being set up or played.
extern int gNetworkGame;

// This machine hosts the session.
bool IsSessionHost();
// The session's link speed and latency, handed to the level's network manager.
extern int32_t gSessionLinkSpeed;
extern int32_t gSessionLatency;
// Closes the session object (a session left with one player plays on as a single game).
void CloseSession();
