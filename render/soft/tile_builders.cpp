/*
 * Turns the terrain grid's tile words and light into finished texels for cache tiles.
 * BuildTileBuilderTables has to run first; without its tables nothing is composed. BuildCacheTile
 * picks the variant from the level's switches, and BuildCacheTileVariant then fills one CellJob
 * for each requested stale cell and hands it to ComposeCell. The noise position is shared by all
 * dithered cells and runs on from one to the next, so dithered output depends on the order of
 * calls.
 */
#include "render/soft/tile_builders.h"

#include <cstring>

#include "app/memory/memory.h"
#include "render/level_vars.h"
#include "render/soft/soft_terrain_load.h"
#include "render/soft/surface_cache.h"
#include "render/terrain_grid.h"

uint8_t* gRemapTableA = nullptr;
uint8_t* gRemapTableB = nullptr;
uint8_t* gNoiseTable = nullptr;
int gNoisePosition = 0;

namespace {

// Must not be 0: the shift and xor steps would then yield 0 forever and the noise would be flat.
constexpr uint32_t kNoiseSeed = 0x2F6B1C35u;

bool NeverShaded(int l) { return (l >= 0x90 && l <= 0xAF) || l >= 0xF0; }

// For index 0x35, i = 3 gives 0x32 in both tables. At i = 8 the result 0x2D falls below the ramp's
// first entry 0x30, so B stops at 0x30 while A adds the low bit and gives 0x31.
void FillRemap(uint8_t* table, bool alternate) {
  for (int l = 0; l < 256; ++l) table[l] = uint8_t(l);
  for (int i = 0; i < 16; ++i) {
    uint8_t* row = table + (1 + i) * 256;
    for (int l = 0; l < 256; ++l) {
      const int base = l & 0xF0;
      int out;
      if (NeverShaded(l)) {
        out = l;
      } else if (l - i >= base) {
        out = l - i;
      } else {
        out = alternate ? base + ((l - i) & 1) : base;
      }
      row[l] = uint8_t(out);
    }
  }
  // Light 255 reaches row 16 with a fraction, and dithering can lift it by one more row, so row 17
  // must be filled as well.
  std::memcpy(table + 17 * 256, table + 16 * 256, 256);
}

// The light of cell (row, column) as the builders step it: light x 16 + 256.
int CornerValue(int row, int column) { return gTerrainGrid[TerrainCellIndex(column, row)].shownLight * 16 + 256; }

// The texels of a cell's tile in set k (tile 0 for an index beyond the level's tiles).
const uint8_t* SourceTexels(int k, uint16_t word) {
  int index = word & kTileIndexMask;
  if (index >= gSoftTiles.count) index = 0;
  return reinterpret_cast<const uint8_t*>(gSoftTiles.set[k][index].record);
}

struct CellJob {
  uint8_t* out;  // the cell's first texel in the tile
  int pitch;     // the tile's side
  int n, s;      // texels per cell side and its log2
  const uint8_t* src;
  int m;  // the source side
  bool doubled;
  int turn;
  // Light at the cell's corners, row digit first: v01 is the next column, v10 the next row.
  int v00, v01, v10, v11;
};

// Interpolates the light down the left edge (e) and the right edge (f), then across each row
// between them. The shifts stand in for divisions, so n has to be exactly 1 << s.
void ComposeCell(const CellJob& j, bool dithered, const uint8_t* table) {
  int e = j.v00, f = j.v01;
  const int stepE = (j.v10 - j.v00) >> j.s, stepF = (j.v11 - j.v01) >> j.s;
  const int m = j.m;
  for (int i = 0; i < j.n; ++i) {
    // Negative steps round down and can undershoot: from 272 to 256 over 32 texels the step is -1,
    // and the last texel gets 241. That is row 0, which is why row 0 is an identity like row 1.
    const int step = (f - e) >> j.s;
    int v = e;
    uint8_t* row = j.out + i * j.pitch;
    const int si = j.doubled ? i >> 1 : i;
    for (int c = 0; c < j.n; ++c, v += step) {
      const int sj = j.doubled ? c >> 1 : c;
      int sr, sc;
      // Maps the output texel back to its source texel. With m = 32 and turn 1, output (0, 0)
      // reads row 0, column 31, and the top output row runs down the source's last column.
      switch (j.turn) {
        case 1: sr = sj, sc = m - 1 - si; break;
        case 2: sr = m - 1 - si, sc = m - 1 - sj; break;
        case 3: sr = m - 1 - sj, sc = si; break;
        default: sr = si, sc = sj; break;
      }
      int r = v >> 8;
      if (dithered) {
        // The larger the fraction, the more noise values lie below it: 128 is passed by the eight
        // levels 0 to 112, while fraction 0 never raises the row.
        if (gNoiseTable[gNoisePosition] < (v & 255)) ++r;
        // The mask wraps correctly only while kNoiseTableSize is a power of two.
        gNoisePosition = (gNoisePosition + 1) & (kNoiseTableSize - 1);
      }
      if (r < 0) r = 0;
      if (r > kRemapRows - 1) r = kRemapRows - 1;
      row[c] = table[r * 256 + j.src[sr * m + sc]];
    }
    e += stepE;
    f += stepF;
  }
}

// Copies one texel row or column of a cell over the facing one of its neighbour.
void CopyRow(uint8_t* tile, int pitch, int fromRow, int toRow, int col0, int n) {
  std::memcpy(tile + toRow * pitch + col0, tile + fromRow * pitch + col0, std::size_t(n));
}
void CopyColumn(uint8_t* tile, int pitch, int fromCol, int toCol, int row0, int n) {
  for (int i = row0; i < row0 + n; ++i) tile[i * pitch + toCol] = tile[i * pitch + fromCol];
}

}  // namespace

