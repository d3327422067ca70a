#pragma once
// How deep the water is at any world point, for vehicles that drive into it. The world is
// divided into 512 x 512 cells of 256 units, each with a depth ring 0..15 (0 dry land, k a
// water cell k steps from the nearest dry cell, 15 further out); a lookup blends the rings
// of neighbouring cells into a depth of -8 units per ring.
//
// The map is read from the level's file "grids\depths\<level>.dph" when one opens and reads
// whole, else built from the terrain's water cells. File: 1024 int32 words, one per 16 x 16
// cell block (block bx * 32 + bz), 0 for an all-dry block; then the 128 bytes of each present
// block in order (16 rows of 8 bytes, row = cell x mod 16; byte (cell z mod 16) / 2 holds two
// cells, even z in the low nibble).

#include <cstdint>
#include <cstdio>

constexpr int kDepthMapCells = 512;
constexpr int kDepthBlocksPerSide = 32;
constexpr int kDepthBlockCount = kDepthBlocksPerSide * kDepthBlocksPerSide;
constexpr int kDepthBlockBytes = 128;
constexpr int kDepthRingFar = 15;

// The level's depth map: read from its file, else built. Replaces a map already loaded.
void LoadOrBuildDepthMap();
// Reads a depth map from an open file; false (nothing loaded) when any read comes short.
bool LoadDepthMapFile(FILE* file);
// Builds the map from the loaded terrain's water cells.
void BuildDepthMap();
// Frees every block; safe to repeat.
void FreeDepthMap();

// The ring of map cell (x, z); 0 outside the map or in a dry block.
int DepthRingAt(int cellX, int cellZ);
// The depth below the water surface at a world point: 0 on land and outside the world, else
// negative.
float WaterDepthAt(float x, float z);
