// The input layer's way into the key-assignment screen, in a file of its own: the input layer
// links it without the screen's widgets.

#include "shell/key_binding.h"

#include "ui/event_manager.h"

int ForwardKeyToShell(int scanCode) {
  constexpr int kKeyBindListId = 200;
  return gEventManager ? gEventManager->SendEvent(kKeyBindListId, kMsgKeyPressed, scanCode) : 0;
}
