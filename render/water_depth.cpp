/*
 * Stores a ring number for every map cell, four bits each, and blends the rings into a water
 * depth. LoadOrBuildDepthMap fills the blocks from the level's file or, failing that, from the
 * terrain: water cells start at the far ring and repeated passes then number them outward from the
 * shore. Lookups go through DepthRingAt, which the passes use as well. Both ways of filling the
 * map first free the old one.
 */
#include "render/water_depth.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/terrain_grid.h"
#include "render/terrain_level.h"

namespace {

// A null entry stands for a block that is dry throughout. The blocks are owned here and released
// by FreeDepthMap.
uint8_t* gDepthBlocks[kDepthBlockCount] = {};

uint8_t* Block(int cellX, int cellZ) {
  return gDepthBlocks[(cellX >> 4) * kDepthBlocksPerSide + (cellZ >> 4)];
}

// Cell (18, 5) is row 2, byte 2 of its block, so offset 18; its odd z selects the high nibble.
int ByteOffset(int cellX, int cellZ) { return (cellX & 15) * 8 + ((cellZ & 15) >> 1); }

// The value must lie in 0..15: it is not masked, and a larger one would spill into the
// neighbouring cell's nibble or be cut off.
void SetRing(uint8_t* block, int cellX, int cellZ, int value) {
  uint8_t& b = block[ByteOffset(cellX, cellZ)];
  if (cellZ & 1) {
    b = static_cast<uint8_t>((b & 0x0F) | (value << 4));
  } else {
    b = static_cast<uint8_t>((b & 0xF0) | value);
  }
}

int RingInBlock(const uint8_t* block, int cellX, int cellZ) {
  const uint8_t b = block[ByteOffset(cellX, cellZ)];
  return (cellZ & 1) ? b >> 4 : b & 0x0F;
}

// The level's file: "grids\depths\" and the level name with its extension made ".dph".
std::string DepthMapPath() {
  // A level name of "maps\north.dat" gives "grids\depths\north.dph".
  std::string name = gTerrainLevelSettings.levelFileName;
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return "grids\\depths\\" + name + ".dph";
}

// Assembled byte by byte as little-endian, so the result does not depend on the host's byte order.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One pass of ring k: every cell of value 15 next to a cell below k gets k.
bool RingPass(int k) {
  // Tells BuildDepthMap whether cells of value 15 remain for another pass.
  bool farLeft = false;
  for (int x = 0; x < kDepthMapCells; ++x) {
    for (int bz = 0; bz < kDepthBlocksPerSide; ++bz) {
      uint8_t* block = gDepthBlocks[(x >> 4) * kDepthBlocksPerSide + bz];
      if (!block) continue;
      for (int z = bz * 16; z < bz * 16 + 16; ++z) {
        if (RingInBlock(block, x, z) != kDepthRingFar) continue;
        // The bounds checks keep the map's border from counting as shore, as DepthRingAt answers 0
        // outside the map. Cells set to k earlier in this pass are not below k, so the scan order
        // cannot spread the ring by more than one step.
        const bool shore = (x > 0 && DepthRingAt(x - 1, z) < k) ||
                           (x + 1 < kDepthMapCells && DepthRingAt(x + 1, z) < k) ||
                           (z > 0 && DepthRingAt(x, z - 1) < k) ||
                           (z + 1 < kDepthMapCells && DepthRingAt(x, z + 1) < k);
        if (shore) {
          SetRing(block, x, z, k);
        } else {
          farLeft = true;
        }
      }
    }
  }
  return farLeft;
}

}  // namespace

void FreeDepthMap() {
  for (uint8_t*& block : gDepthBlocks) {
    if (block) MemFree(block);
    block = nullptr;
  }
}

bool LoadDepthMapFile(FILE* file) {
  // The old map goes even when the file turns out to be null or short.
  FreeDepthMap();
  if (!file) return false;
  uint8_t words[kDepthBlockCount * 4];
  if (std::fread(words, 1, sizeof words, file) != sizeof words) return false;
  for (int i = 0; i < kDepthBlockCount; ++i) {
    // Only zero or non-zero matters here; the word's value is not used as an offset.
    if (U32(words + 4 * i) == 0) continue;
    auto* block = static_cast<uint8_t*>(MemAlloc(kDepthBlockBytes));
    if (!block || std::fread(block, 1, kDepthBlockBytes, file) != kDepthBlockBytes) {
      // This block is not in gDepthBlocks yet, so FreeDepthMap would miss it.
      if (block) MemFree(block);
      FreeDepthMap();
      return false;
    }
    gDepthBlocks[i] = block;
  }
  return true;
}

