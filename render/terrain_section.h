#pragma once
// The parts of the start file's terrain section that every terrain loader reads alike: the
// header line, the tile name lines, the tile words, flags and heights of the cells, and the
// block maxima derived from them. The loaders differ only in where their tile images come from
// (and in what the software builds read after the heights).

#include <cstdint>
#include <cstdio>
#include <string>

// A tile name line holds at most this many characters.
constexpr int kTerrainTileNameSize = 256;

// One text line of at most size - 1 characters without its line end (CR LF or LF); the rest
// of a longer line is skipped so that the next read starts on the next line. False at the end
// of the file.
bool ReadTerrainLine(FILE* file, char* line, int size);

// The header "columns rows tiles" at the start of the line; false when any of the three is
// missing or out of the int range.
bool ParseTerrainHeader(const char* line, int values[3]);

// The level's tile pack name: the start file's name ("SLK_FILE:") up to its first '.'.
std::string TerrainPackName();

// Reads the tile words, flags and heights of a section of columns x rows cells into the grid
// (flags 0x10 or 0x40 also get 0x20; deformable cells get kInitialCellBudget); false when the
// section ends early. buffer holds at least (rows + 1) x (columns + 1) x 2 bytes.
bool ReadTerrainCells(FILE* file, int columns, int rows, uint8_t* buffer);

// The section's size from its header line.
struct TerrainSectionSize {
  int columns = 0, rows = 0, tiles = 0;
};
// The start of every load: the grid, the computed lights and the block maxima allocated and
// cleared, then the header read and checked (1..256 columns and rows, at most 16384 tiles).
// Null on success; else why the load fails (a diagnostic is printed for a header out of range).
const char* BeginTerrainSection(FILE* file, TerrainSectionSize* size);
// The scratch buffer ReadTerrainCells needs for the section, or null.
uint8_t* AllocTerrainCellBuffer(const TerrainSectionSize& size);
// Frees the grid, the computed lights and the block maxima; safe to repeat.
void FreeTerrainSectionGlobals();

// The block maxima of the blocks the section covers (the others keep -1).
void BuildTerrainBlockMaxima(int columns, int rows);