// After a failure the tables that were allocated remain until FreeTileBuilderTables, which the
// next call runs first.
bool BuildTileBuilderTables() {
  FreeTileBuilderTables();
  gRemapTableA = static_cast<uint8_t*>(MemAlloc(kRemapRows * 256));
  gRemapTableB = static_cast<uint8_t*>(MemAlloc(kRemapRows * 256));
  gNoiseTable = static_cast<uint8_t*>(MemAlloc(kNoiseTableSize));
  if (!gRemapTableA || !gRemapTableB || !gNoiseTable) return false;
  FillRemap(gRemapTableA, true);
  FillRemap(gRemapTableB, false);
  uint32_t x = kNoiseSeed;
  for (int i = 0; i < kNoiseTableSize; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    gNoiseTable[i] = uint8_t((x >> 8) & 0xF0);
  }
  gNoisePosition = 0;
  return true;
}

void FreeTileBuilderTables() {
  if (gRemapTableA) MemFree(gRemapTableA);
  if (gRemapTableB) MemFree(gRemapTableB);
  if (gNoiseTable) MemFree(gNoiseTable);
  gRemapTableA = gRemapTableB = gNoiseTable = nullptr;
  gNoisePosition = 0;
}

uint32_t BuildCacheTile(CacheTile* tile, uint32_t cellMask) {
  return BuildCacheTileVariant(tile, cellMask, gLevelVars.ditherOn != 0, gLevelVars.randdcOn != 0);
}

uint32_t BuildCacheTileVariant(CacheTile* tile, uint32_t cellMask, bool dithered, bool tableA) {
  if (!tile || !gTerrainGrid || !gSoftTiles.set[0] || !gRemapTableA || !tile->texture.record) return 0;
  const uint32_t staleAtEntry = tile->staleCells;
  // Only cells both asked for and stale are built: mask 0x0033 with stale bits 0x0021 builds
  // 0x0021.
  const uint32_t build = cellMask & staleAtEntry & kAllCells;
  if (!build) return 0;
  const int x0 = ((tile->key >> 16) * 4) & 255, z0 = ((tile->key & 0xFFFF) * 4) & 255;
  const int side = tile->texture.width;
  const int n = side / 4;
  int s = 0;
  while ((1 << s) < n) ++s;
  // Set 0 serves 32 and 64 texels per cell; at 64 each source texel is used for a 2 by 2 square.
  const int k = n >= 32 ? 0 : (n == 16 ? 1 : 2);
  const bool doubled = n == 64;
  // Table A only serves the dithered variants.
  const uint8_t* table = dithered && tableA ? gRemapTableA : gRemapTableB;
  auto* texels = reinterpret_cast<uint8_t*>(tile->texture.record);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const uint32_t bit = 1u << (4 * r + c);
      if (!(build & bit)) continue;
      tile->staleCells &= ~bit;
      const uint16_t word = gTerrainGrid[TerrainCellIndex(x0 + c, z0 + r)].tile;
      CellJob j{};
      j.out = texels + (r * n) * side + c * n;
      j.pitch = side;
      j.n = n;
      j.s = s;
      j.src = SourceTexels(k, word);
      j.m = kTileSetSides[k];
      j.doubled = doubled;
      j.turn = word >> kTileRotationShift;
      // The far corners are read from the next cells, for the last row and column from the next
      // block, so shading runs on across tile edges.
      j.v00 = CornerValue(z0 + r, x0 + c);
      j.v01 = CornerValue(z0 + r, x0 + c + 1);
      j.v10 = CornerValue(z0 + r + 1, x0 + c);
      j.v11 = CornerValue(z0 + r + 1, x0 + c + 1);
      ComposeCell(j, dithered, table);
      // Tests the bits as they were on entry, so cells that were already composed keep their
      // borders. Of two cells built in the same call, the later one still copies its border over
      // the earlier one's.
      auto staleNeighbour = [&](int nr, int nc) {
        return nr >= 0 && nr < 4 && nc >= 0 && nc < 4 && (staleAtEntry & (1u << (4 * nr + nc)));
      };
      if (staleNeighbour(r - 1, c)) CopyRow(texels, side, r * n, r * n - 1, c * n, n);
      if (staleNeighbour(r + 1, c)) CopyRow(texels, side, r * n + n - 1, r * n + n, c * n, n);
      if (staleNeighbour(r, c + 1)) CopyColumn(texels, side, c * n + n - 1, c * n + n, r * n, n);
      if (staleNeighbour(r, c - 1)) CopyColumn(texels, side, c * n, c * n - 1, r * n, n);
    }
  }
  return build;
}
