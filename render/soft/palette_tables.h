#pragma once
// The colour tables of the 8-bit palette: the shade table's rows (brightness, ramp shifts and
// the blend toward the glow colour), the eight fog tables with their by-depth pointers, and the
// players' remap tables. The palette is 16 ramps of 16 colours, dark to light (ramp base =
// index & 0xF0); 144 … 191 and 240 … 255 are fixed colours that ramp shifts leave alone, 254 is
// transparent and entry 240 is the glow colour.

#include <cstdint>

#include "app/display/screen_state.h"  // FreeFogTables
#include "platform/display/types.h"

// Every row of gShadeTable maps each colour to itself.
void ResetShadeTable();
// Rows 0 … 15 darken (row r scales by (16 − r) / 16), rows 16 … 47 shift along the ramp by
// r − 32 (16 … 31 toward its dark end, 33 … 47 toward its light end), rows 48 … 63 blend toward entry 240 by (r − 47) / 16; other rows stay identity.
void BuildShadeTablesFrom(const dd::PaletteEntry* palette);
// The same from the screen palette; 0 when there is none (or no shade table).
int BuildShadeTables();

// 8 tables of 256: table k blends every colour toward the fog colour by k / 7.
extern uint8_t* gFogTables;
// Fog table of each 256 units of depth (index = depth >> 8).
extern const uint8_t* gFogTableByDepth[256];
// Depth beyond which producers add the fog flag: (s − 1) × 256, s the step of fog table 0.
extern int32_t gFogStartDepth;

// The fog tables for the palette index (outside 0 … 255: index 10), then SetFogDistance of
// the view distance; 0 when the tables cannot be allocated.
int BuildFogTablesFrom(const dd::PaletteEntry* palette, int fogColour);
int BuildFogTables(int fogColour);
void SetFogDistance(int viewDistance);
// Frees the fog tables (safe when there are none).
void FreeFogTables();

// Row 0 of the 8-row table: identity with table[indices[k]] = newColours[k]; rows 1 … 7: row
// 0 stepped down its ramps by 1 … 7, fixed colours copied.
void BuildRemapTable(uint8_t* table2048, int count, const uint8_t* newColours, const uint8_t* indices);

// True for the fixed colours that ramp shifts leave alone.
inline bool IsFixedColour(int c) { return (c >= 144 && c <= 191) || c >= 240; }
