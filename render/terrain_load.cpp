#include "render/terrain_load.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"
#include "render/terrain_light.h"
#include "render/terrain_tiles.h"

TerrainLevelSettings gTerrainLevelSettings;
int16_t* gTerrainBlockMax = nullptr;
TileSource gTerrainTileSource = TileSource::kNone;

namespace {

constexpr int kHeaderLineSize = 512;
constexpr int kTileNameSize = 256;  // names of at most 255 characters
constexpr int kMaxTileCount = kTileIndexMask + 1;
constexpr int kBlockCount = kTerrainBlocksPerSide * kTerrainBlocksPerSide;

// One text line of at most size - 1 characters without its line end; the rest of a longer
// line is skipped so that the next read starts on the next line. False at the end of the file.
bool ReadLine(FILE* file, char* line, int size) {
  if (!std::fgets(line, size, file)) return false;
  std::size_t length = std::strlen(line);
  if (length > 0 && line[length - 1] == '\n') {
    line[--length] = '\0';
  } else {
    int ch;
    while ((ch = std::fgetc(file)) != EOF && ch != '\n') {
    }
  }
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  return true;
}

bool SkipNameLine(FILE* file) {
  char line[kTileNameSize];
  return ReadLine(file, line, sizeof line);
}

std::string PackName() {
  const char* name = gTerrainLevelSettings.startFileName;
  const char* dot = std::strchr(name, '.');
  return dot ? std::string(name, dot) : std::string(name);
}

std::string PackPath(const std::string& name, const char* suffix) {
  return std::string("grids\\packs\\") + name + suffix;
}

void StoreTile(int index, const ImageRecord& image) {
  TextureHandle& entry = gTileTable[index];
  entry.width = static_cast<int16_t>(image.width);
  entry.height = static_cast<int16_t>(image.height);
  entry.record = TextureOfImage(image);
}

// A back-end pack source; the start file goes back to the tile names when it fails.
bool TryBackendPack(int (*load)(const char*, int, FILE*), const std::string& path, int count,
                    FILE* file, int* result) {
  const long position = std::ftell(file);
  *result = load(path.c_str(), count, file);
  if (*result) return true;
  if (position >= 0) std::fseek(file, position, SEEK_SET);
  return false;
}

// The whole raw pack, or null (missing, or too short for count tiles of 32 x 32).
uint8_t* ReadRawPack(const std::string& path, int count) {
  FILE* pack = fs::Open(path.c_str(), "rb");
  if (!pack) return nullptr;
  const std::size_t need = 4 + static_cast<std::size_t>(count) * kTileBytes;
  auto* block = static_cast<uint8_t*>(MemAlloc(need));
  const bool whole = block && std::fread(block, 1, need, pack) == need;
  std::fclose(pack);
  if (!whole) {
    DebugPrintf("Terrain: raw tile pack %s holds fewer than %d tiles\n", path.c_str(), count);
    if (block) MemFree(block);
    return nullptr;
  }
  return block;
}

// Fills the tile table from the first source that works; false when the start file runs out
// of tile names.
bool LoadTileTextures(FILE* file, int count) {
  const std::string name = PackName();
  if (!name.empty()) {
    int result = 0;
    if (TryBackendPack(LoadTrueColorTilePack, PackPath(name, ".pD3"), count, file, &result)) {
      gTerrainAtlasMode = result;
      gTerrainTileSource = TileSource::kTrueColourPack;
      return true;
    }
    if (TryBackendPack(LoadTilePack, PackPath(name, "_01.pfx"), count, file, &result)) {
      gTerrainTileSource = TileSource::kTilePack;
      return true;
    }
    if (uint8_t* pack = ReadRawPack(PackPath(name, "_01.pak"), count)) {
      AdoptTerrainTileBlock(pack);  // the textures keep pointing into it
      gTerrainTileSource = TileSource::kRawPack;
      for (int i = 0; i < count; ++i) {
        if (!SkipNameLine(file)) return false;
        uint8_t* tile = pack + 4 + static_cast<std::size_t>(i) * kTileBytes;
        FlipTileHorizontal(tile, kTileSide);
        ImageRecord image{};
        if (MakeTextureFromPixels(&image, tile, kTileSide, kTileSide, 4)) StoreTile(i, image);
      }
      return true;
    }
  }
  gTerrainTileSource = TileSource::kTileFiles;
  for (int i = 0; i < count; ++i) {
    char line[kTileNameSize];
    if (!ReadLine(file, line, sizeof line)) return false;
    char word[kTileNameSize] = "";
    if (std::sscanf(line, "%255s", word) != 1) continue;
    const std::string path = std::string("tiles1\\") + word;
    ImageRecord image{};
    if (LoadSpriteTexture(&image, path.c_str(), 0)) StoreTile(i, image);
  }
  return true;
}

// Three decimal integers at the start of the line (any that does not fit an int fails).
bool ParseHeader(const char* line, int values[3]) {
  const char* p = line;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    values[i] = static_cast<int>(v);
    p = end;
  }
  return true;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool ReadBytes(FILE* file, uint8_t* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, file) == size;
}

