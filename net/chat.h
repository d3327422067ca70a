#pragma once
// Chat lines of a network game.

#include <cstdint>

class NetManager;

// Sends the text as a chat message ('G' and 1 to 127 characters) to the player of that
// network id (0: every peer).
void SendChat(NetManager* manager, const char* text, int32_t networkId);
