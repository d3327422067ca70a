// Stand-ins for the platform layer's operations that a level calls before the code that owns
// them exists. Each is replaced (and removed from here) when its own code is written.

#include "app/display/screen_state.h"
