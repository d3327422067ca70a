/*
 * Loads the terrain section shared by the terrain loaders: a text header line, then binary blocks
 * of tile words, flags and heights. BeginTerrainSection allocates the global arrays and checks the
 * header, ReadTerrainCells fills the grid through a buffer from AllocTerrainCellBuffer, and
 * BuildTerrainBlockMaxima then works from the stored heights, so it must come after.
 * FreeTerrainSectionGlobals releases the arrays, also after a load that failed halfway.
 */
#include "render/terrain_section.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/terrain_grid.h"
#include "render/terrain_light.h"
#include "render/terrain_tiles.h"
#include "render/terrain_level.h"
#include "render/terrain_load.h"

TerrainLevelSettings gTerrainLevelSettings;
int16_t* gTerrainBlockMax = nullptr;
TileSource gTerrainTileSource = TileSource::kNone;

bool ReadTerrainLine(FILE* file, char* line, int size) {
  if (!std::fgets(line, size, file)) return false;
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') {
    line[--length] = '\0';
  } else {
    // No line end in the buffer means the line was cut or the file ended. With size 4, "abc" fills
    // the buffer and this loop consumes the line end left behind.
    int ch;
    while ((ch = std::fgetc(file)) != EOF && ch != '\n') {
    }
  }
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  return true;
}

bool ParseTerrainHeader(const char* line, int values[3]) {
  const char* p = line;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number. The INT limits matter where long is wider than int.
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    values[i] = static_cast<int>(v);
    p = end;
  }
  return true;
}

std::string TerrainPackName() {
  const char* name = gTerrainLevelSettings.startFileName;
  const char* dot = std::strchr(name, '.');
  return dot ? std::string(name, dot) : std::string(name);
}

namespace {

// Joins the bytes low first whatever the host's byte order: 0x34, 0x12 gives 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadBytes(FILE* file, uint8_t* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, file) == size;
}

}  // namespace

// The three blocks pass through the same buffer one after another. File rows are packed by the
// section's width while grid rows lie kTerrainSize apart, hence the two index formulas. On a short
// read, blocks already stored stay in the grid.
bool ReadTerrainCells(FILE* file, int columns, int rows, uint8_t* buffer) {
  if (!ReadBytes(file, buffer, static_cast<std::size_t>(rows) * columns * 2)) return false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      gTerrainGrid[r * kTerrainSize + c].tile = U16(buffer + 2 * (r * columns + c));
    }
  }
  if (!ReadBytes(file, buffer, static_cast<std::size_t>(rows) * columns)) return false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      uint8_t flags = buffer[r * columns + c];
      // Added before the budget is chosen, so water and swell cells get a budget of 0.
      if (flags & (kCellWater | kCellSwell)) flags |= kCellNoDeform;
      TerrainCell& cell = gTerrainGrid[r * kTerrainSize + c];
      cell.flags = flags;
      cell.budget = (flags & kCellNoDeform) ? 0 : kInitialCellBudget;
    }
  }
  // Heights belong to grid points, one more than the cells in both directions. The extra column
  // and row are read to keep the file position and row stride right, but are not stored.
  const int pointsPerRow = columns + 1;
  if (!ReadBytes(file, buffer, static_cast<std::size_t>(rows + 1) * pointsPerRow * 2)) return false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto value = static_cast<int16_t>(U16(buffer + 2 * (r * pointsPerRow + c)));
      // The cast cuts towards zero: 100 becomes 51 and -100 becomes -51.
      gTerrainGrid[r * kTerrainSize + c].height = static_cast<int16_t>(value * 0.512);
    }
  }
  return true;
}

void BuildTerrainBlockMaxima(int columns, int rows) {
  for (int br = 0; br < rows / 4; ++br) {
    for (int bc = 0; bc < columns / 4; ++bc) {
      int16_t highest = -32768;
      // Five points a side, because a 4 x 4 block of cells includes its far edge: block column 1
      // looks at columns 4 to 8, sharing column 8 with block column 2.
      for (int j = 0; j <= 4; ++j) {
        for (int i = 0; i <= 4; ++i) {
          const int16_t h = gTerrainGrid[TerrainCellIndex(4 * bc + i, 4 * br + j)].height;
          if (h > highest) highest = h;
        }
      }
      gTerrainBlockMax[br * kTerrainBlocksPerSide + bc] = highest;
    }
  }
}

// The array pointers are overwritten, so an earlier load must be freed first. A failure return
// leaves allocated arrays in place for FreeTerrainSectionGlobals.
const char* BeginTerrainSection(FILE* file, TerrainSectionSize* size) {
  constexpr int kBlockCount = kTerrainBlocksPerSide * kTerrainBlocksPerSide;
  constexpr int kMaxTileCount = kTileIndexMask + 1;
  if (!file) return "no start file";
  gTerrainGrid = static_cast<TerrainCell*>(MemAlloc(kTerrainCellCount * sizeof(TerrainCell)));
  gTerrainLight = static_cast<uint8_t*>(MemAlloc(kTerrainCellCount));
  gTerrainBlockMax = static_cast<int16_t*>(MemAlloc(kBlockCount * sizeof(int16_t)));
  if (!gTerrainGrid || !gTerrainLight || !gTerrainBlockMax) return "out of memory";
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i] = TerrainCell{0, kNoTile, 0, 0, 0, 0};
  std::memset(gTerrainLight, 0, kTerrainCellCount);
  for (int i = 0; i < kBlockCount; ++i) gTerrainBlockMax[i] = -1;

  char line[kTerrainTileNameSize * 2];
  int header[3] = {};
  if (!ReadTerrainLine(file, line, sizeof line) || !ParseTerrainHeader(line, header)) {
    return "the terrain header line is missing";
  }
  *size = TerrainSectionSize{header[0], header[1], header[2]};
  if (size->columns < 1 || size->columns > kTerrainSize || size->rows < 1 || size->rows > kTerrainSize ||
      size->tiles < 0 || size->tiles > kMaxTileCount) {
    DebugPrintf("LoadTerrainGrid: header %d %d %d out of range\n", size->columns, size->rows, size->tiles);
    return "the terrain header is out of range";
  }
  return nullptr;
}

uint8_t* AllocTerrainCellBuffer(const TerrainSectionSize& size) {
  // Sized for the heights, the largest block: 256 x 256 cells need 257 * 257 * 2 = 132098 bytes,
  // against 131072 for the tile words.
  return static_cast<uint8_t*>(MemAlloc(static_cast<std::size_t>(size.rows + 1) * (size.columns + 1) * 2));
}

void FreeTerrainSectionGlobals() {
  if (gTerrainGrid) MemFree(gTerrainGrid);
  if (gTerrainLight) MemFree(gTerrainLight);
  if (gTerrainBlockMax) MemFree(gTerrainBlockMax);
  gTerrainGrid = nullptr;
  gTerrainLight = nullptr;
  gTerrainBlockMax = nullptr;
  gTerrainAverageLight = 0.0f;
}
