// The terrain tile pack (.pfx): int32 blob size; one 32-byte texture record per tile; the
// blob, holding each tile's texels (the record's size in bytes) and, for a record with an NCC
// table, its 112-byte table. When the pack is missing it is built from the single tile files
// (tilesA\ ... tilesD\) and written for the next time.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/memory/memory.h"
#include "platform/fs/fs.h"
#include "platform/glide/glide.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/tex_record.h"
#include "render/glide/texture_manager.h"
#include "render/terrain_tiles.h"

namespace {

constexpr int kNameLineSize = 256;
constexpr uint32_t kMaxBlobBytes = 64u << 20;

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One line of the grid file without its line end (longer lines are cut, the rest dropped);
// false at the end of the file.
bool ReadNameLine(FILE* file, char* out, std::size_t size) {
  std::size_t n = 0;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (n + 1 < size) out[n++] = char(c);
  }
  while (n > 0 && (out[n - 1] == '\r' || out[n - 1] == ' ' || out[n - 1] == '\t')) --n;
  out[n] = 0;
  return any;
}

void StoreTile(int index, TexRecord* tex) {
  if (!gTileTable || index < 0 || index >= gTileCount) return;
  int16_t size[2];
  GetTextureSize(tex, size);
  gTileTable[index].width = size[0];
  gTileTable[index].height = size[1];
  gTileTable[index].record = tex;
}

void ClearTile(int index) {
  if (!gTileTable || index < 0 || index >= gTileCount) return;
  gTileTable[index] = TextureHandle();
}

// Gives back every pool record taken after the first `keep`, with the texels of the tiles
// loaded into them (their own, though they are marked as not for the moment).
void RollBackRecords(int keep, const std::vector<TexRecord*>& tiles) {
  for (TexRecord* tex : tiles) {
    if (!IsPoolRecord(tex)) continue;
    if (tex->data) MemFree(tex->data);
    if (tex->nccTable) MemFree(tex->nccTable);
    tex->data = nullptr;
    tex->nccTable = nullptr;
  }
  while (TexRecordsInUse() > keep) FreeLastTexRecord();
}

// The record loaded from one tile file, or null.
TexRecord* LoadTileFile(const char* name) {
  for (char dir : {'A', 'B', 'C', 'D'}) {
    std::string path = std::string("tiles") + dir + "\\" + name;
    if (TexRecord* tex = LoadTexture(path.c_str())) return tex;
  }
  return nullptr;
}

bool WriteAll(FILE* f, const void* p, std::size_t n) { return n == 0 || std::fwrite(p, 1, n, f) == n; }

// Writes the pack to a temporary name and renames it over the pack; false (nothing left
// behind) when any step fails.
bool WritePack(const char* packPath, const std::vector<TexRecord*>& tiles, uint32_t total) {
  const std::string temp = std::string(packPath) + ".tmp";
  FILE* f = fs::Open(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  const uint8_t head[4] = {uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), uint8_t(total >> 24)};
  ok = ok && WriteAll(f, head, 4);
  for (TexRecord* tex : tiles) {
    TexRecord stored = *tex;
    stored.flags = (stored.flags | kTexForeignData) & ~kTexResident;
    uint8_t bytes[kTexRecordFileBytes];
    WriteTexRecordBytes(stored, bytes);
    ok = ok && WriteAll(f, bytes, sizeof bytes);
  }
  for (TexRecord* tex : tiles) {
    ok = ok && WriteAll(f, tex->data, tex->size);
    if (tex->flags & kTexHasNcc) {
      uint8_t table[kNccTableBytes];
      WriteNccTableBytes(*tex->nccTable, table);
      ok = ok && WriteAll(f, table, sizeof table);
    }
  }
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(fs::Resolve(temp.c_str()).c_str(), fs::Resolve(packPath).c_str()) == 0;
  if (!ok) fs::Remove(temp.c_str());
  return ok;
}

int LoadTilesFromDirs(const char* packPath, int count, FILE* gridFile) {
  const long position = std::ftell(gridFile);
  const int firstUsed = TexRecordsInUse();
  std::vector<TexRecord*> tiles;
  uint64_t total = 0;
  bool failed = false;
  for (int i = 0; i < count; ++i) {
    char name[kNameLineSize + 1];
    if (!ReadNameLine(gridFile, name, sizeof name)) {
      failed = true;
      break;
    }
    TexRecord* tex = name[0] ? LoadTileFile(name) : nullptr;
    if (!tex || !tex->data) {
      DebugPrintf("LoadTilePack: no tile file for \"%s\"\n", name);
      failed = true;
      continue;
    }
    tex->flags |= kTexForeignData;
    total += tex->size + ((tex->flags & kTexHasNcc) ? kNccTableBytes : 0);
    if (tex->size >= uint32_t(kTileBytes) && (tex->format == GR_TEXFMT_P_8 || tex->format == GR_TEXFMT_RGB_332 ||
                                              tex->format == GR_TEXFMT_YIQ_422))
      FlipTileVertical(tex->data, kTileSide);
    StoreTile(i, tex);
    tiles.push_back(tex);
  }
  if (failed || total > kMaxBlobBytes) {
    for (int i = 0; i < count; ++i) ClearTile(i);
    RollBackRecords(firstUsed, tiles);
    if (position >= 0) std::fseek(gridFile, position, SEEK_SET);
    return 0;
  }
  if (!WritePack(packPath, tiles, uint32_t(total)))
    DebugPrintf("LoadTilePack: could not write %s; the tiles are loaded from their files\n", packPath);
  // In memory the texels stay the records' own (archive textures keep theirs in the entry).
  for (TexRecord* tex : tiles)
    if (IsPoolRecord(tex)) tex->flags &= ~kTexForeignData;
  return 1;
}

}  // namespace

