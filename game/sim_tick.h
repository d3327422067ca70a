#pragma once
// The fixed-step simulation: ticks of 32 ms that every machine of a network game runs alike.
// Each tick rebuilds the player proximity grid, runs the mission script every 32 ticks, polls
// the attachment watchers, updates every active player in list order, removes the objects
// that died in the tick and checks the local player's sight target.

#include <cstdint>

// Runs ticks while gGameTick is below the limit: the target outside a network game; in one,
// the clock's tick taken right after the previous frame's simulation (gFrameTick), after the
// network messages were read and the tank ticks delivered.
void RunSimulationTicks(int32_t target);
// One tick (gGameTick advances by 1).
void RunOneTick();
