#pragma once
// netpeer's --stream run: the session's players, seated in id order, stream numbered reliable
// messages to each other through a network level's transport.

#include <cstdint>

#include "platform/net/directplay.h"

// Exit status: 0 when every peer's messages arrived in order and every peer had ours, before
// the deadline (milliseconds of the steady clock).
int RunStream(dp::DirectPlay& object, dp::DPID me, bool host, int players, int count, uint32_t deadline);