// Tile words, flags and heights of a section of columns x rows cells.
bool ReadCells(FILE* file, int columns, int rows, uint8_t* buffer) {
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
      if (flags & (kCellWater | kCellSwell)) flags |= kCellNoDeform;
      TerrainCell& cell = gTerrainGrid[r * kTerrainSize + c];
      cell.flags = flags;
      cell.budget = (flags & kCellNoDeform) ? 0 : kInitialCellBudget;
    }
  }
  const int pointsPerRow = columns + 1;
  if (!ReadBytes(file, buffer, static_cast<std::size_t>(rows + 1) * pointsPerRow * 2)) return false;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const auto value = static_cast<int16_t>(U16(buffer + 2 * (r * pointsPerRow + c)));
      gTerrainGrid[r * kTerrainSize + c].height = static_cast<int16_t>(value * 0.512);
    }
  }
  return true;
}

void BuildBlockMaxima(int columns, int rows) {
  for (int br = 0; br < rows / 4; ++br) {
    for (int bc = 0; bc < columns / 4; ++bc) {
      int16_t highest = -32768;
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

int FailLoad(const char* why) {
  DebugPrintf("LoadTerrainGrid: %s\n", why);
  FreeTerrainGrid();
  return 0;
}

}  // namespace

int LoadTerrainGrid(FILE* startFile) {
  FreeTerrainGrid();
  if (!startFile) return FailLoad("no start file");
  gTerrainGrid = static_cast<TerrainCell*>(MemAlloc(kTerrainCellCount * sizeof(TerrainCell)));
  gTerrainLight = static_cast<uint8_t*>(MemAlloc(kTerrainCellCount));
  gTerrainBlockMax = static_cast<int16_t*>(MemAlloc(kBlockCount * sizeof(int16_t)));
  if (!gTerrainGrid || !gTerrainLight || !gTerrainBlockMax) return FailLoad("out of memory");
  for (int i = 0; i < kTerrainCellCount; ++i) gTerrainGrid[i] = TerrainCell{0, kNoTile, 0, 0, 0, 0};
  std::memset(gTerrainLight, 0, kTerrainCellCount);
  for (int i = 0; i < kBlockCount; ++i) gTerrainBlockMax[i] = -1;

  char line[kHeaderLineSize];
  int header[3] = {};
  if (!ReadLine(startFile, line, sizeof line) || !ParseHeader(line, header)) {
    return FailLoad("the terrain header line is missing");
  }
  const int columns = header[0], rows = header[1], tiles = header[2];
  if (columns < 1 || columns > kTerrainSize || rows < 1 || rows > kTerrainSize || tiles < 0 ||
      tiles > kMaxTileCount) {
    DebugPrintf("LoadTerrainGrid: header %d %d %d out of range\n", columns, rows, tiles);
    return FailLoad("the terrain header is out of range");
  }
  if (!AllocTileTable(tiles)) return FailLoad("out of memory for the tile table");
  if (!LoadTileTextures(startFile, tiles)) return FailLoad("the tile names end early");

  const std::size_t bufferSize = static_cast<std::size_t>(rows + 1) * (columns + 1) * 2;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(bufferSize));
  if (!buffer) return FailLoad("out of memory");
  const bool read = ReadCells(startFile, columns, rows, buffer);
  MemFree(buffer);
  if (!read) return FailLoad("the terrain section ends early");

  BuildBlockMaxima(columns, rows);
  ComputeTerrainLighting(columns, rows);
  return 1;
}

void FreeTerrainGrid() {
  if (gTerrainGrid) MemFree(gTerrainGrid);
  if (gTerrainLight) MemFree(gTerrainLight);
  if (gTerrainBlockMax) MemFree(gTerrainBlockMax);
  gTerrainGrid = nullptr;
  gTerrainLight = nullptr;
  gTerrainBlockMax = nullptr;
  gTerrainAverageLight = 0.0f;
  gTerrainTileSource = TileSource::kNone;
  FreeTerrainTiles();
}

void FreeRasterTerrainBuffers() {}
