#pragma once
// The start of a network level: the host waits for every client, a client for the host, and
// both agree the clock.

#include <cstdint>

// 1 when the start handshake and the clock agreement completed (gLevelStartTime and
// gNetworkStartDelay are set), 0 when the game was aborted.
int HostWaitForClients();
int ClientWaitForHost();
// Milliseconds after gLevelStartTime at which the level starts on every machine.
extern uint32_t gNetworkStartDelay;
