#pragma once
// The internet lobby client of the game (net/lobby_client.h): one, with the settings of the
// environment, the real clock, the game's host-name lookup and the front end's hooks.

#include <cstdint>

namespace net {
class LobbyClient;
}

net::LobbyClient& GameLobby();

// The asynchronous host-name lookup has finished (window message 0x403): 1 in the low word
// of lParam = resolved, 2 = failed with the error in the high word.
void OnHostLookupDone(intptr_t lParam);
// Hands the main window's lookup messages to OnHostLookupDone (game start-up).
void InstallLobbyWindowServices();

// Dispatches the window messages that wait, the lookup's end among them. A quit (the window
// closed, SIGTERM) is left waiting for the loops outside, which end on it: true when one waits.
bool PumpGameMessages();
// A quit waits (nothing is taken from the queue).
bool GameQuitWaiting();
