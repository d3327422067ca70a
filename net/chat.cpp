/*
 * Hands chat text to the given manager, if any, and answers the session's per-slot recipient
 * switches.
 */
#include "net/chat.h"

#include "net/net_manager.h"
#include "net/session.h"
#include "net/session_machine.h"

void SendChat(NetManager* manager, const char* text, int32_t networkId) {
  if (manager) manager->SendChat(text, networkId);
}

bool IsChatRecipient(int slot) {
  return slot >= 0 && slot < net::kPeerSlots && GameSession().chatRecipients[slot] != 0;
}
