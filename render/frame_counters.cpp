/*
 * Defines two plain globals, both zero at program start.
 */
#include "render/frame_counters.h"

int gViewResetRequested = 0;
int gPolygonCounter = 0;
