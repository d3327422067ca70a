/*
 * Holds the frame time and highlight colour shared with the UI toolkit.
 */
#include "ui/shell_globals.h"

uint32_t gShellFrameTime = 0;
int32_t gShellHighlightColour = 166;
