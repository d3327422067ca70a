#pragma once
// The Glide back-end's texture manager: one pool of 4096 texture records per level, and the
// texture memory of TMU 0 as a circle of blocks in address order. Textures live in main
// memory from their load to the level's end and are placed in texture memory only when a
// frame first binds them; placement evicts textures not used in the current or the previous
// frame, never lets a texture cross a 2 MB boundary, and downloads all mip levels at once.

#include <cstdint>
#include <vector>

#include "render/glide/tex_record.h"

constexpr int kTexRecordCount = 4096;
constexpr int kTmuBlockCount = 4096;
// Textures may not cross a multiple of this in texture memory.
constexpr uint32_t kTexMemoryRegion = 0x200000;

// The next record of the pool (zeroed), or null when all 4096 are in use or there is no pool.
TexRecord* AllocTexRecord();
// Gives back the record taken last (zeroed again).
void FreeLastTexRecord();
// Records of the pool in use and left.
int TexRecordsInUse();
int TexRecordsLeft();
// The next count records of the pool at once (consecutive), or null when fewer are left.
TexRecord* AllocTexRecords(int count);
// True for a record of the pool; and for the record taken last.
bool IsPoolRecord(const TexRecord* tex);
bool IsTexRecordLast(const TexRecord* tex);

// Rebuilds the block circle over TMU 0's memory: consecutive free blocks, each as large as it
// can be without crossing a 2 MB boundary; the frame counter back to 1.
void InitTmuBlocks();
// The frame counter (1 after InitTextureManager) and its step (once per frame).
uint32_t TextureFrameCounter();
void StepTextureFrame();
// The NCC table last downloaded is forgotten (the next NCC texture downloads its own).
void ForgetNccTable();
// Downloads the record's NCC table to NCC table 0 when it is not the one last downloaded.
void UseNccTable(const TexRecord& tex);
// A record that is about to be freed (not of the pool) gives up its block: the block becomes
// free space and the record loses its resident bit.
void DetachTextureFromBlocks(TexRecord* tex);

// An archive entry that holds texture records (a .bfx entry): freed by FreeTextureManager.
void KeepArchiveTexture(void* entryBlock);

// For tests: the blocks of the circle from the lowest address.
struct TmuBlockView {
  uint32_t address = 0;
  uint32_t size = 0;
  const TexRecord* texture = nullptr;
};
std::vector<TmuBlockView> TmuBlockList();
// Bytes downloaded to TMU 0 since the texture manager started.
uint64_t TextureBytesDownloaded();
