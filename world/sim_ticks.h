#pragma once
// The simulation's tick counters (kept with the renderer, which reads them too).

#include "render/sim_ticks.h"
