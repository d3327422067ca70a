#pragma once
// The simulation's tick counters.

#include <cstdint>

// Simulation ticks of 32 ms since the level started.
extern int32_t gGameTick;
// The tick reached by the last frame.
extern int32_t gFrameTick;
// The tick up to which the effect entities have been stepped.
extern int32_t gEffectTick;
