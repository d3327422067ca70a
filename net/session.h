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

// The lobby start: DirectPlay can be used, a lobby started this program for a session, and
// that session was entered (1 host or join as the lobby said). Each 0 when not.
int CheckDirectPlayReady();
int ConnectFromLobby();
int EnterSession(int fromLobby);
