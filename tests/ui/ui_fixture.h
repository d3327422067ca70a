#pragma once
// Shared by the UI tests: a fresh game folder per test holding the demo's fonts, the headless
// 640 x 480 8-bit display with a palette of our own, the soft-text state saved and restored,
// and the recording back-end's log.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/window_proc.h"
#include "app/display/display.h"
#include "app/display/display_modes.h"
#include "app/display/draw8.h"
#include "platform/display/failures.h"
#include "platform/os/debug.h"
#include "ui/display_list.h"
#include "render/soft_text_state.h"

namespace ui_test {

// What the recording back-end saw (tests/ui/recording_backend.cpp).
struct BackendCall {
  std::string what;          // "BlitBitmap", "RenderSoftText", "RenderSoftTextLfb", "Draw2DBox", ...
  int a[4] = {}, b[4] = {};  // rectangles or coordinates
  int key = 0;
  std::string text;
  std::vector<uint8_t> pixels;  // BlitBitmap: the source rectangle's pixels, rows top first
};
std::vector<BackendCall>& BackendLog();

// The test palette: the 3-3-2 cube with a grey ramp at 16..31 and the highlight colour 166 a
// bright yellow.
void MakeTestPalette(dd::PaletteEntry* out256);

// Writes an 8-bit bitmap of w x h whose pixel (x, y) is pixel(x, y), with a grey table.
void WritePicture(const std::filesystem::path& path, int w, int h, uint8_t (*pixel)(int, int));

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Fills the back buffer with a palette index.
  void FillBack(uint8_t index);
  uint8_t BackPixel(int x, int y) const;
  uint8_t FrontPixel(int x, int y) const;
  // The front buffer through the screen palette, against a golden TGA picture (written instead
  // with SARNHOLD_UPDATE_GOLDEN=1); a differing frame is kept beside the test's folder as
  // <name>_got.tga.
  void ExpectFrontMatchesGolden(const std::string& golden);
  // The built game folder's xshell.cln as the front end's archive (CloseClnArchives ends it).
  static bool AttachShellArchive();

  std::filesystem::path dir, old;
  SoftTextState savedText;
  int32_t savedMode = 1, savedFlip = 0;
};

}  // namespace ui_test
