#pragma once
// Geometric tests between collision shapes, spheres and rays, and the pair rules.

// Builds the dispatch tables of the shape tests (game initialisation).
void InitCollisionTests();
// Frees them again (shutdown).
void FreeCollisionTests();
