/*
 * Defines the shared tick counters, which start at zero.
 */
#include "render/sim_ticks.h"

int32_t gGameTick = 0;
int32_t gFrameTick = 0;
int32_t gEffectTick = 0;
