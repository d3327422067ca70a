#pragma once
// The multiplayer session of the game: one Session (net/session_machine.h) over the game's
// player records, the real clock and the UDP session layer; the level's network context is
// its context. The front end's multiplayer screens call the Session's routines; these are
// the calls the rest of the game makes.

#include <cstdint>

#include "app/core/app_globals.h"  // gNetworkGame

namespace net {
class Session;
class SessionHooks;
}  // namespace net

// The game's session (made on first use).
net::Session& GameSession();
// The front end puts its own answers in place of the logging defaults (null: the defaults).
void SetGameSessionHooks(net::SessionHooks* hooks);

// This machine hosts the session.
bool IsSessionHost();
// The session's link speed and latency, handed to the level's network manager.
extern int32_t gSessionLinkSpeed;
extern int32_t gSessionLatency;
// Closes the session object (a session left with one player plays on as a single game); the
// release runs on the release thread.
void CloseSession();

// The lobby start: DirectPlay can be used, a lobby started this program for a session, and
// that session was entered (1 host or join as the lobby said). Each 0 when not.
int CheckDirectPlayReady();
int ConnectFromLobby();
int EnterSession(int fromLobby);

// A single-player game seats its local player in slot 0, and frees it after the level.
void BeginLocalGame();
void EndLocalGame();

// The release of the session object after a game: the level's network manager asks for it
// when it goes (nothing without a session object), the shell's idle processing runs it.
void RequestDirectPlayRelease();
void StartDirectPlayReleaseThread();