void BuildDepthMap() {
  FreeDepthMap();
  if (!gTerrainGrid) return;
  for (int bx = 0; bx < kDepthBlocksPerSide; ++bx) {
    for (int bz = 0; bz < kDepthBlocksPerSide; ++bz) {
      auto* block = static_cast<uint8_t*>(MemAlloc(kDepthBlockBytes));
      if (!block) continue;  // out of memory: that block stays dry
      std::memset(block, 0, kDepthBlockBytes);
      bool water = false;
      for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
          // The centre of the cell in world units: block 1, cell 2 gives 4096 + 128 + 512 = 4736.
          const int x = bx * 4096 + 128 + i * 256;
          const int z = bz * 4096 + 128 + j * 256;
          const uint8_t flags =
              gTerrainGrid[TerrainCellIndex(x >> kTerrainCellShift, z >> kTerrainCellShift)].flags;
          if (!(flags & (kCellWater | kCellSwell))) continue;
          SetRing(block, bx * 16 + i, bz * 16 + j, kDepthRingFar);
          water = true;
        }
      }
      if (water) {
        gDepthBlocks[bx * kDepthBlocksPerSide + bz] = block;
      } else {
        MemFree(block);
      }
    }
  }
  // Rings must be numbered in rising order, as each pass looks for neighbours below k. Water that
  // rings 1 to 14 do not reach keeps 15.
  for (int k = 1; k < kDepthRingFar; ++k) {
    if (!RingPass(k)) break;
  }
}

void LoadOrBuildDepthMap() {
  const std::string path = DepthMapPath();
  if (FILE* file = fs::Open(path.c_str(), "rb")) {
    const bool loaded = LoadDepthMapFile(file);
    // LoadDepthMapFile does not close the file, so it is closed here whether or not the load
    // succeeded.
    std::fclose(file);
    if (loaded) return;
    DebugPrintf("Water depth: %s is damaged; the map is built from the terrain\n", path.c_str());
  }
  BuildDepthMap();
}

int DepthRingAt(int cellX, int cellZ) {
  if (cellX < 0 || cellX >= kDepthMapCells || cellZ < 0 || cellZ >= kDepthMapCells) return 0;
  const uint8_t* block = Block(cellX, cellZ);
  return block ? RingInBlock(block, cellX, cellZ) : 0;
}

float WaterDepthAt(float x, float z) {
  // The negated form also turns NaN away. Points between -1 and 0 are let through and truncate to
  // cell 0.
  if (!(x > -1.0f && z > -1.0f && x < kTerrainWorldSize && z < kTerrainWorldSize)) return 0.0f;
  const int cx = static_cast<int>(x) >> 8;
  const int cz = static_cast<int>(z) >> 8;
  const float fx = x - static_cast<float>(cx * 256);
  const float fz = z - static_cast<float>(cz * 256);
  // Rings count as values at cell centres, so the blend partner is the neighbour on the side of
  // the centre where the point lies.
  int nx = fx > 128.0f ? cx + 1 : cx - 1;
  int nz = fz > 128.0f ? cz + 1 : cz - 1;
  // At the world's edge the cell is blended with itself.
  if (nx < 0 || nx >= kDepthMapCells) nx = cx;
  if (nz < 0 || nz >= kDepthMapCells) nz = cz;
  const float p = static_cast<float>(DepthRingAt(cx, cz));
  const float q = static_cast<float>(DepthRingAt(nx, cz));
  const float r = static_cast<float>(DepthRingAt(cx, nz));
  const float s = static_cast<float>(DepthRingAt(nx, nz));
  // The weight is 0 at the cell's centre and 0.5 at its border, where two adjoining cells
  // therefore give the same depth.
  const float tx = std::fabs(fx - 128.0f) / 256.0f;
  const float tz = std::fabs(fz - 128.0f) / 256.0f;
  const float b = p + tz * (r - p);
  // With p and r at 2, q and s at 4 and tx at 0.25, the blend is 2.5 and the depth -20.
  return (b + tx * ((q + tz * (s - q)) - b)) * -8.0f;
}
