/*
 * Defines two separate menu flags, both 0 at start; setting one leaves the other alone.
 */
#include "ui/ingame_menu_state.h"

int32_t gInGameMenuState = 0;
int32_t gInGameMenuUp = 0;
int IsInGameMenuUp() { return gInGameMenuUp; }
