#pragma once
// Chat lines of a network game.

#include <cstdint>

class NetManager;

// Sends the text as a chat message ('G' and 1 to 127 characters) to the player of that
// network id (0: every peer).
void SendChat(NetManager* manager, const char* text, int32_t networkId);
// Whether in-game chat lines go to the player of the slot (0..7): the session's recipient
// switch of that slot, all on after a session reset; false for a slot outside 0..7.
bool IsChatRecipient(int slot);
