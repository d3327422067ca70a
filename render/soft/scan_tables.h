#pragma once
// The tables every pass of the scan converter reads, made once at game start: the reciprocals
// of the span lengths, the all-pass mask, the colour-key table and the 64 KB shade table.

#include <cstdint>

// Widest span a scratch line holds: the widest resolution row and room for the passes'
// read-ahead.
constexpr int kSpanLineSize = 1024 + 16;
// Entries of the reciprocal table R (R[k] = 1 / (k + 1)).
constexpr int kReciprocalCount = 642;

// R[k] = 1 / (k + 1) for k = 0 … 641, with two zero floats just before R[0] (R[-1] = R[-2] = 0).
extern const float* const gScanReciprocals;
// 0xFF in every entry: the mask of spans that neither test depth nor key colours.
extern uint8_t gAllPassMask[kSpanLineSize];
// 0xFF for every palette index but the transparent one (254), which is 0.
extern uint8_t gColourKeyTable[256];
// 256 rows of 256 palette indices on a 256-byte boundary; null before InitScanTables.
extern uint8_t* gShadeTable;

// The reciprocal table, the all-pass mask and the shade table's block; 0 when the block
// cannot be allocated. FreeScanTables frees the block and clears the pointer.
int InitScanTables();
void FreeScanTables();
// Fills gColourKeyTable; returns 1.
int BuildColourKeyTable();
