#pragma once
// The dynamic point lights of a frame.

// Allocates the light records; 0 when the allocation fails.
int CreateLightPool();
void FreeLightPool();
