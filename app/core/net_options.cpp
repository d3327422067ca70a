// The command line's "-net" option. The connection it names is not made yet: the option is
// taken and has no effect.

#include "app/core/net_options.h"

void ParseNetOption(const char*) {}
