/*
 * Keeps one bitmap in a record that the first load allocates and later loads reuse. Each load
 * frees the previous pixels before it reads the file, so repeated level starts hold one image at a
 * time.
 */
#include "render/pockmarks.h"

#include "app/files/image_bmp.h"
#include "app/memory/memory.h"
#include "platform/os/fatal.h"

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
  // The pixels go first because their pointer lives in the record; clearing the global then turns
  // a second call into a no-op.
  FreeImagePixels();
  if (gPockmarkImage) MemFree(gPockmarkImage);
  gPockmarkImage = nullptr;
}
