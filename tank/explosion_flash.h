#pragma once
// The explosion flashes: fading point lights that explosions add to the frames after them.

// Each active flash adds its light to this frame (the world render calls it).
void UpdateExplosionFlashes();
// Level end: every active flash back to the free list.
void ResetExplosionFlashes();
