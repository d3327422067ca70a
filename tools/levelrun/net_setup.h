#pragma once
// levelrun's network game: a headless stand-in of the multiplayer set-up screen over the
// game's session (the host creates the session and sets the level; each player marks ready
// once the level is available here; the host launches when everybody is ready), on the real
// clock. Port base, enumeration targets and impairment come from the environment.

namespace levelrun {

// Sets up the network game: the host waits for players - 1 joiners, a joiner for a session
// to join. Prints "net seated SLOT of N" and answers true once this machine goes to the
// level (gNetworkGame set, the level's name current); false with a message on stderr.
bool SetUpNetworkGame(bool host, int players, const char* name, const char* level);
// The players meet through internet lobby number (1-30) rather than the session list's own
// enumeration (call before SetUpNetworkGame).
void UseLobby(int number);
// The host sets the game's time limit in minutes, as its set-up screen's "Time (min)" entry
// does (call before SetUpNetworkGame; 0 keeps the level's own).
void SetHostTimeLimit(int minutes);
// After the level: the lobby left (a host's registration closed).
void LeaveNetworkGame();

}  // namespace levelrun