int LoadTilePack(const char* packPath, int count, FILE* gridFile) {
  if (!packPath || !gridFile || count <= 0) return 0;
  FILE* pack = fs::Open(packPath, "rb");
  if (!pack) return LoadTilesFromDirs(packPath, count, gridFile);
  if (count > TexRecordsLeft()) {
    DebugPrintf("LoadTilePack: %s has %d tiles, %d texture records are left\n", packPath, count, TexRecordsLeft());
    std::fclose(pack);
    return 0;
  }
  uint8_t head[4];
  std::vector<uint8_t> records(std::size_t(count) * kTexRecordFileBytes);
  if (std::fread(head, 1, 4, pack) != 4 || std::fread(records.data(), 1, records.size(), pack) != records.size()) {
    DebugPrintf("LoadTilePack: %s is cut short\n", packPath);
    std::fclose(pack);
    return 0;
  }
  const uint32_t blobSize = Get32(head);
  // Every record must describe a texture the device can hold, and together they must fill the
  // blob exactly.
  uint64_t sum = 0;
  int nccCount = 0;
  std::vector<TexRecord> parsed(count);
  for (int i = 0; i < count; ++i) {
    TexRecord rec = ReadTexRecordBytes(records.data() + std::size_t(i) * kTexRecordFileBytes);
    const bool ncc = (rec.flags & kTexHasNcc) != 0;
    const bool valid = ValidTextureCodes(rec.smallLod, rec.largeLod, rec.aspect, rec.format) &&
                       rec.size == grTexCalcMemRequired(rec.smallLod, rec.largeLod, rec.aspect, rec.format) &&
                       rec.size > 0 && ncc == IsNccFormat(rec.format);
    if (!valid) {
      DebugPrintf("LoadTilePack: %s: tile %d has a bad record (codes %d %d %d %d, size %u)\n", packPath, i,
                  rec.smallLod, rec.largeLod, rec.aspect, rec.format, unsigned(rec.size));
      std::fclose(pack);
      return 0;
    }
    rec.flags = (rec.flags & ~kTexResident) | kTexForeignData;
    rec.lastUsed = 0;
    rec.address = 0;
    sum += rec.size + (ncc ? kNccTableBytes : 0);
    nccCount += ncc ? 1 : 0;
    parsed[i] = rec;
  }
  if (sum != blobSize || blobSize > kMaxBlobBytes) {
    DebugPrintf("LoadTilePack: %s: the records need %llu bytes, the blob has %u\n", packPath,
                static_cast<unsigned long long>(sum), unsigned(blobSize));
    std::fclose(pack);
    return 0;
  }
  // The blob, and after it (aligned) the decoded NCC tables; the terrain frees it with its grid.
  const std::size_t tablesAt = (std::size_t(blobSize) + 15) & ~std::size_t(15);
  auto* blob = static_cast<uint8_t*>(MemAlloc(tablesAt + std::size_t(nccCount) * sizeof(GuNccTable) + 1));
  if (!blob) {
    std::fclose(pack);
    return 0;
  }
  const bool whole = std::fread(blob, 1, blobSize, pack) == blobSize;
  std::fclose(pack);
  if (!whole) {
    DebugPrintf("LoadTilePack: %s: the blob is cut short\n", packPath);
    MemFree(blob);
    return 0;
  }
  const long position = std::ftell(gridFile);
  for (int i = 0; i < count; ++i) {
    char name[kNameLineSize + 1];
    if (!ReadNameLine(gridFile, name, sizeof name)) {
      DebugPrintf("LoadTilePack: the grid file has fewer than %d tile names\n", count);
      MemFree(blob);
      if (position >= 0) std::fseek(gridFile, position, SEEK_SET);
      return 0;
    }
  }
  TexRecord* first = AllocTexRecords(count);
  if (!first) {
    MemFree(blob);
    if (position >= 0) std::fseek(gridFile, position, SEEK_SET);
    return 0;
  }
  auto* tables = reinterpret_cast<GuNccTable*>(blob + tablesAt);
  std::size_t cursor = 0;
  for (int i = 0; i < count; ++i) {
    TexRecord& tex = first[i];
    tex = parsed[i];
    tex.data = blob + cursor;
    cursor += tex.size;
    if (tex.flags & kTexHasNcc) {
      ReadNccTableBytes(blob + cursor, tables);
      tex.nccTable = tables++;
      cursor += kNccTableBytes;
    }
    if (tex.size > 995) tex.data[993] = tex.data[995];
    StoreTile(i, &tex);
  }
  AdoptTerrainTileBlock(blob);
  return 1;
}

int LoadTrueColorTilePack(const char*, int, FILE*) { return 0; }
