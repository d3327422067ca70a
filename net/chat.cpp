#include "net/chat.h"

#include "net/net_manager.h"

void SendChat(NetManager* manager, const char* text, int32_t networkId) {
  if (manager) manager->SendChat(text, networkId);
}
