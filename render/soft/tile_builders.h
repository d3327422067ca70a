#pragma once
// The surface cache's tile builders: compose the stale cells of a cache tile from the cells'
// tile images (the set whose side matches the tile's texels per cell, doubled for 64), turned
// by the cells' quarter turns, shaded across each cell from the light of its four corners
// through a shade remap table, optionally dithered with a noise table, and then copy each
// composed cell's border texels over the facing border of its stale neighbours.
//
// Shade remap tables A and B: 18 rows of 256 entries; row 0 and row 1 are the identity, row
// 1 + i moves an index i steps down its ramp of 16 (toward the ramp's first, darkest entry),
// stopping at the ramp's first entry (B) or alternating between its first two (A); indexes
// 0x90 to 0xAF and from 0xF0 up are never shaded; row 17 repeats row 16.

#include <cstdint>

struct CacheTile;

constexpr int kRemapRows = 18;
constexpr int kNoiseTableSize = 8192;

extern uint8_t* gRemapTableA;  // kRemapRows x 256
extern uint8_t* gRemapTableB;
extern uint8_t* gNoiseTable;  // multiples of 16 from 0 to 240
extern int gNoisePosition;    // advanced by one per dithered texel, wrapping

// Builds both remap tables and the noise table (from a fixed seed of its own, never the game's
// random source) and sets the noise position to 0; false when an allocation fails.
bool BuildTileBuilderTables();
void FreeTileBuilderTables();

// Composes the cells of cellMask that are stale, clears their bits and returns them (0 when
// nothing was to compose). The variant is the level's: dithered while "DITHER_ON:" is not 0,
// through table A while "RANDDC_ON:" is set.
uint32_t BuildCacheTile(CacheTile* tile, uint32_t cellMask);
// The same with the variant given.
uint32_t BuildCacheTileVariant(CacheTile* tile, uint32_t cellMask, bool dithered, bool tableA);
