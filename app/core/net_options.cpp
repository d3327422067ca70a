// Stand-ins for the network operations that start-up and the window procedure call before
// the code that owns them exists. Each is replaced (and removed from here) when its own code
// is written.

#include "app/core/net_options.h"

void ParseNetOption(const char*) {}
