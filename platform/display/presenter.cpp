/*
 * Passes finished frames to the single presenter held in gScreen and keeps a record of the last
 * one in gRecord. With a window, PresentToScreen converts the pixels at once; headless, it copies
 * them into gHeld and LastPresented converts them when the record is read. Both paths fill the
 * same gRecord.argb, and gHeld.held says whether a conversion is still owed. AcquireScreen has to
 * succeed before a frame can be presented.
 */
#include "platform/display/presenter.h"

#include <algorithm>
#include <cstring>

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
  // The table is built once per frame, so each 8-bit pixel costs one lookup. An entry of red 255,
  // green 128, blue 0 becomes 0xFFFF8000.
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
        // Pixels are stored low byte first: the bytes 0x00, 0xF8 make 0xF800.
        FromRgb565(static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8)), &r, &g, &b);
        *dst++ = 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
      }
    }
  }
}

namespace {

PresentRecord gRecord;
std::unique_ptr<Presenter> gScreen;

// The last frame shown by a headless presenter, as it was: nobody looks at it unless a test
// reads the record back, so it is turned into ARGB only then. A copy of its bytes (and its
// palette) costs far less than the conversion, and the surface may change or go meanwhile.
struct HeldFrame {
  bool held = false;
  Frame frame;
  std::vector<uint8_t> pixels;
  PaletteEntry palette[256] = {};
};
HeldFrame gHeld;

// Packs the rows without padding: a 16-bit frame 640 wide takes 1280 bytes per row, whatever its
// pitch was.
void Hold(const Frame& f) {
  const size_t rowBytes = size_t(f.width) * size_t(f.bits / 8);
  gHeld.pixels.resize(rowBytes * size_t(f.height));
  if (f.pitch == std::ptrdiff_t(rowBytes)) {
    std::memcpy(gHeld.pixels.data(), f.pixels, gHeld.pixels.size());
  } else {
    for (int y = 0; y < f.height; ++y)
      std::memcpy(gHeld.pixels.data() + rowBytes * size_t(y), f.pixels + std::ptrdiff_t(y) * f.pitch, rowBytes);
  }
  gHeld.frame = f;
  // The struct copy still points at the caller's memory, so the pixels, pitch and palette are
  // redirected to the held copies. A null palette stays null and selects the 3-3-2 cube later.
  gHeld.frame.pixels = gHeld.pixels.data();
  gHeld.frame.pitch = int(rowBytes);
  if (f.palette) {
    std::copy(f.palette, f.palette + 256, gHeld.palette);
    gHeld.frame.palette = gHeld.palette;
  }
  gHeld.held = true;
}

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
  // Counted before the presenter runs, so a frame whose Present fails is counted too.
  ++gRecord.count;
  gRecord.width = frame.width;
  gRecord.height = frame.height;
  if (gScreen->Headless()) {
    Hold(frame);
    return gScreen->Present(nullptr, frame.width, frame.height);
  }
  // Drops an older headless frame, which LastPresented would otherwise convert over this one.
  gHeld.held = false;
  ConvertToArgb(frame, &gRecord.argb);
  return gScreen->Present(gRecord.argb.data(), frame.width, frame.height);
}

const PresentRecord& LastPresented() {
  if (gHeld.held) {
    ConvertToArgb(gHeld.frame, &gRecord.argb);
    gHeld.held = false;
  }
  return gRecord;
}

void ResetPresentRecord() {
  gRecord = PresentRecord{};
  // Without this the next LastPresented would put the old pixels back into the emptied record.
  gHeld.held = false;
}

}  // namespace dd
