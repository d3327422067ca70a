// The level's terrain tiles: an NCC tile pack (".pfx": int32 blob size, one 32-byte header
// per tile, then each tile's texels and NCC table) or a true-colour pack (".pD3": int32, then
// tiles of 128 x 128 blue, green, red texels) made into textures of the terrain tile table.

#include <cstdio>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/d3d/bfx.h"
#include "render/d3d/tex_record.h"
#include "render/d3d/texels.h"
#include "render/terrain_tiles.h"

namespace {

constexpr int kNameLineSize = 256;
constexpr uint32_t kMaxBlobBytes = 64u << 20;
constexpr int kTrueColorSide = 128;
constexpr std::size_t kTrueColorTileBytes = std::size_t(kTrueColorSide) * kTrueColorSide * 3;

// Built byte by byte, so the result depends on neither alignment nor the machine's byte order: 01
// 02 00 00 gives 513.
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void SkipLine(FILE* file) {
  char line[kNameLineSize + 1];
  // Takes at most 256 characters, so a longer line would need more than one call. A null file is
  // allowed, which lets the pack loaders run without a grid file.
  if (file) (void)std::fgets(line, sizeof line, file);
}

void StoreTile(int index, TexRecord* r) {
  // An index outside the terrain table is dropped without a message; its texture still exists in
  // the texture table.
  if (!gTileTable || index < 0 || index >= gTileCount) return;
  gTileTable[index].width = int16_t(r->width);
  gTileTable[index].height = int16_t(r->height);
  gTileTable[index].record = r;
}

}  // namespace

int LoadTilePack(const char* packPath, int count, FILE* gridFile) {
  if (!packPath || count < 0) return 0;
  FILE* pack = fs::Open(packPath, "rb");
  if (!pack) return 0;
  uint8_t head[4];
  std::vector<uint8_t> records(std::size_t(count) * kBfxHeaderBytes);
  // The headers of all tiles stand together before the blob, so they are read in one piece. With
  // count 0 both sizes are 0 and the comparison holds.
  bool ok = std::fread(head, 1, 4, pack) == 4 && std::fread(records.data(), 1, records.size(), pack) == records.size();
  const uint32_t blobSize = ok ? Get32(head) : 0;
  ok = ok && blobSize <= kMaxBlobBytes;
  // The size limit is checked before this allocation, so a damaged size can't ask for gigabytes.
  // The blob must not be resized afterwards: the tiles keep pointers into it.
  std::vector<uint8_t> blob(ok ? blobSize : 0);
  ok = ok && std::fread(blob.data(), 1, blob.size(), pack) == blob.size();
  std::fclose(pack);
  // Every header must fit the blob before any tile is made.
  std::vector<BfxSource> tiles(static_cast<std::size_t>(count));
  std::size_t cursor = 0;
  for (int i = 0; ok && i < count; ++i) {
    BfxSource& s = tiles[std::size_t(i)];
    // The room left is compared by subtraction, which can't wrap because cursor never passes
    // blob.size(). With 70000 bytes and cursor 60000, texels and NCC table together must fit in
    // 10000.
    ok = ReadBfxHeader(records.data() + std::size_t(i) * kBfxHeaderBytes, &s.header) &&
         (s.header.flags & kBfxHasNccTable) && s.header.texelBytes >= uint32_t(s.header.width * s.header.height) &&
         s.header.texelBytes <= blob.size() - cursor && blob.size() - cursor - s.header.texelBytes >= kNccTableSize;
    if (!ok) {
      DebugPrintf("LoadTilePack: %s: tile %d does not fit the pack\n", packPath, i);
      break;
    }
    s.texels = blob.data() + cursor;
    cursor += s.header.texelBytes;
    s.ncc = blob.data() + cursor;
    cursor += kNccTableSize;
  }
  if (!ok) {
    DebugPrintf("LoadTilePack: %s is damaged\n", packPath);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    // One grid line belongs to each tile and is passed over before the record is asked for,
    // keeping file and tile index in step.
    SkipLine(gridFile);
    TexRecord* r = NextTexRecord();
    if (!r) {
      DebugPrintf("LoadTilePack: the texture table is full after %d of %d tiles\n", i, count);
      break;
    }
    BfxSource& s = tiles[std::size_t(i)];
    // The tile's texel 993 repeats texel 995 (a seam of the packed tiles).
    if (s.header.texelBytes >= 996) blob[std::size_t(s.texels - blob.data()) + 993] = s.texels[995];
    r->width = s.header.width;
    r->height = s.header.height;
    r->uScale = 1.f / 32.f;
    // The tile table keeps the record's address, so the texture set below is seen through it.
    // Width and height are copied and must be set before this call.
    StoreTile(i, r);
    PaletteImage image;
    // Decoding comes after the texel patch above because s.texels points into the patched blob.
    DecodeNccTexture(s, &image, false);
    r->texture = CreateD3DTexture(r->width, r->height, &r->surface, kTexTypeStandard);
    if (r->texture)
      FillTexture(r->surface, image.indices.data(), image.palette, nullptr, 128, r->width, r->height, 0);
  }
  return 1;
}

int LoadTrueColorTilePack(const char* packPath, int lines, FILE* gridFile) {
  if (!packPath) return 0;
  FILE* pack = fs::Open(packPath, "rb");
  if (!pack) return 0;
  uint8_t head[4];
  if (std::fread(head, 1, 4, pack) != 4) {
    DebugPrintf("LoadTrueColorTilePack: %s is cut short\n", packPath);
    std::fclose(pack);
    return 0;
  }
  std::vector<uint8_t> texels(kTrueColorTileBytes);
  // Sixteen grid lines make one tile: 100 lines give 6 tiles and leave the last 4 unread.
  const int count = lines / 16;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < 16; ++k) SkipLine(gridFile);
    // The one buffer is filled anew for each tile, and is copied to the surface before the next
    // read. A short pack keeps the tiles made so far and still returns 1.
    if (std::fread(texels.data(), 1, texels.size(), pack) != texels.size()) {
      DebugPrintf("LoadTrueColorTilePack: %s holds %d of %d tiles\n", packPath, i, count);
      break;
    }
    TexRecord* r = NextTexRecord();
    if (!r) {
      DebugPrintf("LoadTrueColorTilePack: the texture table is full after %d of %d tiles\n", i, count);
      break;
    }
    r->width = r->height = kTrueColorSide;
    r->uScale = 1.f / float(kTrueColorSide);
    r->texture = CreateD3DTexture(kTrueColorSide, kTrueColorSide, &r->surface, kTexTypeStandard);
    if (r->texture)
      WriteTexels(r->surface, kTrueColorSide, kTrueColorSide, [&](int x, int y, uint32_t) {
        // Three bytes per texel, rows without padding: texel (5, 2) starts at 3 * (2 * 128 + 5) =
        // 783.
        const uint8_t* p = texels.data() + 3 * (std::size_t(y) * kTrueColorSide + std::size_t(x));
        return PackTrueColor(p[0], p[1], p[2]);
      });
    StoreTile(i, r);
  }
  std::fclose(pack);
  return 1;
}
