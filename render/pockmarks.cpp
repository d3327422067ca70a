#include "render/pockmarks.h"

#include "app/image_bmp.h"
#include "app/memory.h"
#include "platform/os/fatal.h"
#include "render/terrain_deform.h"
#include "render/terrain_grid.h"

PockmarkImage* gPockmarkImage = nullptr;

namespace {
constexpr const char* kPockmarkPath = "data\\pockmark.bmp";
constexpr int kPockmarkMissingExitCode = 13579;

void FreeImagePixels() {
  if (gPockmarkImage && gPockmarkImage->pixels) MemFree(gPockmarkImage->pixels);
  if (gPockmarkImage) gPockmarkImage->pixels = nullptr;
}
}  // namespace

int LoadPockmarks() {
  if (!gPockmarkImage) {
    gPockmarkImage = static_cast<PockmarkImage*>(MemAlloc(sizeof(PockmarkImage)));
    if (!gPockmarkImage) return 0;
    *gPockmarkImage = PockmarkImage{0, 0, nullptr};
  }
  FreeImagePixels();
  ImageRecord image{};
  if (!LoadBitmapImage(&image, kPockmarkPath)) {
    FatalExit(kPockmarkMissingExitCode, "the pockmark image %s is missing or unreadable",
              kPockmarkPath);
  }
  gPockmarkImage->width = static_cast<int16_t>(image.width);
  gPockmarkImage->height = static_cast<int16_t>(image.height);
  gPockmarkImage->pixels = image.pixels;
  return 1;
}

void FreePockmarks() {
  FreeImagePixels();
  if (gPockmarkImage) MemFree(gPockmarkImage);
  gPockmarkImage = nullptr;
}

void AddPockmark(float x, float z, int32_t size) {
  if (size == 0 || !gTerrainGrid) return;
  const int32_t half = size >> 1;
  int n = size >> 9;
  if (n >= kTerrainSize) n = kTerrainSize - 1;  // every cell of the grid tested once
  const int firstColumn = TruncToCellUnits(x - static_cast<float>(half)) >> kTerrainCellShift;
  const int firstRow = TruncToCellUnits(z - static_cast<float>(half)) >> kTerrainCellShift;
  for (int row = firstRow; row <= firstRow + n; ++row) {
    for (int column = firstColumn; column <= firstColumn + n; ++column) {
      // Near the world's edge the tested block wraps like every other terrain read.
      if (gTerrainGrid[TerrainCellIndex(column, row)].flags & kCellNoDeform) return;
    }
  }
  if (size >= 512) {
    ScorchTerrain(x, z, static_cast<float>(size), static_cast<float>(size));
  }
}
