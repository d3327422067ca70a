#include "platform/display/presenter.h"

#include "platform/display/palette.h"
#include "platform/os/debug.h"

namespace dd {

void ConvertToArgb(const Frame& f, std::vector<uint32_t>* out) {
  out->resize(static_cast<size_t>(f.width) * f.height);
  PaletteEntry fallback[256];
  const PaletteEntry* pal = f.palette;
  if (f.bits == 8 && !pal) {
    DefaultPalette332(fallback);
    pal = fallback;
  }
  uint32_t lut[256];
  if (f.bits == 8)
    for (int i = 0; i < 256; ++i)
      lut[i] = 0xFF000000u | (uint32_t(pal[i].red) << 16) | (uint32_t(pal[i].green) << 8) | pal[i].blue;
  uint32_t* dst = out->data();
  for (int y = 0; y < f.height; ++y) {
    const uint8_t* row = f.pixels + static_cast<std::ptrdiff_t>(y) * f.pitch;
    if (f.bits == 8) {
      for (int x = 0; x < f.width; ++x) *dst++ = lut[row[x]];
    } else {
      for (int x = 0; x < f.width; ++x) {
        uint8_t r, g, b;
        FromRgb565(static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8)), &r, &g, &b);
        *dst++ = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
      }
    }
  }
}

namespace {

PresentRecord gRecord;
std::unique_ptr<Presenter> gScreen;

class HeadlessPresenter : public Presenter {
 public:
  bool Present(const uint32_t*, int, int) override { return true; }
  bool Headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Presenter> MakeHeadlessPresenter() { return std::make_unique<HeadlessPresenter>(); }

bool AcquireScreen() {
  if (gScreen) return false;
  gScreen = MakeSdlPresenter();
  if (!gScreen) gScreen = MakeHeadlessPresenter();
  return true;
}

void ReleaseScreen() { gScreen.reset(); }

bool ScreenAcquired() { return gScreen != nullptr; }

bool PresentToScreen(const Frame& frame) {
  if (!gScreen || !frame.pixels) return false;
  ++gRecord.count;
  gRecord.width = frame.width;
  gRecord.height = frame.height;
  ConvertToArgb(frame, &gRecord.argb);
  return gScreen->Present(gRecord.argb.data(), frame.width, frame.height);
}

const PresentRecord& LastPresented() { return gRecord; }

void ResetPresentRecord() { gRecord = PresentRecord{}; }

}  // namespace dd
