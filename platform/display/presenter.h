#pragma once
// What shows the screen surface: an SDL2 window (palette to ARGB, scaled with the aspect kept)
// or nothing at all (headless, the default in tests). Exactly one presenter holds the window
// at a time: the display object acquires the screen when it takes the exclusive level and
// releases it when it lets go, so that the 3D device can acquire the window after it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/types.h"

namespace dd {

// One frame to show: 8-bit pixels with a palette, or 16-bit 5-6-5 pixels.
struct Frame {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0, bits = 8;
  const PaletteEntry* palette = nullptr;  // 256 entries for 8-bit frames
};

// 0xAARRGGBB pixels, width × height, rows top first.
void ConvertToArgb(const Frame& frame, std::vector<uint32_t>* out);

class Presenter {
 public:
  virtual ~Presenter() = default;
  // `argb` holds width × height 0xAARRGGBB pixels, rows top first (null for a headless
  // presenter: nothing would look at them).
  virtual bool Present(const uint32_t* argb, int width, int height) = 0;
  virtual bool Headless() const = 0;
};

std::unique_ptr<Presenter> MakeHeadlessPresenter();
// Draws through the main window's renderer (its logical size scales the picture to the
// window with the aspect kept). Null when there is no window that shows anything.
std::unique_ptr<Presenter> MakeSdlPresenter();

// The screen. AcquireScreen makes the SDL presenter on the main window (headless when there
// is none) and fails while someone else holds the screen.
bool AcquireScreen();
void ReleaseScreen();
bool ScreenAcquired();
bool PresentToScreen(const Frame& frame);  // false when nobody holds the screen

// What reached the screen, for tests: the number of frames presented since the counter was
// reset and the last one in ARGB (headless presenters keep it too: they convert it when the
// record is read, so read `argb` through a fresh LastPresented after each present).
struct PresentRecord {
  uint64_t count = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};
const PresentRecord& LastPresented();
void ResetPresentRecord();

}  // namespace dd
