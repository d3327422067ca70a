/*
 * Fills fixed lookup arrays in place and takes one heap block for the shade table, kept between
 * calls so that a repeated InitScanTables reuses it instead of allocating again.
 */
#include "render/soft/scan_tables.h"

#include <cstring>

#include "app/memory/memory.h"
#include "render/soft/palette_tables.h"

namespace {

float gReciprocalBlock[2 + kReciprocalCount];
uint8_t* gShadeBlock = nullptr;

}  // namespace

const float* const gScanReciprocals = gReciprocalBlock + 2;
uint8_t gAllPassMask[kSpanLineSize];
uint8_t gColourKeyTable[256];
uint8_t* gShadeTable = nullptr;

int InitScanTables() {
  gReciprocalBlock[0] = gReciprocalBlock[1] = 0.0f;
  for (int k = 0; k < kReciprocalCount; ++k) gReciprocalBlock[2 + k] = 1.0f / float(k + 1);
  std::memset(gAllPassMask, 0xFF, sizeof gAllPassMask);
  if (!gShadeBlock) {
    gShadeBlock = static_cast<uint8_t*>(MemAlloc(65536 + 255));
    if (!gShadeBlock) return 0;
  }
  // The 255 spare bytes pay for rounding up: a block at 0x1010 gives a table at 0x1100, with its
  // full 65536 bytes still inside the block.
  gShadeTable = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(gShadeBlock) + 255) & ~uintptr_t{255});
  ResetShadeTable();
  return 1;
}

void FreeScanTables() {
  MemFree(gShadeBlock);
  gShadeBlock = nullptr;
  gShadeTable = nullptr;
}

int BuildColourKeyTable() {
  std::memset(gColourKeyTable, 0xFF, sizeof gColourKeyTable);
  gColourKeyTable[254] = 0;
  return 1;
}
