/*
 * Loads a level's ground from the start file and releases it again. LoadTerrainGrid follows the
 * order of the stream: header, tile names, then cells, with the block maxima and lights computed
 * last from the stored heights. LoadTileTextures tries the tile sources in turn, and whichever
 * succeeds must leave the file just after the tile names, where the cell data begins. Failures
 * inside LoadTerrainGrid end in FailLoad, which frees whatever was already loaded.
 */
#include "render/terrain_load.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"
#include "render/terrain_light.h"
#include "render/terrain_section.h"
#include "render/terrain_tiles.h"


namespace {

constexpr int kTileNameSize = kTerrainTileNameSize;

bool ReadLine(FILE* file, char* line, int size) { return ReadTerrainLine(file, line, size); }

bool SkipNameLine(FILE* file) {
  char line[kTileNameSize];
  return ReadLine(file, line, sizeof line);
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
  // The loader receives the file and may read names from it before failing, so the position is
  // saved for the next source, which needs the names from the start.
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
  // The 4 header bytes are counted but not examined: 10 tiles of 32 x 32 bytes need 10244 bytes. A
  // longer pack is accepted and its tail is not read. The caller owns the returned block.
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
  const std::string name = TerrainPackName();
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
      // Handed over before the loop, so that an early return for a missing name leaves the block
      // to be released by FreeTerrainGrid.
      AdoptTerrainTileBlock(pack);  // the textures keep pointing into it
      gTerrainTileSource = TileSource::kRawPack;
      for (int i = 0; i < count; ++i) {
        // The names are not needed for a raw pack, but their lines must be consumed to bring the
        // file to the tile words.
        if (!SkipNameLine(file)) return false;
        uint8_t* tile = pack + 4 + static_cast<std::size_t>(i) * kTileBytes;
        // Flips the texels in place, so this must run exactly once per tile and before the texture
        // is made from them.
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
    // A blank line still uses up its tile index: the tile gets no texture, and the following names
    // keep their numbers. A tile file that fails to load is passed over in the same way.
    if (std::sscanf(line, "%255s", word) != 1) continue;
    const std::string path = std::string("tiles1\\") + word;
    ImageRecord image{};
    if (LoadSpriteTexture(&image, path.c_str(), 0)) StoreTile(i, image);
  }
  return true;
}

// Returns 0 so that a failing step can report, clean up and leave LoadTerrainGrid in one
// statement.
int FailLoad(const char* why) {
  DebugPrintf("LoadTerrainGrid: %s\n", why);
  FreeTerrainGrid();
  return 0;
}

}  // namespace

int LoadTerrainGrid(FILE* startFile) {
  // Releases the previous level's ground first, since the steps below fill the same globals.
  FreeTerrainGrid();
  TerrainSectionSize size;
  if (const char* why = BeginTerrainSection(startFile, &size)) return FailLoad(why);
  if (!AllocTileTable(size.tiles)) return FailLoad("out of memory for the tile table");
  if (!LoadTileTextures(startFile, size.tiles)) return FailLoad("the tile names end early");

  uint8_t* buffer = AllocTerrainCellBuffer(size);
  if (!buffer) return FailLoad("out of memory");
  const bool read = ReadTerrainCells(startFile, size.columns, size.rows, buffer);
  // The buffer only serves the reading, so it is freed before the result is tested and neither
  // outcome leaks it.
  MemFree(buffer);
  if (!read) return FailLoad("the terrain section ends early");

  BuildTerrainBlockMaxima(size.columns, size.rows);
  ComputeTerrainLighting(size.columns, size.rows);
  return 1;
}

void FreeTerrainGrid() {
  FreeTerrainSectionGlobals();
  gTerrainTileSource = TileSource::kNone;
  FreeTerrainTiles();
}

void FreeRasterTerrainBuffers() {}
