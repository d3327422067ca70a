#pragma once
// The terrain mesh built each frame from the view's footprint: its pools and wave tables.

// 1, or 0 when an allocation fails.
int AllocTerrainMeshPools();
void FreeTerrainMeshPools();
void BuildWaveTables();
