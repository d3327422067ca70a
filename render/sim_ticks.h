#pragma once
// The simulation's tick counters. They live with the renderer, the lowest layer that reads
// them (the animations, the cameras' shakes and the sky's drift follow the simulation's time);
// the level's clock above sets them.

#include <cstdint>

// Simulation ticks of 32 ms since the level started.
extern int32_t gGameTick;
// The tick reached by the last frame.
extern int32_t gFrameTick;
// The tick up to which the effect entities have been stepped.
extern int32_t gEffectTick;
