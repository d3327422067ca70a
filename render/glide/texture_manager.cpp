/*
 * Hands out texture records from a fixed pool and places their texels in TMU memory on demand.
 * BindTexture is the per-draw entry: it has MakeTextureResident find a place if the record has
 * none, stamps the frame and selects the texture and its NCC table. Blocks form a ring in address
 * order; a cursor moves round it, so placement resumes after the last texture placed. A block's
 * texture pointer and that record's resident bit must change together. InitTextureManager comes
 * first, and StepTextureFrame must run each frame or nothing bound ever becomes evictable.
 */
#include "render/glide/texture_manager.h"

#include <cstring>
#include <new>

#include "app/memory/memory.h"
#include "platform/os/debug.h"
#include "render/backend.h"
#include "render/glide/effect_textures.h"

namespace {

struct TmuBlock {
  TmuBlock* next = nullptr;
  TexRecord* texture = nullptr;  // null: free space
  uint32_t address = 0;
  uint32_t size = 0;
};

struct ArchiveEntry {
  void* block;
  ArchiveEntry* next;
};

TexRecord* gPool = nullptr;
int gPoolUsed = 0;
TmuBlock* gBlocks = nullptr;
TmuBlock* gFreeBlocks = nullptr;  // unused block records, linked through next
TmuBlock* gCursor = nullptr;      // placement cursor in the circle (null: no memory)
ArchiveEntry* gArchiveEntries = nullptr;
uint32_t gFrame = 1;
const GuNccTable* gLastNcc = nullptr;
uint64_t gBytesDownloaded = 0;

// Protected from eviction: bound in this frame or the one before.
bool RecentlyUsed(const TexRecord* tex) { return tex && uint32_t(gFrame - tex->lastUsed) <= 1; }

// The record still holds old values, so the caller must set every field. Null means that all block
// records are in the ring.
TmuBlock* TakeBlockRecord() {
  TmuBlock* b = gFreeBlocks;
  if (b) gFreeBlocks = b->next;
  return b;
}

void GiveBlockRecord(TmuBlock* b) {
  b->texture = nullptr;
  b->next = gFreeBlocks;
  gFreeBlocks = b;
}

void Download(TexRecord* tex) {
  // A record without texels keeps its block, but nothing is sent.
  if (!tex->data) return;
  const GrTexInfo info = TexInfoOf(*tex);
  grTexDownloadMipMap(GR_TMU0, tex->address, GR_MIPMAPLEVELMASK_BOTH, &info);
  gBytesDownloaded += tex->size;
}

void FreeArchiveEntries() {
  while (gArchiveEntries) {
    ArchiveEntry* e = gArchiveEntries;
    gArchiveEntries = e->next;
    MemFree(e->block);
    MemFree(e);
  }
}

}  // namespace

int InitTextureManager() {
  // Makes a repeated call start clean; every pointer handed out earlier becomes invalid.
  FreeTextureManager();
  gPool = static_cast<TexRecord*>(MemAlloc(sizeof(TexRecord) * kTexRecordCount));
  gBlocks = static_cast<TmuBlock*>(MemAlloc(sizeof(TmuBlock) * kTmuBlockCount));
  if (!gPool || !gBlocks) {
    DebugPrintf("InitTextureManager: no memory for the texture tables\n");
    if (gPool) MemFree(gPool);
    if (gBlocks) MemFree(gBlocks);
    gPool = nullptr;
    gBlocks = nullptr;
    return 0;
  }
  for (int i = 0; i < kTexRecordCount; ++i) new (&gPool[i]) TexRecord();
  for (int i = 0; i < kTmuBlockCount; ++i) new (&gBlocks[i]) TmuBlock();
  gPoolUsed = 0;
  gBytesDownloaded = 0;
  InitTmuBlocks();
  return 1;
}

void InitTmuBlocks() {
  gFrame = 1;
  gLastNcc = nullptr;
  gCursor = nullptr;
  gFreeBlocks = nullptr;
  if (!gBlocks) return;
  const uint32_t start = grTexMinAddress(GR_TMU0);
  const uint32_t end = grTexMaxAddress(GR_TMU0);
  int used = 0;
  TmuBlock* last = nullptr;
  for (uint32_t a = start; a < end && used < kTmuBlockCount;) {
    // Cuts at the next multiple of 2 MB. Memory from 0x1000 to 0x400000 gives one block of
    // 0x1FF000 bytes and one of 0x200000.
    const uint32_t regionEnd = (a / kTexMemoryRegion + 1) * kTexMemoryRegion;
    const uint32_t stop = regionEnd < end ? regionEnd : end;
    TmuBlock* b = &gBlocks[used++];
    b->texture = nullptr;
    b->address = a;
    b->size = stop - a;
    if (last) last->next = b;
    else gCursor = b;
    last = b;
    a = stop;
  }
  // Closes the ring; the walks elsewhere rely on coming back to gCursor to stop.
  if (last) last->next = gCursor;
  for (int i = kTmuBlockCount - 1; i >= used; --i) GiveBlockRecord(&gBlocks[i]);
}

