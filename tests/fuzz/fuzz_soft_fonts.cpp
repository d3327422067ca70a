// The soft-font readers over untrusted bytes. The first byte picks the reader, the rest is its
// file:
//   even  a .cst font (fonts\fuzz.cst): a font that loads is measured and drawn into a small
//         8-bit buffer with every style code; one that is refused is the empty font
//   odd   the built-in font's text file (fonts\softfont.txt)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/display/display.h"
#include "tests/fuzz/fuzz_files.h"
#include "render/soft_font.h"
#include "ui/soft_text.h"
#include "render/soft_text_state.h"

namespace {

void Draw(SoftFont* font) {
  std::vector<uint8_t> target(64 * 32, 0);
  gLockedPixels = target.data();
  gLockedPitch = gLockedWidth = 64;
  gLockedHeight = 32;
  SoftText().styleCodes = 8;
  SoftFont* previous = SetCurrentSoftFont(font);
  SetSoftTextTransparent(0);
  DrawSoftTextAt(-3, -2, "Az\x01\xff\b\t}~\v\r\f\n09");
  SetSoftTextClip(2, 2, 60, 30);
  DrawSoftTextAt(10, 5, "\vxy\nz\t}");
  EnableSoftTextClip(0);
  SetCurrentSoftFont(previous);
  gLockedPixels = nullptr;
}

void Check(const SoftFont& font) {
  for (int c = 0; c < 256; ++c)
    if (font.count > 0 && font.map[c] >= font.count) std::abort();
  for (int i = 0; i < font.count; ++i)
    if (font.widths[i] < 0 || font.offsets[i] < 0 || font.offsets[i] + font.widths[i] > font.stride) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzz::GameFolder();
  SoftFont* font = NewSoftFont();
  if (!font) return 0;
  if (data[0] % 2 == 0) {
    fuzz::PutFile("fonts/fuzz.cst", data + 1, size - 1);
    if (font->Load("fonts\\fuzz.cst")) {
      Check(*font);
      font->BuildEffectTables(160, 16);
      int w = 0, h = 0;
      font->MeasureText("Hello\nworld", w, h);
      Draw(font);
    } else if (font->count != 0 || font->pixels) {
      std::abort();
    }
  } else {
    fuzz::PutFile("fonts/softfont.txt", data + 1, size - 1);
    BuildBuiltinSoftFont(font);
    Check(*font);
    Draw(font);
  }
  DeleteSoftFont(font);
  return 0;
}
