/*
 * Releases a delivered tick instruction by default, since the callee owns it.
 */
#include "net/net_hooks.h"

#include "world/tick_instruction.h"

namespace net {

void NetHooks::DeliverTickInstruction(int, TickInstruction* node) { ReleaseTickInstruction(node); }

}  // namespace net