void FreeTextureManager() {
  // Records that are not the pool's (the blit tile, glyph cells, skies) may still carry the
  // resident bit of a block that is about to disappear.
  if (gCursor) {
    // Must run before the pool and the archive entries are freed, because the blocks point at
    // records in both.
    TmuBlock* b = gCursor;
    do {
      if (b->texture) b->texture->flags &= ~kTexResident;
      b = b->next;
    } while (b != gCursor);
  }
  if (gPool) {
    for (int i = 0; i < gPoolUsed; ++i) {
      TexRecord& tex = gPool[i];
      // Foreign texels, and the NCC table with them, are left to their owner.
      if (!(tex.flags & kTexForeignData)) {
        if (tex.data) MemFree(tex.data);
        if (tex.nccTable) MemFree(tex.nccTable);
      }
      tex.~TexRecord();
    }
    MemFree(gPool);
  }
  if (gBlocks) MemFree(gBlocks);
  gPool = nullptr;
  gPoolUsed = 0;
  gBlocks = nullptr;
  gFreeBlocks = nullptr;
  gCursor = nullptr;
  // UseNccTable compares addresses, so a new table allocated where a freed one lay would otherwise
  // pass as already loaded.
  gLastNcc = nullptr;
  FreeArchiveEntries();
  ForgetEffectTextures();
}

TexRecord* AllocTexRecord() { return AllocTexRecords(1); }

TexRecord* AllocTexRecords(int count) {
  // Comparing with what is left, rather than adding count to gPoolUsed, cannot overflow.
  if (!gPool || count <= 0 || count > kTexRecordCount - gPoolUsed) return nullptr;
  TexRecord* first = &gPool[gPoolUsed];
  for (int i = 0; i < count; ++i) first[i] = TexRecord();
  gPoolUsed += count;
  return first;
}

void FreeLastTexRecord() {
  if (!gPool || gPoolUsed == 0) return;
  --gPoolUsed;
  // Frees neither texels nor NCC table; the caller releases those first. The block is detached so
  // that it does not keep pointing at a slot about to be reused.
  DetachTextureFromBlocks(&gPool[gPoolUsed]);
  gPool[gPoolUsed] = TexRecord();
}

int TexRecordsInUse() { return gPoolUsed; }
int TexRecordsLeft() { return gPool ? kTexRecordCount - gPoolUsed : 0; }

bool IsPoolRecord(const TexRecord* tex) {
  // Covers the whole array, including slots not taken at the moment.
  return gPool && tex >= gPool && tex < gPool + kTexRecordCount;
}

bool IsTexRecordLast(const TexRecord* tex) { return gPool && gPoolUsed > 0 && tex == &gPool[gPoolUsed - 1]; }

uint32_t TextureFrameCounter() { return gFrame; }
void StepTextureFrame() { ++gFrame; }
void ForgetNccTable() { gLastNcc = nullptr; }

void UseNccTable(const TexRecord& tex) {
  // The comparison is by pointer, so a table changed in place is sent again only after
  // ForgetNccTable or after another table was used.
  if (!(tex.flags & kTexHasNcc) || !tex.nccTable || tex.nccTable == gLastNcc) return;
  grTexDownloadTable(GR_TMU0, GR_TEXTABLE_NCC0, tex.nccTable);
  gLastNcc = tex.nccTable;
}

void DetachTextureFromBlocks(TexRecord* tex) {
  if (!tex) return;
  tex->flags &= ~kTexResident;
  if (!gCursor) return;
  TmuBlock* b = gCursor;
  do {
    // The freed block is not merged with free neighbours here; MakeTextureResident joins them when
    // it needs a run.
    if (b->texture == tex) b->texture = nullptr;
    b = b->next;
  } while (b != gCursor);
}

