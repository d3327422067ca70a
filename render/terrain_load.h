#pragma once
// Terrain loading: the work buffers some renderers keep for rasterising the ground.

// Frees the buffers and clears their pointers (none in some builds); safe to repeat.
void FreeRasterTerrainBuffers();
