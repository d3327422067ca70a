// Stand-ins for the network operations that start-up and the window procedure call before
// the code that owns them exists. Each is replaced (and removed from here) when its own code
// is written.

#include "net/lobby.h"
#include "net/net_options.h"
#include "net/session.h"

int gNetworkGame = 0;

void ParseNetOption(const char*) {}
void OnHostLookupDone(intptr_t) {}

#include "net/handshake.h"
#include "net/net_manager.h"

// Until the network game exists no session is hosted and every start handshake fails.
bool IsSessionHost() { return false; }
int32_t gSessionLinkSpeed = 0;
int32_t gSessionLatency = 0;
void CloseSession() {}

int HostWaitForClients() { return 0; }
int ClientWaitForHost() { return 0; }
uint32_t gNetworkStartDelay = 0;

void DrawRosterPanel() {}
void ClearRosterPanelState() {}

#include "net/session.h"

// Until the session layer's lobby start exists no lobby ever starts the program.
int CheckDirectPlayReady() { return 0; }
int ConnectFromLobby() { return 0; }
int EnterSession(int) { return 0; }
