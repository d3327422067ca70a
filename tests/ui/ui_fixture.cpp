/*
 * Builds and takes down the surroundings a UI test runs in: a temporary folder made current, a 640
 * x 480 8-bit display with a known palette, the draw-mode and soft-text globals, and the shell's
 * services. SetUp and TearDown bracket each test, and the pixel helpers read surfaces that are set
 * up only between the two. The golden comparison turns the front buffer into RGB through the
 * screen palette, then either writes the picture or counts the pixels that differ.
 */
#include "ui_fixture.h"

#include <cstdlib>

#include "app/files/cln_archive.h"
#include "app/display/display_fixture.h"
#include "app/core/app_globals.h"
#include "platform/display/palette.h"
#include "render/backend.h"
#include "render/glide/golden_tga.h"
#include "shell/shell_front_end_services.h"
#include "ui/front_end_services.h"

namespace ui_test {

// The log is built on the first call, so it is ready whatever order the files' statics are
// initialised in. Callers get a reference to the one vector, which SetUp empties.
std::vector<BackendCall>& BackendLog() {
  static std::vector<BackendCall> log;
  return log;
}

void MakeTestPalette(dd::PaletteEntry* out) {
  dd::DefaultPalette332(out);
  // Overwrites part of the cube, so it must follow DefaultPalette332. The step of 17 spreads 0..15
  // over 0..255: entry 20 becomes grey 68 and entry 31 white.
  for (int i = 0; i < 16; ++i) out[16 + i] = dd::PaletteEntry{uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17), 0};
  out[166] = dd::PaletteEntry{255, 230, 40, 0};
  out[254] = dd::PaletteEntry{255, 0, 255, 0};
}

void WritePicture(const std::filesystem::path& path, int w, int h, uint8_t (*pixel)(int, int)) {
  display_test::BmpSpec bmp;
  bmp.width = w;
  bmp.height = h;
  bmp.declared = 256;
  for (int i = 0; i < 256; ++i) bmp.table.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp.rowsTopFirst.push_back(pixel(x, y));
  display_test::WriteFile(path, display_test::MakeBmp(bmp));
}

void UiTest::SetUp() {
  dir = std::filesystem::temp_directory_path() /
        ("sarnhold_ui_" + std::to_string(getpid()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an earlier run with the same process id and test name may have left, since
  // copy_file fails on a file that already exists.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "settings");
  std::filesystem::create_directories(dir / "fonts");
  for (const char* f : {"softfont.txt", "nasal8.cst", "stensil8.cst", "steamer12.cst"})
    std::filesystem::copy_file(std::filesystem::path(SARNHOLD_GAME_DIR) / "fonts" / f, dir / "fonts" / f);
  old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  SetErrorFileName("Settings\\ERRORFILE.TXT");
  // The window outlives a test: TearDown does not destroy it, so later tests in the process reuse
  // it.
  if (!GetMainWindow()) {
    ASSERT_EQ(CreateMainWindow(), 1);
  }
  dd::ClearFailures();
  gResolutionMode = 1;
  ASSERT_TRUE(InitDirectDraw());
  ASSERT_TRUE(SetVideoMode(640, 480, 8));
  dd::PaletteEntry entries[256];
  MakeTestPalette(entries);
  dd::Palette* palette = nullptr;
  ASSERT_EQ(GetDirectDraw()->CreatePalette(dd::DDPCAPS_8BIT | dd::DDPCAPS_ALLOW256, entries, &palette), dd::DD_OK);
  gPrimarySurface->SetPalette(palette);
  // The global takes over the reference that CreatePalette returned, so the old palette's
  // reference is dropped first and the new one is not released here.
  if (gScreenPaletteObject) gScreenPaletteObject->Release();
  gScreenPaletteObject = palette;
  int l = 0, t = 0, r = 640, b = 480;
  SetClipRect(l, t, r, b);
  savedText = SoftText();
  SoftText() = SoftTextState();
  savedMode = gUiDrawMode;
  savedFlip = gUiFullFlip;
  gUiDrawMode = 1;
  gUiFullFlip = 0;
  g3DDisplayOpen = 0;
  BackendLog().clear();
  // The gadgets reach the front end through the shell's services, as the game installs them.
  InstallShellFrontEndServices();
}

void UiTest::TearDown() {
  SetFrontEndServices(nullptr);
  SoftText() = savedText;
  gUiDrawMode = savedMode;
  gUiFullFlip = savedFlip;
  g3DDisplayOpen = 0;
  ShutdownDirectDraw();
  dd::ClearFailures();
  os::SetDebugCapture(nullptr);
  // Leaves the folder before deleting it, so the process is not left in a directory that is gone.
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

void UiTest::FillBack(uint8_t index) {
  dd::BltFx fx;
  fx.fillColor = index;
  gBackBuffer->Blt(nullptr, nullptr, nullptr, dd::DDBLT_COLORFILL, &fx);
}

// Rows are Pitch() bytes apart, which may be more than the width. The coordinates are not checked,
// so they must lie on the surface.
uint8_t UiTest::BackPixel(int x, int y) const { return gBackBuffer->Pixels()[size_t(y) * gBackBuffer->Pitch() + x]; }
uint8_t UiTest::FrontPixel(int x, int y) const {
  return gPrimarySurface->Pixels()[size_t(y) * gPrimarySurface->Pitch() + x];
}

bool UiTest::AttachShellArchive() {
  FILE* archive = std::fopen((std::string(SARNHOLD_GAME_DIR) + "/xshell.cln").c_str(), "rb");
  return archive && AttachClnArchive(archive, 1);
}

// A failed ASSERT here ends only this function; the calling test carries on.
void UiTest::ExpectFrontMatchesGolden(const std::string& golden) {
  golden_tga::Image shot;
  shot.width = 640;
  shot.height = 480;
  dd::PaletteEntry pal[256];
  gScreenPaletteObject->GetEntries(0, 0, 256, pal);
  for (int py = 0; py < 480; ++py)
    for (int px = 0; px < 640; ++px) {
      const dd::PaletteEntry& e = pal[FrontPixel(px, py)];
      shot.rgb.insert(shot.rgb.end(), {e.red, e.green, e.blue});
    }
  const char* update = std::getenv("SARNHOLD_UPDATE_GOLDEN");
  if (update && *update == '1') {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(golden_tga::WriteRle(golden, shot));
    return;
  }
  golden_tga::Image want;
  ASSERT_TRUE(golden_tga::Read(golden, &want)) << "missing " << golden << " (SARNHOLD_UPDATE_GOLDEN=1 writes it)";
  const int differing = golden_tga::DifferingPixels(want, shot, 0);
  const std::string got =
      (dir.parent_path() / (std::filesystem::path(golden).stem().string() + "_got.tga")).string();
  if (differing) golden_tga::WriteRle(got, shot);
  EXPECT_EQ(differing, 0) << "the screen differs from " << golden << "; the frame drawn is in " << got;
}

}  // namespace ui_test