void KeepArchiveTexture(void* entryBlock) {
  if (!entryBlock) return;
  auto* e = static_cast<ArchiveEntry*>(MemAlloc(sizeof(ArchiveEntry)));
  if (!e) {
    // Nothing can keep it: it stays in use for the program's life rather than being freed
    // under the records that point into it.
    DebugPrintf("texture manager: no memory to keep an archive texture\n");
    return;
  }
  e->block = entryBlock;
  e->next = gArchiveEntries;
  gArchiveEntries = e;
}

void MakeTextureResident(TexRecord* tex) {
  if (!tex) return;
  // One block per texture: a texture placed again first gives up its old block.
  if (tex->flags & kTexResident) DetachTextureFromBlocks(tex);
  const uint32_t need = tex->size;
  TmuBlock* runStart = nullptr;
  TmuBlock* runEnd = nullptr;
  uint64_t sum = 0;
  // Runs restart at each 2 MB boundary, so a larger texture could never fit and is not searched
  // for.
  if (gCursor && need > 0 && need <= kTexMemoryRegion) {
    TmuBlock* b = gCursor;
    TmuBlock* prev = nullptr;
    do {
      // A run is one stretch of contiguous memory inside one 2 MB region: it starts over at a
      // region's start and where the circle wraps back to the lowest address.
      const bool contiguous = prev && b->address == prev->address + prev->size &&
                              (b->address % kTexMemoryRegion) != 0;
      if (!contiguous) sum = 0;
      // A protected texture breaks the run; free blocks and older textures both count towards it.
      if (RecentlyUsed(b->texture)) {
        sum = 0;
      } else {
        if (sum == 0) runStart = b;
        sum += b->size;
        if (sum >= need) {
          runEnd = b;
          break;
        }
      }
      prev = b;
      b = b->next;
    } while (b != gCursor);
  }
  if (!runEnd) {
    // No room this frame: drawn from whatever lies there, tried again next time.
    tex->address = grTexMinAddress(GR_TMU0);
    return;
  }
  TmuBlock* s = runStart;
  for (TmuBlock* b = s;; b = b->next) {
    // Evicted records lose the bit before their blocks are merged, so their next bind places and
    // downloads them anew.
    if (b->texture) b->texture->flags &= ~kTexResident;
    if (b == runEnd) break;
  }
  // The blocks after S up to E join S.
  while (s != runEnd) {
    TmuBlock* gone = s->next;
    s->next = gone->next;
    if (gCursor == gone) gCursor = s;
    const bool last = gone == runEnd;
    GiveBlockRecord(gone);
    if (last) break;
  }
  s->texture = tex;
  s->size = need;
  // A run of 0x5000 bytes for a 0x3000 texture leaves a free block of 0x2000 right after it, which
  // keeps the ring in address order without gaps.
  if (sum > need) {
    if (TmuBlock* rest = TakeBlockRecord()) {
      rest->texture = nullptr;
      rest->address = s->address + need;
      rest->size = uint32_t(sum - need);
      rest->next = s->next;
      s->next = rest;
    } else {
      s->size = uint32_t(sum);  // no record for the rest: it stays with the texture
    }
  }
  // The next search starts behind this texture, so space is reused in rotation.
  gCursor = s->next;
  tex->address = s->address;
  tex->flags |= kTexResident;
  Download(tex);
}

TexRecord* BindTexture(TexRecord* tex) {
  if (!tex) return nullptr;
  // Placement comes first because it sets the address that grTexSource is given.
  if (!(tex->flags & kTexResident)) MakeTextureResident(tex);
  tex->lastUsed = gFrame;
  const GrTexInfo info = TexInfoOf(*tex);
  grTexSource(GR_TMU0, tex->address, GR_MIPMAPLEVELMASK_BOTH, &info);
  UseNccTable(*tex);
  return tex;
}

void GetTextureSize(TexRecord* tex, int16_t out[2]) {
  if (!tex) {
    out[0] = out[1] = 0;
    return;
  }
  int w = 0, h = 0;
  TextureDimensions(*tex, &w, &h);
  out[0] = int16_t(w);
  out[1] = int16_t(h);
}

std::vector<TmuBlockView> TmuBlockList() {
  std::vector<TmuBlockView> out;
  if (!gCursor) return out;
  // The ring has no fixed head, so the lowest address is looked up first.
  TmuBlock* lowest = gCursor;
  for (TmuBlock* b = gCursor->next; b != gCursor; b = b->next)
    if (b->address < lowest->address) lowest = b;
  TmuBlock* b = lowest;
  do {
    out.push_back({b->address, b->size, b->texture});
    b = b->next;
  } while (b != lowest);
  return out;
}

uint64_t TextureBytesDownloaded() { return gBytesDownloaded; }
